// The document component: counter sales and service orders (VB00, IVB00,
// OVB00) are two profiles of one set of operations. A profile holds what
// differs between kinds: the kind letter and its numbering series, every
// letter written to the money and stock ledgers, every text (references,
// log lines, messages) and the report keys. The operations have no widgets:
// each one runs in one unit of work through the ledger and stock layers,
// runs its checks before its first write, and hands back what the screen
// must say (refusal, warnings after the commit, log lines).
//
//   doc::Pedido p{.lida = leitura, .documento = cabecalho};  p.forma = "V"; ...
//   Relato rel;
//   Resultado r = doc::finaliza(doc::PERFIL_VENDA(), codigo, p, rel);
//   if (!r) kit::MsgAlert(r.mensagem, r.titulo); else show rel.avisos
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

#include "common/resultado.h"
#include "data/cadastro_lido.h"
#include "data/linha_lida.h"
#include "ledger/livro.h"
#include "ledger/planos.h"

namespace doc {

// What differs between the kinds of document.
struct Perfil {
    QString tipo;         // VB_VS / IVB_VS / OVB_VS: "V" sale, "S" service order
    QString nome;         // "Venda"
    QString mmcMod;       // MMC_Mod
    QString recMod;       // REC_Mod of its instalments
    QString cheMod;       // CHE_MOD of its cheques
    QString lcoMod;       // LCO_Mod of its agreement entries
    QString ccvVista;     // CCV_OP of the cash part or entry
    QString ccvParcela;   // ... of an instalment
    QString ccvCheque;    // ... of a cheque
    QString ccvConvenio;  // ... of an agreement entry
    fin::Fluxo vista, entradaPrazo, entradaCheque, entradaConvenio;
    fin::Fluxo cancVista, cancEntradaPrazo, cancEntradaCheque, cancEntradaConvenio, cancReceber;
    QString referPrazo;                // REC_REFER prefix: "Venda a Prazo:"
    QString secao;                     // settings section: "CONFIGVB"
    QString relComprovante, relCarne;  // report keys of the router
    // Stock leaves when a line is added (else at finalisation).
    std::function<bool()> baixaAoIncluir;
    // Every log line and message, by id (see venda.cpp for the sale's).
    QHash<QString, QString> textos;
    QString texto(const QString& id) const { return textos.value(id, id); }
    QString texto(const QString& id, const QString& padrao) const { return textos.value(id, padrao); }
    // Service orders: the total has a products and a services part, each with
    // its own discount, and the commission is split by VEN_ComiP / VEN_ComiS.
    bool dividido = false;
    // The cheque commissions are dated with the finalisation date (else the
    // document's date).
    bool comissaoChequeNaFinalizacao = false;
    // The instalment commissions keep the plan's computed instalment value
    // as their base (CCV_ValorT), else each instalment's value.
    bool baseComissaoPlano = false;
    // The cash form writes its cash row also for an amount of 0 (sales; a
    // service order only above 0). Cancelling a cash form writes its
    // reversal also for 0 in both.
    bool vistaZero = false;
    // The cancellation's "Cancelamento de Conta a Receber:" rows name the
    // instalment's own customer (REC_CodCli), else the document's.
    bool cancReceberClienteDaParcela = false;
};

// The sale's profile (documents/venda.cpp).
const Perfil& PERFIL_VENDA();
// The service order's profile (documents/os.cpp).
const Perfil& PERFIL_OS();

// ---------------------------------------------------------------------------
// Header and lines

// Next code of the kind: highest code of that kind + 1, 10 digits.
QString proximoCodigo(const Perfil& p);

struct Cabecalho {
    QString codigo{};  // desired; the code given comes back here
    QDate data{};
    // The customer and salesperson (blank allowed) as the dialog's code
    // fields found them: written with their codes as they stand at the save.
    CadastroLido cliente, vendedor;
    // Service orders: the five custom fields, the due date and, for an
    // order made from a quote, the quote's validity date.
    QStringList campos{};
    QDate prazo{}, validade{};
};
// "Nova": the header in "A" with its code drawn under the next-code lock.
// `trocou` when the desired code was taken and replaced. The customer and
// salesperson are locked first (fin::travaCadastro): one deleted meanwhile
// refuses it in words.
Resultado novoCabecalho(const Perfil& p, Cabecalho& c, bool& trocou, Relato& rel);
// The same inside an operation's own unit (the transformer): the header
// row is written with the code drawn under the next-code lock; returns it.
QString acrescentaCabecalho(fin::Livro& l, const Perfil& p, Cabecalho& c, bool& trocou);
// "Alterar_Cabec": date, customer and salesperson of an existing header.
// Under the header's lock it is refused, writing nothing, when the document
// is cancelled or finalised, or (with `lida`, the header as the dialog read
// it) is no longer the row read. With `lida` only the fields changed in the
// dialog are written: another station's change to the others stays, and a
// field both changed refuses the save (see data/linha_lida.h).
Resultado alteraCabecalho(const Perfil& p, const Cabecalho& c, Relato& rel, DaTela<LinhaLida> lida);

struct Linha {
    // The product (a service: register "SER") as the line's code field found
    // it; its code as it stands at the save is written (right-aligned in 10;
    // a service's zero-filled).
    CadastroLido produto;
    double quant = 0, valor = 0;
    QString tipo = QStringLiteral("P");  // "P" product, "S" service (no stock, cost = price)
};
// Appends a line (and, when the profile stocks out as lines are added, the
// stock movement) in one unit; the product locked before its row is written
// (fin::travaCadastro). `sequencia` is the current highest sequence;
// the new one comes back. `produtoAchado` false: the product vanished while
// its movement was written (the screen warns). Under the header's lock the
// document must still be there and open, else refused in the words of
// "Continuar"; with `lida`, the header as the document's dialog read it, it
// must be that record (renumbered meanwhile and its code given to another,
// the line would go to that one).
Resultado incluiLinha(const Perfil& p, const QString& codigo, const Linha& l, QString& sequencia,
                      bool& produtoAchado, DaTela<const LinhaLida> lida);
// Deletes the line at IVB00 record `registro` (its stock back when it had
// left), refused as an inclusion is.
Resultado excluiLinha(const Perfil& p, const QString& codigo, int registro, bool& produtoAchado,
                      DaTela<const LinhaLida> lida);
// What the notes dialog read: the notes row (empty when there was none),
// and the header as the document's dialog read it, which opened in
// "Alterar_Cabec" (`alterandoCabecalho`) or another mode.
struct ObsLida {
    LinhaLida obs{};
    LinhaLida documento{};
    bool alterandoCabecalho = false;
};
// Saves the notes (one OVB00 row per document); refused when the document
// is gone. A dialog's save gives `lida`: the document must still be the one
// its dialog read (renumbered and its code given to another, the notes
// would go to that one) and open, refused in the words of that dialog's
// opening; notes another station stored meanwhile are not replaced unseen
// (none read and none typed: theirs stay).
Resultado gravaObs(const Perfil& p, const QString& codigo, const QString& obs, DaTela<ObsLida> lida);
// The customer chosen while the document is paid ("Escolha um Cliente"):
// refused with `naoAchou` when the document is gone, or with `lida` (the
// header as the document's dialog read it) when another record holds its
// code, and in the words of "Continuar" when another station finalised or
// cancelled it meanwhile. Writes the customer only.
Resultado gravaCliente(const Perfil& p, const QString& codigo, const CadastroLido& cliente,
                       const QString& naoAchou, DaTela<const LinhaLida> lida);
// The caption a header or notes field is named by when another station
// changed it too ("VB_CodCli": "Cliente"; a custom field, "VB_Campo2" or
// "ORS_Campo2", by the caption the shop gave it, as its screen shows it).
QString legenda(const QString& campo);
// The captions of the five custom fields of service orders and their
// quotes, from the settings, trimmed.
QStringList legendasLivres();
// Highest line sequence of the document ("000" when none).
QString sequenciaAtual(const Perfil& p, const QString& codigo);
// Sum over the lines of price x quantity, to the cent.
double totalDocumento(const Perfil& p, const QString& codigo);
// The same over the product ("P") or service ("S") lines only.
double totalDocumento(const Perfil& p, const QString& codigo, const QString& tipo);

// One line of a document as read (IVB00 record `registro`).
struct ItemLido {
    int registro = 0;
    QString produto;
    double quant = 0, valor = 0;
    bool baixou = false;
    bool servico = false;  // a service line never moves stock
    bool operator==(const ItemLido&) const = default;
};
// A document's lines as a screen read them, in entry order, and the
// customer its dialog showed.
struct Leitura {
    QList<ItemLido> linhas;
    // The customer's record as the document's dialog found it (none: not
    // known). Its code changed at another station since ("Alterar Código")
    // is still that customer, and no change of the document.
    std::optional<CadastroLido> cliente{};
    // Price x quantity to the cent summed over the lines, or over the
    // product ("P") or service ("S") lines only.
    double total(const QString& tipo = QString()) const;
};
// The document's lines as stored now (no customer: the screen adds the one
// its dialog showed). A reading: it takes no guard and writes nothing.
Leitura leitura(const Perfil& p, const QString& codigo);

// ---------------------------------------------------------------------------
// What a finalised document stored of its payment, as its printouts list it

// An instalment in REC00.
struct ParcelaGravada {
    QString codigo;  // REC_Codigo
    int par = 0;     // REC_PAR, its position in the plan
    QDate venc;
    double valor = 0;
};
// A cheque in CHE00.
struct ChequeGravado {
    QString codigo;  // CHE_Codigo
    QDate bomPara;
    double valor = 0;
};
// The document's instalments in the order of REC00's order 15, read on `rec`
// (its scope is cleared again).
QList<ParcelaGravada> parcelasGravadas(engine::Table& rec, const Perfil& p, const QString& codigo);
// The document's cheques in the order of CHE00's order 8, read on `che`.
QList<ChequeGravado> chequesGravados(engine::Table& che, const Perfil& p, const QString& codigo);

// ---------------------------------------------------------------------------
// Finalisation

using fin::ParcelaPlanejada;
struct Cheque {
    QString codigo;  // provisional
    QDate data, bomPara;
    QString banco, agencia, cc, numero, titular;
    double valor = 0;
};

struct Pedido {
    // The screen's reading: the lines its total was worked out from, taken
    // when the payment dialog opened. With it, the customer, salesperson,
    // document date and total(s) below are the screen's too, and under the
    // header's lock they and the lines must still be the stored ones: what
    // the user typed is never applied to another customer or another total.
    // `semTela`: a caller without a screen, whose values are written as given.
    DaTela<const Leitura> lida;
    // The header as the document's dialog read it: another record under the
    // code is not found (`semTela`: whatever document holds the code).
    DaTela<const LinhaLida> documento;
    QString forma{};  // "V", "P", "H", "X"
    QDate data{};     // finalisation date
    QTime hora = QTime::currentTime();
    QString codCli{}, codVen{};
    QDate dataDocumento{};  // the document's date (cheque commissions)
    double total = 0;
    double desconto = 0;  // as typed
    bool percentual = false;
    double valorPago = 0;  // V: change = paid - amount to pay
    double entrada = 0, juros = 0;
    int parcelas = 1;  // instalments, cheques or agreement instalments
    bool todoDia = false;
    int nroDias = 28, carencia = 0;
    QList<ParcelaPlanejada> plano{};  // P
    QList<Cheque> cheques{};          // H
    QString convenio{};               // X
    bool descontoMaximo = false;      // the discount limit in force
    double descontoMaxPct = 0;
    // Split documents (Perfil::dividido): `desconto`/`percentual` and the
    // limit above are the products'; these are the services'. `total` is
    // produtos + servicos.
    double produtos = 0, servicos = 0;
    double descontoS = 0;
    bool percentualS = false;
    bool descontoMaximoS = false;
    double descontoMaxPctS = 0;
    bool dividido = false;
};

struct Valores {
    double descontoValor = 0;                   // VB_DescPV
    double descontoValorS = 0;                  // VB_DescSV (split documents)
    double produtosDesc = 0, servicosDesc = 0;  // each part after its discount
    double totalDesc = 0;                       // total after discount
    double valorParcela = 0;                    // CALCULA_VBVPARC
    double aPagar = 0;                          // amount to pay
    double troco = 0;
};
Valores calcula(const Pedido& p);

// The discount check of the four forms. A refusal says which discount is at
// fault: a whole document's one discount (`Produtos`), or on a split document
// the products' or the services', each tested against its own part and limit.
enum class ParteDesconto { Produtos, Servicos };
struct DescontoRecusado {
    QString mensagem;  // empty: accepted
    ParteDesconto parte = ParteDesconto::Produtos;
    explicit operator bool() const { return !mensagem.isEmpty(); }
};
DescontoRecusado confereDesconto(const Pedido& p);
// The amount to pay held to what the screens and the receipt show
// (PICTURE_TOTAL): empty, or the refusal text naming the cause. Interest
// (forms P and X) that takes a total that shows past it: the document's
// total with interest, `confereJuros`, which the forms run wherever the
// amount is worked out again. Otherwise, in every form, the total itself
// (lines stored before line entry held them to the limit), in the words
// line entry uses. Run by `finaliza` before any write and by "Gerar Parcelas".
QString confereJuros(const Perfil& perfil, const Pedido& p);
QString confereAPagar(const Perfil& perfil, const Pedido& p);
// Plan check at "Confirmar": empty, or the refusal text.
QString conferePlano(const Perfil& perfil, const Pedido& p);
// Cheque checks at "Confirmar": empty, or the refusal text. `maior` set when
// the cheques exceed the amount (the screen asks).
QString confereCheques(const Pedido& p, bool& maior);
QString confereCheques(const Perfil& perfil, const Pedido& p, bool& maior);
// Agreement instalment limit: empty or the refusal text.
QString confereConvenio(const Pedido& p);
// Plan proposal (Gerar Parcelas): codes from the highest receivable + 1.
QList<ParcelaPlanejada> geraParcelas(const Pedido& p, QString& erro);

// Split commission of an amount `a` on a base `b` (shares of products and
// services after discount in b); the cash form passes a = b = 0 and takes the
// parts themselves. Returns the commission; `pct` the percentage recorded.
double comissaoDividida(const Valores& v, double a, double b, double comiP, double comiS, double& pct);

// One unit of work: checks, then the writes in the fixed order. On any
// refusal or failure nothing is kept. The header is locked: a document gone,
// or not the record `p.documento` read, is refused as not found; one
// cancelled or finalised meanwhile in the words of "Continuar";
// with `p.lida`, one whose customer, salesperson, date or lines another
// station changed since the screen read them is refused saying what changed.
Resultado finaliza(const Perfil& perfil, const QString& codigo, const Pedido& p, Relato& rel);
// That refusal's words as things stand now (read without a lock): empty when
// the screen's reading in `p` still holds, when it has none, or when the
// document it read no longer holds the code.
QString mudouEmOutraEstacao(const Perfil& perfil, const QString& codigo, const Pedido& p);

// Cancellation (open or finalised): every reversal in one unit. With
// `lida`, the header as the screen read it before asking: it must still be
// that row, and one another station finalised since is refused saying so,
// nothing written (its money would be reversed unseen); the screen then
// shows it finalised, and cancelling it again is a choice made on that.
Resultado cancela(const Perfil& perfil, const QString& codigo, Relato& rel, DaTela<const LinhaLida> lida,
                  const QDate& hoje = QDate::currentDate());

// Code change: the document and every row that names it by code.
// Empty, or the refusal text of the new code.
QString confereNovoCodigo(const Perfil& perfil, QString& novo);
// With `lida`, the header as the code dialog read it: a document
// renumbered meanwhile, its old code given to another, is not renamed in
// its place.
Resultado trocaCodigo(const Perfil& perfil, const QString& antigo, const QString& novo,
                      DaTela<const LinhaLida> lida);

}  // namespace doc
