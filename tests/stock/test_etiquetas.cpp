/*
 * Checks barcode labels from the digits and bars up to the printed sheet and the label screen. The
 * plain tests compare the bar pattern, the pixel sizes, the places on the sheet and the texts of
 * each layout. TelaEtiquetas drives the screen through a script: dialog handlers and printer
 * answers are registered first, then TELA_IMPCODBAR() runs them, and messages, page jobs and
 * tables are checked afterwards. One test lets a second process change a margin while the dialog
 * is open, and another renders a PDF and has an outside decoder read the codes back.
 */
#include <QProcess>
#include <QStandardPaths>

#include "fixture.h"
#include "kit/browse.h"
#include "kit/kit.h"
#include "kit/pagejob.h"
#include "stockscreens/ean13.h"
#include "stockscreens/etiquetas.h"
#include "support/estacoes.h"

using namespace Qt::Literals::StringLiterals;

// The check digit weighs the 12 digits 1, 3, 1, 3 and so on, and fills up to the next ten. For
// 590123412345 that is 17 + 3 x 22 = 83, so 7.
TEST(Ean13, DigitosEModulos) {
    EXPECT_EQ(EAN13_CODIGO(u"590123412345"_s), u"5901234123457"_s);
    EXPECT_EQ(EAN13_CODIGO(u"400638133393"_s), u"4006381333931"_s);
    EXPECT_EQ(EAN13_CODIGO(u"000000000000"_s), u"0000000000000"_s);
    // A 13th character is not used; a short code is padded with zeros.
    EXPECT_EQ(EAN13_CODIGO(u"5901234123450"_s), u"5901234123457"_s);
    // The zeros go on the right: 120000000000 sums to 1 + 3 x 2 = 7, which gives 3. Padding on the
    // left would be another code.
    EXPECT_EQ(EAN13_CODIGO(u"12"_s), u"1200000000003"_s);

    const QString m = _EAN13(u"5901234123457"_s);
    // Guards 3 + 5 + 3 and twelve digits of 7 modules: 11 + 84 = 95.
    EXPECT_EQ(m.size(), 95);
    // The first digit, 5, has no bars of its own; it chooses the sets of the left half. Here 9 is
    // in set A, then 0 and 1 in set B.
    EXPECT_TRUE(
        m.startsWith(u"101"_s
                     "0001011"_s
                     "0100111"_s
                     "0110011"_s));
    // The centre guard follows the start guard and six digits: 3 + 6 x 7 = 45.
    EXPECT_EQ(m.mid(45, 5), u"01010"_s);
    EXPECT_TRUE(m.endsWith(u"101"_s));
    // Right half in set C: the check digit 7 is 1000100 before the end guard.
    EXPECT_EQ(m.mid(85, 7), u"1000100"_s);
    const QString g = _EAN13BL();
    EXPECT_EQ(g.size(), 95);
    // Just the guards, two dark modules in each of the three, at the same places as in the full
    // pattern so that it can be laid over it.
    EXPECT_EQ(g.count(u'1'), 6);
}

// Sizes are rounded to whole pixels, cm / 2.54 x dpi, because bars of one code must not differ by
// a pixel. At 600 dpi a module of 0.035 cm gives 8.27, drawn as 8.
TEST(Ean13, ModuloEmPixelsInteiros) {
    EXPECT_EQ(CM_PARA_PIXELS(0.035, 600), 8);  // 8.27
    EXPECT_EQ(CM_PARA_PIXELS(0.025, 600), 6);  // 5.91
    EXPECT_EQ(CM_PARA_PIXELS(0.02, 600), 5);   // 4.72
    EXPECT_EQ(CM_PARA_PIXELS(1.7, 600), 402);

    kit::PageJob job(u"t"_s, kit::PageTarget::Preview);
    EAN13(job, 100, 200, u"5901234123457"_s, 0.035, 1.7, false);
    // Every bar of the pattern at 90 % and the 6 guard bars again at full height.
    const int barras = _EAN13(u"5901234123457"_s).count(u'1');
    // One item for each dark module: neighbouring ones are not joined into a wider bar, so
    // counting the 1s gives the number of items.
    ASSERT_EQ(job.items().size(), barras + 6);
    const kit::PageItem& primeiro = job.items().first();
    EXPECT_EQ(primeiro.left, 200);
    EXPECT_EQ(primeiro.right - primeiro.left, 8);
    EXPECT_EQ(primeiro.bottom - primeiro.top, qRound(402 * 0.9));
    EXPECT_EQ(job.items().last().bottom - job.items().last().top, 402);
    // The last module has index 94, counted from 0, and starts at 200 + 94 x 8 = 952.
    EXPECT_EQ(job.items().last().left, 200 + 94 * 8);
}

// The arguments are rows, columns, first row, first column and quantities; a position is page,
// row, column and index of the item. With {3, 1, 0, 1} on 2 x 2 from row 2, two labels fill page 1
// and the third goes to page 2 at 1, 1, since the start place counts for the first page only. The
// quantity 0 takes no place, so index 2 is missing.
TEST(Etiquetas, Posicoes) {
    using P = PosicaoEtiqueta;
    // Layout 1 (9 × 3) from row 3, column 2 with 5 labels.
    EXPECT_EQ(POSICOES_ETIQUETAS(9, 3, 3, 2, {5}),
              (QList<P>{{1, 3, 2, 0}, {1, 3, 3, 0}, {1, 4, 1, 0}, {1, 4, 2, 0}, {1, 4, 3, 0}}));
    // A row of quantity 3 three times before the next; a full sheet turns the page.
    EXPECT_EQ(POSICOES_ETIQUETAS(2, 2, 2, 1, {3, 1, 0, 1}),
              (QList<P>{{1, 2, 1, 0}, {1, 2, 2, 0}, {2, 1, 1, 0}, {2, 1, 2, 1}, {2, 2, 1, 3}}));
    // A start past the sheet is taken as its last row and column.
    EXPECT_EQ(POSICOES_ETIQUETAS(2, 2, 7, 9, {1}), (QList<P>{{1, 2, 2, 0}}));
    EXPECT_TRUE(POSICOES_ETIQUETAS(2, 2, 1, 1, {}).isEmpty());
}

// Each product takes another way through the screen: 1 is accepted, 2 has a 12-character barcode,
// 3 has the right length but ends in 0 where the check digit is 7, and 4 has a good barcode but is
// inactive.
class TelaEtiquetas : public PastaEstoque {
protected:
    void SetUp() override {
        PastaEstoque::SetUp();
        produto(u"1"_s, 5, 2, 50, 3.5, u"5901234123457"_s, u"A"_s, u"CANETA AZUL"_s);
        produto(u"2"_s, 5, 2, 50, 9, u"590123412345"_s, u"A"_s, u"CURTO"_s);
        produto(u"3"_s, 5, 2, 50, 9, u"5901234123450"_s, u"A"_s, u"DIGITO ERRADO"_s);
        produto(u"4"_s, 5, 2, 50, 9, u"4006381333931"_s, u"I"_s, u"INATIVO"_s);
        CLOSE_ALL();
    }

    // Adds up the quantities, so one row of 3 labels counts as 3.
    int fila() {
        engine::Table& eti = T(u"ETI"_s);
        eti.setOrder(1);
        int n = 0;
        for (eti.goTop(); !eti.eof(); eti.skip()) n += int(eti.num(u"ETI_QUANT"_s));
        return n;
    }
};

TEST_F(TelaEtiquetas, IncluiRecusaEImprime) {
    // The handler runs while TELA_IMPCODBAR() has the dialog open. The order of its steps matters,
    // because the messages are compared as one list at the end.
    script->onDialog(u"fImpCodBar"_s, [](kit::Dialog& d) {
        EXPECT_EQ(d.num(u"NLINHAS"_s), 9);
        EXPECT_EQ(d.toolTip(u"ME"_s),
                  u"O valor padrão da margem esquerda para esse modelo de etiqueta é: 0,720 cm"_s);
        // Refusals: not on file, inactive, 12 characters, wrong check digit, no product.
        d.enter(u"CODPRO"_s, u"99"_s);
        d.next();
        d.enter(u"CODPRO"_s, u"4"_s);
        d.next();
        // A refused code leaves no product chosen, which is why the Incluir below gives the "no
        // product" message.
        EXPECT_TRUE(d.text(u"DESC"_s).trimmed().isEmpty());
        d.press(u"Incluir"_s);
        d.enter(u"CODPRO"_s, u"2"_s);
        d.next();
        d.press(u"Incluir"_s);
        d.enter(u"CODPRO"_s, u"3"_s);
        d.next();
        d.press(u"Incluir"_s);
        // By barcode, then a quantity of 3.
        d.enter(u"CODBAR"_s, u"5901234123457"_s);
        d.next();
        EXPECT_EQ(d.text(u"CODPRO"_s), u"         1"_s);
        EXPECT_EQ(d.num(u"PRECO"_s), 3.5);
        d.enter(u"QUANT"_s, 3.0);
        EXPECT_TRUE(d.press(u"Incluir"_s));
        EXPECT_EQ(d.browse(u"GRID"_s).rowCount(), 1);
        // After a label is included the quantity goes back to 1, ready for the next product.
        EXPECT_EQ(d.num(u"QUANT"_s), 1);
        // Preview keeps the queue; a cancelled printer dialog too; a print empties it.
        d.press(u"Preview"_s);
        EXPECT_EQ(d.browse(u"GRID"_s).rowCount(), 1);
        d.press(u"Imprimir"_s);
        EXPECT_EQ(d.browse(u"GRID"_s).rowCount(), 1);
        d.press(u"Imprimir"_s);
        EXPECT_EQ(d.browse(u"GRID"_s).rowCount(), 0);
        // The print has emptied the grid, so this Excluir and the Preview after it give the last
        // two messages.
        d.press(u"Excluir"_s);
        d.press(u"Preview"_s);
        d.press(u"Fechar"_s);
    });
    // Answers for the two presses of Imprimir, in order: the empty one cancels the printer dialog
    // and the second one prints.
    script->chooseFile(QString());
    script->chooseFile(u"Impressora"_s);
    TELA_IMPCODBAR();
    EXPECT_TRUE(script->unexpected().isEmpty());
    EXPECT_EQ(
        script->messageTexts(),
        (QStringList{
            u"Produto não cadastrado, tente outro."_s,
            u"Produto inativo."_s,
            u"Nenhum produto foi escolhido, escolho o produto e tente novamente."_s,
            u"O código de barras desse produto não é um código de barras EAN13 válido. Um código de barras "
            u"no padrão EAN13 deve ter 13 caracteres"_s,
            u"O código de barras desse produto não é um código de barras EAN13 válido, a impressão de "
            u"etiquetas de códigos de barras é somente para códigos de barras no padrão EAN13."_s,
            u"É necessário selecionar as etiquetas que deseja excluir no grid."_s,
            u"Nenhuma etiqueta foi incluída na listagem para impressão, inclua as etiquetas que deseja "
            u"imprimir antes de imprimir ou visualizar a impressão."_s,
        }));
    // The first preview and the completed print; the cancelled print and the preview of an empty
    // queue record no job.
    ASSERT_EQ(script->pageJobs().size(), 2);
    const kit::RecordedPageJob& previa = script->pageJobs().at(0);
    EXPECT_EQ(previa.title, u"Impressão de Código de Barras"_s);
    EXPECT_EQ(previa.target, kit::PageTarget::Preview);
    EXPECT_EQ(script->pageJobs().at(1).target, kit::PageTarget::Printer);
    // Three labels: description, 13 digits and price each.
    const QStringList textos = previa.pageTexts(1);
    // One price text for each of the 3 labels, padded to 13 on the left and then to 20 on the
    // right.
    EXPECT_EQ(textos.count(u"R$ 3,50"_s.rightJustified(13, u' ').leftJustified(20, u' ')), 3);
    EXPECT_EQ(fila(), 0);
}

TEST_F(TelaEtiquetas, TrocaModeloGuardaMargens) {
    script->onDialog(u"fImpCodBar"_s, [](kit::Dialog& d) {
        d.setValue(u"MODELO"_s, u"Pimaco 6089 4 Colunas-60 etiquetas p/página"_s);
        EXPECT_EQ(d.num(u"NMODELO"_s), 7);
        EXPECT_EQ(d.num(u"NCOLUNAS"_s), 4);
        d.enter(u"COLINI"_s, 5.0);
        // next() gives false while the field refuses its value: 5 is more than the 4 columns.
        EXPECT_FALSE(d.next());  // at most the layout's columns
        d.enter(u"COLINI"_s, 4.0);
        d.enter(u"ME"_s, 2.5);
        d.enter(u"CODPRO"_s, u"1"_s);
        d.next();
        d.press(u"Incluir"_s);
        d.press(u"Preview"_s);
        d.press(u"Fechar"_s);
    });
    TELA_IMPCODBAR();
    EXPECT_TRUE(script->unexpected().isEmpty());
    engine::Table& cba = T(u"CBA"_s);
    cba.setOrder(1);
    ASSERT_TRUE(cba.seek(7.0));
    EXPECT_DOUBLE_EQ(cba.num(u"CBA_ME"_s), 2.5);
    // The typed 2.5 goes to CBA_ME alone; CBA_DME is a separate field and is not overwritten.
    EXPECT_DOUBLE_EQ(cba.num(u"CBA_DME"_s), 1.45);
    // The preview stored the margin but left the label queued, and closing the screen keeps it
    // too.
    EXPECT_EQ(fila(), 1);
}

// Two stations printing labels of one layout: the other one (a process of
// its own) stores its margin first. A margin only it
// changed keeps its value; a margin both changed is named with both values,
// nothing stored and nothing printed, until the preview is asked again.
TEST_F(TelaEtiquetas, MargensGravadasEntaoEmOutraEstacao) {
    const QString aviso =
        u"Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
        u"Margem Esquerda(cm): gravado agora \"3,000\", digitado aqui \"2,500\"\n"
        u"Confira os valores; para gravar os digitados aqui, grave novamente."_s;
    struct Caso {
        const char* nome;
        QString margemOutra;  // the other station's margin (always 3)
        QStringList mensagens;
        double me, ms;  // stored at the end
        int previas;
    };
    // In the first case the two stations changed different margins and both values survive. In the
    // second the first preview warns, so a second press stores 2.5; just one of the two presses
    // yields a page job.
    const Caso casos[] = {
        {"outra margem", u"MS"_s, {}, 2.5, 3, 1},
        {"mesma margem", u"ME"_s, {aviso}, 2.5, 0.5, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            // Both cases need the same start, ME 1.0 and MS 0.5, whatever the case before stored,
            // and it must be in place before the dialog reads it.
            engine::Table& cba = T(u"CBA"_s);
            cba.setOrder(1);
            ASSERT_TRUE(cba.seek(7.0) && cba.lock());
            cba.setValue(u"CBA_ME"_s, 1.0);
            cba.setValue(u"CBA_MS"_s, 0.5);
            cba.commit();
            cba.unlock();
            CLOSE_ALL();
        }
        // Messages and page jobs of the previous case would otherwise be counted again.
        script->clear();
        kit::Script& s = *script;
        const QString modelo = u"Pimaco 6089 4 Colunas-60 etiquetas p/página"_s;
        bool outra = false;
        double entre = 0;
        script->onDialogOnce(u"fImpCodBar"_s, [&](kit::Dialog& d) {
            d.setValue(u"MODELO"_s, modelo);
            d.enter(u"ME"_s, 2.5);
            d.enter(u"CODPRO"_s, u"1"_s);
            d.next();
            d.press(u"Incluir"_s);
            // The label queue is this station's own: the other one stores its margin as its print does.
            outra = emEstacoes(1, [&](int) {
                        CLOSE_ALL();  // the parent's handles stay with it
                        auto cba = engine::Table::open(arquivo(u"CBA00.DBF"_s), engine::OpenMode::Shared);
                        cba->setOrder(1);
                        // A failed seek or lock ends the process with 1. `outra` then becomes
                        // false, and the ASSERT after the screen reports it, outside the lambda.
                        if (!cba->seek(7.0) || !cba->lock()) return 1;
                        cba->setValue(c.margemOutra == u"ME"_s ? u"CBA_ME"_s : u"CBA_MS"_s, 3.0);
                        cba->commit();
                        cba->unlock();
                        return 0;
                    }) == std::vector<int>{0};
            d.press(u"Preview"_s);
            {
                engine::Table& cba = T(u"CBA"_s);
                cba.setOrder(1);
                // Reads what is stored between the two previews; it is checked in the case with a
                // warning, where it must still be the other station's 3.
                if (cba.seek(7.0)) entre = cba.num(u"CBA_ME"_s);
            }
            if (!c.mensagens.isEmpty()) d.press(u"Preview"_s);
            d.press(u"Fechar"_s);
        });
        TELA_IMPCODBAR();
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        EXPECT_EQ(script->pageJobs().size(), c.previas);
        if (!c.mensagens.isEmpty()) {
            EXPECT_EQ(script->messages()[0].title, u"Aviso"_s);
            EXPECT_DOUBLE_EQ(entre, 3.0);  // nothing stored by the first preview
        }
        engine::Table& cba = T(u"CBA"_s);
        cba.setOrder(1);
        ASSERT_TRUE(cba.seek(7.0));
        EXPECT_DOUBLE_EQ(cba.num(u"CBA_ME"_s), c.me);
        EXPECT_DOUBLE_EQ(cba.num(u"CBA_MS"_s), c.ms);
        CLOSE_ALL();
    }
}

// The sheet as a printer would get it, read back by an independent decoder.
TEST_F(TelaEtiquetas, LeitorDecodificaAFolha) {
    const QString zbar = QStandardPaths::findExecutable(u"zbarimg"_s);
    const QString ppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (zbar.isEmpty() || ppm.isEmpty()) GTEST_SKIP() << "zbarimg or pdftoppm missing (scripts/setup)";
    OPEN_FILES({u"CBA"_s});
    for (int modelo : {1, 2, 7}) {
        ModeloEtiqueta m;
        engine::Table& cba = T(u"CBA"_s);
        cba.setOrder(1);
        ASSERT_TRUE(cba.seek(double(modelo)));
        ASSERT_TRUE(LE_MODELO_ETIQUETA(cba.str(u"CBA_Desc"_s), m));
        const QString pdf = arquivo(u"folha%1.pdf"_s.arg(modelo));
        // The PDF is drawn with headless mode off. The setting is shared, so it is turned on again
        // once the job has finished and gone out of scope.
        kit::setHeadless(false);
        {
            kit::PageJob job(u"Etiquetas"_s, kit::PageTarget::Pdf, false, pdf);
            DESENHA_ETIQUETAS(
                job, m, 1, 1,
                {{u"CANETA AZUL"_s, u"5901234123457"_s, 3.5, 1}, {u"LAPIS"_s, u"4006381333931"_s, 1.25, 1}});
            job.finish();
        }
        kit::setHeadless(true);
        QProcess p;
        // Renders at 300 dpi; pdftoppm adds the page number to the given name, hence the "-1.png"
        // read below.
        p.start(ppm, {u"-r"_s, u"300"_s, u"-gray"_s, u"-png"_s, pdf, arquivo(u"folha%1"_s.arg(modelo))});
        ASSERT_TRUE(p.waitForFinished(60000));
        p.start(zbar, {u"-q"_s, u"--raw"_s, arquivo(u"folha%1-1.png"_s.arg(modelo))});
        ASSERT_TRUE(p.waitForFinished(60000));
        QStringList lidos = QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The decoder's reading order is not that of the labels, so the codes are sorted before
        // comparing.
        lidos.sort();
        EXPECT_EQ(lidos, (QStringList{u"4006381333931"_s, u"5901234123457"_s})) << "layout " << modelo;
    }
}

// A valid item goes through each layout from 1 to 8; the table says which of them show the
// description and the price.
TEST(Etiquetas, OQueCadaModeloImprime) {
    const ItemEtiqueta item{u"CANETA"_s, u"5901234123457"_s, 3.5, 1};
    struct Caso {
        int modelo;
        bool descricao, preco;
    };
    for (const Caso& c :
         {Caso{1, true, true}, Caso{2, false, true}, Caso{3, true, true}, Caso{4, true, false},
          Caso{5, false, false}, Caso{6, true, false}, Caso{7, true, true}, Caso{8, true, false}}) {
        kit::PageJob job(u"t"_s, kit::PageTarget::Preview);
        DESENHA_ETIQUETA(job, c.modelo, 1, 1, item);
        const QStringList textos = job.pageTexts(1);
        // The 13 digits are drawn as separate texts, so layout 5 has 13 and layout 1 has 15.
        EXPECT_EQ(textos.size(), 13 + int(c.descricao) + int(c.preco)) << c.modelo;
        EXPECT_EQ(textos.join(QString()).contains(u"CANETA"_s), c.descricao) << c.modelo;
        EXPECT_EQ(textos.join(QString()).contains(u"R$ 3,50"_s), c.preco) << c.modelo;
    }
}
