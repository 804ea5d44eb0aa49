// The report routines of this area, each registered in the routine registry
// under its own name with the argument list the router hands it.
#pragma once

#include <QDate>
#include <QString>

void REGISTRA_ROTINAS_RELATORIO();

// Cash book.
void REL_FLU(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_FLU2(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_FLU4(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_FLU_DC(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_FLU_DC2(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_FLUCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                const QString& cliente);
void REL_FLUFOR(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                const QString& fornecedor);
void REL_RESFLUCLI(const QString& modo, const QDate& de, const QDate& ate);
void REL_RESFLUFOR(const QString& modo, const QDate& de, const QDate& ate);
void RFLUXOGRC(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void RFLUXOUMGRC(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                 const QString& grupo);
void RFLUXOGRF(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void RFLUXOUMGRF(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                 const QString& grupo);

// Names of the report routines this area registered.
#include <QStringList>
QStringList ROTINAS_DESTA_AREA();
