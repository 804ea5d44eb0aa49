// Overdue instalments, the credit limit, the customer's financial situation,
// document totals and the report scratch table.
#include "commonscreens/credito.h"
#include "support/pasta.h"

namespace {

// Stores instalments, cheques and a customer row, then checks what the credit routines answer and
// which messages they leave in the script. The helpers default to customer 000001, so another
// customer's row has to be asked for by code. Tests call CLOSE_ALL between writing rows and
// calling a routine, which makes the routine open the tables itself. Due dates are mostly offsets
// from today, because overdue is judged against the current day. Some answers also depend on AMB()
// switches and on whether the caller passes "VB" or "OS".
class Credito : public PastaComTabelas {
protected:
    // Read once per test object, so the offsets within a test all start from the same day.
    const QDate hoje = QDate::currentDate();

    // The defaults describe an unpaid, uncancelled instalment with no surcharge or discount; a
    // case states just what differs from that.
    void parcela(const QDate& venc, double valor, double pago = 0, const char* can = "N", double acre = 0,
                 double desc = 0, const char* cli = "000001") {
        // The counter is raised before use and zero-filled to ten places, so the first row gets
        // "0000000001".
        linha("REC", {{"REC_Codigo", QString::number(++n).rightJustified(10, '0')},
                      {"REC_CodCli", cli},
                      {"REC_Venc", venc},
                      {"REC_Valor", valor},
                      {"REC_VPago", pago},
                      {"REC_ACRE", acre},
                      {"REC_DESC", desc},
                      {"REC_Can", can}});
    }
    // Draws from the same counter as parcela, so cheque codes may have gaps but do not repeat
    // within a test.
    void cheque(double valor, const char* situ, const char* cli = "000001") {
        linha("CHE", {{"CHE_Codigo", QString::number(++n).rightJustified(10, '0')},
                      {"CHE_CodCli", cli},
                      {"CHE_Valor", valor},
                      {"CHE_Situ", situ}});
    }
    void cliente(double limite, const char* tlimi) {
        linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Limite", limite}, {"CLI_TLimi", tlimi}});
    }
    int n = 0;
};

TEST_F(Credito, OverdueWarning) {
    struct {
        const char* name;
        int dias;  // due date relative to today
        double pago;
        const char* can;
        QString warned;  // "" = no warning
    } cases[] = {
        {"settled yesterday", -1, 100, "N", ""},
        {"one cent open yesterday", -1, 99.99, "N", "Cliente possui:          0,01 em contas atrasadas"},
        {"due today is not overdue", 0, 0, "N", ""},
        {"cancelled never counts", -5, 0, "S", ""},
        {"blank flag is not cancelled", -5, 0, "", "Cliente possui:        100,00 em contas atrasadas"},
        {"over-received adds nothing", -5, 120, "N", ""},
        {"open last year", -400, 40, "N", "Cliente possui:         60,00 em contas atrasadas"},
    };
    for (const auto& c : cases) {
        engine::Table& rec = abre("REC");
        // Goes back to the top after each deletion instead of skipping forward; the loop ends
        // because a deleted row is no longer visited.
        for (rec.goTop(); !rec.eof(); rec.goTop()) {
            // Must stop the test on failure: a row that could not be deleted would be found at the
            // top again without end.
            ASSERT_TRUE(rec.lock());
            rec.deleteRow();
            rec.unlock();
        }
        parcela(hoje.addDays(c.dias), 100, c.pago, c.can);
        // The reference rec is not used past this point, since its table is closed here.
        CLOSE_ALL();
        script->clear();
        // The short code "1" must find rows stored under "000001". The result is true with or
        // without a warning, so the message is what tells the cases apart.
        EXPECT_TRUE(ATRASOSCLIENTE("1", "VB")) << c.name;
        if (c.warned.isEmpty()) {
            EXPECT_TRUE(script->messages().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(script->messages().size(), 1) << c.name;
            EXPECT_EQ(script->messages()[0].text, c.warned) << c.name;
            EXPECT_EQ(script->messages()[0].title, QStringLiteral("Informação")) << c.name;
            EXPECT_EQ(script->messages()[0].kind, "alert") << c.name;
        }
        // The second routine answers by its result: true exactly for the cases where the first one
        // warned.
        EXPECT_EQ(ATRASOSCLIENTE2("000001", "OS"), !c.warned.isEmpty()) << c.name;
    }
}

TEST_F(Credito, OverdueSwitches) {
    parcela(hoje.addDays(-3), 50);
    CLOSE_ALL();
    // Switches the warning off for "VB"; the same debt still warns under "OS".
    AMB().AMB_VBMOSTRARCLIA = "N";
    ATRASOSCLIENTE("000001", "VB");
    EXPECT_TRUE(script->messages().isEmpty());
    ATRASOSCLIENTE("000001", "OS");
    EXPECT_EQ(script->messages().size(), 1);
    // A blank customer passes without a message, so the count stays at 1.
    EXPECT_TRUE(ATRASOSCLIENTE("", "OS"));
    EXPECT_EQ(script->messages().size(), 1);

    EXPECT_TRUE(ATRASOSCLIENTE2("000001", "VB"));
    // With this switch on, the 50 overdue no longer holds back "VB", while "OS" still reports it.
    AMB().AMB_VBVENDERCLIA = "S";
    EXPECT_FALSE(ATRASOSCLIENTE2("000001", "VB"));
    EXPECT_TRUE(ATRASOSCLIENTE2("000001", "OS"));
    EXPECT_FALSE(ATRASOSCLIENTE2("  ", "OS"));
}

TEST_F(Credito, CreditLimitAtTheBoundary) {
    cliente(1000, "S");
    parcela(hoje.addDays(10), 400);
    parcela(hoje.addDays(-10), 250, 50);     // 200 open
    parcela(hoje.addDays(20), 500, 0, "S");  // cancelled
    parcela(hoje.addDays(20), 300, 300);     // settled
    cheque(300, "A");
    cheque(700, "B");  // cleared: no longer owed
    cheque(900, "C");
    cheque(5000, "A", "000002");
    CLOSE_ALL();

    // Owed so far: 400 + 200 + the 300 cheque in situation "A" = 900. Adding 100 gives exactly
    // 1000, and reaching the limit is still allowed; one cent more is refused.
    EXPECT_TRUE(LIMITECLIENTE("000001", "VB", 100));
    EXPECT_TRUE(script->messages().isEmpty());
    EXPECT_FALSE(LIMITECLIENTE("000001", "VB", 100.01));
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(
        script->messages()[0].text,
        QStringLiteral("O Limite de crédito foi ultrapassado, o soma desta compra mais as contas em aberto "
                       "somam:      1.000,01 e o cliente possui um limite de crédito de:      1.000,00"));
    // 900 + 200 is over the limit as well; "OS" changes the wording of the message.
    EXPECT_FALSE(LIMITECLIENTE("000001", "OS", 200));
    EXPECT_TRUE(script->messages()[1].text.contains(QStringLiteral("o soma desta ordem de serviço mais")));
    // The routine closes the tables it opened, on the refusing path too.
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Credito, BouncedChequeCountsAndSwitchesPass) {
    cliente(1000, " ");  // blank: the limit applies
    parcela(hoje.addDays(10), 600);
    cheque(300, "V");
    CLOSE_ALL();
    // A cheque in situation "V" still counts as owed: 600 + 300 + 100 = 1000, just within the
    // limit.
    EXPECT_TRUE(LIMITECLIENTE("000001", "VB", 100));
    EXPECT_FALSE(LIMITECLIENTE("000001", "VB", 100.01));
    // Lets "VB" through over the limit; "OS" keeps being refused, and so does a blank customer
    // even with the switch on.
    AMB().AMB_VBVENDERCLIL = "S";
    EXPECT_TRUE(LIMITECLIENTE("000001", "VB", 5000));
    EXPECT_FALSE(LIMITECLIENTE("000001", "OS", 5000));
    EXPECT_FALSE(LIMITECLIENTE("", "VB", 1));
}

TEST_F(Credito, NoLimitCustomer) {
    cliente(10, "N");
    parcela(hoje, 600);
    CLOSE_ALL();
    // "N" turns the limit off, so the stored 10 is ignored however large the amount.
    EXPECT_TRUE(LIMITECLIENTE("000001", "VB", 1e6));
    EXPECT_TRUE(script->messages().isEmpty());
}

TEST_F(Credito, FinancialSituation) {
    parcela(hoje.addDays(-1), 100, 30, "N", 5, 5);  // 70 overdue
    parcela(hoje, 80);                              // due today: not yet due
    parcela(QDate(2090, 12, 31), 20);               // last day counted
    parcela(QDate(2091, 1, 1), 1000);               // after the range: still not yet due
    parcela(QDate(1950, 5, 1), 7);                  // before the range: overdue
    parcela(QDate(), 3);                            // no due date: overdue
    parcela(hoje.addDays(3), 50, 0, "S");           // cancelled
    parcela(hoje.addDays(3), 50, 60);               // over-received
    cheque(45.5, "A");
    cheque(100, "B");
    cheque(200, "C");
    CLOSE_ALL();
    SituacaoFinanceira s = CALCULA_SIFI("1");
    // 70 + 7 + 3 = 80, where the 70 is 100 + 5 surcharge - 5 discount - 30 paid.
    EXPECT_DOUBLE_EQ(s.atraso, 80);
    // 80 + 20 + 1000; the instalment due in 2091 is still added here.
    EXPECT_DOUBLE_EQ(s.emDia, 1100);
    EXPECT_DOUBLE_EQ(s.cheques, 45.5);
    EXPECT_FALSE(s.voltou);
    EXPECT_DOUBLE_EQ(s.total(), 1225.5);
    // Counts the 2091, 1950 and undated instalments, although their amounts are part of the sums
    // above.
    EXPECT_EQ(s.foraDoPeriodo, 3);
    cheque(10, "V");
    CLOSE_ALL();
    s = CALCULA_SIFI("000001");
    // A cheque in situation "V" raises the flag, but its 10 is not added to the cheque sum.
    EXPECT_TRUE(s.voltou);
    EXPECT_DOUBLE_EQ(s.cheques, 45.5);

    // A screen's open table stays open and loses its limit.
    engine::Table& rec = abre("REC");
    CALCULA_SIFI("000001");
    EXPECT_TRUE(ISOPEN("REC"));
    // The eight instalments stored above, whatever their state: no filter of the calculation is
    // left on the table.
    EXPECT_EQ(rec.keyCount(), 8);
}

TEST_F(Credito, ScratchTableEmptied) {
    for (int i = 0; i < 5; ++i) linha("TRE", {{"TRE_Desc1", QString::number(i)}});
    LIMPATRE();
    engine::Table& tre = abre("TRE");
    EXPECT_EQ(tre.recCount(), 0);
    tre.goTop();
    EXPECT_TRUE(tre.eof());
}

}  // namespace
