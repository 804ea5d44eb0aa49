// Puts the register screens, data dialogs and lookups into the routine
// registry, so that the menu, the hot keys and lower areas reach them by name.
#include "common/routines.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"
#include "registers/manut_usu.h"

namespace {

using Manut = void (*)();
using Dados = QString (*)(const QString&);
using Busca = QString (*)(const QString&, kit::Dialog*, const QString&);

void manut(const QString& nome, Manut fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList&) {
        fn();
        return QVariant(true);
    });
}

void dados(const QString& nome, Dados fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) { return QVariant(fn(a.value(0).toString())); });
}

void busca(const QString& nome, Busca fn) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList& a) {
        return QVariant(fn(a.value(0).toString(), reg::dialogoDe(a.value(1)), a.value(2).toString()));
    });
}

}  // namespace

void REGISTRA_CADASTROS() {
    manut(QStringLiteral("MANUT_CLI"), MANUT_CLI);
    manut(QStringLiteral("MANUT_FOR"), MANUT_FOR);
    manut(QStringLiteral("MANUT_PRO"), MANUT_PRO);
    manut(QStringLiteral("MANUT_SER"), MANUT_SER);
    manut(QStringLiteral("MANUT_VEN"), MANUT_VEN);
    manut(QStringLiteral("MANUT_GRC"), MANUT_GRC);
    manut(QStringLiteral("MANUT_GRF"), MANUT_GRF);
    manut(QStringLiteral("MANUT_GRP"), MANUT_GRP);
    manut(QStringLiteral("MANUT_AVI"), MANUT_AVI);
    manut(QStringLiteral("MANUT_USU"), MANUT_USU);

    dados(QStringLiteral("DADOS_CLI"), DADOS_CLI);
    dados(QStringLiteral("DADOS_FOR"), DADOS_FOR);

    // As the other lookups: {caller, kit::Dialog* as quintptr, field id}; the code is also returned.
    REGISTRA_ROTINA(QStringLiteral("BUSCA_USU"), [](const QVariantList& a) {
        const QString cod = BUSCA_USU();
        kit::Dialog* d = reg::dialogoDe(a.value(1));
        if (d && !cod.isEmpty() && a.size() > 2) d->setValue(a[2].toString(), cod);
        return QVariant(cod);
    });
    busca(QStringLiteral("BUSCA_CLI"), BUSCA_CLI);
    busca(QStringLiteral("BUSCA_FOR"), BUSCA_FOR);
    busca(QStringLiteral("BUSCA_PRO"), BUSCA_PRO);
    busca(QStringLiteral("BUSCA_SER"), BUSCA_SER);
    busca(QStringLiteral("BUSCA_VEN"), BUSCA_VEN);
    busca(QStringLiteral("BUSCA_GRC"), BUSCA_GRC);
    busca(QStringLiteral("BUSCA_GRF"), BUSCA_GRF);
    busca(QStringLiteral("BUSCA_GRP"), BUSCA_GRP);
}
