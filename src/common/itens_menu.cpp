/*
 * Keeps the single report menu source in a function-local static, built on first use.
 */
#include "common/itens_menu.h"

namespace {
FonteMenu& fonteRelatorios() {
    static FonteMenu f;
    return f;
}
}  // namespace

void REGISTRA_MENU_RELATORIOS(FonteMenu fonte) { fonteRelatorios() = std::move(fonte); }

const FonteMenu& MENU_RELATORIOS() { return fonteRelatorios(); }
