// Printouts of service orders: the voucher and the instalment booklet at 80,
// 48 and 40 columns (report routines of the router).
#pragma once

#include <QString>

// At `largura` 80, 48 or 40 columns; the router knows each by its name with
// the width appended.
void COMPROVANTE_OS(int largura, const QString& modo, const QString& codigo, const QString& origem,
                    int copias);
void CARNEOS(int largura, const QString& modo, const QString& codigo, const QString& origem);
// The printout of one service-order quote.
void COMPROVANTE_ORS(int largura, const QString& modo, const QString& codigo, const QString& origem,
                     int copias);
inline void COMPROVANTE_OS80(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTE_OS(80, modo, codigo, origem, copias);
}
inline void COMPROVANTE_OS48(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTE_OS(48, modo, codigo, origem, copias);
}
inline void COMPROVANTE_OS40(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTE_OS(40, modo, codigo, origem, copias);
}
inline void CARNEOS80(const QString& modo, const QString& codigo, const QString& origem) {
    CARNEOS(80, modo, codigo, origem);
}
inline void CARNEOS48(const QString& modo, const QString& codigo, const QString& origem) {
    CARNEOS(48, modo, codigo, origem);
}
inline void CARNEOS40(const QString& modo, const QString& codigo, const QString& origem) {
    CARNEOS(40, modo, codigo, origem);
}
inline void COMPROVANTE_ORS80(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTE_ORS(80, modo, codigo, origem, copias);
}
inline void COMPROVANTE_ORS48(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTE_ORS(48, modo, codigo, origem, copias);
}
inline void COMPROVANTE_ORS40(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTE_ORS(40, modo, codigo, origem, copias);
}
