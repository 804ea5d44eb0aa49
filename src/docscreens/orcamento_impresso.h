#pragma once
// The printout of an open quote of any kind (sales quote, consigned sale,
// service-order quote) at 80 columns (page output) and 48/40 (text): the
// document read and refused by its status, the page header, then the
// kind's own header, item and total blocks, then the notes, the fixed
// footer, the signature and the page finish as the kind's options say.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/ambiente.h"
#include "docscreens/impressao.h"
#include "documents/orcamentos.h"

struct Relatorio;
namespace engine {
class Table;
}

namespace tdoc {

// The document as read for printing; `cabecalho` stays on its header row.
struct DadosOrcamento {
    QString codigo, codCli, codVen, nomeVen, obs;
    QDate data, prazo;
    double total = 0;
    bool temCliente = false;
    Cliente cli;  // blank when there is none or it is not in the register
    QList<LinhaProduto> linhas;
    engine::Table* cabecalho = nullptr;
};

struct ImpressoOrcamento;
// One of the kind's blocks at width `w`.
using BlocoOrcamento = void (*)(Relatorio& R, const ImpressoOrcamento& p, int w, const DadosOrcamento& d);

struct ImpressoOrcamento {
    struct Recusas {
        QString naoAchou, transformado, cancelado, semLinhas;
    };
    const orc::Tipo* tipo = nullptr;
    QString titulo;
    QStringList tabelas;  // opened for the print
    Recusas recusas80, recusas48, recusas40;
    BlocoOrcamento cabecalho = nullptr, itens = nullptr, totais = nullptr;
    // The kind's settings.
    QString Ambiente::*local = nullptr;       // "S": the product's location in the item lines
    QString Ambiente::*duasLinhas = nullptr;  // "2": two lines an item at 48/40 columns
    QString Ambiente::*totQuant = nullptr;    // "S": the total quantity
    QString Ambiente::*obs = nullptr;         // "S": the notes
    QString Ambiente::*obsFixa = nullptr;     // "S": the fixed footer of `tabelaObsFixa` (none when null)
    int Ambiente::*linhasFinais = nullptr;    // blank lines after the signature at 48/40 columns
    QString tabelaObsFixa;
    // The notes in four raw slices of the width rather than trimmed pieces
    // with the last one shorter at 80 columns.
    bool obsEmFatias = false;
    // Footer, signature and its name in bold at every width, the gap before
    // the signature skipped rather than printed, the blank lines after it
    // as wide as the paper.
    bool finalComoPagina = false;
    // The printer's copies ignored: the quote is composed once.
    bool umaVez = false;

    bool liga(QString Ambiente::*opcao, const char* valor = "S") const;
};

// The kind's printout at `w` columns; `modo` "T" preview or "I" printer.
void imprimeOrcamento(const ImpressoOrcamento& p, int w, const QString& modo, const QString& codigo,
                      int copias);

}  // namespace tdoc
