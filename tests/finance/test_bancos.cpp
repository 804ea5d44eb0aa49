// Banks, accounts and the bank-statement screen.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "finance/financeiro.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "screens/cadastro.h"
#include "support/repouso.h"

using Bancos = Financeiro;

namespace {
// The tests call this before a screen and again after it returns, because balances and row counts
// are read from these tables and must find them open.
void abreLCB() { OPEN_FILES({"BAN", "COB", "LCB", "FLU"}); }
}  // namespace

// The entries sit on both edges of the period, one day outside each edge and in a second account,
// so a shifted bound or a missing account filter changes at least one expected figure.
TEST_F(Bancos, ExtratoComSaldoAnterior) {
    banco(1, "BANCO UM");
    conta(1, "A", 0);
    conta(2, "B", 0);
    const QDate ini(2026, 6, 10), fim(2026, 6, 20);
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    fin::NOVOLANCAMENTOSLCB(l, 1, ini.addDays(-1), "C", "antes", 100);  // previous balance
                    fin::NOVOLANCAMENTOSLCB(l, 1, ini, "D", "no início", 30);           // in the period
                    fin::NOVOLANCAMENTOSLCB(l, 2, ini, "C", "outra conta", 999);
                    fin::NOVOLANCAMENTOSLCB(l, 1, fim, "C", "no fim", 5);
                    fin::NOVOLANCAMENTOSLCB(l, 1, fim.addDays(1), "C", "depois", 1000);
                }).ok);
    const QString arq = arquivo("EXT.DBF");
    engine::Table::create(arq, CAMPOS_EXTRATO());
    auto ext = engine::Table::open(arq, engine::OpenMode::Exclusive);
    // The extract is written into the table passed in, one row per statement line, while the
    // totals come back in the result.
    Extrato e = ATUALIZAARRAYMLCB(1, ini, fim, ext.get());
    EXPECT_DOUBLE_EQ(e.saldoAnterior, 100);
    EXPECT_DOUBLE_EQ(e.creditos, 5);
    EXPECT_DOUBLE_EQ(e.debitos, 30);
    // The period balance leaves the previous balance out: 5 in credits less 30 in debits gives
    // -25.
    EXPECT_DOUBLE_EQ(e.saldoPeriodo, -25);
    QStringList hist;
    QList<double> saldos;
    for (ext->goTop(); !ext->eof(); ext->skip()) {
        hist << ext->str("HISTOR").trimmed();
        saldos << ext->num("SALDO");
    }
    EXPECT_EQ(hist, (QStringList{"Saldo Anterior", "no início", "no fim"}));
    // The balance column runs on from the previous balance: 100, then 100 - 30 = 70, then 70 + 5 =
    // 75. The 999 of account 2 and the 1000 of the day after must leave no trace.
    EXPECT_EQ(saldos, (QList<double>{100, 70, 75}));
    // A period without entries: only the previous-balance row.
    e = ATUALIZAARRAYMLCB(1, QDate(2026, 6, 12), QDate(2026, 6, 13), ext.get());
    // The same table is used for the second extract, so a count of 1 also proves that the three
    // earlier rows were dropped.
    EXPECT_EQ(ext->recCount(), 1);
    // The debit of the 10th now lies before the period and counts as previous balance, 100 - 30 =
    // 70; the credit of the 20th lies after it and is ignored.
    EXPECT_DOUBLE_EQ(e.saldoAnterior, 70);
    EXPECT_DOUBLE_EQ(e.creditos + e.debitos + e.saldoPeriodo, 0);
}

// Takes one account through a refused removal, a new entry, a removal and a transfer. The handlers
// are only registered here; they run nested once MANUT_LCB opens the statement, each press in the
// grid's dialog bringing up the next one.
TEST_F(Bancos, TelaDeLancamentos) {
    banco(1, "BANCO UM");
    conta(1, "A", 0);
    conta(2, "B", 0);
    // An entry of an issued cheque: removed at once like any other.
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    fin::NOVOLANCAMENTOSLCB(l, 1, QDate::currentDate(), "D", "Cheque número:1", 20, "", "CEM",
                                            "0000000001");
                }).ok);
    CLOSE_ALL();
    abreLCB();
    script->onDialog("fManut_LCB", [&](kit::Dialog& d) {
        kit::Browse& g = d.browse("GRID");
        // One row for the previous balance and one for the cheque posted above.
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(g.cell(0, 1).trimmed(), "Saldo Anterior");
        g.select(0);
        d.press("Excluir");  // the previous-balance row cannot be removed
        EXPECT_EQ(
            script->messages().last().text,
            "Para excluir um lançamento de conta bancária é necessário escolher o lançamento que deseja "
            "excluir.");
        d.press("Novo");
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_TRUE(d.text("LBLCRED").endsWith("R$ 50,00"));
        // Row 1 is the cheque's entry, below the previous balance; the removal dialog's handler
        // confirms this by its debit of 20.
        g.select(1);
        // The count is taken before the removal so that exactly one new message, the success
        // notice, can be demanded; a question in between would raise it by two.
        const int mostradas = script->messages().size();
        d.press("Excluir");
        ASSERT_EQ(script->messages().size(), mostradas + 1);
        EXPECT_EQ(script->messages().last().text, "Lançamento excluído com sucesso.");
        EXPECT_EQ(g.rowCount(), 2);
        d.press("Transferir");
        d.press("Fechar");
    });
    script->onDialog("fDados_LCB", [&](kit::Dialog& d) {
        // The same dialog serves new entries and removals, so the title decides which steps this
        // handler plays. The removal ends at its own button, without "Fechar".
        if (d.title().startsWith("Exclusão")) {
            EXPECT_EQ(d.text("DC"), "Débito");
            EXPECT_DOUBLE_EQ(d.num("VALOR"), 20);
            d.press("Excluir");
            return;
        }
        EXPECT_EQ(d.title(), "Lançamento em Conta Bancária - Conta:A");
        // Saving with no value is refused and leaves the dialog open, so the same handler can go
        // on to fill it in.
        d.press("Gravar");
        EXPECT_EQ(script->messages().last().text, "O valor precisa ser preenchido.");
        d.enter("VALOR", 50.0);
        d.enter("HIST", "depósito");
        d.press("Gravar");
        d.press("Fechar");
    });
    script->onDialog("fTransferir_COB", [&](kit::Dialog& d) {
        d.enter("DESTINO", "A");
        d.enter("VALOR", 10.0);
        d.press("Transferir");
        EXPECT_EQ(script->messages().last().text,
                  "A conta de destino deve ser diferente da conta de origem.");
        // Only the destination is typed again; the value of 10 from the refused attempt is still
        // in its field.
        d.enter("DESTINO", "B");
        d.press("Transferir");
        EXPECT_EQ(script->messages().last().text, "Transferência efetuada com sucesso.");
        d.press("Fechar");
    });
    MANUT_LCB();
    abreLCB();
    // The cheque's debit is gone, so what remains is the deposit less the transfer: 50 - 10 = 40.
    // Had the 20 stayed, this would be 20.
    EXPECT_DOUBLE_EQ(saldo(1), 40);
    EXPECT_DOUBLE_EQ(saldo(2), 10);
}

// An emptied date in the entry and transfer dialogs is told in the screen's
// own words, and nothing is posted.
TEST_F(Bancos, DataVaziaNosLancamentosETransferencias) {
    banco(1, "BANCO UM");
    conta(1, "A", 100);
    conta(2, "B", 0);
    CLOSE_ALL();
    // One row per dialog that posts with a date: its name, the button that posts, and the call
    // that brings it up.
    struct Caso {
        const char* dialogo;
        const char* botao;
        std::function<void()> abre;
    };
    const Caso casos[] = {
        {"fDados_LCB", "Gravar",
         [this] {
             // The entry dialog is reached through the statement's "Novo", so this case needs a
             // handler for the outer screen too, registered afresh when the case runs.
             script->onDialogOnce("fManut_LCB", [](kit::Dialog& d) {
                 d.press("Novo");
                 d.press("Fechar");
             });
             MANUT_LCB();
         }},
        {"fTransferir_COB", "Transferir", [] { TRANSFERENCIACONTAS(1); }},
        {"fTransferir_COB_CAI", "Transferir", [] { TRANSFERENCIACONTACAIXA(1); }},
        {"fTransferir_CAI_COB", "Transferir", [] { TRANSFERENCIACAIXACONTA(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dialogo);
        // Drops the messages of the previous case, so the last one checked below belongs to this
        // dialog.
        script->clear();
        abreLCB();
        script->onDialogOnce(c.dialogo, [&](kit::Dialog& d) {
            // Not every dialog in the table has a destination field. The other fields are filled
            // in so that the empty date is what stops the posting.
            if (d.has("DESTINO")) d.enter("DESTINO", "B");
            d.enter("VALOR", 10.0);
            d.enter("DATA", QString());
            d.press(c.botao);
            d.press("Fechar");
        });
        c.abre();
        abreLCB();
        // Must be fatal: taking the last element of an empty list is not allowed.
        ASSERT_FALSE(script->messages().isEmpty());
        EXPECT_EQ(script->messages().last().text, "O campo data precisa ser preenchido.");
        EXPECT_EQ(script->messages().last().title, "Informação");
        // Neither the account entries nor the other table may gain a row; the 100 given to account
        // A at the start is not a row in LCB, so zero is the right count.
        EXPECT_EQ(linhas("LCB"), 0);
        EXPECT_EQ(linhas("FLU"), 0);
        CLOSE_ALL();
    }
}

// The accounts screen: the grid by nickname, its quick search captioned
// "Apelido:"; a nickname already used is told on leaving the field in one
// text and on "Gravar" in the save's own text, and nothing is written.
TEST_F(Bancos, ApelidoRepetidoNaBuscaENaGravacao) {
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 0);
    conta(2, "CAIXINHA", 0);
    CLOSE_ALL();
    OPEN_FILES({"BAN", "COB", "LCB"});
    const QString saiu =
        "Já existe uma conta com esse apelido, não é possível ter duas ou mais contas bancárias com o mesmo "
        "apelido.";
    const QString gravou = "Esse apelido já está sendo usado por outra conta, tente outro apelido.";
    script->onDialog("fManut_COB", [](kit::Dialog& d) {
        EXPECT_EQ(d.caption("BUSCA"), "Apelido:");
        // CAIXINHA was created second but comes first, which shows the grid is ordered by
        // nickname.
        EXPECT_EQ(d.browse("GRID").cell(0, 0).trimmed(), "CAIXINHA");
        d.press("Nova");
        d.press("Fechar");
    });
    script->onDialog("fDados_COB", [&](kit::Dialog& d) {
        // Typed in lower case against the stored "PRINCIPAL": the comparison ignores case.
        d.enter("COB_Apelid", "principal");
        // Moving on is what fires the field's own check; the focus is then sent back to the field.
        d.next();
        EXPECT_EQ(script->messageTexts(), QStringList{saiu});
        EXPECT_EQ(d.focused(), "COB_Apelid");
        d.press("Gravar");
        EXPECT_EQ(script->messageTexts(), (QStringList{saiu, gravou}));
        EXPECT_EQ(d.focused(), "COB_Apelid");
        // Typed straight into the field and saved: the save's text alone.
        script->clear();
        d.enter("COB_Apelid", "Principal");
        d.press("Gravar");
        EXPECT_EQ(script->messageTexts(), QStringList{gravou});
        d.press("Fechar");
    });
    MANUT_COB();
    OPEN_FILES({"BAN", "COB", "LCB"});
    EXPECT_EQ(linhas("COB"), 2);
}

// The same screen for real: the quick search's caption stands before its
// field and names it.
TEST_F(Bancos, BuscaRapidaDasContasMostraApelido) {
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 0);
    CLOSE_ALL();
    OPEN_FILES({"BAN", "COB", "LCB"});
    // The switch is global to the process, so it has to be turned back on after the screen closes
    // or later tests would open real windows.
    kit::setHeadless(false);
    bool visto = false;
    AoRepousar olho(AoRepousar::UmaVez, [&](QWidget* w) {
        EXPECT_EQ(w->objectName(), "fManut_COB");
        auto* busca = w->findChild<QLineEdit*>("BUSCA");
        // A fatal assertion inside the lambda leaves only the lambda, not the test; the flag set
        // at the end tells whether all the steps were reached.
        ASSERT_NE(busca, nullptr);
        QStringList rotulos;
        // The label must be tied to the field as its buddy and be visible within the window;
        // comparing the whole list also rules out a second caption.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == busca && l->isVisibleTo(w)) rotulos << l->text().remove('&');  // mnemonic
        EXPECT_EQ(rotulos, QStringList{"Apelido:"});
        EXPECT_EQ(busca->accessibleName(), "Apelido:");
        visto = true;
        // Closing the window lets MANUT_COB return.
        w->findChild<QPushButton*>("Fechar")->click();
    });
    Prazo prazo;  // a step that failed before "Fechar" ends this test, not the run
    MANUT_COB();
    kit::setHeadless(true);
    EXPECT_TRUE(visto);
}

// Removing an entry a document posted asks nothing: it goes, and the cheque
// that posted it stays as it was.
TEST_F(Bancos, ExcluirLancamentoDeDocumentoSemPergunta) {
    banco(1, "BANCO UM");
    conta(1, "A", 0);
    ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                    fin::NOVOLANCAMENTOSLCB(l, 1, QDate::currentDate(), "D", "Cheque número:1", 20, "", "CEM",
                                            "0000000001");
                }).ok);
    CLOSE_ALL();
    script->onDialog("fManut_LCB", [&](kit::Dialog& d) {
        // Row 0 is the previous balance, which cannot be removed, so the entry is row 1.
        d.browse("GRID").select(1);
        d.press("Excluir");
        d.press("Fechar");
    });
    script->onDialog("fDados_LCB", [&](kit::Dialog& d) { d.press("Excluir"); });
    abreLCB();
    MANUT_LCB();
    abreLCB();
    ASSERT_FALSE(script->messages().isEmpty());
    // Looks through every message shown, not just the last, since a question would come before the
    // success notice.
    for (const kit::Shown& m : script->messages()) EXPECT_NE(m.kind, "yesno") << m.text.toStdString();
    EXPECT_EQ(script->messages().last().text, "Lançamento excluído com sucesso.");
    EXPECT_TRUE(conteudo("LCB").isEmpty());
    EXPECT_DOUBLE_EQ(saldo(1), 0);
}

// With no account registered, the screen gives its message and returns before any dialog is
// opened.
TEST_F(Bancos, SemContaATelaNaoAbre) {
    abreLCB();
    MANUT_LCB();
    EXPECT_EQ(script->messageTexts(),
              QStringList{"Nenhuma conta bancária cadastrada, faça o cadastramento das contas bancárias em "
                          "Cadastros->Contas Bancárias->Nova"});
    EXPECT_TRUE(script->dialogNames().isEmpty());
}

// A bank number taken by another workstation while the dialog was open:
// the save takes the next free one and says so, once.
TEST_F(Bancos, NumeroTomadoNoMeioTempo) {
    OPEN_FILES({"BAN", "COB", "LCB"});
    // The dialog proposes 1 while the table is empty; writing bank 1 from inside the handler plays
    // the other workstation. The save then moves to 2, and the dialog offers 3 for the next bank.
    script->onDialog("fDados_BAN", [this](kit::Dialog& d) {
        EXPECT_DOUBLE_EQ(d.num("BAN_Codigo"), 1);
        banco(1, "OUTRA ESTACAO");
        d.enter("BAN_Nome", "Banco Dois");
        d.press("Gravar");
        EXPECT_DOUBLE_EQ(d.num("BAN_Codigo"), 3);  // the next new one
        d.enter("BAN_Nome", "Banco Tres");
        d.press("Gravar");
        d.press("Fechar");
    });
    DADOS_BAN("Novo");
    // The whole list is compared: the second save kept its number 3 and must add no message.
    EXPECT_EQ(script->messageTexts(), QStringList{"Novo Código:2"});
    OPEN_FILES({"BAN"});
    // The search key is the name in upper case, padded to 50 characters. A bank not found yields
    // "?", which fails the comparison.
    EXPECT_EQ(situ("BAN", 3, QStringLiteral("BANCO DOIS").leftJustified(50), "BAN_Codigo"), "2");
    EXPECT_EQ(situ("BAN", 3, QStringLiteral("BANCO TRES").leftJustified(50), "BAN_Codigo"), "3");
}

// Builds a bank and then an account through their screens, each step using what the one before
// stored, and ends by trying to delete the bank.
TEST_F(Bancos, CadastrosDeBancoEConta) {
    OPEN_FILES({"BAN", "COB", "LCB"});
    script->onDialog("fManut_BAN", [](kit::Dialog& d) {
        d.press("Novo");
        d.press("Fechar");
    });
    script->onDialog("fDados_BAN", [](kit::Dialog& d) {
        EXPECT_DOUBLE_EQ(d.num("BAN_Codigo"), 1);
        d.enter("BAN_Nome", "Banco Um");
        d.press("Gravar");
        d.press("Fechar");
    });
    MANUT_BAN();
    OPEN_FILES({"BAN", "COB", "LCB"});
    ASSERT_EQ(linhas("BAN"), 1);
    script->clear();
    script->onDialog("fManut_COB", [](kit::Dialog& d) {
        d.press("Nova");
        d.press("Fechar");
    });
    script->onDialog("fDados_COB", [this](kit::Dialog& d) {
        d.enter("COB_Apelid", "Conta Ação");
        d.press("Gravar");
        EXPECT_TRUE(script->unexpected().isEmpty());
        // The dialog is still open for another account after the save, so this nickname is checked
        // against the one just written.
        d.enter("COB_Apelid", "CONTA ACAO");  // the same nickname without accents or case
        d.next();
        EXPECT_EQ(
            script->messages().last().text,
            "Já existe uma conta com esse apelido, não é possível ter duas ou mais contas bancárias com o "
            "mesmo apelido.");
        d.setValue("COB_Apelid", QString());
        d.press("Fechar");
    });
    MANUT_COB();
    OPEN_FILES({"BAN", "COB", "LCB"});
    ASSERT_EQ(linhas("COB"), 1);
    // The handler never chose a bank, yet the account is stored with bank 1, the only one
    // registered.
    EXPECT_EQ(situ("COB", 1, 1.0, "COB_IDBanc"), "1");
    EXPECT_EQ(IDCONTA("conta acao"), 1);
    // A bank with an account cannot be deleted.
    script->clear();
    // The identifier alone is enough to reach the deletion check.
    reg::Valores v{{"BAN_ID", 1.0}};
    EXPECT_FALSE(reg::GRAVA(descBAN(), reg::Modo::Excluir, v).ok);
    EXPECT_EQ(script->messages().last().text,
              "Esse banco não pode ser excluído pois esta vinculado a um ou mais contas bancárias.");
}
