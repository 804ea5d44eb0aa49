// The fixed footer texts of documents: one row of OBSFVB, OBSFOS, OBSFORC or
// OBSFORS (created when missing), edited by the "Alt.Obs.Fixa" buttons of
// the settings dialogs.
#pragma once

#include <QList>
#include <QStringList>

#include "common/routines.h"

// The footer dialogs, each registered under its own name (Rotina::ALT_OBSFVB,
// ALT_OBSFOS, ALT_OBSFORC, ALT_OBSFORS, ALT_OBSFVBCARNE, ALT_OBSFOSCARNE,
// ALT_OBSFVBFORMAP, ALT_OBSFOSFORMAP); a name left out of this list is
// registered by nothing, which tests/registry reports.
QList<NomeRotina> ROTINAS_OBSF();
// Shows the footer dialog of that name; false for a name that is not one.
bool ALT_OBSF(NomeRotina rotina);
// The table fields a footer dialog edits, in dialog order.
QStringList CAMPOS_OBSF(NomeRotina rotina);
