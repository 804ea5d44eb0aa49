// The three security switches of C000 (login, permission control, action
// log): their dialogs and saves. Each save writes the scrambled word under
// the installation's key phrase and updates AMB_LOGINSN / AMB_PERSN /
// AMB_LOGSN at once.
#pragma once

#include <QString>

#include "data/da_tela.h"

// Dialogs (menu Utilitários > Usuários). Each closes all tables when done.
void CONFIG_LOGIN();
void CONFIG_LOG();
void CONFIG_PER();

class LinhaLida;

// Saves; `opcao` is the combo's text, "Sim" or "Não". False (with a
// message, nothing changed) when the C000 row could not be written.
// Switching login off also switches permission control and the log off.
// With the dialog's reading of the row (`lida`), a switch the user left as
// loaded keeps what another station stored meanwhile, and a switch both
// changed is named in a warning instead of written.
bool GRAVA_CLOGIN(const QString& opcao, DaTela<LinhaLida> lida);
bool GRAVA_CLOG(const QString& opcao, DaTela<LinhaLida> lida);
bool GRAVA_CPER(const QString& opcao, DaTela<LinhaLida> lida);

// The words a switch field holds, deciphered under the installation's
// phrase (for tests and diagnostics): C_1, C_2, C_3 of the first row.
QString LE_CHAVE(const QString& campo);
