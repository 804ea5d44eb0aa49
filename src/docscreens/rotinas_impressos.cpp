/*
 * Wraps each printout in one router routine per width, unpacking the argument list into typed
 * parameters.
 */
#include "docscreens/rotinas_impressos.h"

#include <algorithm>

#include "common/routines.h"

namespace tdoc {

void registraComprovante(const NomesLarguras& nomes, Comprovante f) {
    for (const auto& [w, nome] : nomes)
        REGISTRA_ROTINA(nome, [f, w = w](const QVariantList& a) {
            // Positions past the end of a short list read as invalid values, giving empty strings
            // and one copy; 0 copies also becomes 1.
            f(w, a.value(0).toString(), a.value(1).toString(),
              a.value(3).isValid() ? std::max(1, a.value(3).toInt()) : 1);
            return QVariant();
        });
}

void registraCarne(const NomesLarguras& nomes, Carne f) {
    for (const auto& [w, nome] : nomes)
        REGISTRA_ROTINA(nome, [f, w = w](const QVariantList& a) {
            f(w, a.value(0).toString(), a.value(1).toString());
            return QVariant();
        });
}

}  // namespace tdoc
