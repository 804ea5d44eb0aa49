// The routine names the program's own tables call by name (the menu, the
// "Relatórios" entries, the toolbar, the report keys): shared by the
// registry test and the listing of registered names nothing calls by name
// (scripts/unused-code).
#pragma once

#include <QMap>
#include <QString>

// Routine name -> where it is named (first place). Read after REGISTRA_AREAS():
// the reports area hands over the "Relatórios" entries when it registers.
QMap<QString, QString> rotinasNomeadas();
