// Check digits of Brazilian tax numbers (CPF, CNPJ) and of EAN-13 codes.
#pragma once

#include <QString>

// True when characters 10 and 11 are the CPF check digits of characters 1
// to 9; a text shorter than 11 fails, characters after the 11th are ignored,
// a character that is not a digit counts 0. Callers strip ".", "-", "/".
bool VCPF(const QString& text);
// The same for a CNPJ: characters 13 and 14 against characters 1 to 12.
bool VCNPJ(const QString& text);
// EAN-13 check digit of the first 12 characters, "0" to "9".
QString DIGITOCODBAR(const QString& text);
