// The customer's financial situation (F11 in every screen): overdue, still
// to fall due, open cheques, a bounced cheque, and their total.
#pragma once

// Opens CLI, REC and CHE when the calling screen has not, shows the window,
// and closes again only the tables it opened.
void SITUACAOFINANCEIRACLI();
