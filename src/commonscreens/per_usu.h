// The permission test of menus and buttons.
#pragma once

#include <QString>

// True when the signed-in user may use the permission code ("3.1.1"). Every
// code is granted unless login and permission control are both on ("S");
// otherwise the user's PER00 row for exactly this code must say "S". A
// refusal with `mostraMensagem` shows "Sem permissão para entrar neste módulo".
bool PER_USU(const QString& codigo, bool mostraMensagem = true);
