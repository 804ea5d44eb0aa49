/*
 * Checks the layout of printed reports by reading back what was recorded for the page instead of a
 * printed sheet. Some tests call the header functions on a bare Relatorio; others go through
 * EsqueletoRelatorio, which places the rows and starts new pages itself. desenho turns the
 * recorded items into short strings measured in lines, so the expectations do not depend on the
 * resolution. Items have to be read while the report still holds OPRNREL, since FINALIZA_RELATORIO
 * clears it; after that the tests look at the job kept by script. Settings live in the shared
 * AMB() object and are set before the header is drawn.
 */
#include <QDate>

#include "base/pictures.h"
#include "pasta.h"
#include "printing/pagina.h"

namespace {

// One recorded item per line: "T <line> <text>" for texts (bold marked "*"),
// "L <line>" for rules; positions in lines of NFATOR.
QStringList desenho(const kit::PageJob& job, int pagina, double nfator) {
    // Items keep the order in which they were recorded and are not sorted by position, so the
    // expected lists also fix the drawing order. With nfator 100, a top of 962 reads as 9.62.
    QStringList out;
    for (const kit::PageItem& it : job.items()) {
        if (it.page != pagina) continue;
        const QString linha = QString::number(it.top / nfator, 'f', 2);
        if (it.kind == kit::PageItem::Text)
            out << QStringLiteral("T %1%2 %3").arg(linha, it.font.bold ? "*" : "", it.text);
        else if (it.kind == kit::PageItem::Line)
            out << QStringLiteral("L %1").arg(linha);
        else
            out << QStringLiteral("? %1").arg(linha);
    }
    return out;
}

const QDate HOJE(2026, 3, 9);

// Adds nothing to the base fixture; it gives these tests their own suite name.
class Pagina : public PastaImpressao {};

}  // namespace

TEST_F(Pagina, HeaderWithBlankLinesIsMarginRuleDateTitleRule) {
    Relatorio R;
    CABECALHO(R, "Lista", HOJE, 1, "T", true);
    // 10 characters of date, 59 blanks and 11 of page text fill the 80 columns.
    const QString data = "09/03/2026" + QString(59, ' ') + "Página:0001";
    EXPECT_EQ(data.size(), 80);
    EXPECT_EQ(desenho(*R.OPRNREL, 1, R.NFATOR),
              (QStringList{"T 0.00  ", "L 1.00", "T 1.00 " + data, "T 2.00* Lista", "L 3.00"}));
    // Six lines go to the inch, and the left margin is 1.2 cm turned into dots through 2.54 cm per
    // inch. At 600 dpi that is 100 dots a line and a margin of about 283.
    EXPECT_DOUBLE_EQ(R.NFATOR, R.OPRNREL->dpiY() / 6);
    EXPECT_DOUBLE_EQ(R.NCOL, 1.2 * R.OPRNREL->dpiX() / 2.54);
    FINALIZA_RELATORIO(R);
    EXPECT_FALSE(R.OPRNREL);
    EXPECT_EQ(R.NLIN, 0);
}

TEST_F(Pagina, HeaderLinesMarginAndPageNumber) {
    AMB().AMB_CABEC800 = "LOJA MODELO";
    AMB().AMB_CABEC801 = "   ";
    AMB().AMB_CABEC803 = "Rua A, 1";
    AMB().AMB_MARGEMS = 2;
    Relatorio R;
    CABECALHO(R, "Lista", HOJE, 12, "I", true);
    EXPECT_EQ(R.OPRNREL->target(), kit::PageTarget::Printer);
    const QStringList d = desenho(*R.OPRNREL, 1, R.NFATOR);
    // The five items of a header without company lines, plus the two lines that are not blank.
    ASSERT_EQ(d.size(), 7);
    EXPECT_EQ(d[0], "T 2.00  ");             // two margin lines
    EXPECT_EQ(d[1], "T 3.00* LOJA MODELO");  // first header line three lines down
    EXPECT_EQ(d[2], "T 4.00* Rua A, 1");     // blank lines take no line
    EXPECT_EQ(d[3], "L 5.00");
    EXPECT_TRUE(d[4].endsWith("Página:0012")) << d[4].toStdString();
    FINALIZA_RELATORIO(R);
}

TEST_F(Pagina, LogoReservesItsSpaceEvenWhenMissing) {
    AMB().AMB_IMPRIMIRI = "S";
    // The test writes no such picture, so the space has to come from the setting and not from the
    // size of an image.
    AMB().AMB_PATHIMAGEM = arquivo("nao_existe.bmp");
    AMB().AMB_AIMAGEM = 3;
    Relatorio R;
    CABECALHO(R, "Lista", HOJE, 1, "T", true);
    // One line down, then 3 x 2.54 lines for the picture: the date line
    // sits on line 1 + 7.62 + 1.
    const QStringList d = desenho(*R.OPRNREL, 1, R.NFATOR);
    EXPECT_TRUE(d.contains(QStringLiteral("T 9.62 09/03/2026") + QString(59, ' ') + "Página:0001"))
        << d.join('\n').toStdString();
    FINALIZA_RELATORIO(R);
}

TEST_F(Pagina, TitleIsCentredAndAWideOneStartsLeftOfTheMargin) {
    Relatorio R;
    CABECALHO(R, QString(100, 'W'), HOJE, 1, "T", true);
    double esquerda = 0;
    for (const kit::PageItem& it : R.OPRNREL->items())
        if (it.text == QString(100, 'W')) esquerda = it.left;
    // The starting value 0 would pass this check too, so the exact position below is what proves
    // the title was found.
    EXPECT_LT(esquerda, R.NCOL);
    // Half the difference between the 80-column rule and the title is added to the margin. A title
    // wider than the rule makes that difference negative, which moves it left of NCOL.
    const double esperado = R.NCOL + (R.OPRNREL->textWidth(QString(80, '-'), R.OFONTP) -
                                      R.OPRNREL->textWidth(QString(100, 'W'), R.OFONTCABEC)) /
                                         2;
    EXPECT_NEAR(esquerda, esperado, 0.01);
    FINALIZA_RELATORIO(R);
}

TEST_F(Pagina, TotalsLine) {
    // The 35 characters of label are filled with dots up to 65, then come the colon and the value
    // right-aligned in 14: 65 + 1 + 14 = 80. The value is rounded to two decimals.
    const QString l = LINHA_TOTAL("Valor Total das Vendas com Desconto", 1234567.891);
    EXPECT_EQ(l, "Valor Total das Vendas com Desconto..............................:  1.234.567,89");
    EXPECT_EQ(l.size(), 80);
    EXPECT_EQ(l.indexOf(':'), 65);  // column 66
    // A label longer than the 65 columns before the colon must not lengthen the line.
    EXPECT_EQ(LINHA_TOTAL(QString(70, 'X'), 0).size(), 80);
    EXPECT_EQ(LINHA_PERIODO(QDate(2026, 1, 1), QDate(2026, 1, 31)), "Período:01/01/2026 a 31/01/2026");
}

// The skeleton: header (date line 1, title 2), heading 3, period 4, rows
// from line 5; the test comes before each row, so the row that would land
// on line 59 starts page 2.
TEST_F(Pagina, SkeletonBreaksAfterTheLimitLineAndRepeatsThePageTop) {
    EsqueletoRelatorio rel("T", "Teste", "Código Descrição", "Período:01/01/2026 a 31/01/2026");
    const int porPagina = 58 - 4;
    for (int i = 1; i <= porPagina + 1; ++i) rel.linha(QStringLiteral("linha %1").arg(i));
    Relatorio& R = rel.contexto();
    const QStringList p1 = desenho(*R.OPRNREL, 1, R.NFATOR);
    const QStringList p2 = desenho(*R.OPRNREL, 2, R.NFATOR);
    EXPECT_TRUE(p1.contains(QStringLiteral("T 58.00 linha %1").arg(porPagina)))
        << p1.join('\n').toStdString();
    EXPECT_FALSE(p1.filter(QStringLiteral(" linha %1").arg(porPagina + 1)).size());
    EXPECT_TRUE(p2.contains("T 3.00* Código Descrição"));
    EXPECT_TRUE(p2.contains("T 4.00* Período:01/01/2026 a 31/01/2026"));
    EXPECT_TRUE(p2.contains(QStringLiteral("T 5.00 linha %1").arg(porPagina + 1)));
    EXPECT_TRUE(p2.filter("Página:0002").size());
    EXPECT_EQ(R.NPAG, 2);

    // Totals follow without any page-break test, even past the limit.
    rel.finaliza({LINHA_TOTAL("Total", 1), LINHA_TOTAL("Outro", 2)});
    // Both pages belong to one job; a page break does not start another.
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_EQ(script->pageJobs().first().pages, 2);
}

TEST_F(Pagina, TotalsNearTheBottomStayOnThePage) {
    EsqueletoRelatorio rel("T", "Teste", "Cab");
    for (int i = 1; i <= 55; ++i) rel.linha(QStringLiteral("r%1").arg(i));  // rows on lines 4..58
    Relatorio& R = rel.contexto();
    EXPECT_DOUBLE_EQ(R.NLIN, 58 * R.NFATOR);
    rel.finaliza({LINHA_TOTAL("Total", 10)});
    ASSERT_EQ(script->pageJobs().size(), 1);
    const kit::RecordedPageJob& gravado = script->pageJobs().first();
    EXPECT_EQ(gravado.pages, 1);
    EXPECT_EQ(gravado.pageTexts(1).last(), LINHA_TOTAL("Total", 10));
}

TEST_F(Pagina, ReportWithoutRowsOpensNoJob) {
    EsqueletoRelatorio rel("T", "Teste", "Cab");
    // With no rows confere answers false and tells the user; constructing the report must not have
    // recorded a job by then.
    EXPECT_FALSE(rel.confere(false, "Nenhum grupo de produtos cadastrado."));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages().first().title, "Informação");
    EXPECT_EQ(script->messages().first().kind, "alert");
    EXPECT_TRUE(script->pageJobs().isEmpty());
}

TEST_F(Pagina, LandscapeHeaderUsesCompanyNameAndWiderLines) {
    // The company name takes the place of the first header line and is cut to 80 characters, while
    // the second header line is still used.
    AMB().AMB_NOMEE = QString(90, 'N');
    AMB().AMB_CABEC800 = "nao usada";
    AMB().AMB_CABEC801 = "Linha 2";
    Relatorio R;
    CABECALHOPAISAGEM(R, "Lancamentos", HOJE, 3, true);
    EXPECT_TRUE(R.OPRNREL->landscape());
    EXPECT_EQ(R.OPRNREL->target(), kit::PageTarget::Preview);
    const QStringList d = desenho(*R.OPRNREL, 1, R.NFATOR);
    EXPECT_EQ(d[1], "T 1.00* " + QString(80, 'N'));
    EXPECT_EQ(d[2], "T 2.00* Linha 2");
    // The landscape line is 123 characters wide: 10 + 102 + 11.
    EXPECT_EQ(d[4], "T 3.00 09/03/2026" + QString(102, ' ') + "Página:0003");
    const double antes = R.NLIN;
    IDADOSPEQUENA(R, "x");
    EXPECT_NEAR(R.NLIN - antes, 0.7 * R.NFATOR, 1e-9);
    FINALIZA_RELATORIO(R);
}

TEST_F(Pagina, PdfDirectionSendsEveryJobToTheFile) {
    DIRECIONA_PDF(arquivo("saida.pdf"));
    // Mode "I" goes to the printer in the header test above; the PDF direction has to win over it.
    EsqueletoRelatorio rel("I", "Teste");
    rel.linha("uma linha");
    rel.finaliza();
    // The direction is set outside the report object, so it is reset here, ahead of the ASSERT
    // that could leave the test early.
    DIRECIONA_PDF(QString());
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_EQ(script->pageJobs().first().target, kit::PageTarget::Pdf);
    EXPECT_TRUE(script->pageJobs().first().pageTexts(1).contains("uma linha"));
}
