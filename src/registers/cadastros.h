// The master-data registers: customers, suppliers, products, services,
// salespeople, the three group registers, the account groups and subgroups
// of payables and receivables, and the visit schedule. Each register is a
// description for the shared component (screens/cadastro.h) plus the
// routines its screens and other screens call.
//
// Lookups write the chosen code into the caller's field (a kit::Dialog and a
// field id) and also return it; through the routine registry they take
// {caller name, kit::Dialog* as quintptr, field id}.
#pragma once

#include <QString>

#include "data/da_tela.h"
#include "screens/cadastro.h"

class LinhaLida;

namespace kit {
class Dialog;
}

// Registers every screen and lookup under its name in the routine registry
// (MANUT_CLI, BUSCA_CLI, BUSCA_PRO...).
void REGISTRA_CADASTROS();

// The modes of the customer, supplier, product and service dialogs:
// "Novo_Fora" is a new one made from another screen.
using ModoCadastro = reg::ModosDe<reg::Modo::Incluir, reg::Modo::NovoFora, reg::Modo::Alterar,
                                  reg::Modo::Consultar, reg::Modo::Excluir>;
// The modes the saves of these registers (and of salespeople) write in.
using ModoGravaCadastro = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Excluir>;

// Customers ------------------------------------------------------------------
const reg::Descricao& descCLI();
void MANUT_CLI();
void DADOS_CLI(ModoCadastro modo);
Resultado GRAVA_CLI(ModoGravaCadastro modo, reg::Valores& v);
// CPF/CNPJ checks; `quando` is "Grava" at save time, empty on leaving the
// field. A refusal gives its message and empties `texto`.
bool CHECA_CPFCNPJ(QString& texto, const QString& quando);
bool CHECA_CNPJCPFU(QString& texto, const QString& codigo, reg::Modo modo, const QString& quando);
// The code change of the customer the grid shows (`lida`, its row as the
// grid read it; none: the customer `codigo` finds at the save).
void ALTERARCODCLI(const QString& codigo, DaTela<const LinhaLida> lida);
// Rewrites the code in CLI00 and every table that refers to it, all or
// nothing (reg::trocaCodigo); false (and a message) when the customer read
// is gone, the new code is taken or a row cannot be changed.
bool GRAVANOVOCODCLI(const QString& antigo, const QString& novo, DaTela<const LinhaLida> lida);
QString BUSCA_CLI(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());
// Keyword search of customers into CLT00; false when the text is blank.
bool BUSCA_CLI_CHAVE(const QString& texto);

// Suppliers ------------------------------------------------------------------
const reg::Descricao& descFOR();
void MANUT_FOR();
void DADOS_FOR(ModoCadastro modo);
Resultado GRAVA_FOR(ModoGravaCadastro modo, reg::Valores& v);
bool CHECA_CPFCNPJFOR(QString& texto, const QString& quando);
bool CHECA_CNPJCPFUFOR(QString& texto, const QString& codigo, reg::Modo modo, const QString& quando);
QString BUSCA_FOR(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());
bool BUSCA_FOR_CHAVE(const QString& texto);

// Products -------------------------------------------------------------------
const reg::Descricao& descPRO();
void MANUT_PRO();
void DADOS_PRO(ModoCadastro modo);
Resultado GRAVA_PRO(ModoGravaCadastro modo, reg::Valores& v);
double CALCPVENDA(double custo, double margem);
// Margin from cost and price; an overflow gives its message and 0.
double CALCMARGEM(double custo, double venda);
// A new internal EAN-13 code ("2" + 11 random digits + check digit) that no
// product holds.
QString GERARCODBAR();
// The code change of the product the grid shows, as the customer's.
void ALTERARCODPRO(const QString& codigo, const QString& descricao, DaTela<const LinhaLida> lida);
bool GRAVANOVOCODPRO(const QString& antigo, const QString& novo, DaTela<const LinhaLida> lida);
void REAJUSTARPRECOPRO();
// Re-pricing: every product of `grupo` (blank = all) by `percentual` %.
// Returns how many changed; -1 when a new price or margin does not fit its
// field, or a product stays held by another workstation for the whole lock
// wait: that is said, naming the product, and nothing changes.
int REAJUSTA_PRECOS(const QString& grupo, double percentual);
QString BUSCA_PRO(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());
// Keyword search of active products into PRT00 (a blank text lists all).
int FILTRA_PRO(const QString& texto);

// Services -------------------------------------------------------------------
const reg::Descricao& descSER();
void MANUT_SER();
void DADOS_SER(ModoCadastro modo);
Resultado GRAVA_SER(ModoGravaCadastro modo, reg::Valores& v);
QString BUSCA_SER(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());

// Salespeople and employees --------------------------------------------------
const reg::Descricao& descVEN();
void MANUT_VEN();
using ModoVEN =
    reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Consultar, reg::Modo::Excluir>;
void DADOS_VEN(ModoVEN modo);
Resultado GRAVA_VEN(ModoGravaCadastro modo, reg::Valores& v);
QString BUSCA_VEN(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());

// Customer, supplier and product groups ---------------------------------------
const reg::Descricao& descGRC();
const reg::Descricao& descGRF();
const reg::Descricao& descGRP();
void MANUT_GRC();
void MANUT_GRF();
void MANUT_GRP();
// "Novo_Fora": the new-group button of the product dialog.
using ModoGRP = reg::ModosDe<reg::Modo::Incluir, reg::Modo::NovoFora, reg::Modo::Alterar, reg::Modo::Excluir>;
void DADOS_GRP(ModoGRP modo);
QString BUSCA_GRC(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());
QString BUSCA_GRF(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());
QString BUSCA_GRP(const QString& caller, kit::Dialog* dlg = nullptr, const QString& campo = QString());

// Visit schedule ---------------------------------------------------------------
struct FiltroAVI {
    QDate inicio, fim;
    bool pendentes = true, cancelados = true, visitados = true;
    QString tipo = QStringLiteral("Vendedor");  // "Vendedor" or "Cliente"
    QString codigo;                             // salesperson or customer code, blank = all
};
void MANUT_AVI();
// Refills TVI00 from AVI00 for the period, code and status boxes; returns the rows listed.
int FILTRA_AVI(const FiltroAVI& f);
// Refills TVI00 with the one visit of that code; false (message) when blank.
bool FILTRA_CODAVI(const QString& codigo);
// "Novo", "Alterar", "Consultar", "Excluir" on the visit under TVI00's
// cursor; "Cancelar" and "Visitado" change the status without a dialog.
using ModoAVI = reg::ModosDe<reg::Modo::Novo, reg::Modo::Alterar, reg::Modo::Consultar, reg::Modo::Excluir,
                             reg::Modo::Cancelar, reg::Modo::Visitado>;
void DADOS_AVI(ModoAVI modo, const FiltroAVI* refazer = nullptr);
const reg::Descricao& descAVI();
