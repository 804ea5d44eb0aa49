// Instalments for the two-station tables (test_outra_estacao*.cpp): one
// stored as the ledger screens list it, and what another station does to it.
#pragma once

#include <QString>
#include <functional>

#include "ledger/pagar_receber.h"

namespace estacao {

// One open instalment of 100.00 due today: a receivable of customer
// `parte` (000002 when none), a payable of supplier `parte` (000001).
QString novaParcela(const fin::Lado& s, const QString& codigo, const QString& parte = QString());

// Runs `f` on the instalment `codigo` in one ledger unit, as another
// station's save would; true when it went through.
bool naParcela(const fin::Lado* s, const QString& codigo,
               const std::function<void(fin::Livro&, const fin::Parcela&, fin::Avisos&)>& f);

// Another station's "Alterar" storing `valor`, its "Quitar" of `quantia` in
// cash (0: the whole balance), its "Cancelar".
bool alteraValorLa(const fin::Lado* s, const QString& codigo, double valor);
bool quitaLa(const fin::Lado* s, const QString& codigo, double quantia = 0);
bool cancelaLa(const fin::Lado* s, const QString& codigo);
// The instalment deleted there and another stored under its code, one
// already cancelled: what is judged of it must not answer before its
// identity does.
bool dadaAOutraLa(const fin::Lado* s, const QString& codigo);

}  // namespace estacao
