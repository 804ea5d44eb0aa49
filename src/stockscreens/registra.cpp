#include "stockscreens/registra.h"

#include "common/routines.h"
#include "stockscreens/etiquetas.h"
#include "stockscreens/movestq.h"

namespace {
void tela(NomeRotina nome, void (*fn)()) {
    REGISTRA_ROTINA(nome, [fn](const QVariantList&) {
        fn();
        return QVariant(true);
    });
}
}  // namespace

void REGISTRA_ESTOQUE() {
    tela(Rotina::TELA_IMPCODBAR, TELA_IMPCODBAR);
    tela(Rotina::ENTRADA_ESTQ, ENTRADA_ESTQ);
    tela(Rotina::SAIDA_ESTQ, SAIDA_ESTQ);
    tela(Rotina::MANUT_MOVESTQ, MANUT_MOVESTQ);
}
