// Receipt and booklet layouts at 80, 48 and 40 columns.
#include <QRegularExpression>

#include "common/pictures.h"
#include "data/arquivos.h"
#include "documents/fixture.h"
#include "kit/headless.h"
#include "sales/vendas.h"

namespace {

// Each test stores a sale through the document layer, prints it and compares whole output lines,
// spaces included. Mode "I" leaves raw bytes in the script's raw prints, while "T" leaves page
// jobs whose texts and fonts can be read. SetUp fixes the shop settings that the layouts are
// checked under, vendaVista builds the cash sale shared by two tests, and impresso turns the
// single raw print into lines. Prints pile up in the script, so a test that prints raw twice must
// clear it in between.
class Comprovante : public Documentos {
protected:
    void SetUp() override {
        Documentos::SetUp();
        AMB().AMB_NOMEE = "LOJA CORVANE";
        AMB().AMB_FONEE = "(11) 5555-0000";
        AMB().AMB_OBSFVB = "S";
        AMB().AMB_OBSVB = "S";
        AMB().AMB_VBSONOME = "S";
        AMB().AMB_CVB12 = "1";
        DEFINEPICTURES();
        // All three fields hold the same text, so finding it on a receipt does not show which
        // field was read.
        linha("VBF", {{"OBSF481", "TROCAS EM ATE 7 DIAS"},
                      {"OBSF401", "TROCAS EM ATE 7 DIAS"},
                      {"OBSF801", "TROCAS EM ATE 7 DIAS"}});
    }
    // The lines of the only raw print, without line ends.
    QStringList impresso() {
        EXPECT_EQ(script->rawPrints().size(), 1);
        // EXPECT_EQ does not stop the test, so this return keeps last() from running on an empty
        // list.
        if (script->rawPrints().isEmpty()) return {};
        QStringList out;
        // Latin-1 gives one character per byte, so size() on a line counts printed columns.
        for (const QByteArray& l : script->rawPrints().last().bytes.split('\n'))
            out << QString::fromLatin1(l).remove(u'\r');
        return out;
    }
    // The amounts the receipts must show: 2 x 50 = 100, less 10 percent = 90 to pay, and 100 paid
    // leaves 10 change.
    QString vendaVista() {
        const QString v = venda({{"2", 2, 50}});
        // EXPECT is needed here because a failing ASSERT does a bare return, which cannot compile
        // in a function returning QString.
        EXPECT_TRUE(doc::gravaObs(P(), v, "ENTREGAR NA PORTA DOS FUNDOS", semTela).ok);
        doc::Pedido p = pedido("V", 100);
        p.desconto = 10;
        p.percentual = true;
        p.valorPago = 100;
        EXPECT_TRUE(finaliza(v, p).ok);
        CLOSE_ALL();
        return v;
    }
};

}  // namespace

TEST_F(Comprovante, Em48E40Colunas) {
    const QString v = vendaVista();
    COMPROVANTE_VENDA(48, "I", v, 1);
    QStringList l = impresso();
    // The time is read back from the sale, so the match does not depend on when the test runs.
    EXPECT_TRUE(l.contains("Venda:" + v + " Data:10/01/2016 " + vb(v, "VB_HoraF")));
    CLOSE_ALL();
    EXPECT_TRUE(l.contains("Vendedor:0001/VENDEDOR UM"));
    EXPECT_TRUE(l.contains("Cliente:000001/CLIENTE UM"));
    EXPECT_TRUE(l.contains("Cod.Prod.  Descricao    Unid.    Quant.  V.Total"));
    // Every total is its label and the amount in 14: 48 columns.
    EXPECT_TRUE(l.contains("Valor Total......................:        100,00"));
    EXPECT_TRUE(l.contains("Descontos........................:         10,00"));
    EXPECT_TRUE(l.contains("Valor Total c/Descontos..........:         90,00"));
    EXPECT_TRUE(l.contains("Valor Pago.......................:        100,00"));
    EXPECT_TRUE(l.contains("Troco............................:         10,00"));
    EXPECT_TRUE(l.contains("ENTREGAR NA PORTA DOS FUNDOS"));
    EXPECT_TRUE(l.contains("TROCAS EM ATE 7 DIAS"));
    // count() compares whole lines, so only rules of exactly 48 asterisks are counted.
    EXPECT_EQ(l.count(QString(48, u'*')), 2);
    EXPECT_TRUE(l.contains("  *ATENCAO NAO E VALIDO COMO DOCUMENTO FISCAL*"));
    for (const QString& s : l) EXPECT_LE(s.size(), 48) << s.toStdString();

    // Without this the 48-column print would be counted with the two copies below.
    script->clear();
    AMB().AMB_CVB12 = "2";
    COMPROVANTE_VENDA(40, "I", v, 2);  // two copies: two prints
    EXPECT_EQ(script->rawPrints().size(), 2);
    script->rawPrints();
    QStringList l40;
    for (const QByteArray& x : script->rawPrints().first().bytes.split('\n'))
        l40 << QString::fromLatin1(x).remove(u'\r');
    // A 26-character label plus the amount in 14 fills the 40 columns.
    EXPECT_TRUE(l40.contains("Valor Total c/Descontos..:         90,00"));
    EXPECT_TRUE(l40.contains(" * NAO E VALIDO COMO DOCUMENTO FISCAL *"));
    // When the bytes end in a line feed, split leaves an empty last entry, and the closing "." is
    // then the one before it.
    EXPECT_EQ(l40.last().isEmpty() ? l40[l40.size() - 2] : l40.last(), ".");
    // indexOf with an expression must match the whole line, hence the trailing ".*"; it gives -1
    // when no line matches.
    int produto = l40.indexOf(QRegularExpression("^ +2 \\[PRODUTO 2.*"));
    ASSERT_GE(produto, 0);
    for (const QString& s : l40) EXPECT_LE(s.size(), 40) << s.toStdString();
}

TEST_F(Comprovante, Em80ColunasERecusas) {
    const QString v = vendaVista();
    COMPROVANTE_VENDA(80, "T", v, 3);  // a preview shows one copy
    ASSERT_EQ(script->pageJobs().size(), 1);
    const QStringList p = script->pageJobs().first().pageTexts(1);
    EXPECT_TRUE(p.contains(QString("Comprovante de Venda - NÃO FISCAL"))) << p.join("\n").toStdString();
    for (const QString& s : p) EXPECT_LE(s.size(), 80) << s.toStdString();
    EXPECT_TRUE(p.contains("Valor Total......................................................:" +
                           QString("100,00").rightJustified(14)));
    // The page layout keeps its accents, unlike the raw receipts, whose warning is spelled without
    // them.
    EXPECT_TRUE(p.contains(QString(13, ' ') + "**** ATENÇÃO - NÃO É VÁLIDO COMO DOCUMENTO FISCAL ****"));
    // Open sales are refused; a cash sale has no booklet.
    const QString aberta = venda({{"1", 1, 10}});
    CLOSE_ALL();
    COMPROVANTE_VENDA(48, "I", aberta, 1);
    EXPECT_EQ(script->messages().last().text, "Venda não foi finalizada, não pode ser impressa");
    // This sale is finalised, so the refusal comes from its payment form and not from its state.
    CARNEVB(48, "I", v);
    EXPECT_EQ(script->messages().last().text,
              "Vendas a vista não geram carnê de pagamento. Somente vendas a prazo que podem gerar carnê de "
              "pagamento");
    CARNEVB(80, "T", aberta);
    EXPECT_EQ(script->messages().last().text,
              "Venda não finalizada, um carnê só pode ser impresso se a venda estiver finalizada.");
}

TEST_F(Comprovante, CarneDeNoveParcelasEm80E48) {
    const QString v = venda({{"2", 2, 45}});
    doc::Pedido p = pedido("P", 90);
    p.parcelas = 9;
    QString erro;
    // The plan is worked out from the fields already in p, so the number of instalments must be
    // set first.
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_TRUE(finaliza(v, p).ok);
    CLOSE_ALL();
    CARNEVB(80, "T", v);
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_EQ(script->pageJobs().first().pages, 2);  // 4 blocks, then 5
    CARNEVB(48, "I", v);
    // impresso accepts exactly one raw print, so this also shows that the preview above sent none.
    const QStringList l = impresso();
    EXPECT_EQ(l.filter("Parcela......:").size(), 18);  // two stubs each
    EXPECT_TRUE(l.contains("Parcela......:009/009"));
    for (const QString& s : l) EXPECT_LE(s.size(), 48) << s.toStdString();
}

// The instalment block: at 48 columns its own heading, "Valor" included; at
// 80 columns every caption of the payment block is bold with its values
// over it in regular type (instalment line, interest, agreement lines).
TEST_F(Comprovante, BlocoDeParcelasPorLargura) {
    const QString v = venda({{"2", 2, 45}});
    doc::Pedido p = pedido("P", 90);
    p.entrada = 10;
    p.juros = 2;
    p.parcelas = 3;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_TRUE(finaliza(v, p).ok);
    CLOSE_ALL();
    COMPROVANTE_VENDA(48, "I", v, 1);
    const QStringList l = impresso();
    // The dot stands for the "ç", so the check accepts whichever single character is printed
    // there; the anchors make filter() match the whole line.
    EXPECT_EQ(l.filter(QRegularExpression("^Lan.amento Parcela Data do Vencimento      Valor$")).size(), 1)
        << l.join("\n").toStdString();

    // Bold captions and regular values, in drawing order.
    auto itens = [&] {
        QStringList out;
        // The last job is looked up on each call, so the same lambda serves both previews.
        for (const kit::PageItem& i : script->pageJobs().last().items)
            if (i.kind == kit::PageItem::Text) out << (i.font.bold ? "B:" : "R:") + i.text;
        return out;
    };
    auto seguidos = [](const QStringList& t, const QStringList& par) {
        // The two texts must be neighbours in drawing order; finding both somewhere on the page is
        // not enough. The bound i + 1 also covers an empty list.
        for (int i = 0; i + 1 < t.size(); ++i)
            if (t[i] == par[0] && t[i + 1] == par[1]) return true;
        return false;
    };
    COMPROVANTE_VENDA(80, "T", v, 1);
    QStringList t = itens();
    // The value text repeats the caption's width in blanks. "Entrada:R$ " takes 11 columns,
    // "10,00" fills the 5 left blank, and " Número de Parcelas:" takes 20 before "003". Changing a
    // caption's length means changing these counts.
    EXPECT_TRUE(seguidos(t, {"B:Entrada:R$ " + QString(5, ' ') + " Número de Parcelas:",
                             "R:" + QString(11, ' ') + "10,00" + QString(20, ' ') + "003"}))
        << t.join("\n").toStdString();
    EXPECT_TRUE(seguidos(t, {"B:Juros:" + QString(4, ' ') + " %", "R:" + QString(6, ' ') + "2,00"}));

    // The same sale read as an agreement sale.
    linha("CON", {{"CON_Codigo", "0007"}, {"CON_Nome", "CONVENIO SETE"}});
    // The row is edited directly, leaving the instalments and totals as finalised. Scope and order
    // are set before the seek because the key, "V" plus the code, is looked up in order 1. This
    // local also hides the fixture's vb() for the rest of the test.
    engine::Table& vb = T("VB");
    vb.clearScope();
    vb.setOrder(1);
    ASSERT_TRUE(vb.seek("V" + v));
    ASSERT_TRUE(vb.lock());
    vb.setValue("VB_FormaP", "X");
    vb.setValue("VB_CodCon", "0007");
    vb.commit();
    vb.unlock();
    CLOSE_ALL();
    script->clear();
    COMPROVANTE_VENDA(80, "T", v, 1);
    t = itens();
    EXPECT_TRUE(seguidos(t, {"B:Forma de Pagamento:", "R:" + QString(19, ' ') + "0007/CONVENIO SETE"}))
        << t.join("\n").toStdString();
    // Here the caption stops after "R$ ", as the number of instalments moves to a line of its own,
    // checked below.
    EXPECT_TRUE(seguidos(t, {"B:Entrada:R$ ", "R:" + QString(11, ' ') + "10,00"}));
    EXPECT_TRUE(seguidos(t, {"B:Juros:" + QString(4, ' ') + " %", "R:" + QString(6, ' ') + "2,00"}));
    EXPECT_EQ(t.filter(QRegularExpression("^B:    parcela\\(s\\) de R\\$ $")).size(), 1);
    // "003" and 18 blanks make 21 columns, the length of "    parcela(s) de R$ ", so the amount
    // starts right after the caption. Only its first digit is checked.
    EXPECT_EQ(t.filter(QRegularExpression("^R:003 {18}\\d")).size(), 1);
}
