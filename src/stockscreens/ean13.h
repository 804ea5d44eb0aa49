// EAN-13 symbols: the check digit, the 95 modules and the drawing of a
// symbol with its digits as filled rectangles on a page job.
#pragma once

#include <QString>

namespace kit {
class PageJob;
}

// The first 12 characters of `codigo` (padded with "0" on the right when
// shorter) followed by their check digit (DIGITOCODBAR). A 13th character
// already present is not used.
QString EAN13_CODIGO(const QString& codigo);

// The symbol's 95 modules, "1" bar and "0" space: start guard, the left six
// digits in sets A/B chosen by the first digit, centre guard, the right six
// in set C, end guard.
QString _EAN13(const QString& codigo);
// The same 95 positions with only the three guards set.
QString _EAN13BL();

// A length in centimetres as whole device pixels at `dpi` (cm × 10 × pixels
// per millimetre, rounded to the nearest whole number).
int CM_PARA_PIXELS(double cm, double dpi);

// Draws a module text left to right from (top, left), device units: every
// "1" one module wide and `altura` high.
void GO_CODE(kit::PageJob& job, const QString& modulos, double top, double left, int larguraModulo,
             int altura);

// Prints the 13 digits under the symbol whose first bar starts at `left`.
void BARLEN13(kit::PageJob& job, const QString& codigo13, double top, double left, int larguraModulo,
              int altura);

// One horizontal symbol at (top, left) in device units: module width and bar
// height in cm (defaults 0.025 and 1.5), the data bars 90 % of the height and
// the guards the whole height, the digits under it when `comDigitos`.
void EAN13(kit::PageJob& job, double top, double left, const QString& codigo, double larguraModuloCm = 0.025,
           double alturaCm = 1.5, bool comDigitos = true);
