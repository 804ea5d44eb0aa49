// The five custom fields that service orders and service quotes carry, their
// captions from the settings.
#pragma once

#include <QString>
#include <QStringList>

namespace kit {
class Dialog;
}

namespace livres {

// The five captions, trimmed.
QStringList legendas();

// The five fields `<prefixo>1`..`<prefixo>5` of the header, two a row.
void campos(kit::Dialog& d, const QString& prefixo);

}  // namespace livres
