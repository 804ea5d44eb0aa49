// The fixed footer texts of documents: one row of OBSFVB, OBSFOS, OBSFORC or
// OBSFORS (created when missing), edited by the "Alt.Obs.Fixa" buttons of
// the settings dialogs.
#pragma once

#include <QString>
#include <QStringList>

// "ALT_OBSFVB", "ALT_OBSFOS", "ALT_OBSFORC", "ALT_OBSFORS", "ALT_OBSFVBCARNE",
// "ALT_OBSFOSCARNE", "ALT_OBSFVBFORMAP", "ALT_OBSFOSFORMAP"; false for an
// unknown name.
bool ALT_OBSF(const QString& rotina);
// The table fields a footer dialog edits, in dialog order.
QStringList CAMPOS_OBSF(const QString& rotina);
