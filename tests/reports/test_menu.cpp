// The "Relatórios" menu: its counts, a table of items (caption -> routine and
// key), the permission gates and the group that exists only with CEE00 rows.
#include <QSet>

#include "common/routines.h"
#include "fixture.h"
#include "kit/mainwindow.h"
#include "printing/relatorios.h"
#include "reports/menu_relatorios.h"
#include "shell/menu.h"

namespace {
// Counts the table entries that run something. Entries whose rotina is a submenu, nested ones
// included, are left out, so the 724 checked below counts items, not headings.
int itens() {
    int n = 0;
    for (const EntradaMenuRel& e : ENTRADAS_MENU_RELATORIOS())
        if (!e.rotina.submenu()) ++n;
    return n;
}
}  // namespace

TEST(MenuRelatorios, ContagensEChavesDoRoteador) {
    const QList<EntradaMenuRel>& t = ENTRADAS_MENU_RELATORIOS();
    QStringList grupos;
    for (const EntradaMenuRel& e : t)
        if (e.nivel == 0) grupos << e.titulo;
    EXPECT_EQ(grupos.size(), 30);  // 29 groups, "Cheques Emitidos" twice (old and current)
    // The old group must stand directly before the current one. The window test further down
    // relies on the same order once a CEE row exists.
    EXPECT_EQ(grupos.indexOf("Cheques Emitidos Antigo") + 1, grupos.indexOf("Cheques Emitidos"));
    EXPECT_EQ(itens(), 724);
    // Every key handed to a routine other than the special ones is a router key.
    const QStringList chaves = CHAVES_RELATORIO();
    const QSet<QString> roteador(chaves.begin(), chaves.end());
    // Sets, because several items may share a key: 724 items need only give 690 different keys. A
    // key missing from the router is then reported once.
    QSet<QString> faltando, distintas;
    for (const EntradaMenuRel& e : t) {
        if (e.rotina.submenu() || NomeRotina(e.rotina) == Rotina::PREPARAIMPRECIBO ||
            NomeRotina(e.rotina) == Rotina::PREPARAIMPRECIBOPAG ||
            NomeRotina(e.rotina) == Rotina::TELA_DATASCOB || NomeRotina(e.rotina) == Rotina::TELA_IMPCODBAR)
            continue;
        distintas << e.chave;
        if (!roteador.contains(e.chave)) faltando << e.chave;
    }
    // Compared with an empty set instead of testing for emptiness, so that a failure prints the
    // missing keys.
    EXPECT_EQ(faltando, QSet<QString>());
    EXPECT_GE(distintas.size(), 690);
}

TEST(MenuRelatorios, AmostraDeItens) {
    // One expected item: the group and caption that find it, then the routine name and argument
    // list it must carry.
    struct Caso {
        const char* grupo;
        const char* titulo;
        const char* rotina;
        QVariantList args;
    };
    // Captions are compared exactly, so the blank that ends "Débitos e Créditos I " is part of the
    // expected text. Arguments are compared with their types as well, as with the true after
    // "Ficha Cliente".
    const Caso casos[] = {
        {"Caixa", "Débitos e Créditos com Saldo Anterior I", "TELA_DATAS", {"Fluxo Anterior DC I"}},
        {"Caixa", "Débitos e Créditos I ", "TELA_DATAS", {"Fluxo DC I"}},
        {"Clientes", "Ficha do Cliente", "TELA_PEGACLI", {"Ficha Cliente", true}},
        {"Clientes", "Lista de Clientes de uma Cidade II", "TELA_CID", {"Clientes uma Cidade II"}},
        {"Vendas", "Comprovante de Venda", "TELA_CVB", {"Comprovante de Venda", "Rel"}},
        {"Contas a Receber", "Recibo", "PREPARAIMPRECIBO", {"Rel"}},
        {"Contas a Pagar",
         "Contas a Pagar e Cheques Emitidos em Aberto I",
         "TELA_DATAS",
         {"C.Pagar PAG CEE I"}},
        {"Lançamentos de Convênios",
         "Lançamentos Quitados de um Convênio por Data do Pagamento I",
         "TELA_DATASCON",
         {"LCO DataP Um Con I"}},
        {"Lançamentos de Contas Bancárias",
         "Lançamentos de Conta Bancária",
         "TELA_DATASCOB",
         {"Lancamentos"}},
        {"Impressão de Códigos de Barras(EAN13)",
         "Impressão de Códigos de Barras(EAN13)",
         "TELA_IMPCODBAR",
         {}},
        {"Grupos de Produtos", "Grupos de Produtos(Ordenado por Código)", "TI", {"GRP Cod"}},
        {"Listas de Preços",
         "Lista de Preço de um Grupo IV(Ord.Código)",
         "TELA_PEGAGRP",
         {"Lista Precos um GRP IV Codigo"}},
        {"Agendamentos de Visitas",
         "Por Cliente (Somente Pendentes)III",
         "TELA_DATASCLI",
         {"AVI Datas CLI P III"}},
        {"Vendas Consignadas",
         "Impressão da Venda Consignada",
         "TELA_CVCO",
         {"Comprovante de Venda Consignada", "Rel"}},
    };
    for (const Caso& c : casos) {
        bool achou = false;
        QString grupo;
        for (const EntradaMenuRel& e : ENTRADAS_MENU_RELATORIOS()) {
            // The table is flat: an item belongs to the last level 0 entry passed. The name is set
            // before the comparison below, so a level 0 entry can match itself, as the EAN13 case
            // does, where group and caption are the same text.
            if (e.nivel == 0) grupo = e.titulo;
            if (grupo != QString::fromUtf8(c.grupo) || e.titulo != QString::fromUtf8(c.titulo)) continue;
            achou = true;
            EXPECT_EQ(e.rotina.texto(), QString::fromUtf8(c.rotina)) << c.titulo;
            EXPECT_EQ(ARGUMENTOS_ITEM_RELATORIO(e), c.args) << c.titulo;
            break;
        }
        // Without this check a caption that is no longer in the table would pass, since the
        // comparisons above would not run.
        EXPECT_TRUE(achou) << c.titulo;
    }
}

class MenuNaJanela : public Relatorios {
protected:
    // Writes one active PER row per module code for user 0001, then turns on login and permission
    // checking for that user. Call it before MENU_PRINCIPAL, which builds the menu these rows
    // restrict.
    void concede(const QStringList& codigos) {
        for (const QString& c : codigos)
            linha("PER", {{"PER_CodUSU", "0001"}, {"PER_CodMOD", c}, {"PER_Ativo", "S"}});
        CLOSE_ALL();
        AMB().AMB_LOGINSN = "S";
        AMB().AMB_PERSN = "S";
        AMB().AMB_CODUSU = "0001";
    }
};

TEST_F(MenuNaJanela, PermissaoPorGrupoEGrupoAntigoSoComCEE00) {
    concede({"4", "4.7", "4.14"});
    kit::MainWindow w("Corvane");
    MENU_PRINCIPAL(w);
    EXPECT_EQ(w.menuCaptions({"Relatórios"}), (QStringList{"Contas a Receber", "Cheques Emitidos"}));
    EXPECT_EQ(w.menuCaptions({"Relatórios", "Contas a Receber", "Recebidas"}).size(), 4);

    linha("CEE", {{"CEE_Codigo", "0000000001"}});
    CLOSE_ALL();
    // A second window is built after the CEE row is written. No permission is added in between, so
    // the row alone accounts for the extra group.
    kit::MainWindow w2("Corvane");
    MENU_PRINCIPAL(w2);
    EXPECT_EQ(w2.menuCaptions({"Relatórios"}),
              (QStringList{"Contas a Receber", "Cheques Emitidos Antigo", "Cheques Emitidos"}));

    // An item reaches its dialog with its key.
    QVariantList chamado;
    // Takes the place of the date dialog and keeps the arguments it is called with, so the click
    // can be checked without opening a screen.
    REGISTRA_ROTINA(Rotina::TELA_DATAS, [&](const QVariantList& a) {
        chamado = a;
        return QVariant();
    });
    EXPECT_TRUE(w2.triggerMenu({"Relatórios", "Cheques Emitidos", "Baixados II"}));
    EXPECT_EQ(chamado, QVariantList{"Novo Cheques Emitidos Baixados II"});
    // Registers the routines again, because the lambda above refers to chamado, which ends with
    // this test.
    REGISTRA_ROTINAS_IMPRESSAO();
}

TEST_F(MenuNaJanela, TodosOsGruposComPermissaoTotal) {
    // concede is not called here, so no PER row limits the menu.
    kit::MainWindow w("Corvane");
    MENU_PRINCIPAL(w);
    const QStringList g = w.menuCaptions({"Relatórios"});
    EXPECT_EQ(g.size(), 29);  // no CEE00 row: the old group is left out
    EXPECT_EQ(g.first(), "Itens no Estoque");
    EXPECT_EQ(g.last(), "Lançamentos de Contas Bancárias");
    const QStringList barra = w.menuCaptions();
    // The position is checked by neighbours, so captions elsewhere in the bar may change without
    // touching this test.
    EXPECT_EQ(barra.indexOf("Relatórios"), barra.indexOf("Faturamento") + 1);
    EXPECT_EQ(barra.indexOf("Utilitários"), barra.indexOf("Relatórios") + 1);
}
