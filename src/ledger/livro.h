// The ledger layer: the one writer of the cash book (FLU00), the bank
// entries and balances (LCB00, COB00), received, issued and legacy cheques
// (CHE00, CEM00, CEE00), agreement entries (LCO00), commissions (CCV00) and
// payments to salespeople (PVE00). No widgets and no message boxes: a
// refusal is a fin::Recusa carrying the text the screen shows.
//
// Every operation runs on a fin::Livro: one unit of work on the data folder
// plus table handles of its own (so a screen's work areas keep their order,
// scope and position). A caller that moves money in several steps (a sale's
// finalisation) creates one Livro, makes every call on it, writes its own
// rows through livro.tab(alias) and calls confirma() once; an exception or a
// Livro that ends unconfirmed rolls everything back.
//
//   Resultado r = fin::executa([&](fin::Livro& l) {
//       fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::VendaVista, codigo, valor, data, codigo, codCli));
//   });
//   if (!r) kit::MsgAlert(r.mensagem, r.titulo);
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "common/modos.h"
#include "common/resultado.h"
#include "data/cadastro_lido.h"
#include "data/da_tela.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

class LinhaLida;

namespace fin {

// A refusal the user must read; nothing of the operation is kept.
class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString& mensagem, const QString& titulo = QStringLiteral("Informação"))
        : std::runtime_error(mensagem.toStdString()), mensagem(mensagem), titulo(titulo) {}
    QString mensagem;
    QString titulo;
};

// Handles of one's own on catalogue tables (opened on first use, shared), so
// a screen's work areas keep their order, scope and position. Alone, with no
// unit of work, they are what a reading takes: it writes nothing, so it
// takes no guard and never waits behind a code change or a deletion at
// another station (what it reads may be a moment old: the save that follows
// checks it again in its unit).
class Tabelas {
public:
    Tabelas() = default;
    Tabelas(const Tabelas&) = delete;
    Tabelas& operator=(const Tabelas&) = delete;

    // Throws Recusa when the table is held elsewhere.
    engine::Table& tab(const QString& alias);

private:
    std::map<QString, std::unique_ptr<engine::Table>> tabs_;
};

// The handles and one unit of work: what a save takes. The unit ends before
// the handles close.
class Livro : public Tabelas {
public:
    Livro();   // opens the unit of work (joins one already open in this process)
    ~Livro();  // rolls back unless confirmed
    Livro(const Livro&) = delete;
    Livro& operator=(const Livro&) = delete;

    engine::UnitOfWork& unidade() { return *uow_; }
    void trava(engine::Table& t) { uow_->lock(t); }         // LockRefused
    void acrescenta(engine::Table& t) { uow_->append(t); }  // LockRefused
    void confirma();

private:
    std::unique_ptr<engine::UnitOfWork> uow_;
};

// Runs `f` on a fresh Livro and confirms it; a Recusa, a refused lock or a
// table error rolls back and comes back as the message to show.
Resultado executa(const std::function<void(Livro&)>& f);
// The text shown for a refused lock or a table error.
QString mensagemDeErro(const std::exception& e);

// A dialog's alteration of the current row of `t`, locked in the unit,
// written through `escreve`. With `lida` (the row as the dialog read it)
// only the fields changed there are written and another station's changes
// to the others stay; a field changed both there and elsewhere refuses the
// operation (titled "Aviso"), naming each by `nome` with both values. A
// row that is not the one the dialog read (deleted, another in its place)
// refuses it with `sumiu`, the operation's own "not found".
void gravaLida(engine::Table& t, DaTela<LinhaLida> lida, const std::function<void(engine::Table&)>& escreve,
               const std::function<QString(const QString& campo)>& nome = {},
               const QString& sumiu = QStringLiteral("Não Consegui Gravar, tente novamente"));

// The row a save found by its code (`achou`: it found one) locked, and
// checked under the lock to be the record its screen showed (`lida`, the
// screen's reading; none: only that it still exists): none found, a row
// deleted meanwhile, another record given the code since, or the record's
// `identidade` fields (its code; none: those the reading names) changed,
// refuses the operation with `naoAchou`, the operation's own "not found".
void travaRegistro(Livro& l, engine::Table& t, bool achou, DaTela<const LinhaLida> lida,
                   const QString& naoAchou, const QString& titulo = QStringLiteral("Informação"),
                   const QStringList& identidade = {});
// The value of `campo` its screen showed (`lida`) is not the one of the
// locked row: another station changed it meanwhile (false without a reading).
bool mudouDesdeALeitura(const engine::Table& t, DaTela<const LinhaLida> lida, const QString& campo);
// The words of a cancellation refused because another station changed the
// situation of the row (`deste`: "deste cheque") to `agora` ("Baixado")
// since its screen showed it: a cancellation reverses only what was shown.
QString situacaoEmOutraEstacao(const QString& deste, const QString& agora);

// The register record a save writes the code of (`lido`: what a screen's
// code field found), checked in the unit before the save's own rows
// (::travaCadastro, common/trava_cadastro.h): the unit holds the register's
// guard from its start, so a code change of that record ("Alterar Código")
// or its deletion, which take the guard exclusively, ended before the unit
// or waits for it, and no row of the save is left under a code its record
// has left. It must still be the record shown: deleted meanwhile (another
// perhaps registered under its code) refuses the save in words, nothing
// written. Its code as stored now comes back, the one to write: a code
// changed meanwhile still names that record. Blank: blank comes back.
// Without a screen (`semTela`) the code of the record that holds it, when
// one does; else the code as given. `t`: the handle to read through, left on
// the record (the stock layer's products); else the ledger's own.
QString travaCadastro(Livro& l, const CadastroLido& lido, engine::Table* t = nullptr);

// The words of a save refused because another station changed, while this
// one's screen was open, what the screen showed; nothing was written here.
// `feito` says what was done there ("Esta conta foi paga"); `agora`, when
// something is left to do, what stands now ("resta R$ 60,00 a pagar"), and
// the user is asked to check the amount and try again.
QString emOutraEstacao(const QString& feito, const QString& agora = QString());
// An amount as those words show it: "R$ 1.234,56".
QString reais(double v);

// Rewrites every row of `ordem` holding `chave` with `muda`, each under the
// unit's lock; the rows are collected first, since a rewrite may move a row
// out of the range. Returns how many rows changed.
int reescreveLinhas(Livro& l, const QString& alias, int ordem, const QString& chave,
                    const std::function<void(engine::Table&)>& muda);

// Numbering under the table's next-code lock: appends the row (locked in the
// unit) with its code set. `desejado` blank or already taken in `ordem`
// draws the last code + 1 and sets `trocou`.
QString novoCodigo(Livro& l, const QString& alias, const QString& campo, int largura, int ordem = 1,
                   const QString& desejado = QString(), bool* trocou = nullptr);
double novoId(Livro& l, const QString& alias, const QString& campo, int ordem = 1);

// ===========================================================================
// Cash book (FLU00)

// Every kind of cash-book row the system writes. The texts, letters,
// directions and parties are one table of data (tiposFluxo()).
enum class Fluxo {
    Manual,
    TransfContaCaixa,
    TransfCaixaConta,
    PagtoVendedor,
    CancPagtoVendedor,
    ExclusaoMovEstoque,
    VendaVista,
    EntradaVendaPrazo,
    EntradaVendaCheque,
    EntradaVendaConvenio,
    CancVendaVista,
    CancEntradaVendaPrazo,
    CancEntradaVendaCheque,
    CancEntradaVendaConvenio,
    CancVendaReceber,
    OSVista,
    EntradaOSPrazo,
    EntradaOSCheque,
    EntradaOSConvenio,
    CancOSVista,
    CancEntradaOSPrazo,
    CancEntradaOSCheque,
    CancEntradaOSConvenio,
    CancOSReceber,
    QuitaConvenio,
    TarifaConvenio,
    CancConvenio,
    EstornoTarifaConvenio,
    RecebeReceber,
    CancReceber,
    PagaPagar,
    CancPagar,
    BaixaChequeRecebido,
    CancChequeRecebido,
    BaixaChequeAntigo,
    CancChequeAntigo,
    CompraVista,
    EntradaCompraPrazo,
    EntradaCompraCheque,
    CancCompraVista,
    CancEntradaCompraPrazo,
    CancEntradaCompraCheque,
    PagaComissao,
    PagaComissaoTodas,
    CancPagaComissao,
    EntradaEstoque,
    SaidaEstoque,
};

enum class Parte { Nenhuma, Cliente, Fornecedor };

struct TipoFluxo {
    Fluxo tipo;
    QString letra;  // FLU_Tipo
    QString dc;     // "C", "D", or empty when the caller chooses
    QString texto;  // FLU_Refer = texto + complement
    Parte parte;
    int corte = 0;  // the complement is cut to this many characters (0 = not)
};
const QList<TipoFluxo>& tiposFluxo();
const TipoFluxo& tipoFluxo(Fluxo f);

struct LinhaFluxo {
    QDate data;
    double valor = 0;
    QString dc;
    QString refer;
    QString tipo;
    QString doc;
    QString codCli;
    QString codFor;
};

// The row of one kind: reference = the kind's text + `complemento` (cut to
// 50), document cut to 10, `parte` into the customer or supplier field as
// the kind says. `dc` only for the kinds whose direction the caller picks.
LinhaFluxo FLUXO(Fluxo f, const QString& complemento, double valor, const QDate& data,
                 const QString& doc = QString(), const QString& parte = QString(),
                 const QString& dc = QString());

// Appends the row; a value of 0 or less is refused. Returns its record number.
// `zeroAceito`: a document's own record of a sale of 0 (a 100 % discount) and
// its cancellation, which move no money; a negative value is still refused.
int lancaCaixa(Livro& l, const LinhaFluxo& linha, bool zeroAceito = false);
// Removes one cash-book row by record number (cash-book screen: the row
// its deletion dialog showed, `lida`; the table stays open there, so the
// number is steady). A row deleted meanwhile, or not the record read, is
// refused, checked under the row's lock.
void excluiCaixa(Livro& l, int recno, DaTela<const LinhaLida> lida);
// The cash book's balance before `de` on the table `flu` (FLU00): credits
// less debits of the rows dated before it, blank dates included; only the
// kinds asked for count. Leaves `flu` in order 6 without a scope.
double saldoAnteriorCaixa(engine::Table& flu, const QDate& de, bool creditos = true, bool debitos = true);

// A document's code change in the cash book and its agreement entries:
// every cash row under "C" or "D" + each of `letras` + the old code takes the
// new code as its document, and in its reference when that ends in the old
// code (not a fee row, nor a row of `cancReceber`, which names a
// receivable); cash rows of letter "X" take it only when they name one of
// the document's agreement entries (`lcoMod`), which take it as their
// document too.
void renomeiaCaixaDoDocumento(Livro& l, const QString& velho, const QString& novo, const QStringList& letras,
                              Fluxo cancReceber, const QString& lcoMod);

// ===========================================================================
// Banks (COB00, LCB00, BAN00)

struct Conta {
    int id = 0;
    QString apelido, banco, agencia, conta;
    double saldo = 0;
    bool temBanco = false;
};
// The account by id or by nickname (folded); nullopt when missing.
std::optional<Conta> contaPorId(Livro& l, int id);
std::optional<Conta> contaPorApelido(Livro& l, const QString& apelido);

// Posts one bank entry and moves the account's balance in one unit. `dc`
// "C"/"Crédito" or "D"/"Débito"; `valor` > 0 (refused otherwise). Returns
// the entry id, or 0 when the account does not exist (nothing written).
int NOVOLANCAMENTOSLCB(Livro& l, int idCob, const QDate& data, const QString& dc, const QString& historico,
                       double valor, const QString& doc = QString(), const QString& mod = QString(),
                       const QString& idMod = QString());
// Removes one entry and moves the balance back. Refuses (Recusa) when the
// entry or its account cannot be found, or (`lida`, the deletion dialog's
// reading) when the entry with that id is not the record the dialog showed.
void EXCLUIRLCB(Livro& l, int idLcb, DaTela<const LinhaLida> lida);
// The ids of the entries of one origin ("REC" + receivable code...),
// collected before anything is removed.
QList<int> lancamentosDaOrigem(Livro& l, const QString& mod, const QString& idMod);
// Removes every entry of one origin; returns how many.
int excluiLancamentosDaOrigem(Livro& l, const QString& mod, const QString& idMod);

// Transfers, all or nothing. Refusals carry the screens' texts.
void transfereEntreContas(Livro& l, int idOrigem, int idDestino, const QDate& data, double valor);
void transfereContaCaixa(Livro& l, int idCob, const QDate& data, double valor);
void transfereCaixaConta(Livro& l, int idCob, const QDate& data, double valor);

// ===========================================================================
// Received cheques (CHE00)

struct ChequeRecebido {
    QString codigo;  // desired code; the code given comes back here
    QDate data, bomPara;
    QString codCli, banco, agencia, cc, doc, numero, obs, mod, titular;
    double valor = 0;
};
// Appends a cheque in "A"; `trocou` when the code had to change.
void criaChequeRecebido(Livro& l, ChequeRecebido& c, bool* trocou = nullptr);
// Rewrites every field but the code of an open cheque (with `lida`, as
// `gravaLida` does).
void alteraChequeRecebido(Livro& l, const ChequeRecebido& c, DaTela<LinhaLida> lida,
                          const std::function<QString(const QString& campo)>& nome = {});
// The state changes take the screen's reading of the cheque (`lida`: the
// dialog's, or the grid row's for the buttons without one) and act only on
// that record; a cancellation also only on the situation shown, since it
// reverses what another station's clearing moved.
// A -> B: cash credit dated `data`, a pending commission becomes payable.
void baixaChequeRecebido(Livro& l, const QString& codigo, const QDate& data, DaTela<const LinhaLida> lida);
// A/V -> V.
void voltouChequeRecebido(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida);
// any -> C: from B a cash debit today; its commission P/A -> C (Q stays).
// Returns the commission situation found ("Q" when a paid one was kept).
QString cancelaChequeRecebido(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida,
                              const QDate& hoje = QDate::currentDate());

// ===========================================================================
// Issued cheques (CEM00) and the legacy table (CEE00)

struct ChequeEmitido {
    double id = 0;   // given back
    QString codigo;  // desired code; the code given comes back here
    QDate data, bomPara;
    QString codFor;
    int idCob = 0;
    double valor = 0;
    QString doc, numero, obs, modulo, idMod;
};
void criaChequeEmitido(Livro& l, ChequeEmitido& c, bool* trocou = nullptr);
// Rewrites an open cheque (by id); the code may change to one no other
// cheque uses ("Código já cadastrado, tente outro." otherwise). With `lida`,
// as `gravaLida` does. `baixa`: the alteration "Baixar" saves before it
// clears, refused in the clearing's words.
void alteraChequeEmitido(Livro& l, const ChequeEmitido& c, DaTela<LinhaLida> lida,
                         const std::function<QString(const QString& campo)>& nome = {}, bool baixa = false);
// A -> B: the bank debit is posted first; the cheque becomes "B" only when
// it was. Refused (Recusa) when the account is missing. `lida`: the
// dialog's reading; another record under the id is refused as not found.
void baixaChequeEmitido(Livro& l, double id, const QDate& data, DaTela<const LinhaLida> lida);
void voltouChequeEmitido(Livro& l, double id, DaTela<const LinhaLida> lida);
// "Cancelar" or "Excluir": from B removes the cheque's bank entries (ids
// collected first), then sets "C" or deletes the row. Recusa "Cheque emitido
// não encontrado." when the id is unknown. With the screen's reading
// (`lida`), only that record, in the situation shown, and "Cancelar" of one
// cancelled meanwhile is refused as on the screen.
using ModoExcluiCEM = reg::ModosDe<reg::Modo::Excluir, reg::Modo::Cancelar>;
void EXCLUIRCANCELARCEM(Livro& l, ModoExcluiCEM modo, double id, DaTela<const LinhaLida> lida);

struct ChequeAntigo {
    QString codigo;
    QDate data, bomPara;
    QString codFor, banco, agencia, cc, numero, obs, doc;
    double valor = 0;
};
// Rewrites an open legacy cheque (no money moves; with `lida`, as
// `gravaLida` does).
void alteraChequeAntigo(Livro& l, const ChequeAntigo& c, DaTela<LinhaLida> lida,
                        const std::function<QString(const QString& campo)>& nome = {});
// As those of received cheques.
void baixaChequeAntigo(Livro& l, const QString& codigo, const QDate& data, DaTela<const LinhaLida> lida);
void voltouChequeAntigo(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida);
void cancelaChequeAntigo(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida,
                         const QDate& hoje = QDate::currentDate());

// ===========================================================================
// Agreement entries (LCO00)

struct ParcelaConvenio {
    QString codigo;
    double valor = 0, tarR = 0, tarP = 0, vTarP = 0;
    bool quitada = false;
};
// The plan of a finalisation: instalments and fee shares add up to the
// totals (the remainder of the division goes to the last one).
QList<ParcelaConvenio> planoConvenio(double total, double entrada, int n, double tarR, double tarP,
                                     bool dividir);
// Creates the entries of one finalisation (mod "X" sale, "Y" service
// order); settled at once when the agreement says so (cash rows dated
// `data`). Returns the entries written, for their commissions.
QList<ParcelaConvenio> criaLancamentosConvenio(Livro& l, const QString& codCon, double total, double entrada,
                                               int n, const QDate& data, const QString& doc,
                                               const QString& mod, const QString& codCli);
// A -> Q, cash rows dated `data`; Recusa with the screen texts otherwise.
// `soAberto` ("Quitar Todos"): an entry found settled or cancelled under its
// lock (another station got there after the screen was filtered) is passed
// over silently. True when settled. `lida`: the grid row the screen showed;
// another record under the code is refused as not found.
bool quitaLancamentoConvenio(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida,
                             const QDate& data = QDate::currentDate(), bool soAberto = false);
// A/Q -> C; returns true when the entry's commission was already paid
// (kept; the caller warns). `docCaixa` replaces the entry code as the
// cash rows' document (sale or service-order cancellations). With `lida`,
// only that record in the situation shown (a settlement made meanwhile is
// not reversed unseen).
bool cancelaLancamentoConvenio(Livro& l, const QString& codigo, DaTela<const LinhaLida> lida,
                               const QDate& hoje = QDate::currentDate(), const QString& docCaixa = QString());

// ===========================================================================
// Commissions (CCV00) and payments to salespeople (PVE00)

struct Comissao {
    QString codVen{};
    QDate data{};
    double base = 0;  // CCV_ValorT
    double percentual = 0;
    QString op{};    // origin letter
    QString situ{};  // "A" or "P"
    QString doc{};
    QString codCli{};
    // The commission itself when it is not base x percentage (a service
    // order's split commission; the percentage is then the one recorded).
    std::optional<double> valor{};
};
// Writes the commission row when a salesperson is named and the value is
// not 0; returns its CCV_CodInt, or 0 when nothing was written.
double criaComissao(Livro& l, const Comissao& c);
// The base an instalment's commission is created on: for a receivable
// entered directly (origin "C") value + surcharge - discount; for the
// others (a sale's "B", a service order's "Z", a blank origin) the value.
double baseDaParcela(const QString& origem, double valor, double acrescimo, double desconto);
// The one rule for releasing and cancelling an instalment's commission
// (the ledger's receipts and cancellations, a document's cancellation): only
// while the commission's base equals the instalment's current value
// (`REC_Valor`), so one whose value, surcharge or discount changed since
// keeps its status. A service order's instalment ("Z") has none: its
// commission carries the plan's computed instalment value, which the
// instalment with the rounding remainder or edited by hand does not match,
// and follows its instalment whatever the base.
std::optional<double> baseDeConferencia(const QString& origem, double valor);
// P -> A for the commission of (doc, op). With `base`, only while the
// commission's base equals it (the instalment's base as created). True when
// one was released.
bool liberaComissao(Livro& l, const QString& doc, const QString& op,
                    std::optional<double> base = std::nullopt);
// P/A -> C for (doc, op), with the same base rule. Returns the status found
// ("" none, "C" cancelled now, "Q" paid and kept; with `base`, a paid one
// counts only when its base equals it).
QString cancelaComissaoDaOrigem(Livro& l, const QString& doc, const QString& op,
                                std::optional<double> base = std::nullopt, QString* codCli = nullptr);
// Pays one commission (by CCV_CodInt): cash debit, PVE00 row, "Q". `todas`
// picks the "Pagar Todas" reference. `pendentes` lets "P" be paid
// ([CONFIGCCV] COMIP). Recusa with the screen texts; with `todas` a
// commission not payable as read under its lock (paid, cancelled or still
// pending elsewhere since the screen was filtered) is passed over silently.
// True when paid. `lida`: the grid row the screen showed; another record
// under the id is refused as not found.
bool pagaComissao(Livro& l, double codInt, bool todas, bool pendentes, DaTela<const LinhaLida> lida,
                  const QDate& hoje = QDate::currentDate());
// Cancels one commission by hand: a paid one has its payment cancelled and
// the cash returned. With `lida`, only that record in the situation shown.
void cancelaComissao(Livro& l, double codInt, DaTela<const LinhaLida> lida,
                     const QDate& hoje = QDate::currentDate());

struct PagamentoVendedor {
    QString codigo;  // desired; the code given comes back here
    QDate data;
    // The salesperson as the dialog's code field found it: the payment goes
    // under its code as it stands (travaCadastro).
    CadastroLido vendedor;
    double valor = 0;
    QString refer;
};
void novoPagamentoVendedor(Livro& l, PagamentoVendedor& p, bool* trocou = nullptr);
// With `lida` (the dialog's reading), only that record.
void cancelaPagamentoVendedor(Livro& l, const QString& codigo, const QString& motivo,
                              DaTela<const LinhaLida> lida);

// A document's code change: every commission of (old code, op) and every
// received cheque of (old code, origin) takes the new code; returns how many
// rows changed.
int renomeiaComissoes(Livro& l, const QString& velho, const QString& op, const QString& novo);
int renomeiaCheques(Livro& l, const QString& velho, const QString& mod, const QString& novo);

// Status texts of the commission grid.
QString BUSCASITUCCV(const QString& situ);

}  // namespace fin
