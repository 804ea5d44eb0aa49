// The stock layer: the one writer of a product's quantity PRO_Quant and of
// the stock-movement journal MMC00. No widgets: screens and documents call
// it inside their unit of work and turn its results into messages.
//
//   Resultado ok = fin::executa([&](fin::Livro& l) {
//       estq::Estoque estoque(l);  // the same unit as the money rows
//       estq::Movimento m{.produto = codPro, .oper = "S", .quantidade = quant, .data = hoje,
//                         .documento = codVenda, .origem = "V", .fornecedor = {}, .valor = quant * preco};
//       const estq::Efeito r = estoque.movimenta(m, estq::SeFaltar::Registra);
//       if (!r.produtoAchado) ... report the missing product after the unit
//   });
//
// Every quantity change reads the stored quantity under the product's row
// lock and writes it back plus or minus the movement; nothing a screen read
// earlier is written back. A refused lock throws engine::LockRefused.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/da_tela.h"

class LinhaLida;

namespace engine {
class Table;
class UnitOfWork;
}  // namespace engine

namespace fin {
class Livro;
}

namespace estq {

// Weighted average cost after a movement of `quantidade` units worth `valor`
// in total (both negative for goods taken back out at their value, as when
// an entry is reverted), from the stored cost and stock; a negative stock
// counts as 0. The stored cost is kept when the divisor is not positive,
// when the result is negative, or when a removal would leave a cost of 0.
double CUSTO_MEDIO(double custo, double estoque, double quantidade, double valor);

// Profit margin of a sale price over a cost, in percent (0 / 0 gives -100,
// as the product register computes it), kept within the stored field.
double MARGEM_LUCRO(double custo, double venda);

// The effect of an operation on the stock: +1 for "E" and "R", -1 for "S"
// and "T", 0 for anything else.
int SINAL_OPERACAO(const QString& oper);

// One journal row. `produto` as typed or stored (right-aligned in 10 when
// stored); `quantidade` above 0; `valor` the movement's total value.
struct Movimento {
    QString produto;
    QString oper;  // "E", "S", "T", "R"
    double quantidade = 0;
    QDate data;
    QString documento;   // MMC_Doc (sale code, service order zero-filled to 10, typed document...)
    QString origem;      // MMC_Mod: "V", "O" or blank
    QString fornecedor;  // MMC_CodFor: entries only
    double valor = 0;
};

// A product that cannot be found: the manual screens refuse (nothing is
// written); the documents report it and still write the journal row, leaving
// the quantity alone, so that the journal stays complete.
enum class SeFaltar { Recusa, Registra };

// What an entry also changes on the product (manual entry, goods receipt):
// the average cost from the stored stock and cost, the margin over the
// price (the given new price, or the stored one), the date and supplier of
// the last purchase.
struct Entrada {
    bool custoMedio = true;
    std::optional<double> precoVenda;
    QDate ultimaCompra;
    bool gravaFornecedor = false;
    QString fornecedor;  // PRO_CodFor (blank allowed)
    // Keep the stored margin and price the product over the new cost
    // (purchase orders with [CONFIGPDC] PDCMUDARPVENDA "S"); `precoVenda`
    // is then ignored.
    bool manterMargem = false;
};

struct Efeito {
    bool gravado = false;  // false only when a missing product was refused or the data were invalid
    bool produtoAchado = false;
    double estoqueAnterior = 0;  // PRO_Quant as stored under the lock
    double estoque = 0;          // PRO_Quant written
    double custo = 0;            // PRO_PCusto after the change
    double margem = 0;           // PRO_Margem after the change
    double preco = 0;            // PRO_PVenda after an entry with its cost (0 otherwise)
    double custoCalculado = 0;   // the average cost before it was stored to the cent
    int registro = 0;            // the MMC00 row written or removed
};

// The document a journal row belongs to, when a sale, service order or
// purchase order wrote it: "Venda: 0000000012", "Ordem de Serviço: ...",
// "Pedido de Compra: 000034"; empty for a manual movement.
struct Origem {
    QString tipo;       // "Venda", "Ordem de Serviço", "Pedido de Compra" or empty
    QString documento;  // its code
    // False once the document is known to be cancelled (a received purchase
    // order's "T" rows always): no cancellation can revert its rows again.
    bool emVigor = true;
    bool manual() const { return tipo.isEmpty(); }
    QString texto() const { return tipo + QStringLiteral(": ") + documento.trimmed(); }
};

// A reverted journal row: the movement as it was and the product after.
struct Reversao {
    enum Estado { Feita, SemMovimento, SemProduto, DeDocumento };
    Estado estado = SemMovimento;
    Movimento movimento;
    Efeito resultado;
    Origem origem;  // DeDocumento: the document in force whose own cancellation reverts it
};

// Who wrote the journal row at `registro`, read on handles of its own
// (for a screen to refuse before it asks anything).
Origem ORIGEM_MOVIMENTO(int registro);

class Estoque {
public:
    // Works inside the ledger's unit of work, so stock and money rows of one
    // operation stand or fall together, on PRO00 and MMC00 held open in the
    // layer's own work areas "ESTQ_PRO" and "ESTQ_MMC" (a screen's areas keep
    // their order and limits; CLOSE_ALL closes them too). Throws fin::Recusa
    // when a table is held elsewhere.
    explicit Estoque(fin::Livro& livro);
    // Handles of its own inside `uow`; this object must outlive the unit's
    // commit or rollback. Throws engine::Error (Kind::InUse) when a table
    // cannot be opened now.
    explicit Estoque(engine::UnitOfWork& uow);
    ~Estoque();
    Estoque(const Estoque&) = delete;
    Estoque& operator=(const Estoque&) = delete;

    // Locks the products of `produtos` (codes as typed or stored; those not
    // on file are passed over) in the one order every unit takes products
    // in, their record order, before the operation moves any: units that
    // move several products (finalisations, receipts, cancellations) never
    // cross, each waits for the other's short unit. The moves then find
    // them locked.
    void travaEmOrdem(const QStringList& produtos);

    // Appends the journal row and changes PRO_Quant by the operation, in one
    // step under the product's lock; with `entrada`, also the product's cost,
    // margin, price and last purchase.
    Efeito movimenta(const Movimento& m, SeFaltar seFaltar, const Entrada* entrada = nullptr);

    // Open consigned sales: PRO_Quant + `delta` (negative takes from stock)
    // under the product's lock, with no journal row. False when the product
    // is missing (nothing changes).
    bool ajustaSemDiario(const QString& produto, double delta);

    // Journal maintenance: undoes the row's effect on the product (quantity,
    // and for "E" and "T" the cost by CUSTO_MEDIO and the margin over the
    // stored price) and removes the row. Rows of a document still in force
    // are refused (that document's cancellation reverts them); those of a
    // cancelled one revert like manual rows. A missing product changes
    // nothing. `lida`: the row as the screen showed it; under the row's lock
    // it must still be that record (reverted meanwhile: SemMovimento).
    Reversao reverte(int registro, DaTela<const LinhaLida> lida);

    // Code change of a sale ("V") or service order ("O"): every row found by
    // origin + old code takes the new code. Returns the rows rewritten.
    int trocaDocumento(const QString& origem, const QString& antigo, const QString& novo);

    // Who wrote the journal row at `registro` (MMC00 record number).
    Origem origemDe(int registro);

    engine::Table& produtos();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace estq
