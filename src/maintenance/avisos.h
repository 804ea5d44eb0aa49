// Start-up notices, the backup reminder and the help links.
#pragma once

#include <QDate>
#include <QString>

namespace manut {

void MOSTRARCPAGAR();
void MOSTRARCRECEBER();
void MOSTRARESTQMIN();
void MOSTRARAGENDA();
// `hoje` is today's date (tests give another).
void VERIFICAUBA(const QDate& hoje = QDate::currentDate());
void SUGESTAO();
void SUPORTE();
void VIDEOS();

}  // namespace manut
