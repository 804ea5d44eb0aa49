// Codes a test gives a save without a screen that looked them up: the save
// takes whatever record holds the code when it runs (CadastroLido::semTela).
#pragma once

#include "data/cadastro_lido.h"

inline CadastroLido semTelaCli(const QString& c) { return CadastroLido::semTela(QStringLiteral("CLI"), c); }
inline CadastroLido semTelaVen(const QString& c) { return CadastroLido::semTela(QStringLiteral("VEN"), c); }
inline CadastroLido semTelaPro(const QString& c) { return CadastroLido::semTela(QStringLiteral("PRO"), c); }
inline CadastroLido semTelaSer(const QString& c) { return CadastroLido::semTela(QStringLiteral("SER"), c); }
inline CadastroLido semTelaFor(const QString& c) { return CadastroLido::semTela(QStringLiteral("FOR"), c); }
