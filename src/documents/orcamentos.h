// Quotes: documents that price goods before they are sold, kept apart from
// the sale's and the service order's tables: the sales quote (ORC00/IOR00),
// the consigned sale (VCO00/IVC00) and the service-order quote
// (ORS00/IOO00). One set of operations serves them; a `Tipo` (given by the
// area that owns the kind) says what differs: table and field prefixes, the
// texts, whether the goods leave stock as lines are entered (consigned
// sales, through the stock layer's change without a journal row), the
// service-order quote's service lines and header fields, and the
// transformer's source and destination. The operations have no widgets;
// each runs in one unit of work, checks before it writes, and answers a
// Resultado the screens show.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/resultado.h"
#include "data/cadastro_lido.h"
#include "data/da_tela.h"
#include "documents/transforma.h"
#include "ledger/livro.h"

class LinhaLida;

namespace orc {

struct Tipo {
    QString pre;                                  // field prefix and master alias: "ORC", "VCO", "ORS"
    QString linha;                                // lines alias and prefix: "IOR", "IVC", "IOO"
    QString trabalho;                             // work table of the screen: "TOR", "TVC", "TOO"
    QString nomeTotal = QStringLiteral("Total");  // the header's total field after the prefix
    bool consignada = false;                      // goods leave stock while it is open
    bool clienteObrigatorio = false;
    // Service-order quotes: product and service lines (the kind in
    // `<linha>_Tipo`), five custom fields and a validity date in the header.
    bool servicos = false;
    // A new line's product must be in the register.
    bool confereCadastro = true;
    // How the service-order quote keeps its stored total: each line's value
    // rounded before the sum, 0 written when the header is made, the total
    // written again when the header changes.
    bool totalPorLinha = false, totalNoNovo = false, totalNoCabecalho = false;
    // Service-order quotes reprice from the newest line back, each line from
    // its own register, without seeking the header first, and store the
    // total again even when no price changed; the report names the code
    // without its padding.
    bool precosDoMaisNovo = false;
    // The transformation: the destination's profile and the request by the
    // settings (the consigned sale's date given on its screen).
    const doc::Perfil& (*destino)() = nullptr;
    std::function<doc::PedidoTransformacao(const QDate&)> pedido;
    QHash<QString, QString> textos;
    QString texto(const QString& id) const { return textos.value(id, id); }
    QString campo(const char* nome) const { return pre + QLatin1Char('_') + QLatin1String(nome); }
    QString campoLinha(const char* nome) const { return linha + QLatin1Char('_') + QLatin1String(nome); }
    QString campoDocLinha() const { return linha + QStringLiteral("_Cod") + pre; }
    QString campoTotal() const { return pre + QLatin1Char('_') + nomeTotal; }
    doc::Fonte fonte;  // the transformer's view of it
};

// The transformer's view of a kind, from its fields and its "transf.*" texts.
doc::Fonte fonteDe(const Tipo& t);

struct Cabecalho {
    QString codigo{};  // desired; the code given comes back here
    QDate data{}, prazo{};
    // The customer and salesperson as the dialog's code fields found them:
    // written with their codes as they stand at the save (fin::travaCadastro).
    CadastroLido cliente, vendedor;
    QDate validade{};      // service-order quotes
    QStringList campos{};  // service-order quotes: the five custom fields
};

// Header save: the code drawn under the next-code lock (`trocou` when the
// desired one was taken meanwhile).
Resultado novoCabecalho(const Tipo& t, Cabecalho& c, bool& trocou, Relato& rel);
// Header change of an open document: its fields, and the salesperson when
// given. Refused under the header's lock when it is cancelled or transformed
// or (with `lida`, the header as the dialog read it) no longer the row read;
// with `lida` only the fields changed in the dialog are written (see
// data/linha_lida.h).
Resultado alteraCabecalho(const Tipo& t, const Cabecalho& c, Relato& rel, DaTela<LinhaLida> lida);

struct Linha {
    // The product, or the service (register "SER") of a "S" line, as the
    // line's code field found it: its code as it stands at the save is written.
    CadastroLido produto;
    double quant = 0, valor = 0;
    QString tipo = QStringLiteral("P");  // "P" or "S" (service-order quotes)
};
// The saves of the document's lines, its prices and its transformation
// take `lida`, the header as the document's dialog read it: under the
// header's lock it must still be that row, refused as not found otherwise.
//
// Appends a line; `sequencia` is the current highest, the new one comes
// back. Consigned goods leave stock at once. The stored total is rewritten.
Resultado incluiLinha(const Tipo& t, const QString& codigo, const Linha& l, QString& sequencia,
                      DaTela<const LinhaLida> lida);
// Deletes the line at record `registro` of the lines table (consigned goods come back).
Resultado excluiLinha(const Tipo& t, const QString& codigo, int registro, DaTela<const LinhaLida> lida);
// Partial return of a consigned line: its quantity becomes `nova`, and the
// stock moves by the quantity stored now less `nova`. With `lida`, the line
// as the dialog read it: a quantity another station stored meanwhile
// refuses it ("Aviso", the stored and the typed quantity), nothing written;
// the dialog then reads the line again and shows the stored quantity, so a
// second save writes `nova` knowingly. `cabecalhoLido`: the header as the
// screen read it; another record under its code since is refused.
Resultado alteraQuantidade(const Tipo& t, const QString& codigo, int registro, double nova,
                           DaTela<LinhaLida> lida, DaTela<const LinhaLida> cabecalhoLido);
// The notes. A dialog's save gives `lida`, the header as it read it: the
// document must still be that row and open, and only the notes are written.
Resultado gravaObs(const Tipo& t, const QString& codigo, const QString& obs, DaTela<LinhaLida> lida);
// Cancellation; an open consigned sale's goods come back. `rel.avisos`:
// lines whose product is gone (their stock left alone). With `lida`, the
// header as the screen read it before asking: one another station
// transformed since is refused saying so, nothing written (what the
// cancellation does depends on it: a consigned sale's goods would stay out).
Resultado cancela(const Tipo& t, const QString& codigo, Relato& rel, DaTela<const LinhaLida> lida);
// Repricing from the registers. `mudancas`: one report line per changed
// price; `parou`: the text of a missing product or service that stopped it
// (lines before it stay repriced).
Resultado atualizaPrecos(const Tipo& t, const QString& codigo, QStringList& mudancas, QString& parou,
                         DaTela<const LinhaLida> lida);
// The same with the report as one text, each line ended by CR LF.
Resultado atualizaPrecos(const Tipo& t, const QString& codigo, QString& relatorio, QString& parou,
                         DaTela<const LinhaLida> lida);
// Into an open document of the kind's destination (the transformer); `data`
// is the consigned sale's transformation date.
Resultado transforma(const Tipo& t, const QString& codigo, const QDate& data, doc::Transformado& out,
                     DaTela<const LinhaLida> lida);

QString proximoCodigo(const Tipo& t);
QString sequenciaAtual(const Tipo& t, const QString& codigo);
// Sum of price x quantity of the lines.
double total(const Tipo& t, const QString& codigo);

}  // namespace orc
