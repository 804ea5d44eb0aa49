// The stock screens of "Movimentação Estoque" and the journal maintenance:
// manual entry (with average cost and an optional cash debit), manual exit
// (optional cash credit), delete-and-revert of manual movements and a
// product's last entries. The save routines take the dialog's values and
// write through the stock and ledger layers in one unit of work.
#pragma once

#include <QDate>
#include <QString>

#include "data/cadastro_lido.h"
#include "data/da_tela.h"

class LinhaLida;
namespace kit {
class Dialog;
}

struct DadosMovimento {
    // The product and (entries) the supplier as the dialog's code fields
    // found them: the movement goes under their codes as they stand at the
    // save, or is refused when one was deleted meanwhile.
    CadastroLido produto;
    double quantidade = 0;
    double valorUnitario = 0;
    QDate data;
    QString documento;
    CadastroLido fornecedor;
    double precoVenda = 0;  // entries: used when [CONFIGMMC] MMCGPVM is "S"
    bool caixa = true;      // "Gerar Débito/Crédito no Caixa"
};

// Save routines: true when written; a refusal or failure is shown and
// nothing is kept. `lida`: the product's row as the dialog read it (none:
// the product is not checked again and an entry's price is written as given).
// `v.produto` is locked first (fin::travaCadastro), so a code change of the
// product and the movement never interleave.
bool GRAVA_ENT(const DadosMovimento& v, DaTela<LinhaLida> lida);
bool GRAVA_SAIDA(const DadosMovimento& v, DaTela<LinhaLida> lida);

// Journal maintenance: the product code of the filter.
bool PEGA_PROMMOVESTQ(kit::Dialog& d);

// Entry dialog: the line total, and the average cost and margin shown from
// the product's cost and the stock shown ("Primeiro escolha um produto."
// without a product). The layer computes them again under the lock.
bool CUSTO_MEDIO(kit::Dialog& d);

// False when the quantity is above 0 and above the stock.
bool VERIFICA_QUANTSAIDA(double quantidade, double estoque);

// Journal maintenance: the rows of MMC00 (work area "MMC") for the period,
// of one product when `produto` is not blank; returns the rows listed.
int FILTRO_MMOVESTQ(const QDate& de, const QDate& ate, const QString& produto);
// "Excluir e Reverter": deletes and reverts the journal row at `registro`,
// the one the grid showed (`lida`), after the user confirms.
bool EXCLUIR_MOVESTQ(int registro, DaTela<const LinhaLida> lida);

// The last entries of the product in the caller's fields.
void UENTRADAS(kit::Dialog& d, const QString& campoCodigo, const QString& campoDescricao);
// Fills TRE00 with the product's entries; returns how many.
int CARREGA_UENTRADAS(const QString& produto);

void ENTRADA_ESTQ();
void SAIDA_ESTQ();
void MANUT_MOVESTQ();
