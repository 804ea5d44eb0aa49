"""scripts/calls-by-name on a made-up area (fonte/): the names a call by name
reaches, however it reaches them, and the literals that only spell a name.

    test_chamadas.py [build folder]   (whose compile flags the script reads)"""
import pathlib
import subprocess
import sys
import unittest

AQUI = pathlib.Path(__file__).resolve().parent
SCRIPT = AQUI.parents[2] / "scripts" / "calls-by-name"

# Name -> True when fonte/area.cpp calls it by name.
CASOS = {
    "DIRETA": True,  # CHAMA_ROTINA's first argument
    "EXISTE": True,  # EXISTE_ROTINA's, through QStringLiteral
    "TECLA": True,  # a parameter passed on two functions deep
    "POSICAO": True,  # a struct's field by position, read by a call by name
    "MEMBRO": True,  # a member assigned, read by a call by name
    "LAMBDA": True,  # a lambda kept in a variable
    "LACO": True,  # a list walked by a range-for
    "LACO2": True,
    "TITULO": False,  # another field of the same struct
    "ROTULO": False,  # the error handler's label
    "ETIQUETA": False,  # a lookup's caller tag
    "SECAO": False,  # a settings key
    "COMENTARIO": False,
    "BLOCO": False,
    "ESCAPADO": False,  # inside another string
    "DESPACHO": False,  # a function that runs the name directly
    "REGISTRO": False,  # registrations
    "SO_REGISTRO": False,
    "TABELA_VIVA": True,  # a table a range-for walks, its member read by a call
    # Real calls: a local variable, both sides of a ternary, a concatenation
    # (a literal and anything else: each name it begins), literals joined, a
    # macro, a named array walked, a map's value looked up, a lower-case name.
    "LOCAL": True,
    "TERNARIO1": True,
    "TERNARIO2": True,
    "PREFIXO_QUALQUER": True,
    "JUNTO": True,
    "MACRO": True,
    "ARRAY1": True,
    "ARRAY2": True,
    "MAPA": True,
    "MINUSCULO": True,
    # No calls: under #if 0, a method's argument named like a function that
    # hands it on, a method named like the registry's call, another struct's
    # member named like one a call reads, a table nothing names, a map's key.
    "SOB_IF0": False,
    "METODO": False,
    "MEMBRO_HOMONIMO": False,
    "OUTRO_MEMBRO": False,
    "TABELA_MORTA": False,
    "CHAVE_MAPA": False,
}
BUILD = sys.argv.pop(1) if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else str(AQUI.parents[2] / "build")


class ChamadasPorNome(unittest.TestCase):
    def test_so_conta_o_que_chega_a_chamada(self):
        run = subprocess.run([sys.executable, str(SCRIPT), "--build", BUILD, "--src", str(AQUI / "fonte"), *CASOS],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        listados = set(run.stdout.split())
        for nome, chamado in CASOS.items():
            with self.subTest(nome=nome):
                self.assertEqual(nome not in listados, chamado)

    def test_lista_o_prefixo(self):
        run = subprocess.run([sys.executable, str(SCRIPT), "--build", BUILD, "--src", str(AQUI / "fonte"), "--list"],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        nomes = {linha.split("\t")[0] for linha in run.stdout.splitlines()}
        self.assertIn("PREFIXO_*", nomes)
        self.assertIn("MINUSCULO", nomes)
        self.assertNotIn("TABELA_MORTA", nomes)


if __name__ == "__main__":
    unittest.main()
