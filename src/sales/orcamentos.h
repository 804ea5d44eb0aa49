// Sales quotes (ORC00/IOR00) and consigned sales (VCO00/IVC00): two kinds of
// one "document before the sale", kept apart from the counter sale's tables.
// A `Tipo` says what differs: table and field prefixes, the texts, whether
// the goods leave stock as lines are entered (consigned sales, through the
// stock layer's change without a journal row) and the transformer's source.
// The operations have no widgets; each runs in one unit of work, checks
// before it writes, and answers a Resultado the screens show.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "documents/transforma.h"
#include "finance/livro.h"

namespace orc {

struct Tipo {
    QString pre;              // field prefix and master alias: "ORC", "VCO"
    QString linha;            // lines alias and prefix: "IOR", "IVC"
    QString trabalho;         // work table of the screen: "TOR", "TVC"
    bool consignada = false;  // goods leave stock while it is open
    bool clienteObrigatorio = false;
    QHash<QString, QString> textos;
    QString texto(const QString& id) const { return textos.value(id, id); }
    QString campo(const char* nome) const { return pre + QLatin1Char('_') + QLatin1String(nome); }
    QString campoLinha(const char* nome) const { return linha + QLatin1Char('_') + QLatin1String(nome); }
    QString campoDocLinha() const { return linha + QStringLiteral("_Cod") + pre; }
    doc::Fonte fonte;  // the transformer's view of it
};

const Tipo& ORCAMENTO();
const Tipo& CONSIGNADA();

struct Cabecalho {
    QString codigo;  // desired; the code given comes back here
    QDate data, prazo;
    QString codCli, codVen;
};

// Header save: the code drawn under the next-code lock (`trocou` when the
// desired one was taken meanwhile).
Resultado novoCabecalho(const Tipo& t, Cabecalho& c, bool& trocou, QStringList& logs);
// Header change: date, deadline, customer, and the salesperson when given.
Resultado alteraCabecalho(const Tipo& t, const Cabecalho& c, QStringList& logs);

struct Linha {
    QString produto;
    double quant = 0, valor = 0;
};
// Appends a line; `sequencia` is the current highest, the new one comes
// back. Consigned goods leave stock at once. The stored total is rewritten.
Resultado incluiLinha(const Tipo& t, const QString& codigo, const Linha& l, QString& sequencia);
// Deletes the line at record `registro` of the lines table (consigned goods come back).
Resultado excluiLinha(const Tipo& t, const QString& codigo, int registro);
// Partial return of a consigned line: its quantity becomes `nova`.
Resultado alteraQuantidade(const Tipo& t, const QString& codigo, int registro, double nova);
Resultado gravaObs(const Tipo& t, const QString& codigo, const QString& obs);
// Cancellation; an open consigned sale's goods come back. `avisos`: lines
// whose product is gone (their stock left alone).
Resultado cancela(const Tipo& t, const QString& codigo, QStringList& avisos, QStringList& logs);
// Repricing from PRO_PVenda. `relatorio`: the report lines; `parou`: the
// text of a missing product that stopped it (lines before it stay repriced).
Resultado atualizaPrecos(const Tipo& t, const QString& codigo, QString& relatorio, QString& parou);
// Into an open counter sale (the transformer).
Resultado transforma(const Tipo& t, const QString& codigo, const QDate& data, doc::Transformado& out);

QString proximoCodigo(const Tipo& t);
QString sequenciaAtual(const Tipo& t, const QString& codigo);
// Sum of price x quantity of the lines.
double total(const Tipo& t, const QString& codigo);

}  // namespace orc

QString RETORNASITUORC(const QString& situ);
QString RETORNASITUVCO(const QString& situ);
