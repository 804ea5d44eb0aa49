// The cash-book screen: the balance rule, manual entries and deletions.
#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"

using LivroCaixa = Financeiro;

namespace {
void abreFLU() { OPEN_FILES({"FLU", "COB", "LCB", "BAN"}); }
}  // namespace

// The credit and debit switches apply to the previous balance as well as to the period. Before the
// start stand +100 and -30, inside the period +50 and -20: both sides give 30, or 100 with the
// previous 70, while debits alone with the previous give -30 - 20 = -50.
TEST_F(LivroCaixa, RegraDoSaldo) {
    const QDate ini(2026, 5, 10), fim(2026, 5, 12);
    auto f = [&](const QDate& d, const char* dc, double v) {
        linha("FLU", {{"FLU_Data", d}, {"FLU_DC", dc}, {"FLU_Valor", v}, {"FLU_Refer", "x"}});
    };
    f(ini.addDays(-1), "C", 100);
    f(ini.addDays(-3), "D", 30);
    f(ini, "C", 50);  // on the start date: in the period
    f(fim, "D", 20);
    // The day after the end: if the end were read loosely, the first case would give 37 and three
    // rows instead of 30 and two.
    f(fim.addDays(1), "C", 7);
    CLOSE_ALL();
    abreFLU();
    struct Caso {
        const char* nome;
        bool c, d, ant;
        double saldo;
        int linhas;
    };
    const Caso casos[] = {
        {"ambos", true, true, false, 30, 2},
        {"ambos com anterior", true, true, true, 100, 2},
        {"só débitos com anterior", false, true, true, -50, 1},
        {"só créditos", true, false, false, 50, 1},
        {"nenhum com anterior", false, false, true, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FiltroFLU ff{ini, fim, c.c, c.d, c.ant};
        // The cases share one open table, so each call has to replace the filter of the call
        // before; the last case must bring the rows down to none.
        EXPECT_DOUBLE_EQ(FILTRO_FLU(ff), c.saldo);
        EXPECT_EQ(T("FLU").keyCount(), c.linhas);
    }
}

TEST_F(LivroCaixa, IncluirEExcluirNaTela) {
    const QDate hoje = QDate::currentDate();
    linha("FLU", {{"FLU_Data", hoje},
                  {"FLU_DC", "C"},
                  {"FLU_Valor", 200.0},
                  {"FLU_Refer", "Venda a Vista:0000000001"},
                  {"FLU_Tipo", "V"},
                  {"FLU_Doc", "0000000001"}});
    CLOSE_ALL();
    abreFLU();
    // Both handlers are registered first and run inside FLUXOCAIXA. Pressing a button here that
    // opens the data dialog runs the other handler to its end before press returns, so the next
    // line already sees the changed grid.
    script->onDialog("fFluxo_Caixa", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        EXPECT_EQ(d.text("SALDO").trimmed(), "200,00");
        d.press("Incluir");
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(d.text("SALDO").trimmed(), "185,00");
        // The sale's row and the manual row both go at once, without a question.
        const int mostradas = script->messages().size();
        // The count above is taken after the entry because its refused save already showed one
        // message. After the first deletion the remaining row is row 0, hence the same index
        // twice.
        g.select(0);
        d.press("Excluir");
        EXPECT_EQ(g.rowCount(), 1);
        g.select(0);
        d.press("Excluir");
        EXPECT_EQ(script->messages().size(), mostradas);
        EXPECT_EQ(g.rowCount(), 0);
        EXPECT_EQ(d.text("SALDO").trimmed(), "0,00");
        d.press("Fechar");
    });
    int vez = 0;
    script->onDialog("fDados_FluxoCaixa", [&](kit::Dialog& d) {
        ++vez;
        if (d.title() == "Incluir Lançamento de Caixa") {
            // Saving with the value still at zero is refused and leaves the dialog open with the
            // focus on the value, so the same handler can go on and fill it in.
            d.press("Gravar");
            EXPECT_EQ(script->messages().last().text, "O valor deve ser maior que 0.");
            EXPECT_EQ(d.focused(), "FLU_Valor");
            d.enter("FLU_Valor", 15.0);
            d.enter("FLU_DC", "Débito");
            d.enter("FLU_Doc", "ABC");
            d.enter("FLU_Refer", "troco");
            d.press("Gravar");
            EXPECT_EQ(d.num("FLU_Valor"), 0.0);  // ready for the next entry
            d.press("Fechar");
            return;
        }
        EXPECT_EQ(d.title(), "Exclusão de Lançamento de Caixa");
        EXPECT_FALSE(d.isEnabled("FLU_Valor"));
        d.press("Excluir");
    });
    FLUXOCAIXA();
    EXPECT_EQ(vez, 3);  // one entry, two deletions
}

TEST_F(LivroCaixa, TransferenciaDoCaixaParaConta) {
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 0);
    CLOSE_ALL();
    abreFLU();
    script->onDialog("fFluxo_Caixa", [](kit::Dialog& d) {
        d.press("Transferir");
        d.press("Fechar");
    });
    script->onDialog("fTransferir_CAI_COB", [this](kit::Dialog& d) {
        EXPECT_TRUE(d.text("_DESC").startsWith("Banco:BANCO UM Agência.:0001 Conta:1234-1 Saldo:0,00"));
        d.enter("VALOR", -5.0);
        d.press("Transferir");
        EXPECT_EQ(script->messages().last().text, "O valor deve ser maior que 0.");
        d.enter("VALOR", 40.0);
        d.press("Transferir");
        EXPECT_EQ(script->messages().last().text, "Transferência efetuada com sucesso.");
        EXPECT_EQ(d.num("VALOR"), 0.0);
        d.press("Fechar");
    });
    FLUXOCAIXA();
    abreFLU();
    EXPECT_DOUBLE_EQ(saldo(1), 40);
    const auto c = caixa();
    // Stops here when the count is off, since c[0] needs a row. The 40 that entered the account
    // left the cash book as one debit.
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].dc, "D");
}

// A row held by another workstation: the deletion says so and keeps the row.
TEST_F(LivroCaixa, ExclusaoDeLinhaPresaDizPorque) {
    linha("FLU",
          {{"FLU_Data", QDate::currentDate()}, {"FLU_DC", "C"}, {"FLU_Valor", 9.0}, {"FLU_Refer", "x"}});
    // A second handle on the same table plays the other station; its lock on record 1, the only
    // row, is what GRAVA_FLU runs into.
    std::unique_ptr<engine::Table> outra = ABRE_AVULSA("FLU");
    outra->goTo(1);
    ASSERT_TRUE(outra->lock());
    // The wait is a static setting of the engine, so it is shortened just for this call and put
    // back right after. The check between is an EXPECT, which does not return, so the restore is
    // reached even when it fails.
    engine::Table::setLockWait(50);
    ValoresFLU v;
    v.recno = 1;
    EXPECT_FALSE(GRAVA_FLU("Excluir", v, semTela));
    engine::Table::setLockWait(2000);
    ASSERT_FALSE(script->messages().isEmpty());
    EXPECT_EQ(script->messages().last().text,
              "O registro 1 de FLU00.DBF está em uso por outra estação. Nada foi gravado, tente novamente.");
    outra->unlock();
    EXPECT_EQ(linhas("FLU"), 1);
}

// A value the cash book's field cannot hold (the screen's picture keeps the
// typist below it; a routine may not): one Portuguese sentence naming the
// field, never the engine's own text, and nothing stored.
TEST_F(LivroCaixa, ValorGrandeDemaisParaOCampoEDitoEmPortugues) {
    ValoresFLU v;
    v.data = QDate::currentDate();
    v.dc = "C";
    v.refer = "x";
    v.valor = 999999998990200.0;
    EXPECT_FALSE(GRAVA_FLU("Incluir", v, semTela));
    EXPECT_EQ(script->messageTexts(),
              QStringList{"O valor é grande demais para o valor do lançamento no caixa e não foi gravado."});
    EXPECT_EQ(linhas("FLU"), 0);
}

// A manual entry stores only what was meant: an impossible or emptied date
// keeps the user in the field, a dot marks the decimals, an amount too big
// for the field is refused as typed.
TEST_F(LivroCaixa, EntradaManualGravaSoOQueFoiDigitado) {
    CLOSE_ALL();
    abreFLU();
    script->onDialog("fFluxo_Caixa", [&](kit::Dialog& d) { d.press("Incluir"); });
    script->onDialogOnce("fDados_FluxoCaixa", [&](kit::Dialog& d) {
        for (const char* ruim : {"31/02/2025", "29/02/2023", "00/00/0000", "32/13/2100", "  /  /    "}) {
            SCOPED_TRACE(ruim);
            // The impossible date is accepted as typed; it is leaving the field that fails. Hence
            // the value cannot be entered, the focus stays on the date and saving is refused.
            EXPECT_TRUE(d.enter("FLU_Data", ruim));
            EXPECT_FALSE(d.enter("FLU_Valor", 10.0));
            EXPECT_EQ(d.focused(), "FLU_Data");
            EXPECT_FALSE(d.press("Gravar"));
        }
        EXPECT_FALSE(d.enter("FLU_Data", "ab/cd/efgh"));
        EXPECT_TRUE(d.enter("FLU_Data", "01/03/2025"));
        EXPECT_FALSE(d.enter("FLU_Valor", "999.999.999.999,99"));
        EXPECT_FALSE(d.enter("FLU_Valor", "1e9"));
        EXPECT_TRUE(d.enter("FLU_Valor", "10.50"));
        EXPECT_FALSE(d.enter("FLU_Refer", QString::fromUtf8("troco 😀")));
        EXPECT_TRUE(d.enter("FLU_Refer", "troco"));
        EXPECT_TRUE(d.press("Gravar"));
        d.press("Fechar");
    });
    FLUXOCAIXA();
    engine::Table& t = T("FLU");
    t.setOrder(0);
    // This local hides the fixture's linhas() helper. It counts the loop's turns, because on an
    // empty table the checks inside would never run and the test would pass.
    int linhas = 0;
    for (t.goTop(); !t.eof(); t.skip()) {
        ++linhas;
        EXPECT_EQ(t.date("FLU_Data"), QDate(2025, 3, 1));
        EXPECT_DOUBLE_EQ(t.num("FLU_Valor"), 10.5);
        EXPECT_EQ(t.str("FLU_Refer").trimmed(), "troco");
    }
    EXPECT_EQ(linhas, 1);
}
