#include "reports/menu_relatorios.h"

#include "kit/mainwindow.h"
#include "shell/menu.h"

QVariantList ARGUMENTOS_ITEM_RELATORIO(const EntradaMenuRel& e) {
    QVariantList a;
    if (!e.chave.isEmpty()) a << e.chave;
    if (e.argumento2 == u"true")
        a << true;
    else if (!e.argumento2.isEmpty())
        a << e.argumento2;
    return a;
}

namespace {

ItemMenu itemDe(const EntradaMenuRel& e) {
    ItemMenu it;
    it.titulo = e.titulo;
    it.rotina = e.rotina;
    it.argumentos = ARGUMENTOS_ITEM_RELATORIO(e);
    return it;
}

}  // namespace

void MONTA_MENU_RELATORIOS(kit::Menu& menu) {
    const QList<EntradaMenuRel>& t = ENTRADAS_MENU_RELATORIOS();
    const bool cee00 = CEE00_TEM_LINHAS();
    kit::Menu* grupo = nullptr;
    kit::Menu* sub = nullptr;
    bool pula = false;
    for (const EntradaMenuRel& e : t) {
        if (e.nivel == 0) {
            sub = nullptr;
            grupo = nullptr;
            pula = (e.soComCEE00 && !cee00) || !PERMITE(e.codigo);
            if (pula) continue;
            if (!e.rotina.isEmpty()) {
                // An item straight under "Relatórios".
                menu.item(e.titulo, [it = itemDe(e)] { EXECUTA_ITEM(it); });
                continue;
            }
            grupo = &menu.submenu(e.titulo);
            continue;
        }
        if (pula || !grupo) continue;
        if (e.nivel == 1) {
            sub = nullptr;
            if (e.rotina.isEmpty()) {
                sub = &grupo->submenu(e.titulo);
                continue;
            }
            grupo->item(e.titulo, [it = itemDe(e)] { EXECUTA_ITEM(it); });
            continue;
        }
        if (sub) sub->item(e.titulo, [it = itemDe(e)] { EXECUTA_ITEM(it); });
    }
}
