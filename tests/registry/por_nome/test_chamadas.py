"""scripts/calls-by-name on a made-up area (fonte/): the names a call by name
reaches, however it reaches them, and the literals that only spell a name."""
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
}


class ChamadasPorNome(unittest.TestCase):
    def test_so_conta_o_que_chega_a_chamada(self):
        run = subprocess.run([sys.executable, str(SCRIPT), "--src", str(AQUI / "fonte"), *CASOS],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        listados = set(run.stdout.split())
        for nome, chamado in CASOS.items():
            with self.subTest(nome=nome):
                self.assertEqual(nome not in listados, chamado)


if __name__ == "__main__":
    unittest.main()
