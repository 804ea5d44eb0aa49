// The payables and receivables screens driven headless, end to end.
#include <stdexcept>

#include "common/routines.h"
#include "finance/pagar_receber_telas.h"
#include "finance/registra.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "ledger/pagar_receber.h"
#include "registers/cadastros.h"

namespace {

// Seeds one supplier, one customer and one bank account over the base ledger. The supplier and the
// customer both carry code 000001, in separate tables, so a test can type "1" as the party in
// either ledger and run the same script against both.
class Telas : public LivrosGravacao {
protected:
    void SetUp() override {
        LivrosGravacao::SetUp();
        REGISTRA_FINANCEIRO();
        fornecedor("000001", "PAPELARIA CENTRAL");
        cliente("000001", "MARIA DAS DORES");
        // The account starts at 1000 so that a debit shows as a difference: the bank payment of
        // 60.00 further down is checked as a balance of 940.
        conta(1, "CONTA MOVIMENTO", 1000);
        // The rows above leave tables open. Closing them here lets a test open a screen from
        // nowhere and then check that the screen closed what it opened.
        CLOSE_ALL();
    }
    // Reads a stored instalment back by its code, through the ledger's own table and order 1, so
    // the checks look at what was written and not at what a dialog showed. The table stays open
    // afterwards, so tests that loop over both ledgers call CLOSE_ALL before the next round.
    fin::Parcela parcelaDe(const fin::Lado& s, const QString& codigo) {
        engine::Table& t = abre(s.prefixo);
        // A scope left on the table could hide the row being looked for, so it is dropped before
        // the seek.
        t.clearScope();
        t.setOrder(1);
        // ASSERT_TRUE cannot be used in a function that returns a value. A missing code is
        // therefore recorded as a failure and the read below still goes on, so later mismatches in
        // the same test may only be a consequence of this one.
        EXPECT_TRUE(t.seek(codigo)) << codigo.toStdString();
        return fin::leParcela(s, t);
    }
};

}  // namespace

// The handlers are queued first and nothing runs until MANUT_PAG is called. The four fDados_PAG
// handlers are used up in the order they are queued: edit to 40.00, edit back to 33.33, settle,
// cancel. Moving one of them makes a dialog meet the wrong script, which the title checks bring
// out.
TEST_F(Telas, SeveralInstalmentEntryWithAnEditedPlanThenPartialPaymentAndCancellation) {
    QStringList grade;
    script->onDialogOnce("fManut_PAG", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Manutenção de Contas a Pagar");
        d.press("Novo(Várias Parcelas)");
        // The new instalments fall due later: widen the period and filter.
        d.enter("DATAI", QDate(2024, 1, 1));
        d.enter("DATAF", QDate(2024, 12, 31));
        d.press("Filtrar");
        kit::Browse& g = d.browse("GRID");
        for (int r = 0; r < g.rowCount(); ++r)
            grade << g.cell(r, 0) + " " + g.cell(r, 2) + " " + g.cell(r, 3).trimmed();
        // Taken before any payment, so the three instalments together still make up the full
        // 100.00.
        EXPECT_EQ(d.text("TOTAPAGAR").trimmed(), "100,00");
        // Pay 40.00 of the first in cash, then cancel it.
        g.select(0);
        d.press("Quitar");
        // The first instalment is still in the grid after the part payment, with 13.33 of its
        // 33.33 open, so the same row can now be cancelled.
        g.select(0);
        d.press("Cancelar");
        d.press("Fechar");
    });
    script->onDialogOnce("fLanc_PAG", [&](kit::Dialog& d) {
        d.enter("Emis", QDate(2024, 1, 10));
        d.enter("Parte", "1");
        // Leaving the field is what completes the typed "1" to the stored code and brings up the
        // supplier's name.
        d.next();
        EXPECT_EQ(d.text("NomeParte").trimmed(), "PAPELARIA CENTRAL");
        d.enter("Total", 100.0);
        d.enter("NParcelas", 3.0);
        d.next();
        d.press("Gerar Parcelas");
        kit::Browse& g = d.browse("GRID");
        ASSERT_EQ(g.rowCount(), 3);
        // The last instalment takes the rounding remainder: 100.00 / 3 gives 33.33, two of those
        // make 66.66, and 33.34 is left for the third.
        EXPECT_EQ(g.cell(2, 1).trimmed(), "33,34");
        // Due dates run in steps of 28 days from the issue date: 10/01 gives 07/02, then 06/03
        // (2024 has a 29 February), then 03/04.
        EXPECT_EQ(g.cell(0, 2), "07/02/2024");
        EXPECT_EQ(g.cell(1, 5), "002/003");
        EXPECT_FALSE(d.isEnabled("Gerar"));
        g.select(1);
        d.press("AlterarParc");  // 40.00 instead of 33.33
        // With the second row at 40.00 the plan adds up to 33.33 + 40.00 + 33.34 = 106.67 against
        // a total of 100.00. The entry stays open after the refusal so that the row can be put
        // right.
        d.press("Gravar");       // refused: the plan no longer adds up
        g.select(1);
        d.press("AlterarParc");  // back to 33.33
        d.press("Gravar");
    });
    script->onDialogOnce("fDados_PAG", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Alteração dos Dados da Parcela");
        d.enter("Valor", 40.0);
        d.next();
        d.press("Acao");
    });
    script->onDialogOnce("fDados_PAG", [](kit::Dialog& d) {
        d.enter("Valor", 33.33);
        d.next();
        d.press("Acao");
    });
    script->onDialogOnce("fDados_PAG", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Quita Contas a Pagar");
        // The payment date is proposed as today and the amount as the whole open balance.
        EXPECT_EQ(d.date("DPAGTO"), QDate::currentDate());
        EXPECT_DOUBLE_EQ(d.num("VAPagar"), 33.33);
        d.enter("VAPagar", 50.0);  // above the balance
        d.next();
        // The typed 50.00 is above the 33.33 still owed. Leaving the field and pressing the button
        // give a single message between them, nothing is settled, and the field goes back to the
        // balance.
        d.press("Acao");
        EXPECT_DOUBLE_EQ(d.num("VAPagar"), 33.33);
        d.enter("VAPagar", 20.0);
        d.next();
        d.press("Acao");
    });
    script->onDialogOnce("fDados_PAG", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Cancelamento de Contas a Pagar");
        d.press("Acao");
    });
    // The answer must be queued before the screen runs, as the question comes up in the middle of
    // MANUT_PAG.
    script->answer(true);  // "Deseja cancelar o lançamento ?"
    MANUT_PAG();
    EXPECT_TRUE(engine::areas().aliases().isEmpty());  // the screen closes its tables
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    // The whole list is compared, so an additional message or a different order fails the test as
    // well as a missing one.
    EXPECT_EQ(mensagens(),
              QStringList(
                  {"O soma dos valores das prestações são diferentes do valor total da conta.",
                   "O valor que está sendo pago para o fornecedor deve ser menor ou igual ao valor que ainda "
                   "resta para pagar.",
                   "Deseja cancelar o lançamento ?"}));
    // The grid was copied before the payment, so the first row still shows its full 33,33.
    EXPECT_EQ(grade, QStringList({"0000000001 07/02/2024 33,33", "0000000002 06/03/2024 33,33",
                                  "0000000003 03/04/2024 33,34"}));
    // Cancelling marks the instalment but leaves its paid amount of 20.00 in place. The money is
    // given back in the cash book instead, by an opposite row.
    const fin::Parcela p = parcelaDe(fin::PAGAR(), cod(1));
    EXPECT_TRUE(p.cancelada);
    EXPECT_DOUBLE_EQ(p.pago, 20);
    EXPECT_EQ(p.codInt, 1);
    EXPECT_EQ(p.npar, 3);
    // In the payables ledger the payment is the "D" row, and the cancellation adds a "C" row of
    // the same 20.00 after it. The size is asserted first because the rows are then read by index.
    const QList<Caixa> c = caixa();
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].dc, "D");
    EXPECT_EQ(c[1].dc, "C");
    EXPECT_DOUBLE_EQ(c[1].valor, 20);
}

// Four receivables stand around the limits of the agenda: 40 days late and due today are listed,
// due tomorrow and already settled are not. The oldest one shows that the agenda reaches at least
// 40 days back.
TEST_F(Telas, AgendaListsOnlyOpenInstalmentsDueUpToTodayWithoutActions) {
    const QDate hoje = QDate::currentDate();
    Parcela p;
    p.parte = "000001";
    p.valor = 10;
    p.codigo = cod(1);
    p.venc = hoje.addDays(-40);
    receber(p);
    p.codigo = cod(2);
    p.venc = hoje;
    receber(p);
    p.codigo = cod(3);
    p.venc = hoje.addDays(1);  // not yet
    receber(p);
    p.codigo = cod(4);
    // The same Parcela is reused from row to row, so the settled one has to come last: its paid
    // amount would carry over into a row stored after it.
    p.venc = hoje.addDays(-3);
    p.pago = 10;  // settled
    receber(p);
    CLOSE_ALL();
    QStringList codigos;
    bool semAcoes = false;
    script->onDialog("fManut_REC", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        for (int r = 0; r < g.rowCount(); ++r) codigos << g.cell(r, 0);
        // Requiring "Fechar" to be visible keeps this from passing on a dialog that shows no
        // buttons for some other reason.
        semAcoes = !d.isVisible("Quitar") && !d.isVisible("Novo(Uma Parcela)") && d.isVisible("Fechar");
        EXPECT_TRUE(d.checked("ABE"));
        EXPECT_FALSE(d.checked("QUI"));
        // The customer filter is empty, yet the grid names the customer of the row, so the name in
        // column 9 comes from the row itself and not from the filter.
        EXPECT_EQ(d.text("NOMEPARTE").trimmed(), "");
        EXPECT_EQ(g.cell(0, 9).trimmed(), "MARIA DAS DORES");
        d.press("Fechar");
    });
    MANUT_REC("Ini");
    EXPECT_EQ(codigos, QStringList({cod(1), cod(2)}));
    EXPECT_TRUE(semAcoes);
}

// Three instalments of 100.00 are settled in one go with a discount of 30.00 and 150.00 received.
// The amounts are used up from the oldest due date on, and a commission is released only where its
// instalment is covered whole.
TEST_F(Telas, ReceivingSeveralWithDiscountCommissionAndReceipt) {
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}});
    for (int m = 1; m <= 3; ++m) {
        linha("REC", {{"REC_Codigo", cod(m)},
                      {"REC_CodCli", "000001"},
                      {"REC_Venc", QDate(2024, m, 10)},
                      {"REC_Valor", 100.0},
                      {"REC_Can", "N"},
                      {"REC_Mod", "C"},
                      {"REC_CodVen", "0001"},
                      {"REC_ComiP", 5.0},
                      {"REC_ComiR", 5.0}});
        // Each instalment has a pending ("P") commission tied to it through CCV_Doc, worth 5% of
        // 100.00. The situation of this row is what shows whether the settlement covered the
        // instalment.
        linha("CCV", {{"CCV_CodInt", double(m)},
                      {"CCV_CodVen", "0001"},
                      {"CCV_OP", "C"},
                      {"CCV_Situ", "P"},
                      {"CCV_Doc", cod(m)},
                      {"CCV_Valor", 5.0},
                      {"CCV_ValorT", 100.0}});
    }
    CLOSE_ALL();
    // With "N" the receipt is asked about instead of being printed at once, which is why a second
    // answer is queued below.
    AMB().AMB_IMPAUTORCR = "N";
    QString total;
    script->onDialog("fQuitaTRec", [&](kit::Dialog& d) {
        // Paying is closed off until a customer has been chosen and the instalments filtered.
        EXPECT_FALSE(d.isEnabled("Pagar"));
        d.enter("Parte", "1");
        d.next();
        d.press("Filtrar");
        EXPECT_EQ(d.browse("GRID").rowCount(), 3);
        // Read before the discount is typed, so it is the plain sum of the three instalments.
        total = d.text("Total").trimmed();
        d.enter("Desconto", 30.0);
        d.next();
        d.enter("Valor", 300.0);  // above total - discount: cut to 270
        d.next();
        EXPECT_DOUBLE_EQ(d.num("Valor"), 270);
        d.enter("Valor", 150.0);
        d.enter("Data", QDate(2024, 3, 1));
        d.press("Pagar");
    });
    // Answers are taken in the order queued, so the confirmation has to come before the receipt
    // question.
    script->answer(true);   // "Confirma o Recebimento das Contas"
    script->answer(false);  // "Deseja Imprimir o Recibo ?"
    QUITATREC();
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    EXPECT_EQ(total, "300,00");
    EXPECT_EQ(mensagens(),
              QStringList({"O valor que será pago deve ser menor ou igual ao valor total com desconto.",
                           "Confirma o Recebimento das Contas", "Deseja Imprimir o Recibo ?"}));
    // The first instalment takes the whole discount and 70.00 of the money: 30 + 70 = 100. The
    // remaining 150 - 70 = 80.00 goes to the second, which keeps 20.00 open, and nothing reaches
    // the third.
    EXPECT_DOUBLE_EQ(parcelaDe(fin::RECEBER(), cod(1)).desc, 30);
    EXPECT_DOUBLE_EQ(parcelaDe(fin::RECEBER(), cod(1)).pago, 70);
    EXPECT_DOUBLE_EQ(parcelaDe(fin::RECEBER(), cod(2)).pago, 80);
    EXPECT_EQ(situComissao(cod(1)), "A");  // covered whole by discount and amount
    EXPECT_EQ(situComissao(cod(2)), "P");  // only partly covered
    EXPECT_EQ(situComissao(cod(3)), "P");
    // One cash-book row for each instalment that received money, 70.00 and 80.00. The third got
    // none and leaves no row.
    EXPECT_EQ(caixa().size(), 2);
}

// The receipt of a several-instalment settlement names the customer that
// was filtered, each time, with the payment date that was typed.
TEST_F(Telas, SettlingSeveralPrintsTheReceiptOfTheFilteredCustomer) {
    cliente("000002", "JOSE DA SILVA");
    // One instalment for each customer, so filtering by either of them finds exactly one row to
    // settle.
    for (int m = 1; m <= 2; ++m)
        linha("REC", {{"REC_Codigo", cod(m)},
                      {"REC_CodCli", m == 1 ? "000001" : "000002"},
                      {"REC_Venc", QDate(2024, m, 10)},
                      {"REC_Valor", 100.0},
                      {"REC_Can", "N"}});
    CLOSE_ALL();
    // With these settings neither the receipt question nor the copies dialog comes up, so one
    // answer is enough for a run.
    AMB().AMB_IMPAUTORCR = "S";  // printed at once, without the copies dialog
    AMB().AMB_COPAUTORCR = "S";
    AMB().AMB_NROCOPIASRCR = 1;
    AMB().AMB_COLRCR = "80";
    const struct {
        const char* cliente;
        const char* nome;
    } casos[] = {{"2", "JOSE DA SILVA"}, {"1", "MARIA DAS DORES"}};
    // Customer 000002 goes first: a receipt that took the first customer on file would fail there,
    // and one that kept the previous run's name would fail on the second round.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clearing the script also drops the earlier run's print job. Without it the check for
        // exactly one job would fail on the second customer.
        script->clear();
        script->onDialogOnce("fQuitaTRec", [&](kit::Dialog& d) {
            d.enter("Parte", c.cliente);
            d.next();
            d.press("Filtrar");
            d.enter("Valor", 40.0);
            d.enter("Data", QDate(2024, 3, 1));
            d.press("Pagar");
        });
        script->answer(true);  // "Confirma o Recebimento das Contas"
        QUITATREC();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        // An assertion and not an expectation, because first() on an empty list is undefined.
        ASSERT_EQ(script->pageJobs().size(), 1);
        const QStringList p = script->pageJobs().first().pageTexts(1);
        // The name is matched together with its padding to 39 characters, so a longer name that
        // merely begins the same way would not pass.
        EXPECT_FALSE(p.filter("Recebemos de " + QString::fromUtf8(c.nome).leftJustified(39)).isEmpty())
            << p.join("\n").toStdString();
        EXPECT_FALSE(p.filter("Pagamento de Contas").isEmpty());
        // The typed 1 March 2024 cannot be mistaken for the current date, so this shows that the
        // receipt prints the payment date given in the dialog.
        EXPECT_FALSE(p.filter("01/03/2024").isEmpty());
    }
}

// Drives the one-instalment dialog on its own, without the receivables screen around it. Typing a
// paid amount makes the entry a receipt as well: the instalment, its history and the cash book are
// written from the same button.
TEST_F(Telas, NewSingleReceivableReceivedAtEntryAsksForTheReceipt) {
    script->onDialog("fDados_REC", [&](kit::Dialog& d) {
        // The means of payment has no use while nothing is paid. It appears once a paid amount and
        // its date have been entered and the field is left.
        EXPECT_FALSE(d.isVisible("Meio"));
        d.enter("Venc", QDate(2024, 2, 10));
        d.enter("Parte", "1");
        d.next();
        d.enter("Valor", 80.0);
        d.enter("VPago", 80.0);
        d.enter("DPAGTO", QDate(2024, 2, 1));
        d.next();
        EXPECT_TRUE(d.isVisible("Meio"));
        // Saving keeps the dialog open for another entry, with the next free code proposed and the
        // value back at zero.
        d.press("Acao");
        // Reset for the next entry.
        EXPECT_EQ(d.text("Codigo").trimmed(), cod(2));
        EXPECT_DOUBLE_EQ(d.num("Valor"), 0);
        d.press("Fechar");
    });
    script->answer(false);  // no receipt
    // dadosParcela is called directly here, so the test opens the tables that the screen would
    // otherwise have open.
    OPEN_FILES({"REC", "RE1", "CLI", "RRE", "FLU", "CCV", "VEN"});
    fin::dadosParcela(fin::RECEBER(), "NovoUma", nullptr);
    EXPECT_EQ(mensagens(), QStringList({"Lançamento de contas a receber gravado com sucesso.",
                                        "Deseja Imprimir o Recibo ?"}));
    const fin::Parcela p = parcelaDe(fin::RECEBER(), cod(1));
    // The means of payment was left as proposed, which counts as cash: the 80.00 lands in pagoD
    // and in the history under "DIN", and makes one cash-book row.
    EXPECT_DOUBLE_EQ(p.pagoD, 80);
    EXPECT_EQ(historico("RRE", cod(1)), (QList<QPair<QString, double>>{{"DIN", 80}}));
    EXPECT_EQ(caixa().size(), 1);
}

// The start-up agenda is asked for by routine name with the text "Ini";
// any other text is the caller's fault, refused before a screen opens, not
// taken for the screen with its buttons.
TEST_F(Telas, TheLedgerScreensOpenByNameOnlyAsTheScreenOrTheAgenda) {
    // An empty text stands for the ordinary screen with its buttons, so a caller with nothing to
    // say gets that one.
    EXPECT_FALSE(AberturaLivro::doTexto(QString()).agenda);
    EXPECT_TRUE(AberturaLivro::doTexto("Ini").agenda);
    // The match is exact: another case, a trailing space, a longer word that begins with "Ini" and
    // an unrelated word are each refused.
    for (const char* texto : {"ini", "Ini ", "Inicio", "Consultar"}) {
        SCOPED_TRACE(texto);
        EXPECT_THROW(AberturaLivro::doTexto(texto), std::logic_error);
        // The same refusal has to come through the call by routine name, where the text arrives as
        // a loose argument and the compiler cannot check it.
        EXPECT_THROW(CHAMA_ROTINA(Rotina::MANUT_PAG, {QString(texto)}), std::logic_error);
        EXPECT_THROW(CHAMA_ROTINA(Rotina::MANUT_REC, {QString(texto)}), std::logic_error);
    }
    // Shows that the throw came before a screen was opened, and not from within one.
    EXPECT_TRUE(script->dialogNames().isEmpty());
}

// A button that works on the selected instalment, pressed with none, says
// what it would have done.
TEST_F(Telas, EachModeOnARowNamesItselfWhenNoneIsSelected) {
    // The two ledgers differ only in these four values. The screens are held as plain function
    // pointers so that one loop can run both.
    struct {
        const fin::Lado& s;
        void (*tela)(AberturaLivro);
        const char* dlg;
        const char* contas;
    } lados[] = {{fin::PAGAR(), MANUT_PAG, "fManut_PAG", "contas a pagar"},
                 {fin::RECEBER(), MANUT_REC, "fManut_REC", "contas a receber"}};
    for (const auto& l : lados) {
        SCOPED_TRACE(l.dlg);
        script->clear();
        // No instalment has been stored, so the grid is empty and the four buttons are pressed
        // with no row selected.
        script->onDialogOnce(l.dlg, [](kit::Dialog& d) {
            for (const char* b : {"Alterar", "Consultar", "Quitar", "Cancelar"}) d.press(b);
            d.press("Fechar");
        });
        // Default arguments cannot be used through a function pointer, so the ordinary opening is
        // passed explicitly as an empty value.
        l.tela({});
        QStringList esperadas;
        // The verb stands twice in the text and arg() fills in both places. For "quitar" in
        // payables this gives "Para quitar um lançamento de contas a pagar é necessário selecionar
        // o lançamento que deseja quitar no GRID."
        for (const char* verbo : {"alterar", "consultar", "quitar", "cancelar"})
            esperadas << QStringLiteral(
                             "Para %1 um lançamento de %2 é necessário selecionar o lançamento que "
                             "deseja %1 no GRID.")
                             .arg(verbo, l.contas);
        EXPECT_EQ(mensagens(), esperadas);
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    }
}

// The due date comes first and the payment date second. With a due date of 10 March, paying on the
// 7th is 3 days early and paying on the 15th is 5 days late.
TEST_F(Telas, DaysEarlyOrLate) {
    const QDate v(2024, 3, 10);
    EXPECT_EQ(CALCULADIASVENCPAG(v, v, "Quitar"), "Nenhum dia de atraso");
    EXPECT_EQ(CALCULADIASVENCPAG(v, QDate(2024, 3, 7), "Quitar"),
              "A Parcela está sendo paga 3 dia(s) antes do vencimento.");
    EXPECT_EQ(CALCULADIASVENCPAG(v, QDate(2024, 3, 15), "Quitar"),
              "A Parcela está sendo paga com 5 dia(s) de atraso.");
    // The text belongs to settling only: the same 5 days late give an empty string in another
    // mode.
    EXPECT_EQ(CALCULADIASVENCPAG(v, QDate(2024, 3, 15), "Alterar"), "");
}

// Three payables of 100.00 each get a payment of 60.00 by another route: a cheque that is
// confirmed, a cheque dialog that is closed, and a debit from a bank account. What each route
// writes, and what it leaves alone, is checked at the end.
TEST_F(Telas, PayingOneByChequeOrBankThroughTheirDialogs) {
    for (int n = 1; n <= 3; ++n) {
        Parcela p;
        p.codigo = cod(n);
        p.venc = QDate::currentDate();
        p.valor = 100;
        pagar(p);
    }
    CLOSE_ALL();
    // Queues the two dialogs common to the three payments and then runs the screen to its end. The
    // cheque or account dialog opens from within that run, so its handler must be queued before
    // this is called.
    auto quita = [this](const char* meio, int linha) {
        script->onDialogOnce("fManut_PAG", [linha](kit::Dialog& d) {
            d.browse("GRID").select(linha);
            d.press("Quitar");
            d.press("Fechar");
        });
        script->onDialogOnce("fDados_PAG", [meio](kit::Dialog& d) {
            // The text goes through fromUtf8 because one of the choices, "Débito em Conta", has an
            // accented letter.
            d.setValue("Meio", QString::fromUtf8(meio));
            d.enter("VAPagar", 60.0);
            d.next();
            d.press("Acao");
        });
        MANUT_PAG();
    };
    // Cheque: the issued cheque carries the payable's code.
    script->onDialogOnce("fDados_CEM", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Pagamento de Contas a Pagar com Cheque");
        EXPECT_DOUBLE_EQ(d.num("Valor"), 60);
        EXPECT_EQ(d.text("Conta").trimmed(), "CONTA MOVIMENTO");
        d.enter("Numero", "000123");
        d.press("Confirmar");
    });
    quita("Cheque", 0);
    // Closing the cheque dialog writes nothing.
    script->onDialogOnce("fDados_CEM", [](kit::Dialog& d) { d.press("Fechar"); });
    // The first payable still has 40.00 open and keeps its place in the grid, so row 1 is still
    // the payable with code 2.
    quita("Cheque", 1);
    // Bank debit through the account chooser.
    script->onDialogOnce("fTela_COB", [](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Selecione a Conta para Débito");
        d.press("Confirmar");
    });
    quita("Débito em Conta", 2);
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    // Only the abandoned cheque says anything. The other two payments go through without a
    // message.
    EXPECT_EQ(mensagens(), QStringList({"Cheque não gravado, tente novamente"}));
    // A cheque payment is counted in pagoH. The payable whose cheque was given up has nothing
    // paid, so the payment is not written ahead of the cheque.
    EXPECT_DOUBLE_EQ(parcelaDe(fin::PAGAR(), cod(1)).pagoH, 60);
    EXPECT_DOUBLE_EQ(parcelaDe(fin::PAGAR(), cod(2)).pago, 0);
    EXPECT_DOUBLE_EQ(parcelaDe(fin::PAGAR(), cod(3)).pago, 60);
    // The issued cheque is found through order 9 by the ledger's prefix followed by the payable's
    // code, which is the link back from the cheque to what it pays.
    EXPECT_EQ(campo("CEM", 9, "PAG" + cod(1), "CEM_NUM").toString().trimmed(), "000123");
    // 1000 - 60 = 940: the bank debit lowers the account at once, while issuing the cheque for
    // another 60.00 does not.
    EXPECT_DOUBLE_EQ(saldoConta(1), 940);
    EXPECT_EQ(historico("PPA", cod(3)), (QList<QPair<QString, double>>{{"COB", 60}}));
    // Neither route handles cash, so the cash book stays empty.
    EXPECT_TRUE(caixa().isEmpty());
}

// An entry of 300.00 in 3 instalments with 100.00 down. The down payment is itself the first of
// the three, and the remaining 200.00 is split into two of 100.00.
TEST_F(Telas, ReceivablesEntryWithDownPaymentAndCommission) {
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}, {"VEN_ComiCR", 5.0}});
    CLOSE_ALL();
    // lancaParcelas is called without the screen that normally surrounds it, so its tables are
    // opened here, the plan's own table PRE among them.
    OPEN_FILES({"REC", "RE1", "PRE", "FLU", "CLI", "CCV", "VEN", "GRE", "SGR"});
    script->onDialog("fLanc_REC", [](kit::Dialog& d) {
        d.enter("Emis", QDate(2024, 1, 10));
        d.enter("Parte", "1");
        d.enter("CodVen", "1");
        d.next();
        EXPECT_DOUBLE_EQ(d.num("ComiP"), 5);  // proposed from the salesperson
        d.enter("Total", 300.0);
        d.enter("NParcelas", 3.0);
        d.enter("Entrada", 100.0);
        d.next();
        d.press("Gerar Parcelas");
        EXPECT_EQ(d.browse("GRID").rowCount(), 3);
        d.press("Gravar");
    });
    fin::lancaParcelas(fin::RECEBER(), nullptr);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join("\n").toStdString();
    EXPECT_EQ(situComissao(cod(1)), "A");  // the down payment is received at entry
    EXPECT_EQ(situComissao(cod(2)), "P");
    // The commission row is found through order 7 by the instalment's code followed by "C". Its
    // value is 5% of this instalment's 100.00, not of the whole 300.00.
    EXPECT_DOUBLE_EQ(campo("CCV", 7, cod(2) + "C", "CCV_Valor").toDouble(), 5);
    const fin::Parcela entrada = parcelaDe(fin::RECEBER(), cod(1));
    EXPECT_DOUBLE_EQ(entrada.pago, 100);
    // The down payment counts as received on the issue date, not on the day the entry is typed.
    EXPECT_EQ(entrada.dpagto, QDate(2024, 1, 10));
    EXPECT_DOUBLE_EQ(parcelaDe(fin::RECEBER(), cod(3)).valor, 100);
    // Only the down payment is money received, so the two later instalments leave no trace in the
    // cash book yet.
    ASSERT_EQ(caixa().size(), 1);
    EXPECT_EQ(caixa()[0].refer, "Recebimento de Contas a Receber.:Lanc.:" + cod(1));
    EXPECT_EQ(abre("PRE").recCount(), 0);  // the plan is emptied
}

// One visit to the screen meets three kinds of receivable: an open one that came from a sale (code
// 1), a settled one (code 2) and a cancelled one (code 3). The refused buttons open no dialog, so
// the two fDados_REC handlers are left for "Consultar" and then "Quitar".
TEST_F(Telas, ModesOfTheInstalmentDialogOnReceivables) {
    const QDate hoje = QDate::currentDate();
    linha("REC", {{"REC_Codigo", cod(1)},
                  {"REC_CodCli", "000001"},
                  {"REC_Venc", hoje.addDays(-2)},
                  {"REC_Valor", 50.0},
                  {"REC_Can", "N"},
                  {"REC_Mod", "B"},
                  {"REC_CVBOS", "0000000077"},
                  {"REC_DOC", "0000000077"}});
    linha("REC", {{"REC_Codigo", cod(2)},
                  {"REC_CodCli", "000001"},
                  {"REC_Venc", hoje},
                  {"REC_Valor", 50.0},
                  {"REC_VPago", 50.0},
                  {"REC_Can", "N"},
                  {"REC_Mod", "C"}});
    linha("REC", {{"REC_Codigo", cod(3)},
                  {"REC_CodCli", "000001"},
                  {"REC_Venc", hoje},
                  {"REC_Valor", 50.0},
                  {"REC_Can", "S"},
                  {"REC_Mod", "C"}});
    CLOSE_ALL();
    // This pair prints the receipt without asking whether it is wanted but still asks for the
    // copies, so fTela_Copias is expected and no answer is queued.
    AMB().AMB_IMPAUTORCR = "S";
    AMB().AMB_COPAUTORCR = "N";
    bool valorSoLeitura = false, consultaSoLeitura = false;
    QString dias;
    script->onDialog("fManut_REC", [&](kit::Dialog& d) {
        // The first receivable fell due two days ago, so the start of the period is moved back to
        // bring it in. The rows then come in code order, and row 0 is code 1.
        d.enter("DATAI", QDate::currentDate().addDays(-5));
        d.press("Filtrar");
        kit::Browse& g = d.browse("GRID");
        ASSERT_EQ(g.rowCount(), 3);
        // The cancelled receivable is told apart in the grid by being shown in red.
        EXPECT_TRUE(g.isRed(2));
        g.select(1);
        d.press("Alterar");  // settled: refused
        g.select(2);
        d.press("Alterar");  // cancelled: refused
        d.press("Quitar");   // cancelled: refused
        g.select(1);
        d.press("Consultar");
        g.select(0);
        d.press("Quitar");
        d.press("Fechar");
    });
    script->onDialogOnce("fDados_REC", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Consulta de Contas a Receber");
        // enter() gives false when the field does not take the value, which is how a read-only
        // field shows itself here.
        consultaSoLeitura = !d.isVisible("Acao") && !d.enter("Valor", 1.0);
        d.press("Fechar");
    });
    script->onDialogOnce("fDados_REC", [&](kit::Dialog& d) {
        valorSoLeitura = !d.enter("Valor", 10.0);  // a sale's instalment
        dias = d.text("Dias");
        d.enter("VAPagar", 20.0);
        d.next();
        d.press("Acao");
    });
    script->onDialog("fTela_Copias", [](kit::Dialog& d) { d.press("Fechar"); });
    // These tables are already open when the screen starts, unlike in the tests that open it from
    // nowhere.
    OPEN_FILES({"REC", "RE1", "CLI", "VEN"});
    CHAMA_ROTINA(Rotina::MANUT_REC, {QString()});
    EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
    EXPECT_EQ(mensagens(), QStringList({"Conta a Receber não pode ser Alterada, pois já foi Quitada",
                                        "Conta a Receber não pode ser Alterada, pois está Cancelada",
                                        "Conta não pode ser quitada, foi Cancelada"}));
    EXPECT_TRUE(consultaSoLeitura);
    EXPECT_TRUE(valorSoLeitura);
    EXPECT_EQ(dias, "A Parcela está sendo paga com 2 dia(s) de atraso.");
    EXPECT_TRUE(script->dialogNames().contains("fTela_Copias"));  // the receipt without a question
    const fin::Parcela p = parcelaDe(fin::RECEBER(), cod(1));
    // The value is still 50.00, as the 10.00 typed over it was not taken. Only the payment of
    // 20.00 was written.
    EXPECT_DOUBLE_EQ(p.valor, 50);
    EXPECT_DOUBLE_EQ(p.pago, 20);
}

// "Quitar" in both ledgers: leaving the value, surcharge or discount proposes
// the open balance again as the amount paid now; an amount typed afterwards
// stands. What is settled is that amount: the instalment's paid amount, its
// history, the cash-book row and what stays open.
TEST_F(Telas, SettlingProposesTheBalanceAgainAfterValueSurchargeOrDiscount) {
    struct Caso {
        const char* nome;
        double valor, pago, acre, desc;           // the instalment as stored
        QList<QPair<QString, double>> digitados;  // typed in this order
        double proposto;                          // "Valor a Pagar"/"Valor a Receber" then
        double resta;                             // open after settling
    };
    // The proposal is value + surcharge - discount - already paid: 200 + 10 = 210, 150 - 10 = 140,
    // 120 - 10 = 110 and 200 + 5 - 20 - 50 = 135. In the last case 210 is proposed first, the 50
    // typed after it stands, and 160 stays open.
    const QList<Caso> casos = {
        {"acréscimo", 200, 0, 0, 0, {{"ACRE", 10}}, 210, 0},
        {"desconto", 150, 0, 0, 0, {{"DESC", 10}}, 140, 0},
        {"valor com desconto", 150, 0, 0, 10, {{"Valor", 120}}, 110, 0},
        {"já pago em parte", 200, 50, 0, 0, {{"ACRE", 5}, {"DESC", 20}}, 135, 0},
        {"digitado depois vale", 200, 0, 0, 0, {{"ACRE", 10}, {"VAPagar", 50}}, 50, 160},
    };
    AMB().AMB_IMPAUTORCR = "N";
    for (const fin::Lado* s : {&fin::PAGAR(), &fin::RECEBER()}) {
        const bool ehReceber = s->receber;
        const QString manut = ehReceber ? "fManut_REC" : "fManut_PAG";
        const QString dados = ehReceber ? "fDados_REC" : "fDados_PAG";
        for (int i = 0; i < casos.size(); ++i) {
            const Caso& c = casos[i];
            SCOPED_TRACE(std::string(ehReceber ? "receber: " : "pagar: ") + c.nome);
            // Rows from earlier cases stay in the table, so each case takes a code of its own.
            // Payables and receivables are separate tables and can use the same numbers.
            const QString codigo = cod(i + 1);
            Parcela p;
            p.codigo = codigo;
            p.venc = QDate::currentDate();
            p.valor = c.valor;
            p.pago = c.pago;
            p.acre = c.acre;
            p.desc = c.desc;
            if (ehReceber)
                receber(p);
            else
                pagar(p);
            CLOSE_ALL();
            // The cash book keeps growing from case to case and across both ledgers, so the check
            // is for one row more than before and not for a fixed count.
            const int linhasCaixa = caixa().size();
            script->clear();
            // Only receivables offer a receipt, so an answer is queued for that side alone.
            if (ehReceber) script->answer(false);  // no receipt
            double proposto = -1;
            script->onDialogOnce(manut, [&codigo](kit::Dialog& d) {
                kit::Browse& g = d.browse("GRID");
                // The row is looked up by its code, because what earlier cases left behind decides
                // how many rows the grid has and where this one stands.
                for (int r = 0; r < g.rowCount(); ++r)
                    if (g.cell(r, 0) == codigo) g.select(r);
                d.press("Quitar");
                d.press("Fechar");
            });
            script->onDialogOnce(dados, [&c, &proposto](kit::Dialog& d) {
                // The order matters: going on to the next field leaves the one before it, which
                // renews the proposal. An amount typed into "VAPagar" has to come after the
                // surcharge to survive.
                for (const auto& [campo, valor] : c.digitados) d.enter(campo, valor);
                d.next();
                // Read before the button is pressed, while the dialog still shows the proposal for
                // this instalment.
                proposto = d.num("VAPagar");
                d.press("Acao");
            });
            if (ehReceber)
                MANUT_REC();
            else
                MANUT_PAG();
            EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
            EXPECT_EQ(mensagens(), ehReceber ? QStringList{"Deseja Imprimir o Recibo ?"} : QStringList());
            EXPECT_DOUBLE_EQ(proposto, c.proposto);
            const fin::Parcela q = parcelaDe(*s, codigo);
            // The payment adds to what was already paid. In the part-paid case 50 + 135 = 185,
            // which leaves 200 + 5 - 20 - 185 = 0 open.
            EXPECT_DOUBLE_EQ(q.pago, c.pago + c.proposto);
            EXPECT_DOUBLE_EQ(q.saldo(), c.resta);
            // The typed value, surcharge and discount are stored with the payment.
            double valor = c.valor, acre = c.acre, desc = c.desc;
            for (const auto& [campo, v] : c.digitados) {
                if (campo == "Valor") valor = v;
                if (campo == "ACRE") acre = v;
                if (campo == "DESC") desc = v;
            }
            EXPECT_DOUBLE_EQ(q.valor, valor);
            EXPECT_DOUBLE_EQ(q.acre, acre);
            EXPECT_DOUBLE_EQ(q.desc, desc);
            // The history holds this settlement alone, even in the case with 50.00 already paid,
            // because that amount was stored straight into the instalment and not through a
            // payment.
            EXPECT_EQ(historico(ehReceber ? "RRE" : "PPA", codigo),
                      (QList<QPair<QString, double>>{{"DIN", c.proposto}}));
            const QList<Caixa> cx = caixa();
            // Asserted and not merely expected, since the checks below read the last row and need
            // it to be the one this settlement wrote.
            ASSERT_EQ(cx.size(), linhasCaixa + 1);
            EXPECT_EQ(cx.last().dc, ehReceber ? "C" : "D");
            EXPECT_DOUBLE_EQ(cx.last().valor, c.proposto);
            EXPECT_TRUE(cx.last().refer.endsWith(codigo));
        }
    }
}

// "Alterar" on a row of the several-instalment plan shows the entry's values
// (issue date, party, document, bearer, reference, salesperson) and the
// row's number out of the plan's count; the rows saved carry them too.
TEST_F(Telas, PlanRowDialogShowsTheEntrysValues) {
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}, {"VEN_ComiCR", 5.0}});
    CLOSE_ALL();
    for (const fin::Lado* s : {&fin::PAGAR(), &fin::RECEBER()}) {
        const bool ehReceber = s->receber;
        SCOPED_TRACE(ehReceber ? "receber" : "pagar");
        script->clear();
        QMap<QString, QString> visto;
        script->onDialogOnce(ehReceber ? "fLanc_REC" : "fLanc_PAG", [ehReceber](kit::Dialog& d) {
            d.enter("Emis", QDate(2024, 1, 10));
            d.enter("Parte", "1");
            d.enter("PORT", "JOSE");
            d.enter("REFER", "MATERIAL");
            d.enter("DOC", "NF123");
            if (ehReceber) d.enter("CodVen", "1");
            d.enter("Total", 100.0);
            d.enter("NParcelas", 3.0);
            d.next();
            d.press("Gerar Parcelas");
            d.browse("GRID").select(1);
            d.press("AlterarParc");
            // The row's dialog was closed without confirming, so the plan is saved just as it was
            // generated.
            d.press("Gravar");
        });
        script->onDialogOnce(ehReceber ? "fDados_REC" : "fDados_PAG", [&visto, ehReceber](kit::Dialog& d) {
            // The fields are read as displayed text, so the comparison also covers the formatting
            // of dates, amounts and the percentage. The salesperson fields are read on the
            // receivables side only.
            QStringList ids = {"Codigo", "Emis",  "Parte",   "NomeParte", "DOC",
                               "PORT",   "REFER", "Parcela", "Valor"};
            if (ehReceber) ids += QStringList{"CodVen", "NomeVen", "ComiP"};
            for (const QString& id : ids) visto[id] = d.text(id).trimmed();
            visto["titulo"] = d.title();
            d.press("Fechar");
        });
        OPEN_FILES(ehReceber ? QStringList{"REC", "RE1", "PRE", "FLU", "CLI", "CCV", "VEN", "GRE", "SGR"}
                             : QStringList{"PAG", "PA1", "PPG", "FLU", "FOR", "GPA", "SGP"});
        fin::lancaParcelas(*s, nullptr);
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        QMap<QString, QString> esperado = {{"titulo", "Alteração dos Dados da Parcela"},
                                           {"Codigo", cod(2)},
                                           {"Emis", "10/01/2024"},
                                           {"Parte", "000001"},
                                           {"NomeParte", ehReceber ? "MARIA DAS DORES" : "PAPELARIA CENTRAL"},
                                           {"DOC", "NF123"},
                                           {"PORT", "JOSE"},
                                           {"REFER", "MATERIAL"},
                                           {"Parcela", "002/003"},
                                           {"Valor", "33,33"}};
        if (ehReceber) esperado.insert({{"CodVen", "0001"}, {"NomeVen", "CARLOS"}, {"ComiP", "5,00 %"}});
        // Comparing the whole maps reports every differing field in one failure instead of
        // stopping at the first.
        EXPECT_EQ(visto, esperado);
        const fin::Parcela p = parcelaDe(*s, cod(2));
        EXPECT_EQ(p.emissao, QDate(2024, 1, 10));
        EXPECT_EQ(p.doc.trimmed(), "NF123");
        EXPECT_EQ(p.par, 2);
        EXPECT_EQ(p.npar, 3);
        if (ehReceber) {
            EXPECT_EQ(p.codVen, "0001");
        }
        // The two sides need different tables, so this side's are closed before the next round
        // opens its own.
        CLOSE_ALL();
    }
}

// A plan row's code typed over one already stored is refused as a new
// instalment's is, and the next free code is proposed.
TEST_F(Telas, PlanRowCodeAlreadyStoredIsRefused) {
    for (const fin::Lado* s : {&fin::PAGAR(), &fin::RECEBER()}) {
        const bool ehReceber = s->receber;
        SCOPED_TRACE(ehReceber ? "receber" : "pagar");
        const QString pre = ehReceber ? "REC_" : "PAG_";
        // Only the code matters in this row: it makes number 50 a code already in use.
        linha(ehReceber ? "REC" : "PAG", {{pre + "Codigo", cod(50)}, {pre + "Valor", 10.0}});
        CLOSE_ALL();
        script->clear();
        QString proposto;
        script->onDialogOnce(ehReceber ? "fLanc_REC" : "fLanc_PAG", [](kit::Dialog& d) {
            d.enter("Parte", "1");
            d.enter("Total", 100.0);
            d.enter("NParcelas", 2.0);
            d.next();
            d.press("Gerar Parcelas");
            EXPECT_EQ(d.browse("GRID").rowCount(), 2);
            d.browse("GRID").select(0);
            EXPECT_TRUE(d.press("AlterarParc"));
        });
        script->onDialogOnce(ehReceber ? "fDados_REC" : "fDados_PAG", [&](kit::Dialog& d) {
            // Typing the code is accepted, as the check runs when the field is left. Entering the
            // due date forces that, and the false on the next line means the focus was held back
            // by the refusal.
            EXPECT_TRUE(d.enter("Codigo", cod(50)));
            EXPECT_FALSE(d.enter("Venc", QDate(2024, 1, 10)));
            proposto = d.text("Codigo").trimmed();
            d.press("Fechar");
        });
        OPEN_FILES(ehReceber ? QStringList{"REC", "RE1", "PRE", "FLU", "CLI", "CCV", "VEN", "GRE", "SGR"}
                             : QStringList{"PAG", "PA1", "PPG", "FLU", "FOR", "GPA", "SGP"});
        fin::lancaParcelas(*s, nullptr);
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        // Guards the last() below, which must not be called on an empty list.
        ASSERT_FALSE(script->messages().isEmpty());
        EXPECT_EQ(script->messages().last().text, "Código já Cadastrado, tente outro");
        // The proposal follows the highest stored code: 50 is taken, so 51 is offered in place of
        // the refused one.
        EXPECT_EQ(proposto, cod(51));
        CLOSE_ALL();
    }
}

// The "+" beside the group and subgroup combos of the several-instalment
// entry opens each register as it is opened from another screen: its
// inclusion title, the new group saved and offered by the combo at once.
TEST_F(Telas, NewGroupAndSubgroupButtonsOpenTheRegistersInclusionFromOutside) {
    // The register dialogs' names end in their table's three-letter alias, which the test relies
    // on to build the field name and to count the rows.
    struct Caso {
        const fin::Lado* s;
        QString manut, lanc, dlgGrupo, dlgSub, tituloGrupo, tituloSub;
    };
    const Caso casos[] = {
        {&fin::PAGAR(), "fManut_PAG", "fLanc_PAG", "fDados_GPA", "fDados_SGP",
         "Inclusão de Grupos de Contas a Pagar", "Inclusão de Subgrupo de Contas a Pagar"},
        {&fin::RECEBER(), "fManut_REC", "fLanc_REC", "fDados_GRE", "fDados_SGR",
         "Inclusão de Grupos de Contas a Receber", "Inclusão de Subgrupo de Contas a Receber"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lanc.toStdString());
        script->clear();
        QString tituloGrupo, tituloSub;
        // The entry is reached through the screen's own button and not called directly, so it runs
        // with the tables the screen has opened.
        script->onDialogOnce(c.manut, [](kit::Dialog& d) {
            d.press("Novo(Várias Parcelas)");
            d.press("Fechar");
        });
        script->onDialogOnce(c.lanc, [&](kit::Dialog& d) {
            d.press("NovoGrupo");
            d.press("NovoSubgrupo");
            d.press("Fechar");
        });
        script->onDialogOnce(c.dlgGrupo, [&](kit::Dialog& d) {
            tituloGrupo = d.title();
            // For "fDados_GPA" the last three letters give the field "GPA_Desc", and for
            // "fDados_GRE" they give "GRE_Desc".
            d.enter(c.dlgGrupo.right(3) + "_Desc", "MATERIAL");
            d.press("Gravar");
            d.press("Fechar");
        });
        // The subgroup dialog is only checked for its title and closed again without saving.
        script->onDialogOnce(c.dlgSub, [&](kit::Dialog& d) {
            tituloSub = d.title();
            d.press("Fechar");
        });
        c.s->receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        EXPECT_EQ(tituloGrupo, c.tituloGrupo);
        EXPECT_EQ(tituloSub, c.tituloSub);
        EXPECT_EQ(linhas(c.dlgGrupo.right(3)), 1);  // the group typed in the "+" dialog
        CLOSE_ALL();
    }
}

// The new-supplier / new-customer button of a new instalment creates the
// party as the register does when opened from another screen: a user who may
// enter instalments but not create suppliers (customers) is refused with the
// access message, and nothing is written; one who may sees the register's
// inclusion, and the instalment's party stays as it was.
TEST_F(Telas, NewPartyButtonAsksTheRegistersOwnPermission) {
    // permNova lets the user enter an instalment and permParte lets them create the party. Keeping
    // the two apart makes it possible to grant the first without the second.
    struct Caso {
        const fin::Lado* s;
        QString manut, dados, permNova, dlgParte, permParte, alias, campoNome, titulo;
        bool podeCriar;
    };
    // In each ledger the refused case comes before the granted one. The party created by the
    // granted case stays on file, so in the other order the refused case would count two rows
    // instead of one.
    const Caso casos[] = {
        {&fin::PAGAR(), "fManut_PAG", "fDados_PAG", "3.5.8", "fDados_FOR", "1.3.1", "FOR", "FOR_Razao",
         "Inclusão de Fornecedores", false},
        {&fin::PAGAR(), "fManut_PAG", "fDados_PAG", "3.5.8", "fDados_FOR", "1.3.1", "FOR", "FOR_Razao",
         "Inclusão de Fornecedores", true},
        {&fin::RECEBER(), "fManut_REC", "fDados_REC", "3.4.8", "fDados_CLI", "1.4.1", "CLI", "CLI_Nome",
         "Inclusão de Clientes", false},
        {&fin::RECEBER(), "fManut_REC", "fDados_REC", "3.4.8", "fDados_CLI", "1.4.1", "CLI", "CLI_Nome",
         "Inclusão de Clientes", true},
    };
    REGISTRA_CADASTROS();
    // With both settings at "S" access is decided by the PER rows of the current user, so a
    // permission without a row is refused.
    AMB().AMB_LOGINSN = "S";
    AMB().AMB_PERSN = "S";
    int usuario = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.dlgParte + (c.podeCriar ? " granted" : " refused")).toStdString());
        script->clear();
        // A user of their own for each case, holding only what the case gives.
        const QString usu = cod(++usuario, 4);
        AMB().AMB_CODUSU = usu;
        linha("PER", {{"PER_CodUSU", usu}, {"PER_CodMOD", c.permNova}, {"PER_Ativo", "S"}});
        if (c.podeCriar) linha("PER", {{"PER_CodUSU", usu}, {"PER_CodMOD", c.permParte}, {"PER_Ativo", "S"}});
        CLOSE_ALL();
        QString titulo, parte;
        script->onDialogOnce(c.manut, [](kit::Dialog& d) {
            d.press("Novo(Uma Parcela)");
            d.press("Fechar");
        });
        script->onDialogOnce(c.dados, [&](kit::Dialog& d) {
            // The button is enabled for the refused user too: the permission is asked when it is
            // pressed.
            EXPECT_TRUE(d.isEnabled("NovaParte"));
            d.press("NovaParte");
            parte = d.text("Parte").trimmed();
            d.press("Fechar");
        });
        // When access is refused the register must not open, so its handler is optional there and
        // going unused is no failure. That it really stayed closed is checked separately through
        // the dialog names.
        script->onDialog(
            c.dlgParte,
            [&](kit::Dialog& d) {
                titulo = d.title();
                d.enter(c.campoNome, "NOVA PARTE");
                d.press("Gravar");
                d.press("Fechar");
            },
            c.podeCriar ? kit::Script::Use::Required : kit::Script::Use::Optional);
        c.s->receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
        engine::Table& t = abre(c.alias);
        t.setOrder(0);
        QStringList nomes;
        for (t.goTop(); !t.eof(); t.skip()) nomes << t.str(c.campoNome).trimmed();
        if (c.podeCriar) {
            EXPECT_EQ(titulo, c.titulo);
            // The party from the fixture and the one just created.
            EXPECT_EQ(nomes.size(), 2);
            EXPECT_EQ(parte, "");
            EXPECT_TRUE(script->messageTexts().isEmpty()) << script->messageTexts().join("|").toStdString();
        } else {
            EXPECT_FALSE(script->dialogNames().contains(c.dlgParte));
            EXPECT_EQ(nomes.size(), 1) << nomes.join("|").toStdString();
            EXPECT_EQ(parte, "");
            EXPECT_EQ(script->messageTexts(), QStringList{"Sem permissão para entrar neste módulo"});
        }
        CLOSE_ALL();
    }
}

// The several-instalment entry creates its party as the one-instalment
// dialog does: F7 in the party field or "Novo" beside its name opens the
// register's inclusion from outside, asking its permission first; the party
// is made and the field keeps what it held.
TEST_F(Telas, SeveralInstalmentEntryCreatesItsPartyWithF7OrTheButton) {
    struct Caso {
        const fin::Lado* s;
        QString manut, lanc, permNova, dlgParte, permParte, alias, campoNome;
        bool f7, podeCriar;
        QString parte;
    };
    // Payables are run once with the key and once with the button, both granted. Receivables use
    // the key both times, first granted and then refused.
    const Caso casos[] = {
        {&fin::PAGAR(), "fManut_PAG", "fLanc_PAG", "3.5.1", "fDados_FOR", "1.3.1", "FOR", "FOR_Razao", true,
         true, ""},
        {&fin::PAGAR(), "fManut_PAG", "fLanc_PAG", "3.5.1", "fDados_FOR", "1.3.1", "FOR", "FOR_Razao", false,
         true, ""},
        {&fin::RECEBER(), "fManut_REC", "fLanc_REC", "3.4.1", "fDados_CLI", "1.4.1", "CLI", "CLI_Nome", true,
         true, ""},
        {&fin::RECEBER(), "fManut_REC", "fLanc_REC", "3.4.1", "fDados_CLI", "1.4.1", "CLI", "CLI_Nome", true,
         false, ""},
    };
    AMB().AMB_LOGINSN = "S";
    AMB().AMB_PERSN = "S";
    int usuario = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.lanc + (c.f7 ? " F7" : " button") + (c.podeCriar ? " granted" : " refused")).toStdString());
        script->clear();
        const QString usu = cod(++usuario, 4);
        AMB().AMB_CODUSU = usu;
        linha("PER", {{"PER_CodUSU", usu}, {"PER_CodMOD", c.permNova}, {"PER_Ativo", "S"}});
        if (c.podeCriar) linha("PER", {{"PER_CodUSU", usu}, {"PER_CodMOD", c.permParte}, {"PER_Ativo", "S"}});
        CLOSE_ALL();
        QString parte, nome;
        script->onDialogOnce(c.manut, [](kit::Dialog& d) {
            d.press("Novo(Várias Parcelas)");
            d.press("Fechar");
        });
        script->onDialogOnce(c.lanc, [&](kit::Dialog& d) {
            if (c.f7) {
                // F7 acts on the field that has the focus, so the focus is put on the party first.
                d.setFocusNow("Parte");
                // The key counts as handled even for the user who is refused, because the refusal
                // comes after the field has taken it.
                EXPECT_TRUE(d.key(Qt::Key_F7));
            } else {
                d.press("NovaParte");
            }
            parte = d.text("Parte").trimmed();
            nome = d.text("NomeParte").trimmed();
            d.press("Fechar");
        });
        script->onDialog(
            c.dlgParte,
            [&](kit::Dialog& d) {
                // The user's code in the name makes it different in each case, so a party left by
                // an earlier case cannot be taken for this one.
                d.enter(c.campoNome, "NOVA PARTE " + usu);
                d.press("Gravar");
                d.press("Fechar");
            },
            c.podeCriar ? kit::Script::Use::Required : kit::Script::Use::Optional);
        c.s->receber ? MANUT_REC() : MANUT_PAG();
        EXPECT_EQ(parte, c.parte);
        EXPECT_EQ(nome, "");
        if (c.podeCriar) {
            // The new party is looked for by name and not by count, as the payables cases both add
            // to the same table.
            engine::Table& t = abre(c.alias);
            t.setOrder(0);
            QStringList nomes;
            for (t.goTop(); !t.eof(); t.skip()) nomes << t.str(c.campoNome).trimmed();
            EXPECT_TRUE(nomes.contains("NOVA PARTE " + usu)) << nomes.join("|").toStdString();
            EXPECT_TRUE(script->messageTexts().isEmpty()) << script->messageTexts().join("|").toStdString();
        } else {
            EXPECT_FALSE(script->dialogNames().contains(c.dlgParte));
            EXPECT_EQ(script->messageTexts(), QStringList{"Sem permissão para entrar neste módulo"});
        }
        CLOSE_ALL();
    }
}

// F7 in the party field of the one-instalment dialog creates a party only
// where the "Novo" button beside it is enabled (a new instalment); in the
// other modes the field is read-only and the key does nothing.
TEST_F(Telas, F7CreatesAPartyOnlyInANewInstalment) {
    struct Lado {
        const fin::Lado* s;
        QString manut, dados, dlgParte, alias, campoNome;
    };
    const Lado lados[] = {
        {&fin::PAGAR(), "fManut_PAG", "fDados_PAG", "fDados_FOR", "FOR", "FOR_Razao"},
        {&fin::RECEBER(), "fManut_REC", "fDados_REC", "fDados_CLI", "CLI", "CLI_Nome"},
    };
    REGISTRA_CADASTROS();
    for (const Lado& l : lados) {
        Parcela p;
        p.codigo = cod(1);
        p.parte = "000001";
        p.venc = QDate::currentDate();
        p.valor = 100;
        // The instalment has a party already, so the modes that work on it show 000001 in the
        // field, while a new instalment starts with it empty.
        l.s->receber ? receber(p) : pagar(p);
        // "Novo(Uma Parcela)" has to stay last: it is the mode that adds a party, and the four
        // before it expect to find just one on file. Each dialog is closed without confirming, so
        // the same instalment serves for every mode.
        for (const QString modo : {"Alterar", "Consultar", "Quitar", "Cancelar", "Novo(Uma Parcela)"}) {
            SCOPED_TRACE((l.dados + " " + modo).toStdString());
            const bool nova = modo.startsWith("Novo");
            CLOSE_ALL();
            script->clear();
            bool tomou = false, botao = false;
            QString parte;
            script->onDialogOnce(l.manut, [&](kit::Dialog& d) {
                d.browse("GRID").select(0);
                d.press(modo);
                d.press("Fechar");
            });
            script->onDialogOnce(l.dados, [&](kit::Dialog& d) {
                // The button's state is recorded beside the key's result, as the two are meant to
                // agree in every mode.
                botao = d.isEnabled("NovaParte");
                d.setFocusNow("Parte");
                tomou = d.key(Qt::Key_F7);
                parte = d.text("Parte").trimmed();
                d.press("Fechar");
            });
            // Optional because four of the five modes must not open the register. Which mode did
            // is checked through the dialog names.
            script->onDialog(
                l.dlgParte,
                [&](kit::Dialog& d) {
                    d.enter(l.campoNome, "NOVA PARTE");
                    d.press("Gravar");
                    d.press("Fechar");
                },
                kit::Script::Use::Optional);
            l.s->receber ? MANUT_REC() : MANUT_PAG();
            EXPECT_TRUE(script->unexpected().isEmpty()) << script->unexpected().join("\n").toStdString();
            EXPECT_EQ(botao, nova);
            EXPECT_EQ(tomou, nova);
            EXPECT_EQ(script->dialogNames().contains(l.dlgParte), nova);
            // The register makes its row; the field keeps what it held (empty in a new one).
            EXPECT_EQ(parte, nova ? "" : "000001");
            engine::Table& t = abre(l.alias);
            // Order 0 walks the table without an index, so the count takes in the rows as they are
            // stored.
            t.setOrder(0);
            int partes = 0;
            for (t.goTop(); !t.eof(); t.skip()) ++partes;
            EXPECT_EQ(partes, nova ? 2 : 1);
        }
        CLOSE_ALL();
    }
}
