// The payables and receivables report routines, as members of the one
// instalment-report engine (pagar_motor.h), registered by name.
#pragma once

#include <QString>
#include <QStringList>

#include "reports/pagar_motor.h"

namespace parc {

// The payables member of a routine (REL_PAG, RAPAGAR_GPASGP...).
const Membro& membroPagar(const QString& rotina);
QStringList rotinasPagar();
// The receivables members, each its payables twin read through the other
// side with its own texts and differences.
const Membro& membroReceber(const QString& rotina);
QStringList rotinasReceber();

// A totals label: the text, dots to column 65, ":" in column 66.
rel::Rotulo T(const QString& texto, const QString& nome);
// Two heading lines.
QString HH(int a, int b);
// Registers a member under its routine name with the router's argument
// list: mode, from, to[, variant[, entity]].
void registraMembro(const QString& nome, const Membro& m);

// The receivables routines without a twin.
void RARECAPAG(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_AREC_UMCLI40(const QString& modo, const QDate& de, const QDate& ate, const QString& cliente);

}  // namespace parc

// Register the routines in the routine registry for the report router.
void registraRelatoriosPagar();
void registraRelatoriosReceber();
