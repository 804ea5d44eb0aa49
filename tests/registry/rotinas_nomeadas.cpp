/*
 * Maps each routine name to the first place that calls it, reading the menu, the "Relatórios"
 * entries, the toolbar and the report tables in that order. Earlier sources win, because a name
 * already in the map is left alone.
 */
#include "rotinas_nomeadas.h"

#include "common/itens_menu.h"
#include "printing/tabela_relatorios.h"
#include "shell/menu.h"

namespace {

void doMenu(const QList<ItemMenu>& itens, const QString& caminho, QMap<QString, QString>& nomes) {
    for (const ItemMenu& i : itens) {
        const QString aqui = caminho + QStringLiteral(" > ") + i.titulo;
        // A submenu entry has no routine to record; its children are visited either way.
        if (!i.rotina.submenu() && !nomes.contains(i.rotina.texto())) nomes.insert(i.rotina.texto(), aqui);
        doMenu(i.itens, aqui, nomes);
    }
}

}  // namespace

QMap<QString, QString> rotinasNomeadas() {
    QMap<QString, QString> nomes;
    for (const MenuTopo& t : MENUS_PRINCIPAIS()) doMenu(t.itens, QStringLiteral("menu ") + t.titulo, nomes);
    // The outer call yields the function that builds the entries and may yield none, so it is
    // tested before being called.
    if (MENU_RELATORIOS()) doMenu(MENU_RELATORIOS()(), QStringLiteral("menu Relatórios"), nomes);
    for (const BotaoBarra& b : BOTOES_BARRA())
        if (b.rotina && !nomes.contains(b.rotina->texto()))
            nomes.insert(b.rotina->texto(), QStringLiteral("toolbar ") + b.titulo);
    using namespace relatorios_tabela;
    // An empty optional means that the table entry names no routine for that column.
    auto anota = [&nomes](std::optional<NomeRotina> rotina, const char* chave) {
        if (!rotina) return;
        const QString r = rotina->texto();
        if (!nomes.contains(r)) nomes.insert(r, QStringLiteral("report key ") + QString::fromUtf8(chave));
    };
    for (int i = 0; i < NUM_ENTRADAS; ++i) anota(ENTRADAS[i].rotina, ENTRADAS[i].chave);
    for (int i = 0; i < NUM_ENTRADAS_LARGURA; ++i) {
        const EntradaLargura& e = ENTRADAS_LARGURA[i];
        anota(e.rotina80, e.chave);
        anota(e.rotina48, e.chave);
        anota(e.rotina40, e.chave);
        anota(e.outroValor, e.chave);
    }
    for (int i = 0; i < NUM_ENTRADAS_CONDICIONAIS; ++i)
        anota(ENTRADAS_CONDICIONAIS[i].rotina, ENTRADAS_CONDICIONAIS[i].chave);
    return nomes;
}
