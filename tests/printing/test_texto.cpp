/*
 * Checks the 40 and 48 column text reports down to the bytes that leave for the printer. Header
 * and data calls build the job's text in the OEM code page; FINALIZA_RELATORIO4048 then folds
 * accented letters, adds the printer command and either prints the result (mode "I") or opens the
 * preview (mode "T"). The conversion and the line reader are also tested alone. Files are named by
 * relative paths, so the tests rely on the current folder.
 */
#include <QFile>

#include "pasta.h"
#include "printing/arquivo_texto.h"
#include "printing/oem.h"
#include "printing/texto4048.h"
#include "printing/txtpreview.h"

namespace {

const QDate HOJE(2026, 3, 9);

class Texto : public PastaImpressao {
protected:
    // The preview hook is shared by all viewers and captures locals of a test, so it is cleared
    // before the base fixture is taken down.
    void TearDown() override {
        TTxtPreview::aoAbrir({});
        PastaImpressao::TearDown();
    }
};

}  // namespace

// A 40-column receipt sent to the printer: the header line is written as
// stored and folded at the end, "â" (outside the folding table) reaches the
// printer as its code-page-850 byte, and the control bytes follow the last line.
TEST_F(Texto, ReceiptOf40ColumnsReachesThePrinterByteForByte) {
    AMB().AMB_CABEC400 = "Ótica Bom Preço";
    // An expression, not literal bytes: it comes out as 1B 40 78, that is ESC, "@" and "x".
    AMB().AMB_COMANDOREL4048 = "CHR(27)+CHR(64)+'x'";
    Relatorio R;
    CABECALHO40(R, "Recibo", HOJE, 1, "I");
    IDADOS(R, "Água mineral   2,50");
    IDESTAQUE(R, "Pão de queijo â");
    FINALIZA_RELATORIO4048(R, "I", "Recibo");

    // Each printed line fills 40 columns: 10 + 20 + 10 for date and page, 17 + 6 + 17 for the
    // title. Line breaks come before a line, so none stands between the last text and the command.
    // IDESTAQUE adds no bytes of its own here.
    const QByteArray esperado = "\r\nOtica Bom Preco\r\n" + QByteArray(40, '-') + "\r\n09/03/2026" +
                                QByteArray(20, ' ') + "Pagina:001\r\n" + QByteArray(17, ' ') + "Recibo" +
                                QByteArray(17, ' ') + "\r\n" + QByteArray(40, '-') +
                                "\r\nAgua mineral   2,50\r\nPao de queijo \x83" + "\x1b@x";
    ASSERT_EQ(script->rawPrints().size(), 1);
    EXPECT_EQ(script->rawPrints().first().bytes, esperado);
    EXPECT_EQ(le("reltemp2.txt"), esperado);
    // The job's own file holds the OEM text before folding.
    EXPECT_TRUE(le("reltemp.txt").contains(ANSI_PARA_OEM("Ótica Bom Preço")));
}

TEST_F(Texto, HeaderOf48ColumnsWithBlankLines) {
    AMB().AMB_CABEC482 = "Loja Ação";
    // With a command set, its bytes would stick to the last rule and spoil the comparison.
    AMB().AMB_COMANDOREL4048.clear();
    Relatorio R;
    CABECALHO48(R, "Comprovante de Orçamento", HOJE, 7, "I");
    // This header goes into the same job and leaves out the date and page line, so its page number
    // 8 appears nowhere.
    CABECALHO48(R, "Sem data", HOJE, 8, "I", false, true);
    FINALIZA_RELATORIO4048(R, "I", "x");
    ASSERT_EQ(script->rawPrints().size(), 1);
    // Splitting at the line feed leaves the carriage return on each line except the last, which
    // has no break after it.
    const QList<QByteArray> linhas = script->rawPrints().first().bytes.split('\n');
    const QByteArray h(48, '-');
    const QList<QByteArray> esperado = {
        "\r",
        "Loja Acao\r",
        h + "\r",
        "09/03/2026" + QByteArray(28, ' ') + "Pagina:007\r",
        QByteArray(12, ' ') + "Comprovante de Orcamento" + QByteArray(12, ' ') + "\r",
        h + "\r",
        "Loja Acao\r",
        h + "\r",
        QByteArray(20, ' ') + "Sem data" + QByteArray(20, ' ') + "\r",
        h,
    };
    EXPECT_EQ(linhas, esperado);
}

TEST_F(Texto, ConversionFoldsTwiceAndKeepsOtherLetters) {
    struct Caso {
        const char* nome;
        QString texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"folded_letters", "ação ÉÍÓÚ àê", "acao EIOU ae"},
        {"circumflex_a_kept", "câmbio", "c\x83mbio"},
        {"u_umlaut_kept", "Müller", "M\x81ller"},
        // "§" is byte F5 in code page 850, which the second folding turns into "o".
        {"second_fold_on_oem_bytes", "§1", "o1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CONVERTE_TEXTO4048(ANSI_PARA_OEM(c.texto)), c.bytes);
    }
    // The second argument is appended after folding, byte for byte.
    EXPECT_EQ(CONVERTE_TEXTO4048("ab", "\x1b\x40"), QByteArray("ab\x1b\x40"));
}

TEST_F(Texto, MissingPrinterIsToldNotLost) {
    script->failRawPrint("Nenhuma impressora padrão");
    Relatorio R;
    CABECALHO40(R, "Recibo", HOJE, 1, "I");
    FINALIZA_RELATORIO4048(R, "I", "Recibo");
    // Either kind of message will do; the test fails when both lists are empty.
    EXPECT_FALSE(script->messages().isEmpty() && script->errorBoxes().isEmpty());
    EXPECT_TRUE(QFile::exists("reltemp2.txt"));  // the text is kept for another try
}

TEST_F(Texto, PreviewShowsOnePageAndRemovesItsFile) {
    int paginas = 0;
    QString titulo, rotulo;
    QStringList menu;
    // Starts at the opposite of the expected value, as flag does, so a hook that never runs cannot
    // pass.
    bool podeAvancar = true;
    bool flag = false;
    TTxtPreview::aoAbrir([&](TTxtPreview& p) {
        paginas = p.paginas();
        titulo = p.titulo();
        rotulo = p.rotuloPagina();
        menu = p.menuContexto();
        podeAvancar = p.podeAvancar();
        // Read inside the hook because the flag is on just while the preview is open; it must be
        // off again after the report ends.
        flag = AMB().AMB_L4048;
    });
    Relatorio R;
    CABECALHO48(R, "Comprovante de Orçamento", HOJE, 1, "T");
    IDADOS(R, "linha com \x0c salto");  // a form feed inside does not split a 40/48 text
    IDADOS(R, "fim");
    FINALIZA_RELATORIO4048(R, "T", "Comprovante de Orçamento");
    EXPECT_EQ(paginas, 1);
    EXPECT_FALSE(podeAvancar);
    EXPECT_EQ(rotulo, "Página: 1 / 1");
    EXPECT_EQ(titulo, "Comprovante de Orcamento");
    EXPECT_FALSE(menu.contains("Imprimir"));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(AMB().AMB_L4048);
    EXPECT_FALSE(QFile::exists("reltemp2.txt"));
    EXPECT_TRUE(script->rawPrints().isEmpty());
}

TEST_F(Texto, ReadLineReportsTheLineEnd) {
    QFile f("linhas.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray longa(300, 'x');
    f.write("um\r\n" + longa + "\r\n\r\nultima");
    // Closing writes out the buffered data, and reopening starts the reading at the first byte.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray l;
    EXPECT_TRUE(GFREADLINE(l, f));
    EXPECT_EQ(l, "um");
    EXPECT_TRUE(GFREADLINE(l, f));
    EXPECT_EQ(l, longa);
    // A blank line gives an empty text but still true. False means that no line break followed,
    // and l can hold a last line even then, so a loop must use it before stopping.
    EXPECT_TRUE(GFREADLINE(l, f));
    EXPECT_EQ(l, "");
    EXPECT_FALSE(GFREADLINE(l, f));
    EXPECT_EQ(l, "ultima");
}
