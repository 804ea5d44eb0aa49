/*
 * Tests the print output of the kit library through its three routes: page jobs, text jobs and raw
 * prints. With headless mode on, a kit::Script object gives back what was printed and which
 * messages were shown, so the checks read records instead of paper. The PDF and preview tests turn
 * headless off to get a real file or a real dialog, and turn it on again before they end. The PDF
 * tests then read the file back with pdftotext where that tool is installed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/pagejob.h"
#include "kit/textjob.h"
#include "qt_print.h"

namespace {

struct Output : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so files such as logo.bmp or rel.pdf never
    // meet those of another test. The directory goes away with the fixture.
    QTemporaryDir dir;
    // Setting the mode before each test also covers a test that turned headless off and left early
    // at a failed ASSERT.
    void SetUp() override { kit::setHeadless(true); }
};

TEST_F(Output, PageJobRecordsEveryCallByPage) {
    kit::Script s;
    const QString bmp = dir.filePath("logo.bmp");
    QImage(20, 10, QImage::Format_RGB32).save(bmp, "BMP");
    const QString jpg = dir.filePath("logo.jpg");
    QImage(20, 10, QImage::Format_RGB32).save(jpg, "JPG");
    {
        kit::PageJob job("Relação de Clientes", kit::PageTarget::Preview);
        EXPECT_EQ(job.dpiY(), 600);
        const kit::PrintFont courier{"Courier New", 10, false};
        const kit::PrintFont arialBold{"Arial", 10, true};
        // At 600 dots per inch this is 100 units, six text lines to the inch, so 4 * line is 400.
        const double line = job.dpiY() / 6;
        // A monospaced 10-point grid: 80 columns are 80 times one column.
        EXPECT_NEAR(job.textWidth(QString(80, '-'), courier), 80 * job.textWidth("-", courier), 1.0);
        EXPECT_GT(job.textWidth("WWW", arialBold), job.textWidth("iii", arialBold));
        job.say(line, 100, "Cabeçalho", arialBold);
        job.line(2 * line, 100, 2 * line, 4000);
        EXPECT_TRUE(job.picture(3 * line, 100, 3 * line + 200, 500, bmp));
        EXPECT_FALSE(job.picture(3 * line, 100, 3 * line + 200, 500, dir.filePath("missing.jpg")));
        // Qt reads and writes JPEG through a plugin that may be absent, so this part runs only
        // where save left a file. The temporary job is never finished, and the single record
        // expected below must not include it.
        if (QFile::exists(jpg)) {
            EXPECT_TRUE(kit::PageJob("x", kit::PageTarget::Pdf).picture(0, 0, 10, 10, jpg));
        }
        // The right-hand text goes first on purpose: both calls share one row, at columns 100 and
        // 50, and pageTexts must return them from left to right, not in call order.
        job.say(4 * line, 100, "linha 2", courier);
        job.say(4 * line, 50, "linha 1", courier);
        job.endPage();
        job.startPage();
        job.say(line, 100, "página 2", courier);
        job.fill(0, 0, 10, 10, Qt::gray);
        EXPECT_TRUE(job.finish());
        EXPECT_EQ(job.pageTexts(1), (QStringList{"Cabeçalho", "linha 1", "linha 2"}));
    }
    ASSERT_EQ(s.pageJobs().size(), 1);
    const auto& rec = s.pageJobs().first();
    EXPECT_EQ(rec.title, "Relação de Clientes");
    EXPECT_EQ(rec.target, kit::PageTarget::Preview);
    EXPECT_EQ(rec.pages, 2);
    EXPECT_EQ(rec.pageTexts(2), QStringList{"página 2"});
    ASSERT_EQ(rec.items.size(), 7) << "the missing picture draws nothing";
    EXPECT_EQ(rec.items[0].font, (kit::PrintFont{"Arial", 10, true}));
    EXPECT_EQ(rec.items[0].top, 100);
    EXPECT_EQ(rec.items[1].kind, kit::PageItem::Line);
    EXPECT_EQ(rec.items[1].right, 4000);
    EXPECT_EQ(rec.items[2].kind, kit::PageItem::Picture);
    EXPECT_EQ(rec.items[6].page, 2);
}

TEST_F(Output, PageJobWritesAPdfForReal) {
    kit::setHeadless(false);
    const QString pdf = dir.filePath("rel.pdf");
    {
        kit::PageJob job("Teste", kit::PageTarget::Pdf, false, pdf);
        // No startPage comes first: the first page opens with the first text, and the startPage
        // below moves on to the second without an endPage.
        job.say(100, 100, "CORVANE RELATORIO", {"Courier New", 10, false});
        job.startPage();
        job.say(100, 100, "SEGUNDA PAGINA", {"Arial", 10, true});
        EXPECT_TRUE(job.finish());
    }
    kit::setHeadless(true);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    // The skip returns from the test here, but the checks above have already run and their
    // failures still count.
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    p.start(tool, {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("CORVANE RELATORIO")) << text.toStdString();
    EXPECT_TRUE(text.contains("SEGUNDA PAGINA"));
    EXPECT_TRUE(text.contains('\f')) << "two pages";
}

// Long jobs are drawn on a worker while the pages are laid out, and
// fixed-pitch lines go to the PDF as pre-shaped glyphs without their blanks:
// every page, accent and column must still come out, and a job dropped half
// way must leave the file that was there.
TEST_F(Output, PageJobPdfKeepsPagesAccentsAndColumnsAndDroppedJobsWriteNothing) {
    kit::setHeadless(false);
    const QString pdf = dir.filePath("longo.pdf");
    const kit::PrintFont courier{"COURIER NEW", 10, false}, bold{"COURIER NEW", 10, true};
    {
        kit::PageJob job("Relação", kit::PageTarget::Pdf, false, pdf);
        for (int page = 1; page <= 3; ++page) {
            job.startPage();
            job.say(100, 100, QString("Relação de Produtos - página %1").arg(page), {"ARIAL", 10, true});
            job.say(200, 100, "Código     Descrição           Preço", bold);
            // Rows run from 300 to 4200, above the rule at 4400. The padded number makes each line
            // unique: page 2, row 5 starts with 0000000205.
            for (int i = 0; i < 40; ++i)
                job.say(300 + i * 100, 100,
                        QString("%1 AÇÚCAR MASCAVO Nº%2  ").arg(page * 100 + i, 10, 10, QChar('0')).arg(i),
                        courier);
            job.line(4400, 100, 4400, 4000);
        }
        EXPECT_TRUE(job.finish());
    }
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // These bytes are the reference for the dropped job below, which is given the same path.
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_TRUE(written.startsWith("%PDF"));
    {
        // Dropped after two pages (the report failed): the file stays.
        kit::PageJob job("Outro", kit::PageTarget::Pdf, false, pdf);
        job.say(100, 100, "OUTRO", courier);
        job.startPage();
        job.say(100, 100, "OUTRO", courier);
        job.startPage();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
    f.close();
    // Restored before the tool check, since a skip or a failed ASSERT would return without
    // reaching a later line.
    kit::setHeadless(true);
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // pdftotext ends each page with a form feed, so the split leaves an empty last piece, which is
    // dropped. Page 1 is then at index 0.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString& text = pages[page - 1];
        EXPECT_TRUE(text.contains(QString("Relação de Produtos - página %1").arg(page)))
            << text.toStdString();
        // The number of blanks between headings depends on how the tool rebuilds the layout, so
        // one or more are accepted.
        EXPECT_TRUE(text.contains(QRegularExpression("Código +Descrição +Preço"))) << text.toStdString();
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(text.contains(
                QString("%1 AÇÚCAR MASCAVO Nº%2").arg(page * 100 + i, 10, 10, QChar('0')).arg(i)))
                << page << " " << i;
    }
}

TEST_F(Output, PreviewOpensModalWithSaveAsPdf) {
    kit::setHeadless(false);
    bool seen = false;
    // Queued before finish(), because the modal dialog blocks there. The timer fires inside the
    // dialog's own event loop, checks the window and closes it, which lets finish() return.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview) {
            // Records the failure without leaving, so the preview window can still be closed and
            // does not hold up the run.
            ADD_FAILURE() << "the preview is not a modal window";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "pagePreview") w->close();
            return;
        }
        EXPECT_EQ(preview->objectName(), "pagePreview");
        EXPECT_EQ(preview->windowTitle(), "Vendas do Dia");
        EXPECT_NE(preview->findChild<QAction*>("savePdf"), nullptr);
        seen = true;
        preview->close();
    });
    kit::PageJob job("Vendas do Dia", kit::PageTarget::Preview);
    job.say(100, 100, "TOTAL", {"Courier New", 10, true});
    EXPECT_TRUE(job.finish());
    kit::setHeadless(true);
    // Catches the case where finish() returned without the timer ever having found the dialog.
    EXPECT_TRUE(seen);
}

TEST_F(Output, TextJobPlacesBytesByRowAndColumn) {
    const QString path = dir.filePath("REL.TXT");
    {
        kit::TextJob job(path);
        job.startPage();
        job.say(0, 0, "CABEC");
        job.say(2, 3, "ABC");
        job.say(2, 8, "\x87X");  // bytes pass unchanged (code page 850 c-cedilla)
        job.say(1, 0, "Z");      // a row above the current one stays on it
        job.endPage(true);
        job.say(0, 1, "P2");
        job.close();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Row 2 takes two line ends, then three blanks lead to column 3. ABC ends at column 6, so two
    // more blanks reach column 8. Z asks for row 1, column 0, both already passed, and so follows
    // directly at column 10. The form feed starts the count again, and P2 gets one blank.
    EXPECT_EQ(f.readAll(), QByteArray("CABEC\r\n\r\n   ABC  \x87XZ\x0C P2"));
}

TEST_F(Output, RawPrintSendsTheFileOrSaysWhyNot) {
    kit::Script s;
    const QString path = dir.filePath("reltemp2.txt");
    {
        // The inner scope destroys the QFile, which flushes and closes it before printRaw reads
        // the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LINHA\r\n\x1b@");
    }
    EXPECT_TRUE(kit::printRaw(path, "Comprovante"));
    ASSERT_EQ(s.rawPrints().size(), 1);
    EXPECT_EQ(s.rawPrints().first().bytes, QByteArray("LINHA\r\n\x1b@"));
    EXPECT_EQ(s.rawPrints().first().title, "Comprovante");

    EXPECT_FALSE(kit::printRaw(dir.filePath("none.txt"), "X"));
    s.failRawPrint("Nenhuma impressora");
    EXPECT_FALSE(kit::printRaw(path, "X"));
    // Neither failed call adds a print, but each adds one message, in call order: first the
    // missing file by name, then the scripted printer error.
    EXPECT_EQ(s.rawPrints().size(), 1);
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_EQ(s.messages()[0].kind, "stop");
    EXPECT_TRUE(s.messages()[0].text.contains("none.txt"));
    EXPECT_TRUE(s.messages()[1].text.contains("Nenhuma impressora"));
}

}  // namespace
