// Purchase-order reports: the four list families and the printout of one order.
#pragma once

#include <QDate>
#include <QString>

void RPDC_DATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& situ);
void RPDC_PZOS(const QString& modo, const QDate& de, const QDate& ate, const QString& prazo);
void RPDC_DATASFOR(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& codFor);
void RPDC_PZOSFOR(const QString& modo, const QDate& de, const QDate& ate, const QString& prazo,
                  const QString& codFor);
// Mode "T" previews one copy; "I" prints `copias` separate jobs.
void COMPROVANTE_PDC80(const QString& modo, const QString& codigo, int copias);

// Puts them into the routine registry under their names.
void registraRelatoriosCompras();
