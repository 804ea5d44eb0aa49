// Purchase orders (PDC00 header, IPC00 items): the operations the order
// screen and its billing dialogs run. No widgets: each operation is one unit
// of work on the ledger layer (money) and the stock layer (goods), checks
// first, and hands back the refusal text, the warnings to show and the
// action-log lines to write after the commit.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/resultado.h"
#include "data/cadastro_lido.h"
#include "data/da_tela.h"
#include "ledger/livro.h"
#include "ledger/planos.h"

class LinhaLida;

namespace pdc {

// The dialog's one line of status text (the grid's and reports' status and
// billing-form words are RETORNASITUPDC and RETORNAFORMAPPDC of common/decodifica.h).
QString textoSituacao(const QString& situ, const QString& forma);

// Discount and surcharge, each an amount ("R") or a percentage ("P") of
// the order's total.
struct DescAcre {
    double total = 0;
    double desc = 0;
    bool descP = false;
    double acre = 0;
    bool acreP = false;
};
struct Valores {
    double vDesc = 0, vAcre = 0;
    double aPagar = 0;  // total - discount + surcharge
};
Valores CALCULA_DESCACREPDC(const DescAcre& d);
// A negative discount or surcharge, or a discount above the total (they
// would give negative debits, payables and costs): the refusal text, else empty.
QString confereDescAcre(const DescAcre& d);

// The shares in percent an item's value is moved by: the percentage as
// typed, or the amount over the total (0 when nothing was entered).
double percentualSobre(double valor, bool percentual, double total);
// V + V*a/100 - V*d/100: the item's part of the amount billed.
double valorItem(double v, double descPct, double acrePct);

// --- header and items ---------------------------------------------------------

struct Cabecalho {
    QString codigo;  // as typed; the code given comes back
    QDate data, pzoCom, pzoEnt;
    QString doc;
    // The supplier as the dialog's code field found it: written with its
    // code as it stands at the save (fin::travaCadastro).
    CadastroLido fornecedor;
};
Resultado novoCabecalho(Cabecalho& c, bool& trocou, Relato& rel);
// Refused under the header's lock when the order is cancelled, received or
// billed, or (with `lida`, the header as the dialog read it) no longer the
// row read; with `lida` only the fields changed there are written.
Resultado alteraCabecalho(const Cabecalho& c, Relato& rel, DaTela<LinhaLida> lida);
// Appends an item with the next sequence (`seq` counted up) and rewrites the
// total; `produto` as the item's code field found it, its code as it stands
// at the save written.
Resultado incluiItem(const QString& codigo, const CadastroLido& produto, double quant, double valor,
                     QString& seq, DaTela<const LinhaLida> lida);
// Removes the item at record `registro` of IPC00 when it belongs to the order.
// Both refuse an order cancelled, received or billed meanwhile (the first
// two in the words of "Continuar"), or (`lida`, the header as the order's
// dialog read it) no longer the row read.
Resultado excluiItem(const QString& codigo, int registro, DaTela<const LinhaLida> lida);
// The observation text. A dialog's save gives `lida`, the header as it read
// it: the order must still be that row, neither cancelled nor received, and
// only the text is written.
Resultado gravaObs(const QString& codigo, const QString& obs, DaTela<LinhaLida> lida);
// Sum of quantity x unit cost over the order's items.
double TOTAL_PDC(const QString& codigo);
// The highest sequence of the order's items ("000" without items).
QString ultimaSequencia(const QString& codigo);

// --- billing and receipt ------------------------------------------------------

using fin::ParcelaPlanejada;  // coded in the payables' series
struct ChequePlanejado {
    QString codigo;   // CEM_Codigo proposed
    QString apelido;  // bank account nickname
    QDate bomPara;
    double valor = 0;
    QString numero;
};

struct Faturamento {
    QString forma;  // "V", "P", "H"
    QDate dFat, dEnt;
    QString doc;
    DescAcre da;
    // "P"
    bool todoDia = false;
    int nroND = 28, carencia = 0, parcelas = 1;
    double entrada = 0;
    QList<ParcelaPlanejada> plano;
    // "H"
    int nCheques = 1;
    QList<ChequePlanejado> cheques;
};

// The plan of "Gerar Parcelas": codes from the highest PAG_Codigo + 1.
QList<ParcelaPlanejada> GERARPARCELASPDCP(const Faturamento& f);

// Bills the order in the form given; with `receber`, receives it in the same
// unit. Re-reads the order under its lock: an order already billed, received
// or cancelled is refused (the last two in the words of "Continuar"). With
// `lida`, the header as the billing dialog read it: it must still be that
// row, its items must still add up to the total the dialog showed
// (`f.da.total`), and of the header's fields only those the dialog changed
// are written (another station's document number stays unless typed here
// too, which refuses naming both).
Resultado fatura(const QString& codigo, const Faturamento& f, bool receber, Relato& rel,
                 DaTela<LinhaLida> lida);
// RECEBERPDC: the goods receipt of a billed open order. Re-reads the order
// under its lock: one cancelled or received meanwhile is refused in the
// words of "Continuar", whose dialog offers the receipt; with `lida`, the
// header as that dialog read it, another record under its code is not found.
Resultado recebe(const QString& codigo, const QDate& dEnt, Relato& rel, DaTela<const LinhaLida> lida);
// The cancellation: stock, money, status "C". With `lida`, the header as
// the screen read it before asking: one another station billed or received
// since is refused saying so, nothing written (its money or goods would be
// reversed unseen); the screen then shows it so, and cancelling it again is
// a choice made on that.
Resultado cancela(const QString& codigo, Relato& rel, DaTela<const LinhaLida> lida,
                  const QDate& hoje = QDate::currentDate());

}  // namespace pdc
