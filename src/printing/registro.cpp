// The routines of this area that the menu and other areas reach by name.
#include "common/routines.h"
#include "printing/dialogos.h"
#include "printing/rel_grp.h"
#include "printing/relatorios.h"
#include "printing/texto4048.h"

namespace {

// An index past the end of the list gives an empty string, because QVariantList::value returns an
// invalid QVariant there. A caller that passes too few arguments therefore gets empty text in
// their place and no out-of-range access.
QString s(const QVariantList& a, int i) { return a.value(i).toString(); }

// Takes five consecutive values starting at `desde`; positions the list does not have become
// invalid QVariants. Only a1 to a5 are filled, so a request built here leaves CCODGRP, CCODGRF and
// CCODFOR empty, and a key whose arguments use them receives empty text.
PedidoRelatorio pedido(const QVariantList& a, int desde) {
    return PedidoRelatorio(a.value(desde), a.value(desde + 1), a.value(desde + 2), a.value(desde + 3),
                           a.value(desde + 4));
}

using Tela1 = void (*)(const QString&);
using Tela2 = void (*)(const QString&, const QString&);

}  // namespace

void REGISTRA_ROTINAS_IMPRESSAO() {
    // TI(key, a1..a5).
    REGISTRA_ROTINA(Rotina::TI, [](const QVariantList& a) {
        // The key sits at position 0, so a1 to a5 come from positions 1 to 5.
        TI(s(a, 0), pedido(a, 1));
        return QVariant();
    });
    // The group listings (the other register listings are in the reports area).
    REGISTRA_ROTINA(Rotina::REL_GRC, [](const QVariantList& a) {
        REL_GRC(s(a, 0), s(a, 1));
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::REL_GRF, [](const QVariantList& a) {
        REL_GRF(s(a, 0), s(a, 1));
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::REL_GRP, [](const QVariantList& a) {
        REL_GRP(s(a, 0), s(a, 1));
        return QVariant();
    });

    // Screens that take one string. The pointer type fixes the signature, so a routine with other
    // parameters cannot be listed here.
    const std::pair<NomeRotina, Tela1> telas1[] = {
        {Rotina::TELA_DATAS, TELA_DATAS},       {Rotina::TELA_DATASCLI, TELA_DATASCLI},
        {Rotina::TELA_DATASFOR, TELA_DATASFOR}, {Rotina::TELA_DATASVEN, TELA_DATASVEN},
        {Rotina::TELA_DATASPRO, TELA_DATASPRO}, {Rotina::TELA_DATASSER, TELA_DATASSER},
        {Rotina::TELA_DATASUSU, TELA_DATASUSU}, {Rotina::TELA_DATASGRP, TELA_DATASGRP},
        {Rotina::TELA_DATASGRF, TELA_DATASGRF}, {Rotina::TELA_DATASGRC, TELA_DATASGRC},
        {Rotina::TELA_DATASGPA, TELA_DATASGPA}, {Rotina::TELA_DATASSGP, TELA_DATASSGP},
        {Rotina::TELA_DATASGRE, TELA_DATASGRE}, {Rotina::TELA_DATASSGR, TELA_DATASSGR},
        {Rotina::TELA_MES, TELA_MES},           {Rotina::TELA_CID, TELA_CID},
        {Rotina::TELA_PEGACLI, TELA_PEGACLI},   {Rotina::TELA_PEGAGRP, TELA_PEGAGRP},
        {Rotina::TELA_PEGAGRF, TELA_PEGAGRF},   {Rotina::TELA_PEGAGRC, TELA_PEGAGRC},
    };
    // The function pointer is copied into the lambda, since the handler runs later, when the local
    // array and the loop variables are gone.
    for (const auto& [nome, fn] : telas1)
        REGISTRA_ROTINA(nome, [fn = fn](const QVariantList& a) {
            fn(s(a, 0));
            return QVariant();
        });

    // Screens that take two strings; a missing second argument reaches them as empty text.
    const std::pair<NomeRotina, Tela2> telas2[] = {
        {Rotina::TELA_CVB, TELA_CVB},     {Rotina::TELA_COS, TELA_COS},
        {Rotina::TELA_CORC, TELA_CORC},   {Rotina::TELA_CPDC, TELA_CPDC},
        {Rotina::TELA_CORS, TELA_CORS},   {Rotina::TELA_CVCO, TELA_CVCO},
        {Rotina::TELA_CARNE, TELA_CARNE}, {Rotina::TELA_CARNEOS, TELA_CARNEOS},
    };
    for (const auto& [nome, fn] : telas2)
        REGISTRA_ROTINA(nome, [fn = fn](const QVariantList& a) {
            fn(s(a, 0), s(a, 1));
            return QVariant();
        });
}
