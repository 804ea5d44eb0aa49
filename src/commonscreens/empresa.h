// The company record: the one row of EMP00 with the company that uses the
// system, its dialog and its save.
#pragma once

#include <QString>

#include "data/da_tela.h"

class LinhaLida;

struct DadosEmpresa {
    QString EMP_Nome;
    QString EMP_CNPJ;
    QString EMP_Ender;
    QString EMP_Bairro;
    QString EMP_Cid;
    QString EMP_UF;
    QString EMP_Fone;
    QString EMP_Email;
    QString EMP_HomeP;
    QString EMP_OBS;
};

// The first row of EMP00 (blank when the table is empty).
DadosEmpresa LE_EMP();

// The dialog "Alteração dos Dados da Empresa" (menu Utilitários, "Dados da
// Empresa"); closes all tables when it ends.
void DADOS_EMP();

// Writes the ten fields into the first row (the code stays "001") and says
// "Dados Atualizados com Sucesso". False, with a message, when the row is
// held by another workstation. With `lida`, the row as the dialog read it,
// only the fields changed since are written, another station's changes to
// the others stay, and a field both changed stops the save with a message.
bool GRAVA_EMP(const DadosEmpresa& dados, DaTela<LinhaLida> lida);
