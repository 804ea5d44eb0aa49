// Printouts of service orders: the voucher and the instalment booklet at 80,
// 48 and 40 columns (report routines of the router).
#pragma once

#include <QString>

void COMPROVANTE_OS80(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_OS48(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_OS40(const QString& modo, const QString& codigo, const QString& origem, int copias);
void CARNEOS80(const QString& modo, const QString& codigo, const QString& origem);
void CARNEOS48(const QString& modo, const QString& codigo, const QString& origem);
void CARNEOS40(const QString& modo, const QString& codigo, const QString& origem);
// The printout of one service-order quote.
void COMPROVANTE_ORS80(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_ORS48(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_ORS40(const QString& modo, const QString& codigo, const QString& origem, int copias);
