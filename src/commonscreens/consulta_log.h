// The action-log consultation screen (LOG00).
#pragma once

#include <QDate>
#include <QString>

namespace kit {
class Dialog;
}

// The screen "fConsulta_LOG" (the menu opens USU and LOG).
void CONSULTA_LOG();
// Check on leaving the user code: shows the user's login and name; an
// unknown code is refused and the three fields emptied.
bool BUSCA_CL(kit::Dialog& d);
// "Filtrar": limits the grid to the period, for one user or all; returns
// the number of lines shown.
int FILTRA_CL(kit::Dialog& d);
