#pragma once
// What the sale dialog and the quote/consignment dialog do alike with the
// product line being typed and with the document's notes.
#include <QString>
#include <QStringList>
#include <functional>

#include "common/modos.h"

namespace kit {
class Browse;
class Dialog;
}  // namespace kit
namespace engine {
class Table;
}
struct Resultado;

namespace tdoc {

// Clears the line being typed: quantity back to 1.
void limpaLinha(kit::Dialog& d);
// The product's code, barcode, description, unit and stock on the line; its
// record kept as the one the code field shows.
void preencheProduto(kit::Dialog& d, engine::Table& pro);

enum class Pega { Vazio, Recusado, Achado };
// The product typed in `campoId` ("cCodPro" or "cCodBar"): nothing typed
// (the line cleared when both are empty), refused after its message (the line
// cleared, focus back on the field), or found and shown at its sale price.
// `recusaSemEstoque`: a product without stock is refused.
Pega pegaProduto(kit::Dialog& d, const QString& campoId, bool recusaSemEstoque);

// The line's product code and barcode fields: F5 searches products for
// `caller`, F4 jumps to the quantity; `pega` checks what was typed in either
// (given the field's id); `dica` is their tooltip, if any.
void camposCodigo(kit::Dialog& d, const QString& caller, const QString& dica,
                  const std::function<bool(kit::Dialog&, const QString&)>& pega);

// The line's total from its quantity and unit price.
bool recalculaTotal(kit::Dialog& d);

// The product line typed on the dialog (code, barcode, description, unit,
// stock, quantity, price, total, "Incluir") and the grid of the document's
// lines below it, as the sale and the quotes lay them out.
struct BlocoProduto {
    QString caller;  // the product search's caller
    QString dica;    // the code fields' tooltip, if any
    QString rotuloUnid, rotuloEstq;
    std::function<bool(kit::Dialog&, const QString&)> pega;  // see camposCodigo
    std::function<QString()> foco;                           // F4 on the quantity goes back there
    std::function<bool(kit::Dialog&)> confereQuant;          // the quantity's check
    bool teclaIncluir = true;                                // "Incluir Item(F2)" on F2
    std::function<void(kit::Dialog&)> inclui;
    std::function<void(kit::Dialog&)> botoes;  // more line buttons, before the grid
    QString linha;                             // the lines' alias and field prefix: "IVB", "IOR"
    bool larguras = false;                     // the grid's columns at fixed widths
    bool local = false;                        // the grid shows the products' location
};
kit::Browse& blocoProduto(kit::Dialog& d, const BlocoProduto& b);

// The customer field `id` (F5 searches for `caller`, F7 registers a new
// customer), its name beside it in "NomeCli"; `dica` is its tooltip, if any;
// `confere`, if given, is asked after the name is found.
void campoCliente(kit::Dialog& d, const QString& id, const QString& caller, const QString& dica,
                  const std::function<bool(kit::Dialog&)>& confere = {});

// The salesperson field `id` (F5 searches for `caller`), its name beside it
// in "NomeVen"; `dica` is its tooltip, if any.
void campoVendedor(kit::Dialog& d, const QString& id, const QString& caller, const QString& dica);

// The notes dialog (300 characters); read-only in mode "Consultar"; `grava`
// writes the text, its failure shown by CONFERE. A longer text is refused,
// or cut to 300 when not `recusaExcesso`.
void editaObs(const QString& titulo, const QString& atual, reg::Modo modo,
              const std::function<Resultado(const QString&)>& grava, bool recusaExcesso = true);

// The custom fields `<prefixo>1`.. of the header captioned `legendas`, two
// a row.
void camposLivres(kit::Dialog& d, const QString& prefixo, const QStringList& legendas);

}  // namespace tdoc
