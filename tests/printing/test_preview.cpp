/*
 * Exercises the text preview from choosing pages to the bytes sent to the printer. The fixture
 * writes a three-page file before each of its tests; a test then builds TTxtPreview itself and
 * moves through the pages, or calls TXTPREVIEW and works inside the aoAbrir hook, which receives
 * the open viewer. Printing continues from there through a scripted dialog, and script keeps the
 * result. The hook belongs to the class and not to one viewer, so it must be cleared after a test.
 */
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

#include "kit/dialog.h"
#include "kit/kit.h"
#include "pasta.h"
#include "printing/txtpreview.h"

namespace {

class Previa : public PastaImpressao {
protected:
    void SetUp() override {
        PastaImpressao::SetUp();
        SETMTXTPREVIEW(true, 10, 2, false, false);
        QFile f("texto.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The literal is split after \x0f because the "d" of "dois" is a hex digit and would be
        // read as part of the escape. \x0f and \x12 switch the small font on and off, and \x0c
        // separates the pages.
        f.write(
            "pagina um\r\n\x0c\r\npagina \x0f"
            "dois\x12\r\n\x0c\r\npagina tres\r\n");
    }
    void TearDown() override {
        // A hook left in place would run in the next test, with references to locals that are
        // gone.
        TTxtPreview::aoAbrir({});
        PastaImpressao::TearDown();
    }
};

}  // namespace

TEST_F(Previa, PageListsChooseThePagesToPrint) {
    // primeira and ultima matter for choice 5 and lista for choice 6. A list is printed in the
    // order written and keeps repeats: with five pages "5,9,4-7" drops 9, cuts 4-7 to 4-5 and
    // gives 5, 4, 5. A range that starts at 0 or runs backwards gives nothing.
    struct Caso {
        const char* nome;
        int escolha, primeira, ultima;
        const char* lista;
        QList<int> paginas;
    };
    // Five pages, the current one is 3.
    const Caso casos[] = {
        {"all", 1, 0, 0, "", {1, 2, 3, 4, 5}},
        {"current", 2, 0, 0, "", {3}},
        {"even", 3, 0, 0, "", {2, 4}},
        {"odd", 4, 0, 0, "", {1, 3, 5}},
        {"from_to", 5, 2, 4, "", {2, 3, 4}},
        {"list_with_range", 6, 0, 0, "2,4-5", {2, 4, 5}},
        {"reversed_range_prints_nothing", 6, 0, 0, "3-1", {}},
        {"zero_in_range", 6, 0, 0, "0-2", {}},
        {"past_the_end_left_out", 6, 0, 0, "5,9,4-7", {5, 4, 5}},
        {"blank_list", 6, 0, 0, "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(PAGINAS_A_IMPRIMIR(c.escolha, 3, 5, c.primeira, c.ultima, QString::fromLatin1(c.lista)),
                  c.paginas);
    }
}

TEST_F(Previa, PagesSplitAtFormFeedsAndPagingStopsAtTheEnds) {
    TTxtPreview p("texto.txt");
    ASSERT_TRUE(p.criado());
    EXPECT_EQ(p.paginas(), 3);
    EXPECT_EQ(p.rotuloPagina(), "Página: 1 / 3");
    EXPECT_FALSE(p.podeVoltar());
    EXPECT_TRUE(p.podeAvancar());
    p.PrevPage();
    // Paging past an end leaves the page alone and beeps. This is the first beep; NextPage and
    // BottomPage on page 3 add the other two.
    EXPECT_EQ(p.beeps(), 1);
    EXPECT_TRUE(p.KeyDown(Qt::Key_PageDown));
    EXPECT_EQ(p.nPage(), 2);
    // The compress byte switches to the small font and opens the page zoomed.
    EXPECT_TRUE(p.lZoom());
    EXPECT_EQ(p.textoFormatado(), "<f3>pagina </f3><f4>dois</f4><f3>\n\n</f3>");
    EXPECT_FALSE(p.textoFormatado().contains(QChar(0x0c)));
    EXPECT_FALSE(p.KeyDown(Qt::Key_End));  // zoomed: the viewer scrolls instead
    p.Zoom();
    // Zoom swaps the font pair and leaves the text alone: fonts 3 and 4 become 1 and 2, with the
    // even one for compressed text.
    EXPECT_EQ(p.textoFormatado(), "<f1>pagina </f1><f2>dois</f2><f1>\n\n</f1>");
    EXPECT_TRUE(p.KeyDown(Qt::Key_End));
    EXPECT_EQ(p.nPage(), 3);
    p.NextPage();
    p.BottomPage();
    EXPECT_EQ(p.beeps(), 3);
    EXPECT_TRUE(p.KeyDown(Qt::Key_Home));
    EXPECT_EQ(p.nPage(), 1);
    EXPECT_TRUE(p.menuContexto().contains("Imprimir"));
}

// The viewer's four fonts have the heights and widths the program has
// always shown: 17/9, 15/5, 15/10 and 15/6 pixels.
TEST(FontesPrevia, HeightsAndWidthsOfTheFourFonts) {
    const int medidas[4][2] = {{17, 9}, {15, 5}, {15, 10}, {15, 6}};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MEDIDAS_FONTE_TXTPREVIEW(n).altura, medidas[n - 1][0]);
        EXPECT_EQ(MEDIDAS_FONTE_TXTPREVIEW(n).largura, medidas[n - 1][1]);
        const QFont f = FONTE_TXTPREVIEW(n);
        EXPECT_EQ(f.pixelSize(), medidas[n - 1][0]);
        // The pixel height can be asked for exactly, but the width depends on the font the system
        // supplies, so the average over ten letters may be off by 0.75.
        EXPECT_NEAR(QFontMetricsF(f).horizontalAdvance(QString(10, 'M')) / 10.0, medidas[n - 1][1], 0.75);
    }
}

TEST_F(Previa, PrintDialogPrintsTheChosenPagesAndCopies) {
    AMB().AMB_COMANDOREL4048 = "CHR(7)";
    // Both callbacks must be set before TXTPREVIEW, which runs the hook; the hook's Print then
    // opens the dialog. Being on page 2 has no effect, since the list names its own pages.
    TTxtPreview::aoAbrir([](TTxtPreview& p) {
        p.NextPage();
        p.Print();
    });
    script->onDialog("Impressao", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Impressão");
        d.setValue("ESCOLHA", 6);
        d.enter("LISTA", "3,1-2");
        d.setValue("COPIAS", 2);
        d.press("Ok");
    });
    TXTPREVIEW("texto.txt", "Previsão", true, false, QString(), nullptr);
    // "3,1-2" gives pages 3, 1, 2, and two copies make six prints. The whole list is repeated for
    // the second copy, so print 3 is page 3 again.
    ASSERT_EQ(script->rawPrints().size(), 6);
    EXPECT_TRUE(script->rawPrints().at(0).bytes.startsWith("pagina tres"));
    EXPECT_TRUE(script->rawPrints().at(1).bytes.startsWith("pagina um"));
    EXPECT_TRUE(script->rawPrints().at(3).bytes.startsWith("pagina tres"));
    EXPECT_TRUE(script->rawPrints().at(0).bytes.endsWith("\x07"));
    EXPECT_FALSE(QFile::exists("texto.txt"));
    EXPECT_EQ(TTxtPreview::janelasAbertas(), 0);
}

TEST_F(Previa, RefusesPastTheWindowLimitAndAMissingFile) {
    SETMTXTPREVIEW(true, 1, 0, false, false);
    TTxtPreview::aoAbrir([](TTxtPreview&) {
        // Opened while the first viewer still exists, so it goes over the limit of one window.
        TTxtPreview segunda("texto.txt");
        EXPECT_FALSE(segunda.criado());
    });
    TXTPREVIEW("texto.txt", "x", true, false, QString(), nullptr);
    TXTPREVIEW("nao_existe.txt", "x", true, false, QString(), nullptr);
    EXPECT_EQ(script->messageTexts(), (QStringList{"Não se podem abrir mais janelas de previsão.",
                                                   "O Arquivo nao_existe.txt, não pode ser aberto."}));
}

// The real window (offscreen): button bar, page label and the menu bar of a
// modal preview, with paging enabled and disabled as the page moves.
TEST_F(Previa, WindowHasItsBarsAndFollowsThePage) {
    // Restores headless mode even when an ASSERT leaves the test early. Declared before the
    // viewer, it is destroyed after it, so the window closes in the mode it was opened in.
    struct ComJanela {
        ComJanela() { kit::setHeadless(false); }
        ~ComJanela() { kit::setHeadless(true); }
    } comJanela;
    TTxtPreview p("texto.txt", "Previsão do Recibo", true);
    ASSERT_TRUE(p.criado());
    QDialog* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Previsão do Recibo") janela = qobject_cast<QDialog*>(w);
    ASSERT_TRUE(janela);
    QMenuBar* menus = janela->findChild<QMenuBar*>();
    ASSERT_TRUE(menus);
    EXPECT_EQ(menus->actions().size(), 2);
    QToolBar* barra = janela->findChild<QToolBar*>();
    ASSERT_TRUE(barra);
    // value() gives a null pointer for a missing position, which the ASSERT below catches before
    // any use.
    QAction* primeira = barra->actions().value(0);
    QAction* ultima = barra->actions().value(3);
    ASSERT_TRUE(primeira && ultima);
    EXPECT_FALSE(primeira->isEnabled());
    EXPECT_TRUE(ultima->isEnabled());
    p.BottomPage();
    EXPECT_TRUE(primeira->isEnabled());
    EXPECT_FALSE(ultima->isEnabled());
    bool achou = false;
    for (QLabel* l : janela->findChildren<QLabel*>()) achou = achou || l->text() == "Página: 3 / 3";
    EXPECT_TRUE(achou);
}
