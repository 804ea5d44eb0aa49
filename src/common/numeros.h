// Number helpers shared by every money computation: rounding to the cent
// the way the stored fields expect, a division that never fails, and the
// zero-filled codes of the registers.
#pragma once

#include <QString>

struct TipoCadastro;

// Rounds half away from zero to `decimals` places (2 for money), exactly on
// the value's decimal reading (engine::roundDecimal, the rounding the
// tables store with): 1.005 rounds to 1.01 as typed, and rounding a rounded
// value gives it back.
double ARRED(double value, int decimals = 2);

// a / b, or 0 when b is 0.
double DIVIDE(double a, double b);

// The leading number of a text, as xBase VAL reads it: blanks skipped, an
// optional sign, digits, an optional decimal point; 0 when none.
double VALTEXTO(const QString& text);

// A typed code normalised to its stored form: its number zero-filled to the
// field's width (typing 12 in a 6-digit field gives "000012").
QString ZEROCOD(const QString& typed, int width);

// A typed product code: trimmed and right-aligned in 10 characters.
QString PROCOD(const QString& typed);
// A code as its register keeps it (data/cadastro_lido.h): zero-filled to the
// register's width, or right-aligned in 10 (products).
QString codigoDeCadastro(const TipoCadastro& tc, const QString& typed);
