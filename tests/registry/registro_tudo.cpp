/*
 * Runs the areas' registration functions in a fixed order and, separately, maps each routine name
 * to the first place that names it. The map is filled from the menu tree and then from three
 * report tables. A name already present is not replaced, so a routine found in both keeps its menu
 * path.
 */
#include "registro_tudo.h"

#include <QString>

#include "commonscreens/login.h"
#include "commonscreens/registro.h"
#include "documents/registra.h"
#include "finance/registra.h"
#include "maintenance/registra.h"
#include "printing/relatorios.h"
#include "printing/tabela_relatorios.h"
#include "purchasing/registra.h"
#include "registers/cadastros.h"
#include "reports/registra.h"
#include "sales/registra.h"
#include "service/registra.h"
#include "shell/configuracoes.h"
#include "shell/menu.h"
#include "stockscreens/registra.h"

namespace {

void doMenu(const QList<ItemMenu>& itens, const QString& caminho, QMap<QString, QString>& nomes) {
    for (const ItemMenu& i : itens) {
        const QString aqui = caminho + QStringLiteral(" > ") + i.titulo;
        // An entry without a routine is not recorded, but its children are still visited below
        // with its title in their path, as in "menu A > B > C".
        if (!i.rotina.isEmpty() && !nomes.contains(i.rotina)) nomes.insert(i.rotina, aqui);
        doMenu(i.itens, aqui, nomes);
    }
}

}  // namespace

// The same registrations as src/main.cpp, in the same order.
void registraTudo() {
    REGISTRA_ROTINAS_COMUNS();
    REGISTRA_ACESSO();
    REGISTRA_CADASTROS();
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_CONFIGURACOES();
    REGISTRA_FINANCEIRO();
    REGISTRA_ESTOQUE();
    REGISTRA_DOCUMENTOS();
    REGISTRA_VENDAS();
    REGISTRA_SERVICOS();
    REGISTRA_COMPRAS();
    REGISTRA_RELATORIOS();
    REGISTRA_MANUTENCAO();
}

QMap<QString, QString> rotinasNomeadas() {
    QMap<QString, QString> nomes;
    for (const MenuTopo& t : MENUS_PRINCIPAIS()) doMenu(t.itens, QStringLiteral("menu ") + t.titulo, nomes);
    using namespace relatorios_tabela;
    auto anota = [&nomes](const char* rotina, const char* chave) {
        // A table entry may leave a routine null, which names nothing and must not become a key.
        if (!rotina) return;
        const QString r = QString::fromLatin1(rotina);
        if (!nomes.contains(r)) nomes.insert(r, QStringLiteral("report key ") + QString::fromUtf8(chave));
    };
    for (int i = 0; i < NUM_ENTRADAS; ++i) anota(ENTRADAS[i].rotina, ENTRADAS[i].chave);
    for (int i = 0; i < NUM_ENTRADAS_LARGURA; ++i) {
        const EntradaLargura& e = ENTRADAS_LARGURA[i];
        anota(e.rotina80, e.chave);
        anota(e.rotina48, e.chave);
        anota(e.rotina40, e.chave);
        // outroValor is recorded as a routine name too, under the same report key as the three
        // width columns.
        anota(e.outroValor, e.chave);
    }
    for (int i = 0; i < NUM_ENTRADAS_CONDICIONAIS; ++i)
        anota(ENTRADAS_CONDICIONAIS[i].rotina, ENTRADAS_CONDICIONAIS[i].chave);
    return nomes;
}
