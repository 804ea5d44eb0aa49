// What the report routines of this area share: reading the router's
// arguments and registering a routine by name.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

#include "printing/motor.h"

namespace relrep {

inline QString S(const QVariantList& a, int i) { return a.value(i).toString(); }
inline QDate D(const QVariantList& a, int i) { return a.value(i).toDate(); }

// Registers `fn` under `nome` in the routine registry.
void registra(const QString& nome, std::function<void(const QVariantList&)> fn);

// The names registered so far by this area (for the test that runs them all).
QStringList registradas();

// Fills `texto` with blanks up to `coluna` (0-based) and appends `mais`.
inline QString naColuna(const QString& texto, int coluna, const QString& mais) {
    return texto.leftJustified(coluna, u' ') + mais;
}

// The families register their routines.
void registraCaixa();
void registraBancos();
void registraListagens();
void registraPrecos();
void registraVisitas();

}  // namespace relrep
