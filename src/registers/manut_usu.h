// The users register (USU00) on the register component: browse screen,
// data dialog, save and lookup.
#pragma once

#include <QString>

#include "common/modos.h"

namespace kit {
class Browse;
class Dialog;
}  // namespace kit

namespace reg {
struct Descricao;
}

// Values of the user dialog.
struct DadosUsuario {
    QString USU_Codigo;
    QString USU_Nome;
    QString USU_Login;
    QString senha;                            // as typed; blank in "Alterar" keeps the stored one
    QString confirma;                         // "Repita a Senha"; blank is not compared
    QString ativo = QStringLiteral("Ativo");  // "Ativo" / "Inativo"
};

const reg::Descricao& descUSU();

// The users screen "fManut_USU" (the menu opens USU and PER).
void MANUT_USU();
// The data dialog "fDados_USU" in mode "Incluir", "Alterar" or "Excluir";
// the user of "Alterar"/"Excluir" is the current row of the USU area. The
// screen's grid, when given, is repainted after each save.
using ModoUSU = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Excluir>;
void DADOS_USU(ModoUSU modo, kit::Browse* grade = nullptr);

// Save of the dialog. "Incluir" may replace a taken code (u.USU_Codigo
// then holds the code stored). False, with its message shown and `foco`
// naming the field to return to (when given), when nothing was saved.
bool GRAVA_USU(ModoUSU modo, DadosUsuario& u, QString* foco = nullptr);

// Field checks of the data dialog (field ids as the table's fields, plus
// "SENHA" and "CONFIRMA").
bool CHECANOMEUSU(kit::Dialog& d, reg::Modo modo);
bool CHECALOGINUSU(kit::Dialog& d, reg::Modo modo);
bool CHECAUSUSENHAS(kit::Dialog& d);
// False (after showing why) when a non-blank confirmation differs from
// the password.
bool CHECAGRAVAUSUSENHAS(const QString& senha, const QString& confirma);

// Code of the user holding this login (letter case counts), blank when none.
QString USUARIO_DO_LOGIN(const QString& login);

// The user lookup "fBusca_USU": the chosen code, blank when closed.
QString BUSCA_USU();
