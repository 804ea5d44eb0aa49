// The main menu and toolbar: permission codes, the CEE00 entry, what an
// entry opens and calls, the company body and the two "Fechar".
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolButton>

#include "common/routines.h"
#include "kit/kit.h"
#include "kit/mainwindow.h"
#include "shell/menu.h"
#include "shell/vokr.h"
#include "support/pasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Captions of this one level, in menu order; entries nested inside an entry are not visited.
QStringList titulos(const QList<ItemMenu>& itens) {
    QStringList l;
    for (const ItemMenu& i : itens) l << i.titulo;
    return l;
}

// Walks the entries depth first and appends to the caller's list without clearing it. An entry
// with no code adds nothing itself, but the walk still goes down into its children.
void codigos(const QList<ItemMenu>& itens, QStringList& l) {
    for (const ItemMenu& i : itens) {
        if (!i.codigo.isEmpty()) l << i.codigo;
        codigos(i.itens, l);
    }
}
}  // namespace

// Each test starts from newly created tables with both switches off, so no code is refused. A test
// that needs permissions calls usuarioSem before it builds the menu, since the switches and rows
// have to be in place by then.
class Menu : public PastaPrograma {
protected:
    void SetUp() override {
        PastaPrograma::SetUp();
        CRIA_ARQUIVOS(nullptr);
        // A new installation: login and permission control off.
        AMB().AMB_LOGINSN = u"N"_s;
        AMB().AMB_PERSN = u"N"_s;
    }
    // Signs in user 0001 with permission control on, holding every code of
    // the menu but the refused ones.
    void usuarioSem(const QStringList& recusados) {
        // The codes come from the menu table itself, top menus included, so a new entry is granted
        // here without changing the tests.
        QStringList todos;
        for (const MenuTopo& m : MENUS_PRINCIPAIS()) {
            if (!m.codigo.isEmpty()) todos << m.codigo;
            codigos(m.itens, todos);
        }
        OPEN_FILES({u"PER"_s});
        engine::Table& per = engine::areas().area(u"PER"_s);
        for (const QString& c : todos) {
            // A failed ASSERT_TRUE returns from this helper only, not from the test; the switches
            // at the end then stay off.
            ASSERT_TRUE(per.append());
            per.setValue(u"PER_CodUSU"_s, u"0001"_s);
            per.setValue(u"PER_CodMOD"_s, c);
            // A refused code still gets its row, with "N": the tests cover an inactive permission,
            // not an absent one.
            per.setValue(u"PER_Ativo"_s, recusados.contains(c) ? u"N"_s : u"S"_s);
            per.unlock();
        }
        CLOSE_ALL();
        AMB().AMB_LOGINSN = u"S"_s;
        AMB().AMB_PERSN = u"S"_s;
        // Must be the same user code as in the PER rows above, or none of them would apply.
        AMB().AMB_CODUSU = u"0001"_s;
    }
    // Returns a reference into the menu table, so the list behind MENUS_PRINCIPAIS() has to
    // outlive the call. A title that is not found gives an empty menu, static for the same reason,
    // and the caller's comparison then fails on an empty list.
    const MenuTopo& topo(const QString& titulo) {
        for (const MenuTopo& m : MENUS_PRINCIPAIS())
            if (m.titulo == titulo) return m;
        static MenuTopo nada;
        return nada;
    }
};

TEST_F(Menu, EveryEntryIsThereWhenEveryCodeIsGranted) {
    kit::MainWindow w(u"Corvane"_s);
    MENU_PRINCIPAL(w);
    BARRA_FERRAMENTAS(w);
    EXPECT_EQ(w.menuCaptions(), (QStringList{u"Cadastros"_s, u"Movimentação Estoque"_s, u"Faturamento"_s,
                                             u"Utilitários"_s, u"Ajuda"_s, u"Fechar"_s}));
    EXPECT_EQ(w.menuCaptions({u"Cadastros"_s}), titulos(topo(u"Cadastros"_s).itens));
    // The line above compares the window with the table it is built from; the fixed count also
    // catches an entry lost from both.
    EXPECT_EQ(w.menuCaptions({u"Cadastros"_s}).size(), 16);
    EXPECT_EQ(w.menuCaptions({u"Movimentação Estoque"_s}),
              (QStringList{u"Entrada no Estoque"_s, u"Saída no Estoque"_s}));
    // No CEE00 row: the old issued-cheques screen is left out.
    QStringList fat = titulos(topo(u"Faturamento"_s).itens);
    fat.removeAll(u"Cheques Emitidos(Antigo)"_s);
    EXPECT_EQ(w.menuCaptions({u"Faturamento"_s}), fat);
    EXPECT_EQ(w.menuCaptions({u"Faturamento"_s}).size(), 15);
    EXPECT_EQ(w.menuCaptions({u"Utilitários"_s}).size(), 24);
    EXPECT_EQ(w.menuCaptions({u"Utilitários"_s, u"Usuários"_s}),
              (QStringList{u"Manutenção de Usuários"_s, u"Configuração de Login"_s, u"Configuração de Log"_s,
                           u"Configuração de Permissão de Usuários"_s, u"Dá/Retira Permissão de Usuários"_s,
                           u"Consulta de Log de Usuários"_s}));
    EXPECT_EQ(w.menuCaptions({u"Ajuda"_s}),
              (QStringList{u"Tutoriais em Vídeo"_s, u"Suporte"_s, u"Sugestões"_s}));
    EXPECT_EQ(w.toolCaptions(),
              (QStringList{u"Clientes"_s, u"Vendas"_s, u"Ordem de Serviço"_s, u"Contas a Receber"_s,
                           u"Suporte"_s, u"Sugestões"_s, u"Fechar"_s}));
    EXPECT_EQ(w.toolTip(u"Sugestões"_s), u"Ajude a fazer um sistema melhor."_s);
}

TEST_F(Menu, ARefusedCodeLeavesItsEntryOutAndATopMenuTakesItsEntriesWithIt) {
    // One refusal at each depth: "1" is a top menu, "3.1" an entry, "5.7.3" an entry of a submenu.
    // Code 1.4 stays granted, so Cadastros disappears because of its own code, not for want of
    // permitted entries.
    usuarioSem({u"3.1"_s, u"1"_s, u"5.7.3"_s});
    kit::MainWindow w(u"Corvane"_s);
    MENU_PRINCIPAL(w);
    BARRA_FERRAMENTAS(w);
    EXPECT_FALSE(w.menuCaptions().contains(u"Cadastros"_s));
    EXPECT_TRUE(w.menuCaptions({u"Faturamento"_s}).contains(u"Ordem de Serviço"_s));
    EXPECT_FALSE(w.menuCaptions({u"Faturamento"_s}).contains(u"Vendas"_s));
    EXPECT_FALSE(w.menuCaptions({u"Utilitários"_s, u"Usuários"_s}).contains(u"Configuração de Log"_s));
    // The toolbar tests its own codes: "Clientes" needs only 1.4.
    EXPECT_EQ(w.toolCaptions(), (QStringList{u"Clientes"_s, u"Ordem de Serviço"_s, u"Contas a Receber"_s,
                                             u"Suporte"_s, u"Sugestões"_s, u"Fechar"_s}));
}

TEST_F(Menu, OneRowInCee00EvenDeletedBringsTheOldChequesEntry) {
    OPEN_FILES({u"CEE"_s});
    engine::Table& t = engine::areas().area(u"CEE"_s);
    ASSERT_TRUE(t.append());
    // Deleting only marks the row, which stays in the file and still counts for the menu.
    t.deleteRow();
    t.unlock();
    CLOSE_ALL();
    kit::MainWindow w(u"Corvane"_s);
    MENU_PRINCIPAL(w);
    const QStringList fat = w.menuCaptions({u"Faturamento"_s});
    // The old entry must stand directly before the new one. If both were absent the sides would be
    // 0 and -1, so the check fails then too.
    EXPECT_EQ(fat.indexOf(u"Cheques Emitidos(Antigo)"_s) + 1, fat.indexOf(u"Cheques Emitidos"_s));
}

TEST_F(Menu, AnEntryOpensItsTablesThenCallsItsScreenAndFecharCloses) {
    QStringList abertas;
    QStringList chamadas;
    REGISTRA_ROTINA(Rotina::MANUT_VB, [&](const QVariantList&) {
        // The open tables are noted inside the routine, before its CLOSE_ALL, because the entry
        // opens them just ahead of the call.
        abertas = engine::areas().aliases();
        chamadas << u"MANUT_VB"_s;
        CLOSE_ALL();
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::NOVAS_VERSOES, [&](const QVariantList& a) {
        chamadas << u"NOVAS_VERSOES:"_s + a.value(0).toString();
        return QVariant();
    });
    REGISTRA_ROTINA(Rotina::VERIFICAUBA, [&](const QVariantList&) {
        // Records how many tables are open at the moment of the call, which is what tells the two
        // "Fechar" apart.
        chamadas << u"VERIFICAUBA:"_s + QString::number(engine::areas().aliases().size());
        return QVariant();
    });
    kit::MainWindow w(u"Corvane"_s);
    MENU_PRINCIPAL(w);
    BARRA_FERRAMENTAS(w);

    ASSERT_TRUE(w.triggerMenu({u"Faturamento"_s, u"Vendas"_s}));
    // Sorted because only the set of tables matters here, not the order they were opened in.
    abertas.sort();
    EXPECT_EQ(abertas, (QStringList{u"BAN"_s, u"CCV"_s, u"CH1"_s, u"CHE"_s, u"CLI"_s, u"COB"_s, u"CON"_s,
                                    u"FLU"_s, u"GRC"_s, u"IVB"_s, u"LCB"_s, u"LCO"_s, u"MMC"_s, u"OVB"_s,
                                    u"PRE"_s, u"PRO"_s, u"REC"_s, u"TVB"_s, u"VB"_s,  u"VEN"_s}));
    // Emptied so that the 20 below can come only from the toolbar button.
    abertas.clear();
    ASSERT_TRUE(w.pressTool(u"Vendas"_s));
    EXPECT_EQ(abertas.size(), 20);
    ASSERT_TRUE(w.triggerMenu({u"Utilitários"_s, u"Atualização do Sistema"_s}));
    // A row whose routine no area registered is an error the handler shows.
    script->errorChoice(kit::ErrorChoice::Default);
    ASSERT_TRUE(w.triggerMenu({u"Cadastros"_s, u"Bancos"_s}));
    ASSERT_EQ(script->errorBoxes().size(), 1);
    EXPECT_EQ(script->errorBoxes()[0].description, u"Error BASE/1001  Undefined function: MANUT_BAN"_s);
    // The routine that should have closed the tables of "Bancos" never ran; any left open would
    // raise the count of 1 expected below.
    CLOSE_ALL();

    // The menu's "Fechar" reminds first, the toolbar's closes the tables first.
    OPEN_FILES({u"CLI"_s});
    ASSERT_TRUE(w.triggerMenu({u"Fechar"_s}));
    // Opened again so that the 0 recorded next shows the toolbar closing a table, not that none
    // was open.
    OPEN_FILES({u"CLI"_s});
    ASSERT_TRUE(w.pressTool(u"Fechar"_s));
    // MANUT_VB appears twice, once from the menu and once from the toolbar; the failed "Bancos"
    // adds nothing. The menu's "Fechar" finds CLI still open (1), the toolbar's has closed it (0).
    EXPECT_EQ(chamadas, (QStringList{u"MANUT_VB"_s, u"MANUT_VB"_s, u"NOVAS_VERSOES:Utilitarios"_s,
                                     u"VERIFICAUBA:1"_s, u"VERIFICAUBA:0"_s}));
    EXPECT_TRUE(w.isClosed());
}

TEST_F(Menu, TheBodyFollowsTheMainWindowSetting) {
    Ambiente& a = AMB();
    a.AMB_NOMEE = u"LOJA DO ZE"_s;
    a.AMB_ENDERE = u"RUA A, 1"_s;
    a.AMB_FONEE = u"1234"_s;
    // "D" shows the company lines and "X" shows nothing; the picture test further down uses "L".
    a.AMB_LD = u"D"_s;
    {
        kit::MainWindow w(u"Corvane"_s);
        CORPO_JANELA(w);
        // Settings left blank still show their label, as "Bairro:" does.
        EXPECT_EQ(w.bodyTexts(), (QStringList{u"LOJA DO ZE"_s, u"Endereço:RUA A, 1"_s, u"Bairro:"_s,
                                              u"Telefone:1234"_s, u"Email:"_s, u"Home Page:"_s}));
    }
    a.AMB_LD = u"X"_s;
    kit::MainWindow w(u"Corvane"_s);
    CORPO_JANELA(w);
    EXPECT_TRUE(w.bodyTexts().isEmpty());
}

TEST_F(Menu, TheMainWindowShowsTheCompanyAndTheVersion) {
    OPEN_FILES({u"EMP"_s});
    engine::Table& emp = engine::areas().area(u"EMP"_s);
    // The row is edited, not appended: the new EMP table must already hold one, or the lock fails.
    emp.goTop();
    ASSERT_TRUE(emp.lock());
    emp.setValue(u"EMP_NOME"_s, u"LOJA DO ZE"_s);
    emp.setValue(u"EMP_FONE"_s, u"3333-4444"_s);
    emp.unlock();
    CLOSE_ALL();
    AMB().AMB_LD = u"D"_s;
    // The test never sets AMB_NOMEE, so the name checked below can only have been read from EMP
    // while the window was made.
    auto w = CRIA_JANELA_PRINCIPAL();
    EXPECT_TRUE(w->statusMessage().endsWith(u" - Versão:4.0.3-28122016"_s));
    EXPECT_EQ(AMB().AMB_NOMEE, u"LOJA DO ZE"_s);
    // value() gives an empty string when the list is too short, so a missing body fails the check
    // instead of stopping the run.
    EXPECT_EQ(w->bodyTexts().value(0), u"LOJA DO ZE"_s);
    EXPECT_EQ(w->bodyTexts().value(3), u"Telefone:3333-4444"_s);
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

// The real window (offscreen): the menu bar and toolbar as widgets, and the
// picture body placed and scaled as the settings say, its file written the
// Windows way.
TEST_F(Menu, TheRealWindowHasItsMenuBarToolbarAndPicture) {
    // QImage::save does not create folders, so this one has to exist first.
    QDir(dir.path()).mkdir(u"fotos"_s);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(arquivo(u"fotos/logo.bmp"_s), "BMP"));
    Ambiente& a = AMB();
    a.AMB_LD = u"L"_s;
    // Saved above with "/" but set here with "\\", so the body has to turn the separator round
    // where the system does not accept it.
    a.AMB_PRIPATHIMAGEM = u"fotos\\logo.bmp"_s;
    a.AMB_PRIMS = 30;
    a.AMB_PRIME = 40;
    a.AMB_PRILIMAGEM = 120;
    a.AMB_PRIAIMAGEM = 80;

    kit::setHeadless(false);
    // Restores headless mode even when an ASSERT leaves the test early. Being declared before the
    // window, it is destroyed after it, so the window is still taken down in real mode.
    struct Volta {
        ~Volta() { kit::setHeadless(true); }
    } volta;
    kit::MainWindow w(u"Corvane"_s);
    MENU_PRINCIPAL(w);
    BARRA_FERRAMENTAS(w);
    CORPO_JANELA(w);
    QMainWindow* mw = w.window();
    ASSERT_NE(mw, nullptr);

    QStringList barra;
    for (QAction* acao : mw->menuBar()->actions()) barra << kit::plainCaption(acao->text());
    // Each menu, and the bar, reachable with the keyboard: one Alt+letter per entry.
    QList<QWidget*> menus{mw->menuBar()};
    for (QMenu* m : mw->findChildren<QMenu*>()) menus << m;
    // An entry goes without only when every letter of it is taken already.
    for (QWidget* m : menus) {
        // A fresh set for each menu: a letter may repeat between menus but not within one.
        QSet<QChar> letras;
        QStringList sem;
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            const QChar l = kit::mnemonicOf(a->text());
            if (l.isNull()) {
                // Set aside until the whole menu is read, since a later entry may hold the letter
                // that this one lacks.
                sem << a->text();
                continue;
            }
            EXPECT_FALSE(letras.contains(l)) << a->text().toStdString();
            letras.insert(l);
        }
        for (const QString& t : sem)
            for (QChar c : t)
                if (c.unicode() < 128 && c.isLetterOrNumber()) {
                    // An entry "Fechar" without a letter passes only if F, E, C, H, A and R are
                    // all taken. Accented letters are skipped and never count as free.
                    EXPECT_TRUE(letras.contains(c.toUpper()))
                        << t.toStdString() << " could have " << char(c.unicode());
                }
    }
    EXPECT_EQ(barra, (QStringList{u"Cadastros"_s, u"Movimentação Estoque"_s, u"Faturamento"_s,
                                  u"Utilitários"_s, u"Ajuda"_s, u"Fechar"_s}));
    EXPECT_EQ(mw->findChildren<QToolButton*>(u"Vendas"_s).size(), 1);

    auto* figura = mw->findChild<QLabel*>(u"bodyPicture"_s);
    ASSERT_NE(figura, nullptr);
    // QRect takes left, top, width, height: AMB_PRIME gives the 40 and AMB_PRIMS the 30.
    EXPECT_EQ(figura->geometry(), QRect(40, 30, 120, 80));
    // The 10x10 square becomes 120x80, so the picture is stretched to the set size without keeping
    // its proportions.
    EXPECT_EQ(figura->pixmap().size(), QSize(120, 80));
}
