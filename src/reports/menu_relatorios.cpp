/*
 * Folds the flat, ordered list of entries into a tree of groups, items and submenu items.
 */
#include "reports/menu_relatorios.h"

QVariantList ARGUMENTOS_ITEM_RELATORIO(const EntradaMenuRel& e) {
    QVariantList a;
    if (!e.chave.isEmpty()) a << e.chave;
    // The text "true" becomes a boolean argument; an empty text adds no argument.
    if (e.argumento2 == u"true")
        a << true;
    else if (!e.argumento2.isEmpty())
        a << e.argumento2;
    return a;
}

namespace {

ItemMenu itemDe(const EntradaMenuRel& e) {
    return ItemMenu{.titulo = e.titulo,
                    .codigo = QString(),
                    .aliases = {},
                    .rotina = e.rotina,
                    .argumentos = ARGUMENTOS_ITEM_RELATORIO(e),
                    .itens = {}};
}

}  // namespace

QList<ItemMenu> ITENS_MENU_RELATORIOS() {
    QList<ItemMenu> grupos;
    for (const EntradaMenuRel& e : ENTRADAS_MENU_RELATORIOS()) {
        if (e.nivel == 0) {
            ItemMenu g = itemDe(e);
            g.codigo = e.codigo;
            g.soComCEE00 = e.soComCEE00;
            grupos << g;
        } else if (e.nivel == 1) {
            // last() needs an element, so a level 1 entry must follow its group and a level 2
            // entry its submenu.
            grupos.last().itens << itemDe(e);
        } else {
            grupos.last().itens.last().itens << itemDe(e);
        }
    }
    return grupos;
}
