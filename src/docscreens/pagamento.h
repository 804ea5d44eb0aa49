// Pieces of the payment-form dialogs that counter sales and service orders
// share: what differs between them comes in as arguments.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "docscreens/dados.h"
#include "documents/documento.h"

namespace engine {
class Table;
}
namespace kit {
class Dialog;
}

namespace tdoc {

// What the payment dialogs of one kind of document (sale, service order)
// differ in. Built when used: the settings are read at that moment.
struct Documento {
    const doc::Perfil* perfil = nullptr;
    QString letras;              // "VB", "OS": credit checks and the printouts' origin
    QString perguntaImprime;     // the question before the receipt
    bool imprimeDireto = false;  // print the receipt without asking
    bool copiasAutomaticas = false;
    int copias = 0;            // with copiasAutomaticas
    bool carne = false;        // offer the booklet after an instalment plan
    QString buscaCliente;      // the customer search's origin in the chooser
    bool novoCliente = false;  // the chooser offers "Novo"
    QString semDocumento;      // the chooser's refusal when the document is gone

    QString dialogo;              // dialog name, the form's letter appended
    QString titulo;               // "Fechamento de ...", the form's words appended
    bool juntos = false;          // fields stand side by side in rows
    bool recusaAtrasado = false;  // a customer late in payments buys on credit no more
    QString permissaoParcela;     // the access right to change one instalment
    // The discount limits (products, and services when the profile splits).
    bool descontoMaximo = false, descontoMaximoS = false;
    double descontoMaxPct = 0, descontoMaxPctS = 0;
    // The chooser refuses a document without lines by its stored total and
    // by counting the lines (else by the last sequence alone).
    bool semLinhasPeloTotal = false;
    // The plan's instalment count is the number of rows generated (else the
    // count typed).
    bool parcelasDoPlano = false;
    bool numeraPlano = false;  // the read-only plan shows each instalment's number
    QList<int> largurasPlano;  // the plan grid's column widths
    // The cheque list: the issue date follows whether cheques are missing,
    // and a removed cheque empties the number field.
    bool chequeDatado = false;
    bool chequeSituacao = false;  // the cheque grid shows status and document
    // The agreement's instalment count is refused on leaving its field (else
    // checked again by "Confirmar").
    bool convenioNoCampo = false;
    QString pictureJurosConvenio;
    // Captions and messages by "<form letter>.<id>": "V.APagar", "P.semCliente"...
    // A caption the forms share is kept once under the field's id alone
    // ("Total"); a form's own ("V.Total") stands before it.
    QHash<QString, QString> textos;
    QString t(const QString& id) const { return textos.value(id); }
    QString legenda(const QString& forma, const QString& id) const {
        return textos.value(forma + u'.' + id, textos.value(id));
    }
};

// The save of one form `d`: the credit check, the unit, then what is said
// and printed. False (with the message shown) when nothing was written; when
// that was because another station changed the document since the dialogs
// read it, `d` closes (its figures no longer stand) and `v.mudouLa` is set.
bool grava(kit::Dialog& d, const Documento& x, Dados& v, const doc::Pedido& p);

// The read-only cheque view: the document's stored cheques into the work
// table `ch1`, the new-cheque fields emptied.
void mostraCheques(kit::Dialog& d, engine::Table& ch1, const doc::Perfil& p, const QString& codigo);

// Choosing the customer of an open document; true when one was stored.
bool telaCliente(const Documento& x, Dados& v);

// The instalment dialog's "Gerar Parcelas" and "Alterar Parcela" buttons over
// the work table `pre` (the plan shown in the grid), for documents of
// profile `perfil`. `pedido` reads the order from the dialog; `permissao` is
// the access right that guards a change of one instalment. Generating a plan
// enables "Alterar" and "Confirmar".
void botoesPlano(kit::Dialog& d, engine::Table& pre, const doc::Perfil& perfil,
                 std::function<doc::Pedido(kit::Dialog&)> pedido, const QString& permissao);

// The cheque dialog's "Incluir Cheque": the typed cheque into the work table
// `ch1` under the next provisional code. `mod` marks the kind of document;
// `focoValor` puts the focus back on the value after a refused one;
// `campoAtivo` is the field whose being enabled sends the focus to the
// issue date (else to "Confirmar"). `sugestao` refreshes the suggested value.
struct NovoCheque {
    QString codCli, codigo, mod, campoAtivo;
    bool focoValor = false;
};
void incluiCheque(kit::Dialog& d, engine::Table& ch1, QString& provisorio, const NovoCheque& n,
                  const std::function<void(kit::Dialog&)>& sugestao);

// The cheques typed so far in the work table `ch1`, in its order.
QList<doc::Cheque> chequesDe(engine::Table& ch1);

// The read-only instalment view: the document's stored instalments into the
// work table `pre`; `numera` also copies each one's number (`PRE_PAR`).
void carregaPlano(engine::Table& pre, const doc::Perfil& p, const QString& codigo, bool numera);

// The plan in the work table `pre`, in due-date order.
QList<doc::ParcelaPlanejada> planoDe(engine::Table& pre);

// The agreement dialog's "Convênio" field with its search (F5 and the "..."
// button) and the agreement's name beside it.
void campoConvenio(kit::Dialog& d);

// The cheque dialog's work table `ch1` emptied for a new list; returns the
// last stored cheque's code, after which the provisional codes follow.
QString preparaCheques(engine::Table& ch1);

// The next cheque's suggested value: what is left to pay, less the down
// payment and the cheques listed, split over the cheques still missing. The
// new-cheque fields are enabled while cheques are missing (the issue date too
// when `comData`).
void sugereCheque(kit::Dialog& d, engine::Table& ch1, double aPagar, bool comData);

// The fields a form may have (amount paid, down payment, interest, the plan's
// count, spacing and grace, the agreement) into the order; those the form
// lacks are left as they are.
void leCampos(kit::Dialog& d, doc::Pedido& p);

}  // namespace tdoc
