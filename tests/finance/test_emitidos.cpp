// Issued cheques and the legacy issued cheques on their screens.
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"

using Emitidos = Financeiro;

namespace {
// Opens the six tables used with the issued cheque screen. The tests call it before MANUT_CEM, and
// again afterwards when they go on to read the rows the screen left.
void abreCEM() { OPEN_FILES({"CEM", "CET", "COB", "LCB", "FOR", "BAN"}); }
}  // namespace

// Two handlers work together here: pressing "Novo" or "Baixar" in fManut_CEM opens fDados_CEM,
// whose own handler fills and saves the form. The balance goes from 200 to -300 on clearing and
// back to 200 on cancelling.
TEST_F(Emitidos, TelaIncluiBaixaECancela) {
    const QDate hoje = QDate::currentDate();
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 200);
    linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "FORNECEDOR"}});
    // Good for in 30 days (listed) and in 31 days (not listed).
    linha("CEM", {{"CEM_Id", 1},
                  {"CEM_Codigo", "0000000001"},
                  {"CEM_BOMP", hoje.addDays(30)},
                  {"CEM_Data", hoje},
                  {"CEM_Situ", "C"},
                  {"CEM_Valor", 5.0},
                  {"CEM_IdCOB", 1}});
    // Left out of the grid but still counted when codes are given: the new cheque becomes
    // 0000000003, not 0000000002.
    linha("CEM", {{"CEM_Id", 2},
                  {"CEM_Codigo", "0000000002"},
                  {"CEM_BOMP", hoje.addDays(31)},
                  {"CEM_Data", hoje},
                  {"CEM_Situ", "A"},
                  {"CEM_Valor", 5.0},
                  {"CEM_IdCOB", 1}});
    CLOSE_ALL();
    abreCEM();
    int dados = 0;
    script->onDialog("fManut_CEM", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // Cheque 1 is already cancelled ("C") and is listed all the same; the date limit is what
        // keeps cheque 2 out.
        EXPECT_EQ(g.rowCount(), 1);
        EXPECT_EQ(g.cell(0, 1).trimmed(), "PRINCIPAL");
        d.press("Novo");
        ASSERT_EQ(g.rowCount(), 2);
        g.select(0);  // by good-for date: the new cheque (today) first
        EXPECT_EQ(g.cell(0, 0), "0000000003");
        d.press("Baixar");
        // 200 - 500: clearing may take the account below zero.
        EXPECT_DOUBLE_EQ(saldo(1), -300);
        {  // as a payable paid by this cheque would have written it
            // The origin is written straight into the row while the screen is open, so that
            // "Cancelar" has a payable to warn about. The row is unlocked again because the screen
            // has to change it next.
            engine::Table& cem = T("CEM");
            cem.setOrder(1);
            ASSERT_TRUE(cem.seek(3.0));
            ASSERT_TRUE(cem.lock());
            cem.setValue("CEM_MODULO", "PAG");
            cem.setValue("CEM_IDMOD", "0000000077");
            cem.commit();
            cem.unlock();
        }
        g.select(0);
        // The answer is set before the press because the question comes up while "Cancelar" is
        // running.
        script->answer(true);
        d.press("Cancelar");
        // The success message comes last, so the question is the one before it.
        EXPECT_EQ(script->messages()[script->messages().size() - 2].text,
                  "Este cheque pagou a conta a pagar 0000000077, que continuará paga. Deseja cancelar esse "
                  "cheque ?");
        EXPECT_EQ(script->messages().last().text, "Cheque cancelado com sucesso.");
        EXPECT_DOUBLE_EQ(saldo(1), 200);
        d.press("Fechar");
    });
    script->onDialog("fDados_CEM", [&](kit::Dialog& d) {
        // Counts the openings of the form: the first is the inclusion, the second the clearing.
        ++dados;
        if (dados == 1) {
            EXPECT_EQ(d.title(), "Inclusão de Cheques Emitidos");
            EXPECT_EQ(d.text("CEM_Codigo"), "0000000003");
            d.enter("CEM_CodFor", "2");
            d.enter("CEM_Valor", 500.0);
            d.enter("CEM_NUM", "77");
            d.press("Gravar");
            d.press("Fechar");
            return;
        }
        EXPECT_EQ(d.title(), "Baixa de Cheques Emitidos");
        d.press("Gravar");
    });
    MANUT_CEM();
    abreCEM();
    EXPECT_EQ(situ("CEM", 1, 3.0, "CEM_Situ"), "C");
    // Cancelling a cleared cheque takes its bank entry away instead of adding a reversing one.
    EXPECT_EQ(linhas("LCB"), 0);
}

// The supplier's search and new-supplier buttons change the supplier: off
// where the cheque is only looked at.
TEST_F(Emitidos, BotoesDoFornecedorSoOndeEleMuda) {
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 200);
    linha("CEM", {{"CEM_Id", 1},
                  {"CEM_Codigo", "0000000001"},
                  {"CEM_BOMP", QDate::currentDate()},
                  {"CEM_Data", QDate::currentDate()},
                  {"CEM_Situ", "A"},
                  {"CEM_Valor", 5.0},
                  {"CEM_IdCOB", 1}});
    CLOSE_ALL();
    const struct {
        const char* botao;
        bool ligados;
    } casos[] = {{"Novo", true}, {"Alterar", true}, {"Consultar", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        abreCEM();
        // Without this flag a button that failed to open the form would pass, since the checks sit
        // inside the handler.
        bool visto = false;
        // Both handlers are set for a single opening and renewed in each round: they refer to this
        // round's case and flag, which are gone when the round ends.
        script->onDialogOnce("fManut_CEM", [&](kit::Dialog& d) {
            d.browse("GRID").select(0);
            d.press(c.botao);
            d.press("Fechar");
        });
        script->onDialogOnce("fDados_CEM", [&](kit::Dialog& d) {
            visto = true;
            for (const char* b : {"BuscaFOR", "NovoFOR"}) EXPECT_EQ(d.isEnabled(b), c.ligados) << b;
            d.press("Fechar");
        });
        MANUT_CEM();
        EXPECT_TRUE(visto);
    }
}

// The legacy cheque goes through the cash book, not a bank account: clearing writes a debit to FLU
// and cancelling adds a credit, so both rows remain.
TEST_F(Emitidos, ChequeAntigoBaixaECancelamentoNoCaixa) {
    const QDate hoje = QDate::currentDate();
    linha("CEE", {{"CEE_Codigo", "0000000005"},
                  {"CEE_BOMP", hoje},
                  {"CEE_Data", hoje},
                  {"CEE_Situ", "A"},
                  {"CEE_Valor", 80.0},
                  {"CEE_DOC", "NF1"},
                  {"CEE_CodFor", "000002"}});
    CLOSE_ALL();
    OPEN_FILES({"CEE", "CE1", "FLU", "FOR"});
    script->onDialog("fManut_CEE", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        ASSERT_EQ(g.rowCount(), 1);
        // "Novo" just sends the user to the newer module; the cheque cleared below is the one
        // already stored.
        d.press("Novo");
        EXPECT_EQ(script->messages().last().text,
                  "Novos cheques emitidos devem ser cadastrados no novo módulo de cheques emitidos em "
                  "Faturamento->Cheques Emitidos");
        g.select(0);
        d.press("Baixar");
        g.select(0);
        script->answer(true);
        d.press("Cancelar");
        d.press("Fechar");
    });
    script->onDialog("fDados_CEE", [](kit::Dialog& d) { d.press("Gravar"); });
    MANUT_CEE();
    OPEN_FILES({"FLU"});
    const auto c = caixa();
    // Stops the test here if rows are missing, before c[0] and c[1] are read.
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].refer, "Baixa de Cheque:0000000005");
    EXPECT_EQ(c[0].dc, "D");
    EXPECT_EQ(c[0].tipo, "H");
    EXPECT_EQ(c[0].doc, "NF1");
    EXPECT_EQ(c[1].refer, "Canc. de Cheque:0000000005");
    EXPECT_EQ(c[1].dc, "C");
}

// Notes of an issued cheque: "Alterar" shows them without the blanks that pad
// the stored field, keeps what is typed after them, and refuses in words a
// note longer than the field instead of saving it cut or blank.
TEST_F(Emitidos, ObservacoesAlteradasSaoGravadas) {
    const QDate hoje = QDate::currentDate();
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 200);
    linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "FORNECEDOR"}});
    // One cheque without a note and one with, so that both an empty and a partly filled field are
    // opened.
    for (int id : {1, 2})
        linha("CEM", {{"CEM_Id", id},
                      {"CEM_Codigo", QString::number(id).rightJustified(10, '0')},
                      {"CEM_BOMP", hoje},
                      {"CEM_Data", hoje},
                      {"CEM_Situ", "A"},
                      {"CEM_Valor", 5.0},
                      {"CEM_CodFor", "000002"},
                      {"CEM_OBS", id == 1 ? "" : "PAGO NA ENTREGA"},
                      {"CEM_IdCOB", 1}});
    CLOSE_ALL();
    abreCEM();
    // One character over the limit of 1000.
    const QString longa = QString(1001, 'x');
    script->onDialog("fManut_CEM", [&](kit::Dialog& d) {
        // Each "Alterar" runs the fDados_CEM handler once: row 0 is cheque 1, row 1 is cheque 2.
        for (int linha : {0, 1}) {
            d.browse("GRID").select(linha);
            d.press("Alterar");
        }
        d.press("Fechar");
    });
    // Keeps the note as each form first showed it; its size also tells the handler which cheque is
    // open.
    QStringList abertas;
    script->onDialog("fDados_CEM", [&](kit::Dialog& d) {
        abertas << d.text("CEM_OBS");
        // Typed after what the box showed, as a click at its end would.
        if (abertas.size() == 2) {
            d.enter("CEM_OBS", longa);
            d.press("Gravar");
            EXPECT_TRUE(d.isOpen()) << "a note over 1000 characters is refused";
            EXPECT_EQ(script->messages().last().text,
                      "O campo \"Observações\" aceita no máximo 1000 caracteres; tem 1001.");
        }
        // For cheque 2 the box must hold the old note again after the refusal: the value checked
        // at the end is "PAGO NA ENTREGAabc", with none of the 1001 typed characters left.
        d.enter("CEM_OBS", d.text("CEM_OBS") + "abc");
        d.press("Gravar");
    });
    MANUT_CEM();
    EXPECT_EQ(abertas, (QStringList{"", "PAGO NA ENTREGA"}));
    abreCEM();
    EXPECT_EQ(situ("CEM", 1, 1.0, "CEM_OBS"), "abc");
    EXPECT_EQ(situ("CEM", 1, 2.0, "CEM_OBS"), "PAGO NA ENTREGAabc");
}
