// The routines of this area that the menu and other areas reach by name.
#include "common/routines.h"
#include "printing/dialogos.h"
#include "printing/rel_grp.h"
#include "printing/relatorios.h"
#include "printing/texto4048.h"

namespace {

QString s(const QVariantList& a, int i) { return a.value(i).toString(); }

PedidoRelatorio pedido(const QVariantList& a, int desde) {
    return PedidoRelatorio(a.value(desde), a.value(desde + 1), a.value(desde + 2), a.value(desde + 3),
                           a.value(desde + 4));
}

using Tela1 = void (*)(const QString&);
using Tela2 = void (*)(const QString&, const QString&);

}  // namespace

void REGISTRA_ROTINAS_IMPRESSAO() {
    // TI(key, a1..a5).
    REGISTRA_ROTINA("TI", [](const QVariantList& a) {
        TI(s(a, 0), pedido(a, 1));
        return QVariant();
    });
    // The group listings (the other register listings are in the reports area).
    REGISTRA_ROTINA("REL_GRC", [](const QVariantList& a) {
        REL_GRC(s(a, 0), s(a, 1));
        return QVariant();
    });
    REGISTRA_ROTINA("REL_GRF", [](const QVariantList& a) {
        REL_GRF(s(a, 0), s(a, 1));
        return QVariant();
    });
    REGISTRA_ROTINA("REL_GRP", [](const QVariantList& a) {
        REL_GRP(s(a, 0), s(a, 1));
        return QVariant();
    });

    const std::pair<const char*, Tela1> telas1[] = {
        {"TELA_DATAS", TELA_DATAS},       {"TELA_DATASCLI", TELA_DATASCLI}, {"TELA_DATASFOR", TELA_DATASFOR},
        {"TELA_DATASVEN", TELA_DATASVEN}, {"TELA_DATASPRO", TELA_DATASPRO}, {"TELA_DATASSER", TELA_DATASSER},
        {"TELA_DATASUSU", TELA_DATASUSU}, {"TELA_DATASGRP", TELA_DATASGRP}, {"TELA_DATASGRF", TELA_DATASGRF},
        {"TELA_DATASGRC", TELA_DATASGRC}, {"TELA_DATASGPA", TELA_DATASGPA}, {"TELA_DATASSGP", TELA_DATASSGP},
        {"TELA_DATASGRE", TELA_DATASGRE}, {"TELA_DATASSGR", TELA_DATASSGR}, {"TELA_MES", TELA_MES},
        {"TELA_CID", TELA_CID},           {"TELA_PEGACLI", TELA_PEGACLI},   {"TELA_PEGAGRP", TELA_PEGAGRP},
        {"TELA_PEGAGRF", TELA_PEGAGRF},   {"TELA_PEGAGRC", TELA_PEGAGRC},
    };
    for (const auto& [nome, fn] : telas1)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [fn = fn](const QVariantList& a) {
            fn(s(a, 0));
            return QVariant();
        });

    const std::pair<const char*, Tela2> telas2[] = {
        {"TELA_CVB", TELA_CVB},     {"TELA_COS", TELA_COS},         {"TELA_CORC", TELA_CORC},
        {"TELA_CPDC", TELA_CPDC},   {"TELA_CORS", TELA_CORS},       {"TELA_CVCO", TELA_CVCO},
        {"TELA_CARNE", TELA_CARNE}, {"TELA_CARNEOS", TELA_CARNEOS},
    };
    for (const auto& [nome, fn] : telas2)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [fn = fn](const QVariantList& a) {
            fn(s(a, 0), s(a, 1));
            return QVariant();
        });
}
