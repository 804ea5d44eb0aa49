// Service-order quote lists by status over a period (quote date, deadline or
// validity date; every customer or one).
#pragma once

#include <QDate>
#include <QString>

void RORS_DATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& situ);
void RORS_PRAZO(const QString& modo, const QDate& de, const QDate& ate, const QString& situ);
void RORS_VALID(const QString& modo, const QDate& de, const QDate& ate, const QString& situ);
void RORS_DATASCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& cli);
void RORS_PRAZOCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& cli);
void RORS_VALIDCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& cli);

// Puts them into the routine registry under their names.
void registraRelatoriosOrcamentosOS();
