// Service-order quotes (ORS00 / IOO00) on the quote component
// (documents/orcamentos.h): product and service lines without cost or
// stock, five custom fields, a deadline and a validity date, turning into
// an open service order. The operations are the quote component's, called
// with this profile.
#pragma once

#include <QString>

#include "documents/orcamentos.h"

namespace ors {

// The service-order quote's profile.
const orc::Tipo& ORCAMENTO_OS();

QString RETORNASITUORS(const QString& situ);

}  // namespace ors
