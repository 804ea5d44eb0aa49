// Every area's registrations, as src/main.cpp makes them, and the routine
// names the menu and the report keys hold: shared by the registry test and
// the listing of registered names nothing names (scripts/unused-code).
#pragma once

#include <QMap>
#include <QString>

void registraTudo();
// Routine name -> where it is named (first place).
QMap<QString, QString> rotinasNomeadas();
