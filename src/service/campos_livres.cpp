/*
 * Supplies the trimmed captions from the settings and builds from them the five custom inputs of a
 * dialog.
 */
#include "service/campos_livres.h"

#include "data/ambiente.h"
#include "kit/dialog.h"

namespace livres {

QStringList legendas() {
    const Ambiente& a = AMB();
    return {a.AMB_CAMPOS1.trimmed(), a.AMB_CAMPOS2.trimmed(), a.AMB_CAMPOS3.trimmed(),
            a.AMB_CAMPOS4.trimmed(), a.AMB_CAMPOS5.trimmed()};
}

void campos(kit::Dialog& d, const QString& prefixo) {
    const QStringList caps = legendas();
    for (int i = 1; i <= 5; ++i) {
        kit::Field& f = d.field(prefixo + QString::number(i), caps.value(i - 1)).width(30);
        // Puts 2 beside 1 and 4 beside 3; 5 stands alone.
        if (i % 2 == 0) f.sameRow();
    }
}

}  // namespace livres
