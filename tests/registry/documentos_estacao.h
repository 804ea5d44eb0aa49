// What the two-station rows of the documents share (sales and service
// orders, quotes and consigned sales, purchase orders): the record each
// case starts from, what another station does to it, and the screens
// driven on it (the harness: outra_estacao.h).
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "documents/documento.h"
#include "documents/orcamentos.h"
#include "purchasing/pedidos.h"
#include "registry/outra_estacao.h"

namespace kit {
class Dialog;
}

namespace estacao {

// ---------------------------------------------------------------------------
// Sales and service orders

// An open document of `perfil` for customer 000001 and salesperson 0001 with
// one line of product 1 at 10,00 (a service order also a service at 20,00),
// under `codigo` when given, else the next code.
QString novoDocumento(const doc::Perfil& perfil, const QString& codigo = QString());

// Finalised or cancelled at the other station: refused here in `finalizada`
// or `cancelada`.
QList<Outra> documentoFechado(const doc::Perfil* perfil, const QString& finalizada, const QString& cancelada);

// A code `mais` past `codigo`: where another station renumbers a document,
// or the one typed here.
QString alem(const QString& codigo, int mais);

// Renumbered at the other station, and with `outro` another document of
// `perfil` given its old code: refused here in `palavras`.
Outra renumeradoLa(const doc::Perfil* perfil, bool outro, const QString& palavras);
// Both.
QList<Outra> renumeradoLa(const doc::Perfil* perfil, const QString& palavras);
// The document deleted at the other station (no screen of the program does
// it), or deleted and another written under its code, or renumbered:
// refused here in `palavras`.
QList<Outra> documentoSumidoLa(const doc::Perfil* perfil, const QString& palavras);

// The screen of `perfil`'s documents (sales or service orders) with `botao`
// pressed on the document `codigo`.
void naTelaDeDocumentos(const doc::Perfil& perfil, const QString& codigo, const char* botao);
// The screen's dialog on a document of `perfil`, opened by `botao`.
void noDocumento(const doc::Perfil& perfil, const QString& codigo, const char* botao,
                 const std::function<void(kit::Dialog&)>& f);

// ---------------------------------------------------------------------------
// Quotes and consigned sales

// A quote of `t` for customer 000001 and salesperson 0001 with one line of
// 3 units of product 1 at `preco`.
QString novoOrcamento(const orc::Tipo& t, double preco);

// Cancelled or transformed at the other station: refused here in `cancelado`
// or `transformado`.
QList<Outra> orcamentoFechado(const orc::Tipo* t, const QString& cancelado, const QString& transformado);

// Deleted at the other station (no screen of the program does it) and
// another of `t` registered under its code: refused here in `palavras`.
Outra orcamentoDadoAOutroLa(const orc::Tipo* t, const QString& palavras);

// The screen of the quotes of `t` (sales quotes or consigned sales) with
// `botao` pressed on the quote `codigo`.
void naTelaDeOrcamentos(const orc::Tipo& t, const QString& codigo, const char* botao);
// The screen's dialog on a quote, opened by `botao`.
void noOrcamento(const orc::Tipo& t, const QString& codigo, const std::function<void(kit::Dialog&)>& f,
                 const char* botao = "Continuar");

// ---------------------------------------------------------------------------
// Purchase orders

pdc::Cabecalho cabecalhoPedido(const QString& codigo, const QString& doc);
// An open order of supplier 000001, document "DOC-A", with 2 units of
// product 1 at 50,00.
QString novoPedido();
// Deleted at the other station (no screen of the program does it) and
// another order registered under its code: refused here in `palavras`.
Outra pedidoDadoAOutroLa(const QString& palavras);
// Billed in cash, dated today, document "DOC-A".
pdc::Faturamento aVista();

// The purchase orders' screen, listed by code, with `botao` pressed on the
// order `codigo`.
void naTelaDePedidos(const QString& codigo, const char* botao);
// The screen's order dialog on an order, opened by `botao`.
void noPedido(const QString& codigo, const char* botao, const std::function<void(kit::Dialog&)>& f);

}  // namespace estacao
