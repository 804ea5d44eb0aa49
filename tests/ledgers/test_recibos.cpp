/*
 * Prints receipts for seeded payables and receivables and reads back the printed lines, the
 * messages shown and the dialogs opened. The fixture writes three payables (partly paid, unpaid,
 * cancelled) and one receivable. Its script object plays both user and printer: it answers dialogs
 * by name and records page jobs and raw prints. Dialog answers are registered before the call that
 * opens the dialog. Layouts of 80, 48 and 40 columns are checked by their text lines, and most
 * refusals by their exact messages in order.
 */
#include "common/routines.h"
#include "finance/recibos.h"
#include "finance/registra.h"
#include "fixture.h"
#include "kit/dialog.h"
#include "printing/relatorios.h"

namespace {

class Recibos : public Livros {
protected:
    void SetUp() override {
        Livros::SetUp();
        REGISTRA_FINANCEIRO();
        AMB().AMB_NOMEE = QStringLiteral("CORVANE COMERCIO DE UTILIDADES");
        AMB().AMB_DADOSPARCRCR = QStringLiteral("S");
        fornecedor("000001", "FORNECEDORA DE PAPEIS E EMBALAGENS DO SUL LTDA");
        cliente("000007", "ANA MARIA DE SOUZA");
        // One Parcela is reused for three rows, so whatever is not reassigned (due date, value,
        // description, payment date) carries over to the next.
        Parcela p;
        p.codigo = cod(1);
        p.venc = QDate(2024, 2, 10);
        p.valor = 2000;
        p.pago = 1234.5;
        p.dpagto = QDate(2024, 2, 12);
        p.refer = QStringLiteral("Compra de papel");
        pagar(p);
        p.codigo = cod(2);
        p.pago = 0;
        pagar(p);  // nothing paid
        p.codigo = cod(3);
        // Paid again, so that a refusal of this row comes from the cancellation and not from an
        // empty payment.
        p.pago = 10;
        p.can = "S";
        pagar(p);  // cancelled
        Parcela r;
        r.codigo = cod(5);
        r.parte = "000007";
        r.venc = QDate(2024, 3, 5);
        r.valor = 300;
        r.pago = 100;
        r.par = 2;
        r.npar = 3;
        // At 51 characters this is one longer than the 50 that the receipts print, so its last
        // letter shows where the text is cut.
        r.refer = QStringLiteral("Mensalidade de março de 2024 - curso de informática");
        receber(r);
        // The seeding must leave no table open, because tests below require an empty alias list
        // after printing.
        CLOSE_ALL();
    }

    // The lines of the only raw print, without their line ends.
    QStringList linhasImpressas() const {
        // ASSERT cannot be used in a function that returns a value, so this records the failure
        // and the next line keeps first() off an empty list.
        EXPECT_EQ(script->rawPrints().size(), 1);
        if (script->rawPrints().isEmpty()) return {};
        QStringList out;
        for (const QByteArray& l : script->rawPrints().first().bytes.split('\n'))
            out << QString::fromLatin1(l).remove(u'\r');
        return out;
    }
};

}  // namespace

TEST_F(Recibos, PayablesReceiptAt80ColumnsFourCopiesOnTwoPages) {
    // Three copies fit on the first page and the fourth starts a second one. Página numbers the
    // copies, not the sheets, so 0003 is still on page one.
    IMPRIME_RECIBOPAG("T", cod(1), 1234.5, QDate(2024, 2, 12), 4);
    ASSERT_EQ(script->pageJobs().size(), 1);
    const kit::RecordedPageJob& job = script->pageJobs().first();
    EXPECT_EQ(job.pages, 2);
    const QStringList p1 = job.pageTexts(1);
    const QStringList p2 = job.pageTexts(2);
    // The widths fill the line: 13 for the opening words, 39 for the padded name, 16 for the label
    // and 12 for the amount make 80.
    const QString linha2 = QStringLiteral("Recebemos de ") +
                           QStringLiteral("CORVANE COMERCIO DE UTILIDADES").leftJustified(39) +
                           QStringLiteral(" a quantia de R$") + QStringLiteral("    1.234,50");
    EXPECT_EQ(linha2.size(), 80);
    EXPECT_EQ(p1.count(linha2), 3);
    EXPECT_EQ(p2.count(linha2), 1);
    for (const char* pag : {"Página:0001", "Página:0002", "Página:0003"})
        EXPECT_EQ(p1.filter(pag).size(), 1) << pag;
    EXPECT_EQ(p2.filter("Página:0004").size(), 1);
    EXPECT_TRUE(
        p1.contains("em: 12/02/2024, referente à:" + QStringLiteral("Compra de papel").leftJustified(50)));
    // The supplier signs, cut to 30 characters.
    EXPECT_TRUE(p1.contains(QString(24, u' ') + "FORNECEDORA DE PAPEIS E EMBALA"));
    EXPECT_EQ(p1.count(QString(80, u'=')), 3);
    // Payables never print the account-data line.
    EXPECT_TRUE(p1.filter("Dados da Conta").isEmpty());
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_TRUE(engine::areas().aliases().isEmpty());  // opened and closed its own tables
}

TEST_F(Recibos, ReceivablesReceiptAt80With48And40) {
    // The value and date printed are the ones passed in: the stored payment is 100.00, yet the
    // receipt says 1.234,50. Here the customer paid and the company signs, the reverse of a
    // payable.
    IMPRIME_RECIBO("T", cod(5), 1234.5, QDate(2024, 3, 6), 1);
    ASSERT_EQ(script->pageJobs().size(), 1);
    const QStringList p = script->pageJobs().first().pageTexts(1);
    EXPECT_TRUE(p.contains("Recebemos de " + QStringLiteral("ANA MARIA DE SOUZA").leftJustified(39) +
                           " a quantia de R$    1.234,50"));
    EXPECT_TRUE(p.contains("Dados da Conta - Lançamento:0000000005 Vencimento:05/03/2024 Parcela:002/003"));
    EXPECT_TRUE(p.contains(QString(24, u' ') + "CORVANE COMERCIO DE UTILIDADES"));

    // 48 columns, straight to the printer (accents folded there).
    IMPRIME_RECIBO48("I", cod(5), 1234.5, QDate(2024, 3, 6), 2);
    QStringList l = linhasImpressas();
    EXPECT_EQ(l.count("Recebemos de " + QStringLiteral("ANA MARIA DE SOUZA").leftJustified(35)), 2);
    EXPECT_TRUE(l.contains(" a quantia de R$    1.234,50  em: 06/03/2024,"));
    // The description: 36 characters, then characters 37 to 50 of the field.
    EXPECT_TRUE(l.contains("referente a:Mensalidade de marco de 2024 - curso"));
    EXPECT_TRUE(l.contains(" de informatic"));
    EXPECT_TRUE(l.contains("Lancamento:0000000005"));
    EXPECT_TRUE(l.contains("Vencimento:05/03/2024"));
    EXPECT_TRUE(l.contains("Parcela...:002/003"));
    EXPECT_TRUE(l.contains(QString(16, u' ') + "CORVANE COMERCIO DE UTILIDADES"));
    EXPECT_EQ(l.count(QString(48, u'=')), 2);
    for (const QString& s : l) EXPECT_LE(s.size(), 48) << s.toStdString();

    // linhasImpressas expects exactly one raw print, so the 48-column one has to leave the record
    // first.
    script->clear();
    AMB().AMB_DADOSPARCRCR = QStringLiteral("N");
    IMPRIME_RECIBO40("I", cod(5), 1234.5, QDate(2024, 3, 6), 1);
    l = linhasImpressas();
    EXPECT_TRUE(l.contains("Recebemos de ANA MARIA DE SOUZA         "));
    // To fit 40 columns the amount field is 10 wide instead of 12: 15 for the label, 10 for the
    // amount and 15 for the date part.
    EXPECT_TRUE(l.contains("a quantia de R$  1.234,50 em:06/03/2024,"));
    EXPECT_TRUE(l.contains("referente a:Mensalidade de marco de 2024"));
    // The line before has room for 40 - 12 = 28 characters of the description, so characters 29 to
    // 50 come here.
    EXPECT_TRUE(l.contains(" - curso de informatic"));
    EXPECT_TRUE(
        l.contains(QString(7, u' ') + QStringLiteral("CORVANE COMERCIO DE UTILIDADES").leftJustified(32)));
    EXPECT_TRUE(l.filter("Parcela...").isEmpty());
    for (const QString& s : l) EXPECT_LE(s.size(), 40) << s.toStdString();
}

TEST_F(Recibos, SeveralInstalmentsReceiptNamesTheSettlingCustomer) {
    // The code is built from a customer, not from one instalment, so the receipt takes the name
    // from that customer and a fixed text as its description.
    IMPRIME_RECIBO("T", codigoReciboVarias("000007"), 50, QDate(2024, 3, 1), 1);
    ASSERT_EQ(script->pageJobs().size(), 1);
    const QStringList p = script->pageJobs().first().pageTexts(1);
    EXPECT_TRUE(p.contains("Recebemos de " + QStringLiteral("ANA MARIA DE SOUZA").leftJustified(39) +
                           " a quantia de R$       50,00"));
    EXPECT_TRUE(
        p.contains("em: 01/03/2024, referente à:" + QStringLiteral("Pagamento de Contas").leftJustified(50)));
    EXPECT_TRUE(p.filter("Dados da Conta").isEmpty());  // whatever the setting says
}

TEST_F(Recibos, RefusalBoxesAndTheWidthSetting) {
    IMPRIME_RECIBOPAG("T", "          ", 10, QDate(2024, 1, 1), 1);
    IMPRIME_RECIBO("T", cod(99), 10, QDate(2024, 1, 1), 1);
    IMPRIME_RECIBO48("T", cod(99), 10, QDate(2024, 1, 1), 1);
    // One box per call, in call order. The 80 and 48 column receipts word the unknown code
    // differently, and the comparison is exact.
    EXPECT_EQ(mensagens(),
              QStringList({"Não foi possível imprimir o Recibo, pois não foi escolhido nenhum lançamento",
                           "Lançamento não Encontrado", "Lançamento não encontrado."}));
    EXPECT_TRUE(script->pageJobs().isEmpty());
    EXPECT_TRUE(script->rawPrints().isEmpty());

    // Through the router: "60" columns prints nothing, "40" the 40-column one.
    AMB().AMB_COLRCR = QStringLiteral("60");
    RELATORIOS("I", "Recibo Contas a Receber", PedidoRelatorio(cod(5), 10.0, QDate(2024, 1, 1), "Rel", 1));
    EXPECT_TRUE(script->rawPrints().isEmpty());
    AMB().AMB_COLRCR = QStringLiteral("40");
    RELATORIOS("I", "Recibo Contas a Receber", PedidoRelatorio(cod(5), 10.0, QDate(2024, 1, 1), "Rel", 1));
    EXPECT_EQ(script->rawPrints().size(), 1);
}

TEST_F(Recibos, DialogFromTheMenuChecksCodeAndValue) {
    QMap<QString, QVariant> preenchido;
    // These steps run inside PREPARAIMPRECIBOPAG further down, not here. Each next() sets off the
    // check of what was just entered. A refused value is replaced: by 0 while there is no code,
    // and later by the 1234.50 paid.
    script->onDialog("fIMP_Recibo", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Impressão de Recibo");
        d.enter("Valor", 5.0);  // no code yet
        d.next();
        EXPECT_DOUBLE_EQ(d.num("Valor"), 0);
        d.enter("Codigo", "99");
        d.next();  // not on file
        d.enter("Codigo", "2");
        d.next();  // nothing paid
        d.enter("Codigo", "3");
        d.next();  // cancelled
        d.enter("Codigo", "1");
        d.next();
        // Copied out now because the value is overwritten next. These are the fields as a good
        // code fills them, with the typed 1 widened to the full code.
        preenchido = {{"Codigo", d.value("Codigo")}, {"Data", d.value("Data")}, {"Valor", d.value("Valor")}};
        d.enter("Valor", 2000.0);  // more than was paid
        d.next();
        EXPECT_DOUBLE_EQ(d.num("Valor"), 1234.5);
        d.enter("Valor", 1000.0);  // less is fine
        d.press("Imprimir");
    });
    // Imprimir leads on to this dialog, and the two copies asked for here are the two amount lines
    // counted at the end.
    script->onDialog("fTela_Copias", [](kit::Dialog& d) {
        d.enter("NCOPIAS", 2.0);
        d.press("Confirmar");
    });
    PREPARAIMPRECIBOPAG(OrigemRecibo::Rel);
    EXPECT_EQ(preenchido["Codigo"].toString(), cod(1));
    EXPECT_EQ(preenchido["Data"].toDate(), QDate(2024, 2, 12));
    EXPECT_DOUBLE_EQ(preenchido["Valor"].toDouble(), 1234.5);
    EXPECT_EQ(
        mensagens(),
        QStringList({"O Campo do Lançamento precisa ser preenchido antes", "Lançamento não Cadastrado",
                     "Não é possível emitir o recibo, porque esse lançamento não tem nada pago",
                     "Não é possível emitir um recibo deste lançamento, pois o Lançamento está Cancelado",
                     "O Valor deve ser menor ou igual ao valor que já foi pago nessa parcela, o valor que já "
                     "foi pago nessa parcela é:      1.234,50"}));
    ASSERT_EQ(script->pageJobs().size(), 1);
    EXPECT_EQ(script->pageJobs().first().pageTexts(1).filter("a quantia de R$    1.000,00").size(), 2);
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Recibos, DialogFromTheScreenRefusesWhatCannotBePrinted) {
    // The screen's grid copy holds the selected row.
    engine::Table& pa1 = abre("PA1");
    PREPARAIMPRECIBOPAG(OrigemRecibo::Manut);  // empty grid
    // Row 2 (unpaid) and row 3 (cancelled) are refused without a dialog. Row 1 comes last and
    // leaves the loop before the call, so it is the current row once the dialog's answers are
    // registered.
    for (int c : {2, 3, 1}) {
        ASSERT_TRUE(pa1.append());
        pa1.setValue("PAG_Codigo", cod(c));
        pa1.commit();
        pa1.unlock();
        if (c == 1) break;
        PREPARAIMPRECIBOPAG(OrigemRecibo::Manut);
    }
    bool somenteLeitura = false;
    script->onDialog("fIMP_Recibo", [&](kit::Dialog& d) {
        // Either outcome counts as read-only: the dialog rejects the entry, or the field still
        // holds the selected row's code.
        somenteLeitura = !d.enter("Codigo", "2") || d.value("Codigo").toString() == cod(1);
        d.press("Fechar");
    });
    PREPARAIMPRECIBOPAG(OrigemRecibo::Manut);
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(
        mensagens(),
        QStringList({"Para imprimir um recibo de contas a pagar é necessário selecionar o lançamento que "
                     "deseja imprimir o recibo no GRID.",
                     "Recibo não pode ser impresso, nada foi pago desta Conta a Pagar",
                     "Recibo não pode ser impresso, a Conta a Pagar foi Cancelada"}));
    // PA1 was opened by the screen's side, so the routine must leave it open, unlike the tables it
    // opens for itself.
    EXPECT_TRUE(ISOPEN("PA1"));
}

// The receipt dialog is asked for by routine name with "Rel" (the reports
// menu: an empty dialog) or "Manut" (the ledger screen: its selected row);
// any other text is the caller's fault, refused before a dialog opens, not
// taken for the menu's empty dialog.
TEST_F(Recibos, TheReceiptDialogOpensByNameOnlyFromTheMenuOrTheScreen) {
    script->onDialog("fIMP_Recibo", [](kit::Dialog& d) {
        EXPECT_TRUE(d.value("Codigo").toString().trimmed().isEmpty());
        d.press("Fechar");
    });
    CHAMA_ROTINA(Rotina::PREPARAIMPRECIBOPAG, {QStringLiteral("Rel")});
    CHAMA_ROTINA(Rotina::PREPARAIMPRECIBO, {QStringLiteral("Rel")});
    EXPECT_EQ(script->dialogNames(), QStringList({"fIMP_Recibo", "fIMP_Recibo"}));
    // PA1 is not open here, so the call ends in one message and no third dialog.
    CHAMA_ROTINA(Rotina::PREPARAIMPRECIBOPAG, {QStringLiteral("Manut")});  // no screen, no row
    EXPECT_EQ(script->dialogNames().size(), 2);
    EXPECT_EQ(mensagens().size(), 1);
    // Drops the dialogs and the message so far, so that the empty checks at the end cover just the
    // refused texts.
    script->clear();
    // The match is on the whole text and its case, so a trailing space or a longer word is refused
    // as well.
    for (const char* texto : {"", "rel", "Manut ", "Manutencao", "Quitando"}) {
        SCOPED_TRACE(texto);
        EXPECT_THROW(origemRecibo(texto), std::logic_error);
        EXPECT_THROW(CHAMA_ROTINA(Rotina::PREPARAIMPRECIBOPAG, {QString(texto)}), std::logic_error);
        EXPECT_THROW(CHAMA_ROTINA(Rotina::PREPARAIMPRECIBO, {QString(texto)}), std::logic_error);
    }
    EXPECT_TRUE(script->dialogNames().isEmpty());
    EXPECT_TRUE(script->messages().isEmpty());
}
