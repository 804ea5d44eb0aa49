// The money screens and routines (cash book, banks and accounts, bank
// entries, cheques, agreements, commissions), reached by name through the
// routine registry (REGISTRA_FINANCEIRO).
#pragma once

#include <QDate>
#include <QString>

#include "common/nomeado.h"
#include "data/da_tela.h"
#include "ledger/livro.h"
#include "screens/cadastro.h"
#include "screens/telafiltro.h"

namespace kit {
class Dialog;
class Browse;
}  // namespace kit

// Groups and subgroups of payables (GPA, SGP) and receivables (GRE, SGR) -----
const reg::Descricao& descGPA();
const reg::Descricao& descSGP();
const reg::Descricao& descGRE();
const reg::Descricao& descSGR();
void MANUT_GPA();
void MANUT_SGP();
void MANUT_GRE();
void MANUT_SGR();
// The four registers' modes ("Novo_Fora": from the instalment dialogs and
// the subgroup dialog).
using ModoContas = reg::ModosDe<reg::Modo::Novo, reg::Modo::NovoFora, reg::Modo::Alterar, reg::Modo::Excluir>;
// The modes their saves write in.
using ModoGravaContas = reg::ModosDe<reg::Modo::Novo, reg::Modo::Alterar, reg::Modo::Excluir>;
void DADOS_GPA(ModoContas modo);
void DADOS_SGP(ModoContas modo);
void DADOS_GRE(ModoContas modo);
void DADOS_SGR(ModoContas modo);
// Values: the description ("GPA_Desc"...), the id for "Alterar"/"Excluir",
// and for subgroups the chosen group's description ("_GRUPO").
Resultado GRAVA_GPA(ModoGravaContas modo, reg::Valores& v);
Resultado GRAVA_SGP(ModoGravaContas modo, reg::Valores& v);
Resultado GRAVA_GRE(ModoGravaContas modo, reg::Valores& v);
Resultado GRAVA_SGR(ModoGravaContas modo, reg::Valores& v);

// Shows a failed ledger operation; true when it succeeded.
bool CONFERE(const Resultado& r);

// Cash book
struct FiltroFLU {
    QDate inicio, fim;
    bool creditos = true, debitos = true, saldoAnterior = false;
};
void FLUXOCAIXA();
// Selects the rows of the cash-book area "FLU" and returns the balance.
double FILTRO_FLU(const FiltroFLU& f);
using ModoFLU = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Excluir>;
void DADOS_FLUXOCAIXA(ModoFLU modo, kit::Browse* grid = nullptr);
// The save of the entry dialog: "Incluir" appends the row typed, "Excluir"
// removes row `recno`, the one its dialog showed (`lida`; semTela for
// "Incluir"). Shows its messages; true when written.
struct ValoresFLU {
    QDate data;
    double valor = 0;
    QString doc, dc, refer;
    int recno = 0;
};
bool GRAVA_FLU(ModoFLU modo, const ValoresFLU& v, DaTela<const LinhaLida> lida);

// Banks and accounts
void MANUT_BAN();
void MANUT_COB();
// "Novo_Fora": from the account dialog's new-bank button.
using ModoBAN = reg::ModosDe<reg::Modo::Novo, reg::Modo::NovoFora, reg::Modo::Alterar, reg::Modo::Excluir>;
void DADOS_BAN(ModoBAN modo);
const reg::Descricao& descBAN();
const reg::Descricao& descCOB();
const reg::Descricao& descCON();
// "Banco:" ... " Saldo:" line of an account chosen by nickname.
QString DETALHESCONTA(const QString& apelido);
QStringList APELIDOS_CONTAS();
int IDCONTA(const QString& apelido);  // -1 when none

// Bank entries
void MANUT_LCB();
struct Extrato {
    double saldoAnterior = 0, creditos = 0, debitos = 0, saldoPeriodo = 0;
    int linhas = 0;
};
// Statement of one account in the work table of the screen (previous
// balance row first); totals returned.
// The previous balance is the account's stored balance less the entries
// dated from the start on, so only the period and later rows are read.
Extrato ATUALIZAARRAYMLCB(int idCob, const QDate& inicio, const QDate& fim, engine::Table* destino = nullptr);
// The statement's own scratch table (ID 0 = the "Saldo Anterior" row).
QList<engine::FieldDef> CAMPOS_EXTRATO();
// The save of the bank dialogs: a manual entry (Novo), the removal of entry
// `idLcb` (Excluir), a transfer to account `idDestino` (Transferencia), from
// the account to the cash book (TransferenciaCaixa) or from the cash book to
// the account (TransferenciaCaixaConta). Shows its messages and writes the
// log line; true when written. `lida`: the entry as the deletion dialog read
// it, the record removed.
enum class OperacaoLCB { Novo, Excluir, Transferencia, TransferenciaCaixa, TransferenciaCaixaConta };
struct ValoresLCB {
    int idCob = 0;
    QString apelido{};
    QDate data{};
    QString dc{}, doc{};
    double valor = 0;
    QString historico{};
    int idLcb = 0;
    int idDestino = 0;
    QString apelidoDestino{};
};
bool GRAVA_LCB(Nomeado<OperacaoLCB> op, const ValoresLCB& v, DaTela<const LinhaLida> lida);
void TRANSFERENCIACONTAS(int idOrigem);
void TRANSFERENCIACONTACAIXA(int idCob);
void TRANSFERENCIACAIXACONTA();

// Cheques
void MANUT_CHE();
const filtro::Descricao& descCHE();
using ModoCHE = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Consultar, reg::Modo::Baixar,
                             reg::Modo::Cancelar, reg::Modo::Voltou>;
using ModoGravaCHE = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Baixar>;
void DADOS_CHE(ModoCHE modo, filtro::Tela* tela = nullptr);
// The save of the cheque dialog: "Incluir" (the code given comes back in
// `c`), "Alterar" or "Baixar" (on `dataBaixa`). Shows its messages, writes
// the log line; true when written. `lida`: the row as the dialog read it
// (see `fin::gravaLida`), its fields named as the dialog `dlg` names them.
bool GRAVA_CHE(ModoGravaCHE modo, fin::ChequeRecebido& c, DaTela<LinhaLida> lida,
               const QDate& dataBaixa = QDate(), const kit::Dialog* dlg = nullptr);
void MANUT_CEM();
const filtro::Descricao& descCEM();
using ModoCEM = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Consultar, reg::Modo::Baixar,
                             reg::Modo::Cancelar, reg::Modo::Voltou, reg::Modo::Excluir>;
using ModoGravaCEM = reg::ModosDe<reg::Modo::Incluir, reg::Modo::Alterar, reg::Modo::Baixar>;
void DADOS_CEM(ModoCEM modo, filtro::Tela* tela = nullptr);
// The save of the issued-cheque dialog: "Incluir", "Alterar" or "Baixar"
// (the fields shown are saved and the bank debit posted in one unit).
// `lida` and `dlg` as for GRAVA_CHE.
bool GRAVA_CEM(ModoGravaCEM modo, fin::ChequeEmitido& c, DaTela<LinhaLida> lida,
               const QDate& dataBaixa = QDate(), const kit::Dialog* dlg = nullptr);
// A stored field as a dialog whose field ids are the table's field names
// calls it: its caption, or the field name when the dialog has none.
QString rotuloDoCampo(const kit::Dialog& d, const QString& campo);
void MANUT_CEE();
const filtro::Descricao& descCEE();

// Agreements
void MANUT_CON();
QString BUSCA_CON(kit::Dialog* dlg, const QString& campo, bool todos);
void MANUT_LCO();
const filtro::Descricao& descLCO();

// Commissions and payments to salespeople
void MANUT_CCV();
const filtro::Descricao& descCCV();
// The commission screen's buttons: pay the selected commission, cancel it,
// or pay every one the screen shows.
enum class OperacaoCCV { Pagar, Cancelar, PagarTodas };
void GRAVAR_CCV(Nomeado<OperacaoCCV> op, filtro::Tela& tela);
void MANUT_PVE();
const filtro::Descricao& descPVE();
using ModoPVE = reg::ModosDe<reg::Modo::Novo, reg::Modo::Cancelar, reg::Modo::Consultar>;
using ModoGravaPVE = reg::ModosDe<reg::Modo::Novo, reg::Modo::Cancelar>;
void DADOS_PVE(ModoPVE modo, filtro::Tela* tela = nullptr);
// The save of the payment dialog: "Novo" (the code given comes back in `p`)
// or "Cancelar" (payment `p.codigo`, with the reason; `lida`: the payment as
// the dialog read it, the record cancelled).
bool GRAVA_PVE(ModoGravaPVE modo, fin::PagamentoVendedor& p, DaTela<const LinhaLida> lida,
               const QString& motivo = QString());

// Reports of payments to salespeople
void RPVE_DATAS(const QString& modo, const QDate& de, const QDate& ate);
void RPVE_DATASVEN(const QString& modo, const QDate& de, const QDate& ate, const QString& codVen);
void RPVE_CAN(const QString& modo, const QDate& de, const QDate& ate);
