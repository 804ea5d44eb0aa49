#include "stockscreens/registra.h"

#include "common/routines.h"
#include "stockscreens/etiquetas.h"
#include "stockscreens/movestq.h"

namespace {
void tela(const QString& nome, void (*fn)()) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList&) {
        fn();
        return QVariant(true);
    });
}
}  // namespace

void REGISTRA_ESTOQUE() {
    tela(QStringLiteral("TELA_IMPCODBAR"), TELA_IMPCODBAR);
    tela(QStringLiteral("ENTRADA_ESTQ"), ENTRADA_ESTQ);
    tela(QStringLiteral("SAIDA_ESTQ"), SAIDA_ESTQ);
    tela(QStringLiteral("MANUT_MOVESTQ"), MANUT_MOVESTQ);
}
