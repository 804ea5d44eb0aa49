// The report router: every report and document printout is asked for by a
// report key; the router turns the key into one call of its report routine,
// with the fixed variant arguments of the key.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include "common/routines.h"

// What a caller hands to the router besides the key: the positional values
// a1 to a5 (dates, codes, document code, origin word, copies...) and the
// codes held by the parameter dialog that asked for the report. The router
// reads CCODGRP, CCODGRF and CCODFOR from here for the keys that take them.
struct PedidoRelatorio {
    QVariant a1, a2, a3, a4, a5;

    QString CCODCLI, CCODFOR, CCODVEN, CCODPRO, CCODGRP, CCODGRF, CCODGRC, CCODUSU, CCODSER;
    QString CGPA, CSGP, CGRE, CSGR;
    double NIDGPA = 0, NIDSGP = 0, NIDGRE = 0, NIDSGR = 0;

    PedidoRelatorio() = default;
    PedidoRelatorio(QVariant v1, QVariant v2 = {}, QVariant v3 = {}, QVariant v4 = {}, QVariant v5 = {})
        : a1(std::move(v1)), a2(std::move(v2)), a3(std::move(v3)), a4(std::move(v4)), a5(std::move(v5)) {}
};

// Runs the report on screen: RELATORIOS("T", key, ...).
void TI(const QString& chave, const PedidoRelatorio& pedido = {});
// Runs the report in the given mode: "T" preview, "I" straight to the printer.
void RELATORIOS(const QString& modo, const QString& chave, const PedidoRelatorio& pedido = {});
// The router proper. A key that matches no entry does nothing and says nothing.
void PROCESSA_RELATORIOS(const QString& modo, const QString& chave, const PedidoRelatorio& pedido = {});

// The call the router makes for a key, without making it: the routine name
// and its argument list. Empty when the key matches no entry or a width
// setting chooses none.
struct ChamadaRelatorio {
    NomeRotina rotina;
    QVariantList argumentos;
};
std::optional<ChamadaRelatorio> RESOLVE_RELATORIO(const QString& modo, const QString& chave,
                                                  const PedidoRelatorio& pedido = {});

// The key table as it stands: every key (in table order) and the names of
// every routine the table can reach.
QStringList CHAVES_RELATORIO();
QStringList ROTINAS_RELATORIO();

// Registers TI, RELATORIOS and the dialogs of this area in the routine
// registry, so the menu can reach them by name. Idempotent.
void REGISTRA_ROTINAS_IMPRESSAO();
