// Names called by name are declared once (common/nomes_rotinas.h) and both
// the registration and the call take the declared name, so the compiler
// stops a misspelt or undeclared name, and a menu row cannot be given an
// empty one. What it cannot see is checked here: a declared name that no
// area registers (which also covers every routine the program's tables
// name: the menu, the "Relatórios" entries, the toolbar, the report keys,
// since each holds a declared name), and how the menu's rows are put
// together.
#include <gtest/gtest.h>

#include "common/itens_menu.h"
#include "common/routines.h"
#include "main.h"
#include "rotinas_nomeadas.h"
#include "shell/menu.h"

TEST(Registro, EveryDeclaredNameIsRegisteredByAnArea) {
    REGISTRA_AREAS();
    // Where the program's tables call a name, so a missing registration
    // names the row it leaves dead.
    const QMap<QString, QString> chamadas = rotinasNomeadas();
    ASSERT_FALSE(chamadas.isEmpty());
    QStringList faltam;
    for (NomeRotina n : ROTINAS_DECLARADAS()) {
        if (EXISTE_ROTINA(n)) continue;
        QString linha = n.texto();
        if (chamadas.contains(linha)) linha += QStringLiteral(" (") + chamadas.value(linha) + u')';
        faltam << linha;
    }
    EXPECT_TRUE(faltam.isEmpty()) << "declared in common/nomes_rotinas.h, registered by no area:\n"
                                  << faltam.join(u'\n').toStdString();
}

namespace {

// A submenu row opens its entries, a routine's row calls it: a submenu
// without entries, or a routine's row with entries (never shown), is a row
// put together wrongly.
void confereLinhas(const QList<ItemMenu>& itens, const QString& caminho, QStringList& erradas) {
    for (const ItemMenu& i : itens) {
        const QString aqui = caminho + QStringLiteral(" > ") + i.titulo;
        if (i.rotina.submenu() && i.itens.isEmpty())
            erradas << aqui + QStringLiteral(": a submenu without entries");
        else if (!i.rotina.submenu() && !i.itens.isEmpty())
            erradas << aqui + QStringLiteral(": calls ") + i.rotina.texto() +
                           QStringLiteral(" and has entries");
        confereLinhas(i.itens, aqui, erradas);
    }
}

const ItemMenu* linhaDe(const QList<ItemMenu>& itens, NomeRotina rotina) {
    for (const ItemMenu& i : itens) {
        if (!i.rotina.submenu() && NomeRotina(i.rotina) == rotina) return &i;
        if (const ItemMenu* s = linhaDe(i.itens, rotina)) return s;
    }
    return nullptr;
}

}  // namespace

TEST(Registro, EveryMenuRowOpensEntriesOrCallsItsRoutine) {
    REGISTRA_AREAS();
    QStringList erradas;
    for (const MenuTopo& t : MENUS_PRINCIPAIS())
        confereLinhas(t.itens, QStringLiteral("menu ") + t.titulo, erradas);
    ASSERT_TRUE(MENU_RELATORIOS()) << "the reports area handed over no \"Relatórios\" entries";
    const QList<ItemMenu> relatorios = MENU_RELATORIOS()();
    EXPECT_FALSE(relatorios.isEmpty());
    confereLinhas(relatorios, QStringLiteral("menu Relatórios"), erradas);
    EXPECT_TRUE(erradas.isEmpty()) << erradas.join(u'\n').toStdString();
}

// A toolbar button with a permission code runs the menu row it stands for
// (that row's tables, opened first): a button whose routine no row calls
// under the same code would run without its tables, or under another
// permission than the row's.
TEST(Registro, EveryToolbarButtonStandsForItsMenuRow) {
    QStringList erradas;
    for (const BotaoBarra& b : BOTOES_BARRA()) {
        if (b.codigo.isEmpty() || !b.rotina) continue;
        const ItemMenu* linha = nullptr;
        for (const MenuTopo& t : MENUS_PRINCIPAIS())
            if (!linha) linha = linhaDe(t.itens, *b.rotina);
        if (!linha)
            erradas << b.titulo + QStringLiteral(": no menu row calls ") + b.rotina->texto();
        else if (linha->codigo != b.codigo)
            erradas << b.titulo + QStringLiteral(": code ") + b.codigo + QStringLiteral(", its menu row's ") +
                           linha->codigo;
    }
    EXPECT_TRUE(erradas.isEmpty()) << erradas.join(u'\n').toStdString();
}
