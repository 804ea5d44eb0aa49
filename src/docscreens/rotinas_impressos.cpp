#include "docscreens/rotinas_impressos.h"

#include <algorithm>

#include "common/routines.h"

namespace tdoc {

void registraComprovantes(const QList<std::pair<const char*, Comprovante>>& rotinas) {
    for (const auto& [nome, f] : rotinas)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
              a.value(3).isValid() ? std::max(1, a.value(3).toInt()) : 1);
            return QVariant();
        });
}

void registraCarnes(const QList<std::pair<const char*, Carne>>& rotinas) {
    for (const auto& [nome, f] : rotinas)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
            return QVariant();
        });
}

}  // namespace tdoc
