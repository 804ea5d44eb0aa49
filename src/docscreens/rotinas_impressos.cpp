#include "docscreens/rotinas_impressos.h"

#include <algorithm>

#include "common/routines.h"

namespace tdoc {

namespace {
const int kLarguras[] = {80, 48, 40};
}  // namespace

void registraComprovante(const QString& nome, Comprovante f) {
    for (int w : kLarguras)
        REGISTRA_ROTINA(nome + QString::number(w), [f, w](const QVariantList& a) {
            f(w, a.value(0).toString(), a.value(1).toString(),
              a.value(3).isValid() ? std::max(1, a.value(3).toInt()) : 1);
            return QVariant();
        });
}

void registraCarne(const QString& nome, Carne f) {
    for (int w : kLarguras)
        REGISTRA_ROTINA(nome + QString::number(w), [f, w](const QVariantList& a) {
            f(w, a.value(0).toString(), a.value(1).toString());
            return QVariant();
        });
}

}  // namespace tdoc
