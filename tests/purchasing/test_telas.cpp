// The purchase-order screen driven headless: a new order with its items,
// billed and received from the dialog, the billing dialogs, the refusals by
// mode, the quick searches and the cancellation.
#include "kit/browse.h"
#include "kit/dialog.h"
#include "purchasing/compras.h"
#include "purchasing/fixture.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

namespace {
// Tests that build data call CLOSE_ALL() first and then this, so MANUT_PDC() starts from its
// tables freshly opened rather than from positions left by the setup.
void abrePDC() {
    OPEN_FILES({"PDC", "IPC", "FLU", "FOR", "PRO", "MMC", "TPD", "PAG", "CEE", "CE1", "GRF", "GRP", "PPG",
                "COB", "CET", "CEM", "BAN", "LCB"});
}
}  // namespace

// The handlers only describe what to do in each dialog; nothing runs until MANUT_PDC() near the
// end. Control then nests: "Novo" in the grid opens the data dialog, whose "Receber Pedido" opens
// the payment choice and then the cash billing, each finishing before the press that opened it
// returns.
TEST_F(Compras, TelaNovoPedidoFaturadoERecebido) {
    // With "N" the sale price stays at 9.00, so a cheaper purchase shows up in the margin checked
    // at the end.
    AMB().AMB_PDCMUDARPVENDA = "N";
    produto("1", 30, 6.0, 50, 9.0);
    produto("2", 0, 2.0, 0, 3.0);
    CLOSE_ALL();
    abrePDC();
    script->onDialog("fManut_PDC", [&](kit::Dialog& d) {
        EXPECT_EQ(d.browse("GRID").rowCount(), 0);
        // Returns only after the whole fDados_PDC handler has run, which is why the grid, empty
        // one line earlier, already holds the received order below.
        d.press("Novo");
        kit::Browse& g = d.browse("GRID");
        ASSERT_EQ(g.rowCount(), 1);  // today's order
        EXPECT_EQ(g.cell(0, 0), "000001");
        EXPECT_EQ(g.cell(0, 7), "Recebido ");
        EXPECT_EQ(g.cell(0, 8), "A Vista ");
        EXPECT_EQ(g.cell(0, 12).trimmed(), "FORNECEDOR UM");
        d.press("Fechar");
    });
    script->onDialog("fDados_PDC", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Inclusão de Pedido de Compra de Fornecedores");
        // The code is proposed before anything is saved; the grid was still empty when this dialog
        // opened.
        EXPECT_EQ(d.text("PDC_Codigo"), "000001");
        // Items need a saved header to belong to, so the button stays off until "Gravar".
        EXPECT_FALSE(d.isEnabled("Incluir Item"));
        // A new order does not ask for the delivery date here; the billing dialog shows it when
        // the order is received at the same time.
        EXPECT_FALSE(d.isVisible("PDC_DEnt"));
        d.enter("PDC_CodFor", "1");
        d.enter("PDC_Doc", "NF77");
        EXPECT_EQ(d.text("_NOMEFOR").trimmed(), "FORNECEDOR UM");
        EXPECT_TRUE(d.isEnabled("NovoFOR"));
        // Saving the header swaps what is allowed: code and new-supplier button are locked, item
        // entry is opened and the focus moves to the product code.
        d.press("Gravar");
        EXPECT_FALSE(d.isEnabled("PDC_Codigo"));
        EXPECT_FALSE(d.isEnabled("NovoFOR"));  // with the supplier it would change
        EXPECT_TRUE(d.isEnabled("Incluir Item"));
        EXPECT_EQ(d.focused(), "cCodPro");
        // An unknown product keeps the focus on the code.
        d.enter("cCodPro", "99");
        // Leaving the field is what triggers the product lookup, so each typed code needs a next()
        // before its description or cost can be read.
        d.next();
        EXPECT_EQ(script->messageTexts().last(), "Produto não Cadastrado, tente outro");
        d.enter("cCodPro", "1");
        d.next();
        EXPECT_EQ(d.text("cDesc").trimmed(), "PRODUTO 1");
        EXPECT_DOUBLE_EQ(d.num("IPC_Valor"), 6.0);  // the product's cost proposed
        d.enter("IPC_Quant", 10.0);
        // Overrides the proposed 6.00, so this line is worth 10 x 5.00 = 50.00.
        d.enter("IPC_Valor", 5.0);
        d.press("Incluir Item");
        d.enter("cCodPro", "2");
        d.next();
        // No value is typed for product 2, so its proposed cost of 2.00 stands: 5 x 2.00 = 10.00,
        // which brings the total to 60.00.
        d.enter("IPC_Quant", 5.0);
        d.press("Incluir Item");
        EXPECT_EQ(d.browse("ITENS").rowCount(), 2);
        EXPECT_DOUBLE_EQ(d.num("_TOTAL"), 60.0);
        // Rows count from zero, so this picks product 2; its removal takes 10.00 off the total and
        // leaves product 1 alone to be received.
        d.browse("ITENS").select(1);
        d.press("Excluir Item");
        EXPECT_DOUBLE_EQ(d.num("_TOTAL"), 50.0);
        // Billing and receipt both happen inside this press; the checks after it see the form
        // already cleared and offering the next code.
        d.press("Receber Pedido");
        // Reset for a new order afterwards.
        EXPECT_EQ(d.text("PDC_Codigo"), "000002");
        EXPECT_TRUE(d.isEnabled("PDC_Codigo"));
        EXPECT_EQ(d.browse("ITENS").rowCount(), 0);
        d.press("Fechar");
    });
    script->onDialog("fForma_PagamentoPDC", [](kit::Dialog& d) { d.press("A Vista"); });
    script->onDialog("fFinaliza_PDCVista", [](kit::Dialog& d) {
        // Receiving together with billing needs a delivery date, so the field is visible here;
        // when an order is only billed it is hidden.
        EXPECT_TRUE(d.isVisible("PDC_DEnt"));
        EXPECT_DOUBLE_EQ(d.num("_TOTAL"), 50.0);
        d.enter("PDC_Desc", 10.0);
        // The same typed 10 changes meaning with this choice: as a percentage it takes 5.00 off
        // 50.00, leaving 45.00 to pay.
        d.setValue("DescRP", 2);  // percentage
        EXPECT_DOUBLE_EQ(d.num("_APAGAR"), 45.0);
        EXPECT_EQ(d.text("PDC_Desc").trimmed(), "10,00 %");
        d.press("Confirmar");
    });
    MANUT_PDC();
    EXPECT_TRUE(script->messageTexts().contains("Pedido recebido e faturado com sucesso."));
    // 30 in stock plus the 10 received; product 2 was taken off the order before that.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 40);
    // The discount lowers the unit cost from 5.00 to 4.50, and the average cost becomes (30 x 6.00
    // + 10 x 4.50) / 40 = 5.625. Against the unchanged price of 9.00 that is 9 / 5.625 = 1.6, a
    // margin of 60.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Margem"), 60);
    // "E" marks a received order; one that is billed but not yet received holds "A", and a
    // cancelled one "C".
    EXPECT_EQ(pdcs("000001", "PDC_Situ"), "E");
    EXPECT_EQ(pdcs("000001", "PDC_Doc"), "NF77");
}

// Two orders are built without the screen: DOC-A billed but not received, DOC-B left open. The
// grid handler then takes DOC-A through receipt and cancellation, and after each step tries an
// action its new state must refuse.
TEST_F(Compras, TelaRecusasPorModoEBuscas) {
    produto("1", 0, 1.0, 0, 2.0);
    const QDate hoje = QDate::currentDate();
    // The code is left empty on purpose: novoCabecalho fills it in, and the item and billing calls
    // below use it.
    pdc::Cabecalho c{QString(), hoje, hoje, hoje, "DOC-A", semTelaFor("000001")};
    bool trocou = false;
    Relato rel;
    ASSERT_TRUE(pdc::novoCabecalho(c, trocou, rel).ok);
    QString seq = "000";
    ASSERT_TRUE(pdc::incluiItem(c.codigo, semTelaPro("1"), 1, 10, seq, semTela).ok);
    pdc::Faturamento f = fat("V");
    f.doc = "DOC-A";
    // The false asks for billing without receipt, which is the only state in which "Continuar"
    // leads to a receipt alone.
    ASSERT_TRUE(pdc::fatura(c.codigo, f, false, rel, semTela).ok);
    // Stays open through the whole test, so that one order remains listed once the other is
    // cancelled and the search is dropped.
    const QString outro = pedido({{"1", 1, 5.0}}, "000001", "DOC-B", hoje);
    CLOSE_ALL();
    abrePDC();
    script->onDialog("fManut_PDC", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // The document search finds only the billed order...
        d.enter("BDOC", "DOC-A");
        d.press("BuscarBDOC");
        ASSERT_EQ(g.rowCount(), 1);
        g.select(0);
        d.press("Alterar Cabec.");
        EXPECT_EQ(script->messageTexts().last(),
                  "Pedido já foi faturado, um pedido já faturado não pode ser alterado.");
        // ...a billed order continued: receipt alone, with the delivery date given.
        d.press("Continuar");
        // ...and the search stays in force after the receipt refilled the grid.
        ASSERT_EQ(g.rowCount(), 1);
        EXPECT_EQ(g.cell(0, 7), "Recebido ");
        // The receipt refilled the grid, so the row is chosen again before the next button.
        g.select(0);
        d.press("Continuar");
        EXPECT_EQ(script->messageTexts().last(), "Pedido de Compra Recebido, não pode ser continuado !");
        d.enter("BCOD", "9");
        d.press("BuscarBCOD");
        EXPECT_EQ(script->messageTexts().last(), "Pedido de Compra não Encontrado");
        // A search that finds nothing leaves the previous result in the grid instead of emptying
        // it.
        EXPECT_EQ(g.rowCount(), 1);
        // Cancelling the received order reverses the stock.
        g.select(0);
        // The reply must be queued before the press, because the confirmation question is asked
        // and answered inside it.
        script->answer(true);
        d.press("Cancelar");
        EXPECT_EQ(script->messageTexts().last(), "Pedido de Compra Cancelado com Sucesso");
        // A cancelled order still matches the document search, so it stays listed and is told
        // apart by its colour.
        ASSERT_EQ(g.rowCount(), 1);
        EXPECT_TRUE(g.isRed(0));
        g.select(0);
        // No reply is queued this time: the refusal comes as a message, not as a second question.
        d.press("Cancelar");
        EXPECT_EQ(script->messageTexts().last(),
                  "Pedido de compra já cancelado, não pode ser cancelado novamente.");
        // The boxes return to the period: both orders of today.
        d.setValue("CAN", false);
        // With CAN off the cancelled order is left out, so of the two orders only the open one
        // remains.
        EXPECT_EQ(g.rowCount(), 1);
        EXPECT_EQ(g.cell(0, 0), outro);
        d.press("Fechar");
    });
    // Reached through "Continuar" on the billed order. Only the receipt is left to do, so the
    // delivery date is shown and focused while billing and item entry are off.
    script->onDialog("fDados_PDC", [&](kit::Dialog& d) {
        EXPECT_EQ(d.text("_SITU"), "");
        EXPECT_TRUE(d.isVisible("PDC_DEnt"));
        EXPECT_EQ(d.focused(), "PDC_DEnt");
        EXPECT_FALSE(d.isEnabled("Faturar Pedido"));
        EXPECT_FALSE(d.isEnabled("Incluir Item"));
        d.enter("PDC_DEnt", QDate(2024, 7, 1));
        d.press("Receber Pedido");
        d.press("Fechar");
    });
    MANUT_PDC();
    EXPECT_TRUE(script->messageTexts().contains("Pedido recebido com sucesso."));
    // The history keeps both movements, one "E" row for the receipt and one "T" row for its
    // reversal, while the stock goes 0 + 1 - 1 and ends at 0.
    EXPECT_EQ(linhas("MMC", campo("MMC_Oper", "E")), 1);
    EXPECT_EQ(linhas("MMC", campo("MMC_Oper", "T")), 1);
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 0);
    EXPECT_EQ(linhas("FLU", campo("FLU_DC", "C")), 1);
}

// Two open orders are billed without being received, the first in instalments and the second by
// cheque, and then the first is consulted to see its stored billing read-only.
TEST_F(Compras, TelaFaturarAPrazoECheque) {
    produto("1", 0, 1.0, 0, 2.0);
    const QDate hoje = QDate::currentDate();
    const QString a = pedido({{"1", 1, 100.0}}, "000001", "NF1", hoje);
    const QString b = pedido({{"1", 1, 90.0}}, "000001", "NF2", hoje);
    CLOSE_ALL();
    abrePDC();
    // Counts the openings of fDados_PDC, and the handlers branch on it: 1 is the order billed in
    // instalments, 2 the one paid by cheque, 3 the consultation.
    int vez = 0;
    script->onDialog("fManut_PDC", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // Both orders share a date and supplier, so sorting by code is what fixes row 0 as `a` and
        // row 1 as `b`.
        d.setValue("ORDEM", 6);  // by code
        ASSERT_EQ(g.rowCount(), 2);
        g.select(0);
        d.press("Continuar");
        g.select(1);
        d.press("Continuar");
        g.select(0);
        d.press("Consultar");
        d.press("Fechar");
    });
    script->onDialog("fDados_PDC", [&](kit::Dialog& d) {
        ++vez;
        if (vez == 3) {
            EXPECT_EQ(d.title(), "Consulta de Pedido de Compra de Fornecedor");
            EXPECT_EQ(d.text("_SITU"), "Pedido de compra em aberto faturado a prazo.");
            // The button changes its caption in consultation but is still pressed under its usual
            // name; here it shows the stored payment instead of receiving anything.
            EXPECT_EQ(d.caption("Receber Pedido"), "Forma Pagamento");
            d.press("Receber Pedido");
            d.press("Fechar");
            return;
        }
        EXPECT_TRUE(d.isEnabled("Faturar Pedido"));
        d.press("Faturar Pedido");
        d.press("Fechar");
    });
    script->onDialog("fForma_PagamentoPDC",
                     [&](kit::Dialog& d) { d.press(vez == 1 ? "A Prazo" : "Cheque"); });
    script->onDialog("fFinaliza_PDCPrazo", [&](kit::Dialog& d) {
        if (vez == 3) {  // the stored billing, read-only
            EXPECT_FALSE(d.isVisible("Confirmar"));
            EXPECT_EQ(d.browse("PLANO").rowCount(), 3);
            // The 30 typed when the order was billed comes back from the stored plan.
            EXPECT_DOUBLE_EQ(d.num("NRO"), 30);
            d.press("Fechar");
            return;
        }
        EXPECT_FALSE(d.isVisible("PDC_DEnt"));  // billing alone
        // Confirming needs a plan, so the button is off until "Gerar Parcelas" has built one.
        EXPECT_FALSE(d.isEnabled("Confirmar"));
        d.enter("NPAR", 3.0);
        d.enter("NRO", 30.0);
        d.press("Gerar Parcelas");
        kit::Browse& p = d.browse("PLANO");
        ASSERT_EQ(p.rowCount(), 3);
        // 100.00 in three parts does not divide evenly: two instalments of 33.33 leave 33.34 for
        // the last, so the sum still matches the order.
        EXPECT_EQ(p.cell(2, 1).trimmed(), "33,34");
        EXPECT_EQ(p.cell(0, 3), "000001/FORNECEDOR UM");
        d.press("Confirmar");
    });
    script->onDialog("fFinaliza_PDCChequeNovo", [&](kit::Dialog& d) {
        d.enter("NCHE", 2.0);
        // The order is worth 90.00 and two cheques are announced, so a first one of 60.00 leaves
        // 30.00 to be proposed for the second.
        d.enter("VALORCH", 60.0);
        d.press("Incluir Cheque");
        EXPECT_DOUBLE_EQ(d.num("VALORCH"), 30.0);  // what is left over the one cheque still to list
        // Only one cheque of two and 60.00 of 90.00 are listed, so both tests would refuse; the
        // message shows which one comes first.
        d.press("Confirmar");
        // The sum is tested before the count.
        EXPECT_EQ(script->messageTexts().last(),
                  "O valor total dos cheques é menor que o valor total do pedido de compra de fornecedores.");
        // Takes the proposed 30.00 as it stands; with both announced cheques listed, no more can
        // be added.
        d.press("Incluir Cheque");
        EXPECT_FALSE(d.isEnabled("Incluir Cheque"));
        d.press("Confirmar");
    });
    MANUT_PDC();
    EXPECT_EQ(linhas("PAG", campo("PAG_CodPDC", a)), 3);
    // CEM_IDMOD holds a ten-digit key, wider than the six-digit order code, hence the literal
    // instead of `b`.
    EXPECT_EQ(linhas("CEM", campo("CEM_IDMOD", "0000000002")), 2);
    EXPECT_EQ(pdcs(b, "PDC_FormaP"), "H");
    // Billing alone leaves the order at "A"; it would take the receipt to make it "E".
    EXPECT_EQ(pdcs(b, "PDC_Situ"), "A");
}

// Return on the cancellation question answers "Não": the billed order, its
// payable and its cash row stay as they were.
TEST_F(Compras, CancelarComReturnNaoGravaNada) {
    produto("1", 0, 1.0, 0, 2.0);
    const QDate hoje = QDate::currentDate();
    const QString codigo = pedido({{"1", 1, 10.0}}, "000001", "DOC-A", hoje);
    Relato rel;
    pdc::Faturamento f = fat("V");
    f.doc = "DOC-A";
    // The true bills and receives in one go, so stock, movements and cash all hold something a
    // cancellation would have to reverse.
    ASSERT_TRUE(pdc::fatura(codigo, f, true, rel, semTela).ok);
    const QStringList tabelas{"PDC", "IPC", "PRO", "MMC", "FLU", "PAG"};
    QList<QStringList> antes;
    // Copies the full contents before the screen runs, in the order of `tabelas`, so the loop at
    // the end can compare by index.
    for (const QString& t : tabelas) antes << conteudo(t);
    CLOSE_ALL();
    abrePDC();
    script->onDialog("fManut_PDC", [&](kit::Dialog& d) {
        d.browse("GRID").select(0);
        // Queued ahead of the press, so the question is closed with its default button rather than
        // by an explicit answer.
        script->pressReturn();
        d.press("Cancelar");
        d.press("Fechar");
    });
    MANUT_PDC();
    ASSERT_FALSE(script->messages().isEmpty());
    // The question being the last message also proves that no success or refusal message followed
    // it.
    EXPECT_EQ(script->messages().last().text, "Deseja Cancelar esse Pedido de Compra ?");
    EXPECT_FALSE(script->messages().last().answer);
    for (int i = 0; i < tabelas.size(); ++i)
        EXPECT_EQ(conteudo(tabelas[i]), antes[i]) << tabelas[i].toStdString();
    EXPECT_EQ(pdcs(codigo, "PDC_Situ"), "E");
}

// With no order in the grid, each button that works on the chosen order
// says what it would have done; no dialog opens.
TEST_F(Compras, SemPedidoEscolhidoCadaModoDizOQueFaria) {
    abrePDC();
    script->onDialog("fManut_PDC", [](kit::Dialog& d) {
        EXPECT_EQ(d.browse("GRID").rowCount(), 0);
        // The order of these names fixes the order of the expected messages below, which are
        // compared as a complete list.
        for (const char* b : {"Cancelar", "Consultar", "Alterar Cabec.", "Continuar"}) d.press(b);
        d.press("Fechar");
    });
    MANUT_PDC();
    EXPECT_EQ(
        script->messageTexts(),
        QStringList({"Para cancelar um pedido de compra é necessário selecionar o pedido de compra que "
                     "deseja cancelar no GRID.",
                     "Para consultar um pedido de compra é necessário selecionar o pedido de compra que "
                     "deseja consultar no GRID.",
                     "Para alterar o cabeçalho de um pedido de compra é necessário selecionar o pedido de "
                     "compra que deseja alterar o cabeçalho no GRID.",
                     "Para continuar um pedido de compra é necessário selecionar o pedido de compra que "
                     "deseja continuar no GRID."}));
    EXPECT_FALSE(script->dialogNames().contains("fDados_PDC"));
}

// "Faturar Pedido" of an order continued here while another station (a
// process of its own) changes the order between the billing dialog opening
// and "Confirmar": its document number stays unless typed here too, which
// is named with both values and written only by a second "Confirmar"; an
// item added there, a cancellation, a receipt or a billing there refuse in
// words with nothing written.
TEST_F(Compras, FaturamentoComOutraEstacaoNoMeio) {
    enum La { Documento, Item, Cancela, Recebe, Fatura };
    // One interference and its outcome: `mensagens` is the exact sequence shown here, and the last
    // three fields are what the order must hold afterwards, whichever station wrote it.
    struct Caso {
        const char* nome;
        La la;
        const char* docAqui;  // typed in the billing dialog (blank: left as shown)
        QStringList mensagens;
        const char* docFim;
        const char* situFim;
        const char* formaFim;
    };
    // Also serves to recognise, after the run, the cases in which the billing here went through.
    const QString faturado = "Pedido faturado com sucesso.";
    const Caso casos[] = {
        {"documento lá, nada aqui", Documento, "", {faturado}, "DOC-B", "A", "V"},
        {"documento lá e aqui",
         Documento,
         "DOC-C",
         {"Outra estação alterou este registro enquanto ele estava aberto aqui, e nada foi gravado:\n"
          "Documento: gravado agora \"DOC-B\", digitado aqui \"DOC-C\"\n"
          "Confira os valores; para gravar os digitados aqui, grave novamente.",
          faturado},
         "DOC-C",
         "A",
         "V"},
        {"item lá, documento aqui",
         Item,
         "DOC-C",
         {"Os itens deste pedido de compra foram alterados em outra estação de trabalho enquanto esta tela "
          "estava aberta e agora o total é R$ 15,00. Nada foi gravado nesta estação: confira o valor e tente "
          "novamente."},
         "DOC-A",
         "A",
         ""},
        {"cancelado lá, nada aqui",
         Cancela,
         "",
         {"Pedido de Compra Cancelado, não pode ser continuado !"},
         "DOC-A",
         "C",
         ""},
        {"recebido lá, documento aqui",
         Recebe,
         "DOC-C",
         {"Pedido de Compra Recebido, não pode ser continuado !"},
         "DOC-A",
         "E",
         "V"},
        {"faturado lá, nada aqui",
         Fatura,
         "",
         {"Esse pedido de compra já foi faturado, recebido ou cancelado, não pode ser faturado novamente."},
         "DOC-A",
         "A",
         "P"},
    };
    produto("1", 0, 1.0, 0, 2.0);
    const QDate hoje = QDate::currentDate();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString o = pedido({{"1", 1, 10.0}}, "000001", "DOC-A", hoje);
        // Orders and cash rows pile up from case to case, so only the difference from this count
        // means anything.
        const int caixaAntes = linhas("FLU");
        CLOSE_ALL();
        abrePDC();
        script->clear();
        QList<QStringList> antes, depois;
        bool outra = false, fechou = false;
        // Registered for a single opening, since the handler refers to variables of this round of
        // the loop and the next round brings its own.
        script->onDialogOnce("fManut_PDC", [&](kit::Dialog& m) {
            kit::Browse& g = m.browse("GRID");
            // Orders of the earlier cases may be listed too, so the row is found by code and not
            // by position.
            for (int i = 0; i < g.rowCount(); ++i)
                if (g.cell(i, 0).trimmed() == o) g.select(i);
            m.press("Continuar");
            m.press("Fechar");
        });
        script->onDialogOnce("fDados_PDC", [&](kit::Dialog& d) {
            d.press("Faturar Pedido");
            d.press("Fechar");
        });
        script->onDialogOnce("fForma_PagamentoPDC", [](kit::Dialog& d) { d.press("A Vista"); });
        script->onDialogOnce("fFinaliza_PDCVista", [&](kit::Dialog& d) {
            EXPECT_EQ(d.text("PDC_Doc").trimmed(), "DOC-A");
            if (*c.docAqui) d.enter("PDC_Doc", c.docAqui);
            // The dialog has already read the order when the other station writes, which is the
            // overlap under test. The result is true only if that one process ended with 0,
            // meaning its change was really made.
            outra = emEstacoes(1, [&](int) {
                        Relato rel;
                        // The other station bills with "P" where this one would use "V", so the
                        // final payment form tells which of them billed the order.
                        pdc::Faturamento f = fat(c.la == Fatura ? "P" : "V");
                        f.doc = "DOC-A";
                        // A single instalment of 10, equal to the order's total of 1 x 10.00.
                        f.plano = {{.codigo = "0000000001", .valor = 10, .venc = hoje}};
                        QString seq = "001";
                        switch (c.la) {
                            case Documento:
                                return pdc::alteraCabecalho(
                                           {o, hoje, hoje, hoje, "DOC-B", semTelaFor("000001")}, rel, semTela)
                                               .ok
                                           ? 0
                                           : 1;
                            case Item:
                                // Adds 1 x 5.00 to an order of 10.00, giving the 15,00 quoted in
                                // the expected refusal.
                                return pdc::incluiItem(o, semTelaPro("1"), 1, 5.0, seq, semTela).ok ? 0 : 1;
                            case Cancela:
                                return pdc::cancela(o, rel, semTela).ok ? 0 : 1;
                            case Recebe:
                            case Fatura:
                                // Both cases bill the order; the third argument adds the receipt
                                // only for Recebe.
                                return pdc::fatura(o, f, c.la == Recebe, rel, semTela).ok ? 0 : 1;
                        }
                        return 1;
                    }) == std::vector<int>{0};
            // Taken after the other station's change and just before "Confirmar", so any
            // difference comes from this station alone.
            antes = {conteudo("PDC"), conteudo("FLU")};
            d.press("Confirmar");
            depois = {conteudo("PDC"), conteudo("FLU")};
            // A dialog left open by the first press is waiting for a deliberate repeat, as when
            // DOC-B was saved there and DOC-C typed here.
            if (d.isOpen()) d.press("Confirmar");
            fechou = !d.isOpen();
        });
        MANUT_PDC();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        ASSERT_TRUE(outra);
        EXPECT_EQ(script->messageTexts(), c.mensagens);
        // Skipped only where the first "Confirmar" succeeds; a refusal or a conflict warning must
        // leave both tables untouched.
        if (c.mensagens.size() > 1 || c.mensagens[0] != faturado) EXPECT_EQ(depois, antes);
        if (c.mensagens.size() > 1) EXPECT_EQ(script->messages()[0].title, "Aviso");
        EXPECT_TRUE(fechou);
        EXPECT_EQ(pdcs(o, "PDC_Doc"), c.docFim);
        EXPECT_EQ(pdcs(o, "PDC_Situ"), c.situFim);
        EXPECT_EQ(pdcs(o, "PDC_FormaP"), c.formaFim);
        const bool pagouAqui = c.mensagens.last() == faturado;
        // One cash row is due if the order was paid here, or there in the Recebe case, which bills
        // with "V". The "P" billing in the Fatura case adds none.
        EXPECT_EQ(linhas("FLU"), caixaAntes + (pagouAqui || c.la == Recebe ? 1 : 0));
    }
}
