// A made-up area for scripts/calls-by-name: each routine name below is
// either handed to the registry's call or only spelled.
#include <QMap>

#include "common/routines.h"

#define ABRE(nome) CHAMA_ROTINA(nome)

struct Periodo {
    const char* titulo;
    int largura;
    void (*antes)();
    const char* busca;
};

struct Textos {
    QString rotinaNova;
    int largura = 0;
};

// Named like what a call by name reads or hands on, and no call.
struct Outra {
    QString rotinaNova;
};
struct Janela {
    void tecla(int codigo, const QString& rotina);
    QVariant CHAMA_ROTINA(const QString& nome);
};

const Textos VIVA[] = {{.rotinaNova = u"TABELA_VIVA"_s, .largura = 1}};
// Nothing names this table again.
const Textos MORTA[] = {{.rotinaNova = u"TABELA_MORTA"_s, .largura = 1}};
const char* const TELAS[] = {"ARRAY1", "ARRAY2"};
const QMap<QString, QString> POR_TECLA = {{u"CHAVE_MAPA"_s, u"MAPA"_s}};

namespace {

void chama(const QString& rotina) { CHAMA_ROTINA(rotina); }

// Two functions deep, through a lambda's capture.
void tecla(int codigo, const QString& rotina, const QVariantList& argumentos = {}) {
    liga(codigo, [=] { chama(rotina); });
}

void periodo(const QString& chave, const Periodo& p) { tecla(0, QString::fromLatin1(p.busca)); }

void novo(const Textos& tx) { CHAMA_ROTINA(tx.rotinaNova, {QStringLiteral("Incluir")}); }

// Takes a routine's name, but runs it directly.
bool despacha(const QString& rotina) { return rotina == u"X"_s; }

}  // namespace

void usa(kit::Dialog& d) {
    CHAMA_ROTINA(u"DIRETA"_s, {1});
    if (EXISTE_ROTINA(QStringLiteral("EXISTE"))) return;
    tecla(1, u"TECLA"_s);
    periodo(u"chave"_s, {"TITULO", 6, nullptr, "POSICAO"});
    Textos t;
    t.rotinaNova = "MEMBRO";
    auto guardada = [](const QString& rotina) { CHAMA_ROTINA(rotina); };
    guardada(u"LAMBDA"_s);
    for (const QString& r : {u"LACO"_s, u"LACO2"_s})
        PROTEGIDO([&] { CHAMA_ROTINA(r); });

    NivelRotina nivel(u"ROTULO"_s, __FILE__, __LINE__);
    BUSCA_GRP(QStringLiteral("ETIQUETA"), &d, u"CAMPO"_s);
    GRAVARINI(u"SECAO"_s, u"CHAVE"_s, u"N"_s);
    // CHAMA_ROTINA(u"COMENTARIO"_s);
    /* EXISTE_ROTINA("BLOCO") */
    d.setValue(u"TEXTO"_s, u"CHAMA_ROTINA(\"ESCAPADO\")"_s);
    despacha(u"DESPACHO"_s);
    REGISTRA_ROTINA(u"REGISTRO"_s, [](const QVariantList&) { return QVariant(); });
    for (const QString& r : {u"SO_REGISTRO"_s}) REGISTRA_ROTINA(r, [](const QVariantList&) { return QVariant(); });
    chama(QString());
    for (const Textos& x : VIVA) novo(x);

#if 0
    CHAMA_ROTINA(u"SOB_IF0"_s);
#endif
    Janela j;
    j.tecla(2, u"METODO"_s);
    j.CHAMA_ROTINA(u"MEMBRO_HOMONIMO"_s);
    Outra o;
    o.rotinaNova = u"OUTRO_MEMBRO"_s;
}

void formas(bool b, const QString& sufixo, const QString& teclada) {
    const QString local = u"LOCAL"_s;
    CHAMA_ROTINA(local);
    CHAMA_ROTINA(b ? u"TERNARIO1"_s : QStringLiteral("TERNARIO2"));
    CHAMA_ROTINA(u"PREFIXO_"_s + sufixo);
    CHAMA_ROTINA(QStringLiteral("JUN") + u"TO"_s);
    ABRE(u"MACRO"_s);
    for (const char* t : TELAS) CHAMA_ROTINA(QString::fromLatin1(t));
    CHAMA_ROTINA(POR_TECLA.value(teclada));
    EXISTE_ROTINA(u"minusculo"_s);
}
