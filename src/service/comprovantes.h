// Printouts of service orders: the voucher and the instalment booklet at 80,
// 48 and 40 columns (report routines of the router).
#pragma once

#include <QString>

// At `largura` 80, 48 or 40 columns; the router knows each by its name with
// the width appended.
void COMPROVANTE_OS(int largura, const QString& modo, const QString& codigo, int copias);
void CARNEOS(int largura, const QString& modo, const QString& codigo);
// The printout of one service-order quote.
void COMPROVANTE_ORS(int largura, const QString& modo, const QString& codigo, int copias);
