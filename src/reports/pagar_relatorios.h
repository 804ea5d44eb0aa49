// The payables and receivables report routines, as members of the one
// instalment-report engine (pagar_motor.h), registered by name.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "common/routines.h"
#include "reports/pagar_motor.h"

namespace parc {

// The payables member of a routine (REL_PAG, RAPAGAR_GPASGP...).
const Membro& membroPagar(NomeRotina rotina);
QStringList rotinasPagar();
// The receivables members, each its payables twin read through the other
// side with its own texts and differences.
const Membro& membroReceber(NomeRotina rotina);
QStringList rotinasReceber();

// The member named `rotina` in a side's table (an empty member when there
// is none), and the names the table holds.
const Membro& membroDe(const QHash<NomeRotina, Membro>& membros, NomeRotina rotina);
QStringList nomesDe(const QHash<NomeRotina, Membro>& membros);

// A totals label: the text, dots to column 65, ":" in column 66.
rel::Rotulo T(const QString& texto, const QString& nome);
// Two heading lines.
QString HH(int a, int b);
// Registers a member under its routine name with the router's argument
// list: mode, from, to[, variant[, entity]].
void registraMembro(NomeRotina nome, const Membro& m);

// The receivables routines without a twin.
void RARECAPAG(const QString& modo, const QDate& de, const QDate& ate, const QString& variante);
void REL_AREC_UMCLI40(const QString& modo, const QDate& de, const QDate& ate, const QString& cliente);

}  // namespace parc

// Register the routines in the routine registry for the report router.
void registraRelatoriosPagar();
void registraRelatoriosReceber();
