// The ledger layer: row kinds, bank postings, transfers, cheques, agreement
// entries and commissions, with their refusals and all-or-nothing failures.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "fixture.h"
#include "support/sem_tela.h"

using namespace fin;
using Livro_ = Financeiro;

namespace {
// A fixed day, so that dates passed explicitly can be told apart from it in the rows.
const QDate D1(2026, 3, 10);
}

TEST_F(Livro_, TiposDeLinhaDoCaixa) {
    // The first fields are what FLUXO is given, the rest what the row must hold. The kind decides
    // where parte goes: a cash sale puts it in the customer code, a paid payable in the supplier
    // code, and the agreement fee in neither.
    struct Caso {
        Fluxo f;
        QString comp, doc, parte, dc;
        QString refer, tipo, dcEsperado, cli, forn, docEsperado;
    };
    // Longer than the text field: "Pagto.Ven.:" takes 11 of the 50 characters, so 39 of these 60
    // are left.
    const QString longo = QString(60, u'x');
    const Caso casos[] = {
        {Fluxo::VendaVista, "0000000012", "0000000012", "000007", "", "Venda a Vista:0000000012", "V", "C",
         "000007", "", "0000000012"},
        {Fluxo::CancEntradaOSCheque, "0000000003", "0000000003", "000001", "",
         "Cancelamento de Entrada de O.S. c/Cheques:00000000", "S", "D", "000001", "", "0000000003"},
        {Fluxo::EntradaOSPrazo, "0000000004", "0000000004", "000001", "",
         "Entrada de O.S. a Prazo:0000000004", "O", "C", "000001", "", "0000000004"},
        {Fluxo::PagaPagar, "0000000009", "NF123", "000002", "",
         "Pagamento de Contas a Pagar.:Lanc.:0000000009", "P", "D", "", "000002", "NF123"},
        {Fluxo::TarifaConvenio, "0000000001", "0000000001", "000005", "",
         "Tarifa convênio, código:0000000001", "X", "D", "", "", "0000000001"},
        {Fluxo::PagtoVendedor, longo, "", "", "", ("Pagto.Ven.:" + longo.left(39)), "", "D", "", "", ""},
        {Fluxo::TransfContaCaixa, "CONTA PRINCIPAL Banco:BANCO DO BRASIL Ag.:0001 Conta:1", "", "", "",
         "Transf.da conta:CONTA PRINCIPAL Banco:BANCO DO BRA", "", "C", "", "", ""},
        {Fluxo::Manual, "texto", "DOC12345678", "", "Débito", "texto", "", "D", "", "", "DOC1234567"},
        {Fluxo::ExclusaoMovEstoque, "0000000042", "D1", "", "C", "Manutenção de Mov.Estq, Cód.Pro0000000042",
         "", "C", "", "", "D1"},
        {Fluxo::EntradaEstoque, "0000000042", "NF", "000003", "", "Entrada Estq.: Cód.Pro.:0000000042", "M",
         "D", "", "000003", "NF"},
        {Fluxo::PagaComissaoTodas, "0001", "0000000001", "", "", "Pag.Comissão Vendedor,Cod.Ven.:0001", "C",
         "D", "", "", "0000000001"},
    };
    for (const Caso& c : casos) {
        // The dc argument is filled for the manual and the stock deletion rows, where "Débito"
        // becomes "D"; the other cases leave it empty and take the side from their kind. The
        // document is cut to 10 characters: DOC12345678 gives DOC1234567.
        const LinhaFluxo l = FLUXO(c.f, c.comp, 10, D1, c.doc, c.parte, c.dc);
        SCOPED_TRACE(c.refer.toStdString());  // texts over 50 are cut
        EXPECT_EQ(l.refer, c.refer);
        EXPECT_LE(l.refer.size(), 50);
        EXPECT_EQ(l.tipo, c.tipo);
        EXPECT_EQ(l.dc, c.dcEsperado);
        EXPECT_EQ(l.codCli, c.cli);
        EXPECT_EQ(l.codFor, c.forn);
        EXPECT_EQ(l.doc, c.docEsperado);
    }
    // Every kind has one row in the table.
    std::set<int> vistos;
    for (const TipoFluxo& t : tiposFluxo()) EXPECT_TRUE(vistos.insert(int(t.tipo)).second);
    // The count relies on the kinds being numbered from 0 with SaidaEstoque last. A kind added
    // after it has to move this limit.
    EXPECT_EQ(int(vistos.size()), int(Fluxo::SaidaEstoque) + 1);
}

// A save whose new journal another workstation took away says, in the
// program's words, that nothing was written and it may be tried again.
TEST_F(Livro_, GravacaoCujoDiarioFoiLevadoDizQueNadaFoiGravado) {
    // executa turns the exception into a failed result, and falha compares its message. The path
    // given to the exception does not appear in the text.
    falha(executa([](Livro&) { throw engine::JournalTaken("/dados/UOW-1-2.TMP"); }),
          "A gravação não foi feita: outra estação de trabalho removeu da pasta de dados o arquivo de "
          "controle desta gravação quando ele acabava de ser criado. Nada foi gravado, tente novamente.");
}

// A save refused because the data folder could not be listed says so in the
// program's words: nothing was written and it may be tried again.
TEST_F(Livro_, GravacaoComPastaQueNaoPodeSerLidaDizQueNadaFoiGravado) {
    // Here the folder is named to the user, while the system's own error text is left out.
    falha(executa([](Livro&) { throw engine::FolderUnreadable("/dados", "opendir: Permission denied"); }),
          "A pasta de dados /dados não pôde ser lida nesta estação de trabalho. Nada foi gravado, tente "
          "novamente.");
}

TEST_F(Livro_, CaixaRecusaValorZeroOuNegativo) {
    for (double v : {0.0, -5.0}) {
        falha(executa([&](Livro& l) { lancaCaixa(l, FLUXO(Fluxo::Manual, "x", v, D1, "", "", "C")); }),
              "O valor deve ser maior que 0.");
    }
    // A refused posting leaves no row behind, for either value.
    EXPECT_EQ(linhas("FLU"), 0);
}

// A debit is stored as a negative value and added to the balance: 50 - 100 gives -50. Deleting the
// entry takes that value back out, which returns the account to 50.
TEST_F(Livro_, DebitoSobreSaldoEExclusao) {
    banco(1, "BANCO UM");
    conta(1, "PRINCIPAL", 50);
    int id = 0;
    ok(executa([&](Livro& l) { id = NOVOLANCAMENTOSLCB(l, 1, D1, "Débito", "pagto", 100, "DOC"); }));
    EXPECT_EQ(id, 1);
    EXPECT_DOUBLE_EQ(saldo(1), -50);
    // situ also leaves LCB on the row it found, and the next check reads the value from there.
    // Hence the ASSERT: without the row that value would mean nothing.
    ASSERT_EQ(situ("LCB", 1, 1.0, "LCB_DC"), "D");
    EXPECT_DOUBLE_EQ(T("LCB").num("LCB_Valor"), -100);
    ok(executa([&](Livro& l) { EXCLUIRLCB(l, id, semTela); }));
    EXPECT_DOUBLE_EQ(saldo(1), 50);
    EXPECT_EQ(linhas("LCB"), 0);
    // Gone now; and a missing account posts nothing.
    falha(executa([&](Livro& l) { EXCLUIRLCB(l, id, semTela); }),
          "Não foi possível encontrar o lançamento, verifique se o lançamento já não foi excluído.");
    // A missing account is not a refusal: the call returns 0 and the save still succeeds. Callers
    // that need the posting must test for 0 themselves.
    ok(executa([&](Livro& l) { EXPECT_EQ(NOVOLANCAMENTOSLCB(l, 9, D1, "C", "x", 10), 0); }));
    // A negative credit is refused, never turned into a debit.
    falha(executa([&](Livro& l) { NOVOLANCAMENTOSLCB(l, 1, D1, "Crédito", "x", -10); }),
          "O valor deve ser maior que 0.");
    EXPECT_EQ(linhas("LCB"), 0);
    EXPECT_DOUBLE_EQ(saldo(1), 50);
}

// Between two accounts the money shows as two bank entries and no cash row. Between an account and
// the cash, one side goes to the cash book: C when money comes in from the account, D when it
// leaves for it.
TEST_F(Livro_, Transferencias) {
    banco(1, "BANCO UM");
    conta(1, "A", 100);
    conta(2, "B", 0);
    falha(executa([&](Livro& l) { transfereEntreContas(l, 1, 1, D1, 10); }),
          "A conta de destino deve ser diferente da conta de origem.");
    EXPECT_EQ(linhas("LCB"), 0);
    ok(executa([&](Livro& l) { transfereEntreContas(l, 1, 2, D1, 10); }));
    EXPECT_DOUBLE_EQ(saldo(1), 90);
    EXPECT_DOUBLE_EQ(saldo(2), 10);
    EXPECT_EQ(linhas("LCB"), 2);
    EXPECT_EQ(linhas("FLU"), 0);
    // Each entry names the account on the other side, so account 1's row speaks of B and account
    // 2's of A.
    EXPECT_EQ(situ("LCB", 1, 1.0, "LCB_Histor"), "Transf.p/conta:B Banco:BANCO UM Ag.:0001 Conta:1234-1");
    EXPECT_EQ(situ("LCB", 1, 2.0, "LCB_Histor"), "Transf.da conta:A Banco:BANCO UM Ag.:0001 Conta:1234-2");

    ok(executa([&](Livro& l) { transfereContaCaixa(l, 1, D1, 30); }));
    ok(executa([&](Livro& l) { transfereCaixaConta(l, 2, D1, 5); }));
    // 90 - 30 for the account that paid into the cash, and 10 + 5 below for the one that received
    // from it.
    EXPECT_DOUBLE_EQ(saldo(1), 60);
    EXPECT_DOUBLE_EQ(saldo(2), 15);
    const auto c = caixa();
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].dc, "C");
    // The same text as in a bank entry, but cut to the cash book's 50 characters, which end inside
    // the account number: "1234-1" becomes "12".
    EXPECT_EQ(c[0].refer, "Transf.da conta:A Banco:BANCO UM Ag.:0001 Conta:12");
    EXPECT_EQ(c[1].dc, "D");
    // The cash text has a blank after "p/" that the bank entry's text does not have.
    EXPECT_EQ(c[1].refer.left(18), "Transf.p/ conta:B ");
    // A destination without its bank is refused before anything is posted.
    conta(3, "SEM BANCO", 0, 7);
    falha(executa([&](Livro& l) { transfereEntreContas(l, 1, 3, D1, 10); }),
          "Banco de destino não encontrado.");
    EXPECT_DOUBLE_EQ(saldo(1), 60);
}

TEST_F(Livro_, TransferenciaComContaPresaNaoMudaNada) {
    banco(1, "BANCO UM");
    conta(1, "A", 100);
    conta(2, "B", 0);
    // Another handle holds B's row: the credit's lock is refused.
    std::unique_ptr<engine::Table> outra = ABRE_AVULSA("COB");
    // The lock is taken through a separate handle on account 2's row, so that the transfer meets
    // it as it would another workstation's.
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek(2.0));
    ASSERT_TRUE(outra->lock());
    // Shortens the wait so that the refusal comes quickly. The setting belongs to the class, not
    // to one table, so it is put back right after the call or later tests would run with it.
    engine::Table::setLockWait(50);
    const Resultado r = executa([&](Livro& l) { transfereEntreContas(l, 1, 2, D1, 10); });
    engine::Table::setLockWait(2000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains("em uso por outra estação")) << r.mensagem.toStdString();
    outra->unlock();
    // Account 1 is not locked and could have been debited, yet it must keep its 100 as well: the
    // transfer counts as a whole or not at all.
    EXPECT_DOUBLE_EQ(saldo(1), 100);
    EXPECT_DOUBLE_EQ(saldo(2), 0);
    EXPECT_EQ(linhas("LCB"), 0);
}

// A write error after the debit: the unit of work puts everything back.
TEST_F(Livro_, TransferenciaCujaSegundaMetadeFalhaNaoMudaNada) {
    banco(1, "BANCO UM");
    conta(1, "A", 100);
    conta(2, "B", 0);
    // The n-th write fails, for every write the transfer makes: each failure
    // leaves both balances and the entries as they were.
    int falhas = 0;
    // n moves the failure one write further each round until it lies beyond the last write and the
    // transfer succeeds. The limit of 40 just keeps the loop from running on if that never
    // happens.
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        engine::injectWriteFailure(n);
        const Resultado r = executa([&](Livro& l) { transfereEntreContas(l, 1, 2, D1, 10); });
        // Switched off before anything else, so that a failure not yet used up cannot hit later
        // writes.
        engine::injectWriteFailure(0);
        if (r.ok) break;
        ++falhas;
        EXPECT_DOUBLE_EQ(saldo(1), 100);
        EXPECT_DOUBLE_EQ(saldo(2), 0);
        EXPECT_EQ(linhas("LCB"), 0);
    }
    // Guards the test itself: if the injected failures were not reached, the first round would
    // succeed and nothing would have been proved.
    EXPECT_GT(falhas, 3);
    // Exactly one transfer of 10 went through, so the failed rounds added nothing, not even an
    // entry.
    EXPECT_DOUBLE_EQ(saldo(1), 90);
    EXPECT_DOUBLE_EQ(saldo(2), 10);
    EXPECT_EQ(linhas("LCB"), 2);
}

// A failed write inside a cheque clearing: neither the cheque, its
// commission nor the cash book changes.
TEST_F(Livro_, BaixaDeChequeQueFalhaNaoMudaNada) {
    ChequeRecebido c;
    c.data = c.bomPara = D1;
    c.valor = 40;
    c.codCli = "000001";
    c.mod = "T";
    // The cheque has to be created first: criaChequeRecebido fills in c.codigo, and the commission
    // carries that code as its document. This is how clearing the cheque finds the commission.
    ok(executa([&](Livro& l) {
        criaChequeRecebido(l, c);
        criaComissao(l, {"0001", D1, 40, 10, "T", "P", c.codigo, "000001"});
    }));
    // Same stepping as in the transfer test: the failure moves on one write at a time until the
    // clearing goes through.
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        engine::injectWriteFailure(n);
        const Resultado r = executa([&](Livro& l) { baixaChequeRecebido(l, c.codigo, D1, semTela); });
        engine::injectWriteFailure(0);
        if (r.ok) break;
        EXPECT_EQ(situ("CHE", 1, c.codigo, "CHE_Situ"), "A");
        EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "P");
        EXPECT_EQ(linhas("FLU"), 0);
    }
    // Also fails if the loop ran out without a success, since the cheque would still be "A".
    EXPECT_EQ(situ("CHE", 1, c.codigo, "CHE_Situ"), "B");
    EXPECT_EQ(linhas("FLU"), 1);
}

TEST_F(Livro_, ChequeRecebidoBaixaECancelamento) {
    ChequeRecebido c;
    c.data = c.bomPara = D1;
    c.codCli = "000007";
    c.valor = 150;
    c.doc = "0000000044";
    c.mod = "T";
    ok(executa([&](Livro& l) {
        criaChequeRecebido(l, c);
        criaComissao(l, {"0001", D1, 150, 10, "T", "P", c.codigo, "000007"});
    }));
    EXPECT_EQ(c.codigo, "0000000001");
    // Later than the cheque's own date, to show that the cash row takes the clearing date it is
    // given.
    const QDate baixa(2026, 3, 17);
    ok(executa([&](Livro& l) { baixaChequeRecebido(l, c.codigo, baixa, semTela); }));
    EXPECT_EQ(situ("CHE", 1, c.codigo, "CHE_Situ"), "B");
    // Clearing releases the commission from pending "P" to "A", which may be paid.
    EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "A");
    auto fl = caixa();
    ASSERT_EQ(fl.size(), 1);
    EXPECT_EQ(fl[0].refer, "Baixa de Cheque:0000000001");
    EXPECT_EQ(fl[0].tipo, "H");
    // The document comes from the cheque's doc field; the cheque's own code is in the text.
    EXPECT_EQ(fl[0].doc, "0000000044");
    EXPECT_EQ(fl[0].cli, "000007");
    EXPECT_EQ(fl[0].data, baixa);
    falha(executa([&](Livro& l) { baixaChequeRecebido(l, c.codigo, baixa, semTela); }),
          "Cheque não Pode ser Baixado, já Foi Baixado ou foi Cancelado ou Voltou");
    falha(executa([&](Livro& l) { voltouChequeRecebido(l, c.codigo, semTela); }),
          "Cheque já Cancelado ou Baixado, não pode ser colocado na Situação: Voltou");

    const QDate hoje(2026, 3, 20);
    // The return value is the state the commission ends in. The cheque had been cleared, so the
    // cash receives a debit that reverses the 150, dated with the day passed in.
    ok(executa([&](Livro& l) { EXPECT_EQ(cancelaChequeRecebido(l, c.codigo, semTela, hoje), "C"); }));
    fl = caixa();
    ASSERT_EQ(fl.size(), 2);
    EXPECT_EQ(fl[1].dc, "D");
    EXPECT_EQ(fl[1].refer, "Canc. de Cheque:0000000001");
    EXPECT_DOUBLE_EQ(fl[1].valor, 150);
    EXPECT_EQ(fl[1].data, hoje);
    EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "C");

    // A bounced cheque with a paid commission: cancelling writes no cash and keeps "Q".
    ChequeRecebido d = c;
    // An empty code makes criaChequeRecebido give a new one instead of reusing the first cheque's.
    d.codigo.clear();
    // The order matters: the second commission starts released ("A") so that it can be paid, and
    // only then does the cheque bounce.
    ok(executa([&](Livro& l) {
        criaChequeRecebido(l, d);
        criaComissao(l, {"0001", D1, 150, 10, "T", "A", d.codigo, "000007"});
        pagaComissao(l, 2, false, false, semTela, hoje);
        voltouChequeRecebido(l, d.codigo, semTela);
    }));
    // Taken after the save above because paying the commission wrote a cash row of its own.
    const int antes = linhas("FLU");
    ok(executa([&](Livro& l) { EXPECT_EQ(cancelaChequeRecebido(l, d.codigo, semTela, hoje), "Q"); }));
    EXPECT_EQ(linhas("FLU"), antes);
    EXPECT_EQ(situ("CCV", 6, 2.0, "CCV_Situ"), "Q");
    EXPECT_EQ(situ("CHE", 1, d.codigo, "CHE_Situ"), "C");
}

TEST_F(Livro_, ChequeEmitidoBaixaCancelamentoEExclusao) {
    banco(1, "BANCO UM");
    conta(1, "A", 200);
    ChequeEmitido c;
    c.data = c.bomPara = D1;
    c.codFor = "000002";
    c.idCob = 1;
    c.valor = 500;
    // The blanks around the number must be gone from the bank entry's text, which reads
    // "número:123,".
    c.numero = " 123 ";
    c.doc = "NF9";
    ok(executa([&](Livro& l) { criaChequeEmitido(l, c); }));
    // criaChequeEmitido writes the id and the code back into the cheque; later calls find it by
    // the id.
    EXPECT_DOUBLE_EQ(c.id, 1);
    EXPECT_EQ(c.codigo, "0000000001");
    EXPECT_DOUBLE_EQ(saldo(1), 200);  // open: no money moved
    ok(executa([&](Livro& l) { baixaChequeEmitido(l, c.id, D1, semTela); }));
    EXPECT_DOUBLE_EQ(saldo(1), -300);
    // The bank entry is found by its origin: the module "CEM" followed by ten digits.
    EXPECT_EQ(situ("LCB", 3, "CEM0000000001", "LCB_Histor"), "Cheque número:123,documento:NF9");
    EXPECT_EQ(situ("CEM", 1, 1.0, "CEM_Situ"), "B");
    // Cancelling deletes the bank entry and gives the 500 back, but keeps the cheque as "C".
    // "Excluir", further down, gives the money back and removes the cheque too.
    ok(executa([&](Livro& l) { EXCLUIRCANCELARCEM(l, "Cancelar", c.id, semTela); }));
    EXPECT_DOUBLE_EQ(saldo(1), 200);
    EXPECT_EQ(linhas("LCB"), 0);
    EXPECT_EQ(situ("CEM", 1, 1.0, "CEM_Situ"), "C");

    ChequeEmitido e = c;
    e.codigo = "1";  // taken: the next code is given
    bool trocou = false;
    // The copy still carries the first cheque's id. Creating it sets a new one, so the clearing in
    // the same save works on the second cheque.
    ok(executa([&](Livro& l) {
        criaChequeEmitido(l, e, &trocou);
        baixaChequeEmitido(l, e.id, D1, semTela);
    }));
    // "1" is read as 0000000001, which the first cheque holds; the flag lets the caller tell the
    // user that the code was changed.
    EXPECT_TRUE(trocou);
    EXPECT_EQ(e.codigo, "0000000002");
    EXPECT_DOUBLE_EQ(saldo(1), -300);
    ok(executa([&](Livro& l) { EXCLUIRCANCELARCEM(l, "Excluir", e.id, semTela); }));
    EXPECT_DOUBLE_EQ(saldo(1), 200);
    EXPECT_EQ(linhas("CEM"), 1);
    falha(executa([&](Livro& l) { EXCLUIRCANCELARCEM(l, "Cancelar", 77, semTela); }),
          "Cheque emitido não encontrado.");

    // An account that disappeared: clearing is refused and the cheque stays open.
    ChequeEmitido f = c;
    f.codigo.clear();
    f.idCob = 5;
    // Creating the cheque does not need the account to exist; the check comes at clearing, where a
    // posting that returns nothing turns into a refusal.
    ok(executa([&](Livro& l) { criaChequeEmitido(l, f); }));
    falha(executa([&](Livro& l) { baixaChequeEmitido(l, f.id, D1, semTela); }),
          "Não foi possível lançar o débito na conta.");
    EXPECT_EQ(situ("CEM", 1, f.id, "CEM_Situ"), "A");
}

TEST_F(Livro_, PlanoDeConvenioSomaOsTotais) {
    // (1000 - 100) / 3 gives 300 per instalment. With the fee divided, the fixed 3 becomes 1 on
    // each and the 2 per cent is taken on 300, which is 6.
    auto p = planoConvenio(1000, 100, 3, 3, 2, true);
    ASSERT_EQ(p.size(), 3);
    for (const auto& x : p) {
        EXPECT_DOUBLE_EQ(x.valor, 300);
        EXPECT_DOUBLE_EQ(x.tarR, 1);
        EXPECT_DOUBLE_EQ(x.vTarP, 6);
    }
    // Undivided, the first instalment carries the whole fee: the fixed 3 plus 2 per cent of 900,
    // which is 18. The others carry none.
    p = planoConvenio(1000, 100, 3, 3, 2, false);
    EXPECT_DOUBLE_EQ(p[0].tarR, 3);
    EXPECT_DOUBLE_EQ(p[0].vTarP, 18);
    EXPECT_DOUBLE_EQ(p[1].tarR + p[1].vTarP + p[2].tarR + p[2].vTarP, 0);
    // 100 does not divide by 3 in cents, so the last instalment takes the odd cent: 33.33 + 33.33
    // + 33.34.
    p = planoConvenio(100, 0, 3, 1, 0, true);
    EXPECT_DOUBLE_EQ(p[0].valor, 33.33);
    EXPECT_DOUBLE_EQ(p[1].valor, 33.33);
    EXPECT_DOUBLE_EQ(p[2].valor, 33.34);
    // The divided fixed fee must add up to 1 in the same way, although a third of it is no whole
    // number of cents.
    EXPECT_DOUBLE_EQ(p[0].tarR + p[1].tarR + p[2].tarR, 1.0);
}

TEST_F(Livro_, LancamentosDeConvenioQuitarECancelar) {
    // CON_DivTar "S" spreads the fee over the instalments and CON_Quitar "N" leaves them open, so
    // creating them writes no cash. The call below passes the code as "1".
    linha("CON", {{"CON_CODIGO", "0001"},
                  {"CON_Nome", "CARTAO"},
                  {"CON_TarR", 3.0},
                  {"CON_TarP", 2.0},
                  {"CON_DivTar", "S"},
                  {"CON_Quitar", "N"},
                  {"CON_AI", "A"},
                  {"CON_NMaxP", 12}});
    linha("VB", {{"VB_VS", "V"}, {"VB_Codigo", "0000000010"}, {"VB_CodCli", "000009"}});
    QList<ParcelaConvenio> plano;
    ok(executa([&](Livro& l) {
        plano = criaLancamentosConvenio(l, "1", 1000, 100, 3, D1, "0000000010", "X", "000009");
        // Each commission carries its instalment's code as document, so settling or cancelling one
        // instalment moves just that commission.
        for (const auto& p : plano) criaComissao(l, {"0001", D1, p.valor, 5, "X", "P", p.codigo, "000009"});
    }));
    ASSERT_EQ(plano.size(), 3);
    EXPECT_EQ(linhas("FLU"), 0);
    EXPECT_EQ(situ("LCO", 1, "0000000003", "LCO_Par"), "003");
    // Read from the row situ has just found. The field comes back padded with blanks to three
    // characters.
    EXPECT_EQ(T("LCO").str("LCO_Mod"), "X  ");

    const QDate hoje(2026, 3, 12);
    ok(executa([&](Livro& l) { quitaLancamentoConvenio(l, plano[0].codigo, semTela, hoje); }));
    auto fl = caixa();
    // Settling writes the gross amount and the fee as separate rows: a credit of 300 and a debit
    // of 1 + 6 = 7.
    ASSERT_EQ(fl.size(), 2);
    EXPECT_EQ(fl[0].dc, "C");
    EXPECT_DOUBLE_EQ(fl[0].valor, 300);
    EXPECT_EQ(fl[0].refer, "Quitando Lanc.Convênio, Código:0000000001");
    EXPECT_EQ(fl[0].cli, "000009");
    EXPECT_EQ(fl[1].dc, "D");
    EXPECT_DOUBLE_EQ(fl[1].valor, 7);
    EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "A");
    falha(executa([&](Livro& l) { quitaLancamentoConvenio(l, plano[0].codigo, semTela, hoje); }),
          "O lançamento já está quitado, não é possível quitar um lançamento mais de uma vez.");

    // Cancelling an open entry writes no cash; a settled one reverses both rows.
    ok(executa(
        [&](Livro& l) { EXPECT_FALSE(cancelaLancamentoConvenio(l, plano[1].codigo, semTela, hoje)); }));
    EXPECT_EQ(linhas("FLU"), 2);
    EXPECT_EQ(situ("CCV", 6, 2.0, "CCV_Situ"), "C");
    ok(executa([&](Livro& l) { cancelaLancamentoConvenio(l, plano[0].codigo, semTela, hoje); }));
    fl = caixa();
    // The two rows of the settlement stay, and two reversing ones follow them; the returned fee is
    // a credit.
    ASSERT_EQ(fl.size(), 4);
    EXPECT_EQ(fl[2].refer, "Cancelamento Lanc.Convênio, Código:0000000001");
    EXPECT_EQ(fl[3].refer, "Estorno de Tarifa convênio, código:0000000001");
    EXPECT_EQ(fl[3].dc, "C");
    EXPECT_EQ(situ("LCO", 1, plano[0].codigo, "LCO_Situ"), "C");
}

// With CON_Quitar "S" the instalments are created already settled, so their cash rows come in the
// same save. CON_DivTar "N" puts the whole fee on the first: 3 + 18 = 21.
TEST_F(Livro_, ConvenioQuitadoAoLancar) {
    linha("CON", {{"CON_CODIGO", "0002"},
                  {"CON_Nome", "DEBITO"},
                  {"CON_TarR", 3.0},
                  {"CON_TarP", 2.0},
                  {"CON_DivTar", "N"},
                  {"CON_Quitar", "S"},
                  {"CON_AI", "A"}});
    ok(executa([&](Livro& l) {
        criaLancamentosConvenio(l, "0002", 1000, 100, 3, D1, "0000000011", "Y", "000001");
    }));
    const auto fl = caixa();
    ASSERT_EQ(fl.size(), 4);  // three credits, one fee debit on the first entry
    // The cash row's document is the sale's, while the fee's text names the agreement entry.
    EXPECT_EQ(fl[0].doc, "0000000011");
    EXPECT_EQ(fl[1].refer, "Tarifa convênio, código:0000000001");
    EXPECT_DOUBLE_EQ(fl[1].valor, 21);
    EXPECT_EQ(situ("LCO", 1, "0000000002", "LCO_Situ"), "Q");
    EXPECT_EQ(T("LCO").str("LCO_Mod"), "Y  ");
}

TEST_F(Livro_, ComissaoPagarECancelar) {
    ok(executa([&](Livro& l) {
        // The base and the percentage come after the date: 5 per cent of 200 is the 10 paid below.
        // The first commission is released ("A"), the second still pending ("P").
        criaComissao(l, {"1", D1, 200, 5, "V", "A", "0000000001", "000001"});
        criaComissao(l, {"1", D1, 100, 5, "B", "P", "0000000002", "000001"});
        // Without a salesperson, or with a zero percentage, there is nothing to owe: the call
        // returns 0, writes no row and does not fail the save.
        EXPECT_EQ(criaComissao(l, {"", D1, 100, 5, "B", "P", "0000000003", ""}), 0);
        EXPECT_EQ(criaComissao(l, {"1", D1, 100, 0, "B", "P", "0000000003", ""}), 0);
    }));
    EXPECT_EQ(linhas("CCV"), 2);
    const QDate hoje(2026, 4, 1);
    ok(executa([&](Livro& l) { pagaComissao(l, 1, false, false, semTela, hoje); }));
    auto fl = caixa();
    ASSERT_EQ(fl.size(), 1);
    EXPECT_EQ(fl[0].refer, "Pag.Comissão Vendedor,Cod.Ven:0001");
    EXPECT_DOUBLE_EQ(fl[0].valor, 10);
    // Paying a commission also writes a PVE payment row beside the cash debit, and cancelling it
    // must undo both.
    EXPECT_EQ(situ("PVE", 4, 1.0, "PVE_Refer"), "Pag.Comissão Vendedor,Documento:0000000001");
    EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "Q");
    falha(
        executa([&](Livro& l) { pagaComissao(l, 2, false, false, semTela, hoje); }),
        "Comissão está Pendente não pode ser Paga, está aguardando o Cliente pagar a Conta e/ou o Cheque ser "
        "Descontado");
    // Release compares the base as created: value + surcharge - discount for a
    // receivable entered directly, the value for the others.
    EXPECT_DOUBLE_EQ(baseDaParcela("C", 90, 15, 5), 100);
    EXPECT_DOUBLE_EQ(baseDaParcela("B", 100, 15, 5), 100);
    // The base 90 does not match the 100 the commission was created with, so it stays pending and
    // the call returns false. The next call, with 100, releases it.
    ok(executa([&](Livro& l) { EXPECT_FALSE(liberaComissao(l, "0000000002", "B", 90.0)); }));
    ok(executa([&](Livro& l) { EXPECT_TRUE(liberaComissao(l, "0000000002", "B", 100.0)); }));
    EXPECT_EQ(situ("CCV", 6, 2.0, "CCV_Situ"), "A");
    // A payment from a commission is cancelled only here.
    falha(executa([&](Livro& l) { cancelaPagamentoVendedor(l, "1", "x", semTela); }),
          "Esse pagamento a Vendedor/Funcionário deve ser cancelado pelo Módulo de Comissão de Vendedores, "
          "pois é "
          "proveniente de uma comissão de vendedor");
    // Cancelling a paid commission credits the cash, marks the payment as cancelled in PVE_Can and
    // sets the commission to "C".
    ok(executa([&](Livro& l) { cancelaComissao(l, 1, semTela, hoje); }));
    fl = caixa();
    ASSERT_EQ(fl.size(), 2);
    EXPECT_EQ(fl[1].dc, "C");
    EXPECT_EQ(fl[1].refer, "Canc.Pag.Comissão Vendedor,Documento:0000000001");
    EXPECT_EQ(situ("PVE", 4, 1.0, "PVE_Can"), "S");
    EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Situ"), "C");
    falha(executa([&](Livro& l) { cancelaComissao(l, 1, semTela, hoje); }), "Comissão Já Cancelada");
}

TEST_F(Livro_, PagamentoDiretoAVendedor) {
    PagamentoVendedor p{"", D1, semTelaVen("1"), 0, "adiantamento"};
    // A payment of 0 is refused, and the same payment is accepted below once it has a value.
    falha(executa([&](Livro& l) { novoPagamentoVendedor(l, p); }),
          "O Valor deve ser maior que 0, preencha o campo valor");
    p.valor = 80;
    ok(executa([&](Livro& l) { novoPagamentoVendedor(l, p); }));
    EXPECT_EQ(p.codigo, "0000000001");
    ok(executa([&](Livro& l) { cancelaPagamentoVendedor(l, p.codigo, "erro", semTela); }));
    const auto fl = caixa();
    ASSERT_EQ(fl.size(), 2);
    EXPECT_EQ(fl[0].refer, "Pagto.Ven.:adiantamento");
    EXPECT_EQ(fl[1].refer, "Cancelamento de Pagto a Vendedor:0000000001");
    EXPECT_EQ(fl[1].data, D1);  // on the payment's own date
}

// Two processes posting to one account at once: the balance is exact and
// no entry id is drawn twice.
TEST_F(Livro_, DuasEstacoesNaMesmaConta) {
    banco(1, "BANCO UM");
    conta(1, "A", 0);
    // Everything is closed before the fork so that the two children do not share open files with
    // each other or with the parent; each opens its own.
    CLOSE_ALL();
    constexpr int kPorProcesso = 40;
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        pids[p] = ::fork();
        if (pids[p] == 0) {
            // The child counts its failed saves and returns the count as its exit status, which
            // holds at most 255 and so has room for 40.
            int falhas = 0;
            for (int i = 0; i < kPorProcesso; ++i)
                if (!executa([&](Livro& l) { NOVOLANCAMENTOSLCB(l, 1, D1, "C", "x", 1.25); }).ok) ++falhas;
            ::_exit(falhas);
        }
    }
    for (pid_t pid : pids) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        // False when the child was killed by a signal, in which case the exit status below says
        // nothing.
        EXPECT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 0);
    }
    // 2 x 40 x 1.25 = 100. An amount of 1.25 is exact in binary, so the sum has no rounding to
    // hide a lost posting.
    EXPECT_DOUBLE_EQ(saldo(1), 2 * kPorProcesso * 1.25);
    engine::Table& t = T("LCB");
    t.setOrder(0);
    std::set<int> ids;
    // insert reports false for an id already seen, which would mean that both processes drew the
    // same one.
    for (t.goTop(); !t.eof(); t.skip()) EXPECT_TRUE(ids.insert(int(t.num("LCB_ID"))).second);
    EXPECT_EQ(int(ids.size()), 2 * kPorProcesso);
}

// A sale's code change carried into its cash rows, commissions and cheques.
TEST_F(Livro_, TrocaDeCodigoDoDocumento) {
    ChequeRecebido c;
    c.data = c.bomPara = D1;
    c.valor = 30;
    c.doc = "0000000007";
    c.mod = "T";
    // Four kinds of trace of document 0000000007: the sale's cash row, its cancellation, a
    // commission under "V" and a cheque under "T".
    ok(executa([&](Livro& l) {
        lancaCaixa(l, FLUXO(Fluxo::VendaVista, "0000000007", 100, D1, "0000000007", "000001"));
        lancaCaixa(l, FLUXO(Fluxo::CancVendaVista, "0000000007", 100, D1, "0000000007", "000001"));
        criaComissao(l, {"1", D1, 100, 5, "V", "A", "0000000007", "000001"});
        criaChequeRecebido(l, c);
    }));
    ok(executa([&](Livro& l) {
        renomeiaCaixaDoDocumento(l, "0000000007", "0000000099", {"V"}, Fluxo::CancVendaReceber, "X");
        // Both calls return how many rows they changed; the module letter limits them to this kind
        // of document.
        EXPECT_EQ(renomeiaComissoes(l, "0000000007", "V", "0000000099"), 1);
        EXPECT_EQ(renomeiaCheques(l, "0000000007", "T", "0000000099"), 1);
    }));
    const auto fl = caixa();
    // The rows are changed where they stand, with no new ones added: the code is replaced both in
    // the text and in the document field.
    ASSERT_EQ(fl.size(), 2);
    EXPECT_EQ(fl[0].refer, "Venda a Vista:0000000099");
    EXPECT_EQ(fl[1].refer, "Cancelamento de Venda a Vista:0000000099");
    EXPECT_EQ(fl[1].doc, "0000000099");
    EXPECT_EQ(situ("CCV", 6, 1.0, "CCV_Doc"), "0000000099");
    // Only the cheque's document changes; it is still found by its own code.
    EXPECT_EQ(situ("CHE", 1, c.codigo, "CHE_DOC"), "0000000099");
}
