// The transformer: a document that prices goods before they are sold (a
// sales quote, a consigned sale, a service-order quote) becomes an open
// document of a profile (a counter sale, a service order), which the
// sales or service-order screen then finalises. One operation serves every
// source; a `Fonte` says where the source keeps its fields and texts.
//
//   doc::PedidoTransformacao p;
//   p.baixar = AMB().AMB_BAIXARPROVB == "S";
//   p.copiaObs = AMB().AMB_ORCOBSVB == "S";
//   doc::Transformado t;
//   Resultado r = doc::transforma(FONTE_ORC(), doc::PERFIL_VENDA(), codigo, p, t, lida);
//   if (!r) kit::MsgAlert(r.mensagem, r.titulo);
//   else { gravaLogs(t.relato.logs); avisos...; kit::MsgInfo(t.mensagem) }
//
// The whole transformation is one unit of work: the source row is locked
// and its status read again under the lock (a second station transforming
// the same source is refused, never makes a second document), the new code
// is drawn under the next-code lock, and a failure keeps nothing.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

#include "documents/documento.h"

namespace engine {
class Table;
}

namespace doc {

struct Fonte {
    // Header table and fields.
    QString mestre;         // "ORC", "VCO", "ORS"
    QString campoCodigo;    // order 1 key, 10 digits
    QString campoSituacao;  // "A" open, "C" cancelled, "T" transformed
    QString campoDestino;   // the new document's code ("ORC_CodVB")
    QString campoData;      // the source's date
    QString campoCliente, campoVendedor;
    QString campoObs;  // notes (copied when asked)
    // Consigned sales: the transformation date is stored here first and is
    // the new document's date.
    QString campoDataTransf;
    // Lines: table, fields; `linhaTipo` empty means product lines only.
    QString linhas, linhaDoc, linhaProduto, linhaQuant, linhaValor, linhaSequen, linhaTipo;
    // The goods are out of stock already (consigned): with stock-out the
    // journal gets the exit and the quantity stays; without, the goods come
    // back into stock with no journal row.
    bool consignada = false;
    // Further header fields the new document takes (service-order quotes).
    std::function<void(engine::Table& fonte, engine::Table& destino)> cabecalhoExtra;
    // Texts by id: "naoEncontrada", "semLinhas", "C", "T", "outra" (refusals
    // by status), "log", "sucesso" (followed by the new code),
    // "sucessoFim" (after it), "semProduto" (stock of a missing product),
    // "semCusto" (cost of a missing product, when it has its own text),
    // "semDevolver" (consigned goods of a missing product not put back).
    QHash<QString, QString> textos;
    QString texto(const QString& id) const { return textos.value(id); }
};

struct PedidoTransformacao {
    QDate data;                         // transformation date (consigned sales); today when null
    QDate hoje = QDate::currentDate();  // date of the stock movements
    bool baixar = false;                // the new lines leave stock now ("BaixarPro")
    bool copiaObs = false;              // the source's notes become the document's notes
};

struct Transformado {
    QString codigo;    // the new document
    QString mensagem;  // the success text
    Relato relato;     // warnings (missing products) and the log line
};

// Confirmation is the screen's; the rest is here. `lida`: the source's
// header as the screen read it; another record under its code is not found.
Resultado transforma(const Fonte& f, const Perfil& destino, const QString& codigo,
                     const PedidoTransformacao& p, Transformado& out, DaTela<const LinhaLida> lida);

}  // namespace doc
