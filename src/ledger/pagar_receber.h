// Payables and receivables: the instalment ledgers PAG00 and REC00 with
// their payment histories, written through the ledger layer. One
// implementation for both sides; the side's description (fin::Lado) holds
// every table, field, letter and text that differs. No widgets: the screens
// (pagar_receber_telas.h) collect values and show what comes back.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/cadastro_lido.h"
#include "data/da_tela.h"
#include "ledger/lados.h"
#include "ledger/livro.h"

namespace fin {

// Payment means of a payment act.
enum class Meio { Dinheiro, Cheque, Conta };
// The history code: "DIN", "CEM"/"CHE", "COB".
QString codigoMeio(const Lado& l, Meio m);
// The means combo's captions: "Dinheiro", "Cheque", "Débito em Conta" /
// "Crédito em Conta".
QStringList itensMeio(const Lado& l);
Meio meioDoItem(const Lado& l, const QString& item);
// RETORNAFORMAPPPA / RETORNAFORMAPRRE: the history code as shown.
QString textoMeio(const Lado& l, const QString& codigo);

// One ledger row.
struct Parcela {
    QString codigo;
    QDate emissao, venc, dpagto;
    double valor = 0, pago = 0, acre = 0, desc = 0, total = 0;
    double pagoD = 0, pagoH = 0;
    QString portador, refer, doc, parte;
    int npar = 1, par = 1;
    double codInt = 0;
    bool cancelada = false;
    double idGrupo = 0, idSubgrupo = 0;
    QString codPDC;  // payables: purchase order
    // Receivables only.
    QString codVen, mod, cvbos;
    double comiP = 0, comiR = 0;
    // The ledger record a list showed the row from (0: not known): a save
    // acts on that record, not on another given its code since.
    int registro = 0;

    double saldo() const;  // open balance, to the cent
    bool quitada() const;  // paid + discount covers value + surcharge
};
Parcela leParcela(const Lado& l, engine::Table& t);

// The cheque written for a payment (issued for payables, received for
// receivables) as the cheque dialog gives it.
struct ChequePagamento {
    QString codigo;  // proposed; the code given comes back
    QDate data, bomPara;
    QString banco, agencia, cc, numero, obs, titular;
};

struct Pagamento {
    Meio meio = Meio::Dinheiro;
    double valor = 0;
    QDate data;
    QString apelido;  // the bank account (bank means; issued cheques)
    ChequePagamento cheque;
};

// What another station did to instalments this one had listed, from the
// least to the most telling.
enum class Mudanca { Nenhuma, Alterada, Cancelada, Quitada };

// What a save hands back for the screen to announce, and its log lines.
struct Avisos {
    QStringList codigosTrocados;  // instalment codes replaced at save
    QString chequeTrocado;        // a cheque code replaced at save
    bool comissaoNaoEncontrada = false;
    bool chequeManual = false;  // receivables: the cheque must be cancelled by hand
    QString pagoEmConjunto;     // a cancelled instalment's shared cheque or bank entry, kept
    // A payment over several instalments refused because of what another
    // station did to them: what that was (the screen words it with the
    // figure its rebuilt list shows). Kept when the save is refused.
    Mudanca outraEstacao = Mudanca::Nenhuma;
    QStringList logs;
};

// Runs a ledger save in one unit of work; on success writes its log lines.
// A refused save leaves `av` as it was, but for `outraEstacao`.
Resultado executaLivro(const std::function<void(Livro&)>& f, Avisos& av);

// "Não consegui encontrar o lançamento, tente novamente !" when missing;
// leaves the ledger's handle on the row.
engine::Table& achaParcela(Livro& l, const Lado& s, const QString& codigo);

// --- Saves ------------------------------------------------------------------

// "LancPag"/"LancRec": the plan rows as instalments of one entry. The sum
// of the rows must be the total (the side's message otherwise, nothing
// written). Codes taken meanwhile are replaced. A row with something paid
// (the down payment) gets its cash row; receivables write the commissions.
struct CabecalhoPlano {
    QDate emissao;
    QString parte, portador, refer, doc;
    double total = 0;
    double codInt = 0;
    double idGrupo = 0, idSubgrupo = 0;
    QString codVen;  // receivables
};
// `parte` and `vendedor`: the party and the salesperson (payables: none) as
// the screen's code fields found them, locked first; the rows take their
// codes as they stand then (fin::travaCadastro), not `c`'s.
void lancaPlano(Livro& l, const Lado& s, const CabecalhoPlano& c, QList<Parcela>& plano, Avisos& av,
                const CadastroLido& parte, const CadastroLido& vendedor);

// One new instalment row written whole from `p`: its code drawn first (a
// code taken meanwhile is replaced and `trocou` set), then every field. The
// only writer of new rows; plans of documents and purchase orders come here
// too and write their own cash and commission rows.
void novaLinhaParcela(Livro& l, const Lado& s, Parcela& p, bool* trocou);

// A document or order cancelled: its instalment row at hand, locked by the
// caller, is marked cancelled ("S") and written.
void marcaParcelaCancelada(const Lado& s, engine::Table& t);
// A document's code change: its receivables under `chave` (order 14: origin
// and old code) take the new code as document and origin, and `refer` as
// reference; returns how many rows changed.
int renomeiaParcelas(Livro& l, const QString& chave, const QString& refer, const QString& novo);
// A subgroup moved from `grupoVelho` to `grupoNovo` takes its instalments
// along: every instalment of the subgroup under its old group gets the new
// one. The subgroup row is the caller's, locked and written in the same
// unit. A row another station holds refuses the whole move (LockRefused).
// Returns how many instalments moved.
int mudaGrupoDoSubgrupo(Livro& l, const Lado& s, double idSub, double grupoVelho, double grupoNovo);

// The entry id of the next several-instalment entry (highest + 1), read
// through `t` (the ledger's handle in a unit of work) or a handle of its own.
double proximoCodInt(engine::Table& t, const Lado& s);
double proximoCodInt(const Lado& s);

// "NovoUma" / "NovoUmaCHE": one instalment, paid in part or whole at entry
// when `p.pago` > 0 (then `pag` says how). The party and salesperson as in
// `lancaPlano`: `p` takes their codes as written.
void novaParcela(Livro& l, const Lado& s, Parcela& p, const Pagamento& pag, Avisos& av,
                 const CadastroLido& parte, const CadastroLido& vendedor);

// "Alterar": the editable fields of a valid, open instalment (one cancelled
// or settled is refused in the words of the dialog's opening). With `lida`,
// the row as the dialog read it, a field changed at another station since
// keeps its stored value unless changed here too; then nothing is written
// and the refusal names those fields (by `nome`) with both values.
void alteraParcela(Livro& l, const Lado& s, const Parcela& p, Avisos& av, DaTela<LinhaLida> lida,
                   const std::function<QString(const QString& campo)>& nome = {});

// "Quitar"/"QuitarCHE"/"QuitarCOB": a payment of one instalment. The
// dialog's value, surcharge, discount and group are written with it.
struct Quitacao {
    double valor = 0, acre = 0, desc = 0;
    double idGrupo = 0, idSubgrupo = 0;
    Pagamento pag;
    // The paid amount the dialog read with the row: more paid now means
    // another station paid it meanwhile, and a refusal says so.
    double pagoLido = 0;
};
// The message when the amount exceeds what is left (dialog values), or empty.
QString excedeSaldo(const Lado& s, double valor, double acre, double desc, double pagoGravado,
                    double quantia);
// `lida`, the row as the dialog read it: of the value, surcharge, discount
// and group only those changed there are written, another station's change
// to the others stays (a field changed in both refuses, named by `nome`),
// and the amount is checked against the merged row.
void quitaParcela(Livro& l, const Lado& s, const QString& codigo, const Quitacao& q, Avisos& av,
                  DaTela<LinhaLida> lida, const std::function<QString(const QString& campo)>& nome = {});

// "Cancelar": reverses the instalment's money and flags it cancelled. A
// pay-several cheque or bank entry (its rows carry no instalment code) also
// paid other instalments: it stays as it is, and `av.pagoEmConjunto` says so.
// With `lida` (the row as the dialog read it), only that record, and only
// the payments it showed: a payment another station made meanwhile is not
// reversed unseen (refused, saying so).
void cancelaParcela(Livro& l, const Lado& s, const QString& codigo, Avisos& av, DaTela<const LinhaLida> lida,
                    const QDate& hoje = QDate::currentDate());
// The text naming that cheque or entry, or empty: also for the sale and
// service-order cancellations of their instalments.
QString pagoEmConjunto(Livro& l, const Lado& s, const QString& codigo);

// "QuitaT", "QuitarCHETodos", "QuitarCOBTodos": one payment over several
// instalments of one party, oldest due first: the discount first, then the
// amount. `listadas` are the instalments as the list showed them (code and
// amounts), in spreading order. Each is locked and read again before the
// sums are checked (a listed `registro` another record now holds the code
// of is refused as not found); when what another station did meanwhile
// leaves too little open, the refusal says so and nothing is written.
void quitaVarias(Livro& l, const Lado& s, const QString& parte, const QList<Parcela>& listadas,
                 double desconto, const Pagamento& pag, Avisos& av);
// The words of that refusal, `resta` being what is left open to settle.
QString variasEmOutraEstacao(const Lado& s, Mudanca m, double resta);

// --- The pay-several list -----------------------------------------------------

// The open instalments of one party in the pay-several list (emptied
// first), oldest due first; returns the sum of their open balances. In
// `registros`, the ledger record each listed code was copied from.
double filtraParte(const Lado& s, const QString& parte, QHash<QString, int>* registros = nullptr);
// The list's rows in its order, as quitaVarias takes them, each with its
// ledger record from `registros` (when given).
QList<Parcela> parcelasListadas(const Lado& s, engine::Table& lista,
                                const QHash<QString, int>& registros = {});

}  // namespace fin
