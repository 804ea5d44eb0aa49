#include "common/routines.h"
#include "finance/registra.h"
#include "finance/situacao.h"
#include "fixture.h"
#include "kit/dialog.h"
#include "kit/kit.h"

namespace {

class Situacao : public Livros {
protected:
    void SetUp() override {
        Livros::SetUp();
        const QDate hoje = QDate::currentDate();
        cliente("000001", "MARIA DAS DORES");
        cliente("000002", "JOAO INATIVO", "I", "MUDOU-SE");
        cliente("000003", "PEDRO");
        int n = 0;
        auto rec = [&](QDate venc, double valor, double pago = 0, const char* can = "N",
                       const char* cli = "000001") {
            Parcela p;
            p.codigo = cod(++n);
            p.parte = cli;
            p.venc = venc;
            p.valor = valor;
            p.pago = pago;
            p.can = can;
            receber(p);
        };
        rec(hoje.addDays(-1), 100, 30);                // 70 overdue
        rec(hoje, 80);                                 // due today: not yet due
        rec(QDate(2090, 12, 31), 20);                  // last day of the range
        rec(QDate(2091, 1, 1), 5);                     // beyond it: still owed, not yet due
        rec(QDate(), 3);                               // no due date: owed now
        rec(hoje.addDays(-5), 50, 50);                 // settled
        rec(hoje.addDays(-5), 40, 0, "S");             // cancelled
        rec(hoje.addDays(-3), 7, 0, "");               // blank flag: only "S" is cancelled
        rec(hoje.addDays(2), 10, 15);                  // over-received
        rec(hoje.addDays(-9), 999, 0, "N", "000003");  // another customer
        cheque(cod(1), "000001", 45.5, "A");
        cheque(cod(2), "000001", 100, "B");
        cheque(cod(3), "000001", 200, "C");
        cheque(cod(4), "000003", 10, "V");
        CLOSE_ALL();
    }

    // Opens the window through F11 as the shell binds it.
    void f11() {
        REGISTRA_FINANCEIRO();
        CHAMA_ROTINA(Rotina::SITUACAOFINANCEIRACLI);
    }
};

}  // namespace

// Enter after the customer code shows the figures (the code's check first).
TEST_F(Situacao, EnterAfterTheCodeChecks) {
    double total = -1;
    QString foco;
    script->onDialog("fSIFI", [&](kit::Dialog& d) {
        d.enter("CLI_Codigo", "1");
        EXPECT_TRUE(d.key(Qt::Key_Return));
        total = d.num("TOTAL");
        foco = d.focused();
        d.press("Fechar");
    });
    f11();
    EXPECT_GT(total, 0);
    EXPECT_EQ(foco, "CLI_Codigo");
}

TEST_F(Situacao, FiguresOfAHandMadeLedgerThenCleared) {
    QMap<QString, QVariant> depois, limpo;
    script->onDialog("fSIFI", [&](kit::Dialog& d) {
        EXPECT_EQ(d.title(), "Situação Financeira do Cliente");
        EXPECT_EQ(d.focused(), "CLI_Codigo");
        d.enter("CLI_Codigo", "1");
        d.press("Checar");
        for (const char* id : {"CLI_Codigo", "CLI_Nome", "ATRASO", "EMDIA", "CHEQUES", "TOTAL", "VOLTOU"})
            depois[id] = d.value(id);
        d.press("Limpar");
        for (const char* id : {"CLI_Codigo", "ATRASO", "EMDIA", "CHEQUES", "TOTAL", "VOLTOU"})
            limpo[id] = d.value(id);
        EXPECT_EQ(d.focused(), "CLI_Codigo");
        d.press("Fechar");
    });
    f11();
    EXPECT_EQ(depois["CLI_Codigo"].toString(), "000001");
    EXPECT_EQ(depois["CLI_Nome"].toString().trimmed(), "MARIA DAS DORES");
    EXPECT_DOUBLE_EQ(depois["ATRASO"].toDouble(), 80);  // 70 + the one without a due date + blank flag
    EXPECT_DOUBLE_EQ(depois["EMDIA"].toDouble(), 105);  // 80 + 20 + 5 (after 2090)
    EXPECT_DOUBLE_EQ(depois["CHEQUES"].toDouble(), 45.5);
    EXPECT_DOUBLE_EQ(depois["TOTAL"].toDouble(), 230.5);
    EXPECT_EQ(depois["VOLTOU"].toString().trimmed(), "Não");
    EXPECT_TRUE(limpo["CLI_Codigo"].toString().trimmed().isEmpty());
    for (const char* id : {"ATRASO", "EMDIA", "CHEQUES", "TOTAL"})
        EXPECT_DOUBLE_EQ(limpo[id].toDouble(), 0) << id;
    EXPECT_TRUE(limpo["VOLTOU"].toString().trimmed().isEmpty());
    EXPECT_TRUE(mensagens().isEmpty());
    // Opened from nowhere: every table it opened is closed again.
    EXPECT_TRUE(engine::areas().aliases().isEmpty());
}

TEST_F(Situacao, BouncedChequeRefusalsAndTheCallersTables) {
    engine::Table& rec = abre("REC");
    rec.setOrder(3);
    QString voltou;
    double cheques = -1, total = -1;
    script->onDialog("fSIFI", [&](kit::Dialog& d) {
        d.press("Checar");           // no customer yet
        d.enter("CLI_Codigo", "2");  // inactive: refused with its reason
        d.next();
        d.enter("CLI_Codigo", "9");  // not on file: refused
        d.next();
        d.enter("CLI_Codigo", "3");
        d.press("Checar");
        voltou = d.value("VOLTOU").toString().trimmed();
        cheques = d.num("CHEQUES");
        total = d.num("TOTAL");
        d.press("Fechar");
    });
    f11();
    EXPECT_EQ(voltou, "Sim");
    EXPECT_DOUBLE_EQ(cheques, 0);  // a bounced cheque adds nothing
    EXPECT_DOUBLE_EQ(total, 999);
    const QStringList m = mensagens();
    ASSERT_GE(m.size(), 3);
    EXPECT_EQ(m[0], "O Cliente precisa ser preenchido");
    EXPECT_TRUE(m[1].startsWith("O Cliente está inativo, motivo:")) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains("MUDOU-SE"));
    EXPECT_TRUE(m[2].startsWith("Cliente não Cadastrado")) << m[2].toStdString();
    // The caller's REC stays open in its own order; CLI and CHE went away.
    EXPECT_TRUE(ISOPEN("REC"));
    EXPECT_EQ(rec.order(), 3);
    EXPECT_FALSE(ISOPEN("CLI"));
    EXPECT_FALSE(ISOPEN("CHE"));
}
