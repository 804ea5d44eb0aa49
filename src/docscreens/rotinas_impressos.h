// Registering the printouts of documents (receipts, vouchers, booklets) as
// report routines of the router, which calls them with the key's argument
// list: mode, code, origin and, for receipts, the number of copies.
#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace tdoc {

using Comprovante = void (*)(const QString& modo, const QString& codigo, const QString& origem, int copias);
using Carne = void (*)(const QString& modo, const QString& codigo, const QString& origem);

// Copies below 1 (or none given) print one.
void registraComprovantes(const QList<std::pair<const char*, Comprovante>>& rotinas);
void registraCarnes(const QList<std::pair<const char*, Carne>>& rotinas);

}  // namespace tdoc
