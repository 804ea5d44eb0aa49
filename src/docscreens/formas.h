// The payment forms of a document (counter sale, service order): the
// chooser's entry and the four finalisation dialogs, of the kind `x`.
#pragma once

#include <QString>

#include "common/modos.h"

namespace tdoc {

struct Dados;
struct Documento;

// FORMA_PAGAMENTO of a kind: the chooser, or in "Consultar" the stored form
// read-only.
void formaPagamento(const Documento& x, Dados& v, reg::Modo modo);
// The four finalisation dialogs (read-only in "Consultar"), and the one of
// the form letter `forma` ("V", "P", "H", "X"; nothing for another).
void finalizaForma(const Documento& x, Dados& v, const QString& forma, reg::Modo modo);
void finalizaVista(const Documento& x, Dados& v, reg::Modo modo);
void finalizaPrazo(const Documento& x, Dados& v, reg::Modo modo);
void finalizaCheque(const Documento& x, Dados& v, reg::Modo modo);
void finalizaConvenio(const Documento& x, Dados& v, reg::Modo modo);

}  // namespace tdoc
