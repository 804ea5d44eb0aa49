// A made-up area for scripts/calls-by-name: each routine name below is
// either handed to the registry's call or only spelled.
#include "common/routines.h"

struct Periodo {
    const char* titulo;
    int largura;
    void (*antes)();
    const char* busca;
};

struct Textos {
    QString rotinaNova;
};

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
}
