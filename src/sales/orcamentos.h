// The sales area's quotes on the quote component (documents/orcamentos.h):
// the sales quote (ORC00/IOR00) and the consigned sale (VCO00/IVC00), kept
// apart from the counter sale's tables until they are transformed into one.
#pragma once

#include "documents/orcamentos.h"

namespace orc {

const Tipo& ORCAMENTO();
const Tipo& CONSIGNADA();

}  // namespace orc

QString RETORNASITUORC(const QString& situ);
QString RETORNASITUVCO(const QString& situ);
