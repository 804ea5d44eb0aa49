// The routine names the program's own tables call by name (the menu, the
// "Relatórios" entries, the toolbar, the report keys), and the names still
// to be built: shared by the registry test, the screen walk and the listing
// of registered names nothing calls by name (scripts/unused-code).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Routine name -> where it is named (first place). Read after REGISTRA_AREAS():
// the reports area hands over the "Relatórios" entries when it registers.
QMap<QString, QString> rotinasNomeadas();
// The names of pendentes.txt: named, not registered yet.
QStringList rotinasPendentes();
