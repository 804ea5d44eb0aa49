// The instalment ledgers' saves, through the ledger layer, on real tables.
#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "fixture.h"
#include "ledger/pagar_receber.h"
#include "ledger/planos.h"
#include "support/sem_tela.h"

using fin::Meio;

namespace {

// Passed as today to the cancellations. It differs from the 2 May 2024 that pagamento() puts on
// payments, so the two dates cannot be confused in a check.
const QDate HOJE(2024, 5, 20);

// Each test stores instalments by hand or through a save, runs ledger calls inside roda(), and
// reads the tables back: instalments, history, cash book, bank entries, cheques or commissions.
// Within one test the tables and av carry over from save to save, so later figures build on
// earlier ones.
class GravacaoParcelas : public LivrosGravacao {
protected:
    // The base prepares the tables, so it runs first. Supplier and client share the code 000001,
    // which lets the same helpers serve payables and receivables, and account 1 opens with 1000,
    // the figure later balances are worked from.
    void SetUp() override {
        LivrosGravacao::SetUp();
        fornecedor("000001", "PAPELARIA CENTRAL");
        cliente("000001", "MARIA");
        conta(1, "CONTA MOVIMENTO", 1000);
    }

    // Runs f as one save. A refusal comes back as a Resultado with ok false and a message, while
    // notices gather in av, which a test empties itself where an earlier notice would mislead.
    Resultado roda(const std::function<void(fin::Livro&)>& f) { return fin::executaLivro(f, av); }

    // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
    void ok(const Resultado& r) { ASSERT_TRUE(r.ok) << r.mensagem.toStdString(); }

    // Fills the bank and the cheque details whatever the means, so a test varies only m and valor.
    // The apelido has to match the account made in SetUp.
    fin::Pagamento pagamento(Meio m, double valor, const QDate& data = QDate(2024, 5, 2)) {
        fin::Pagamento p;
        p.meio = m;
        p.valor = valor;
        p.data = data;
        p.apelido = "CONTA MOVIMENTO";
        p.cheque.data = data;
        p.cheque.bomPara = data;
        p.cheque.numero = "123";
        return p;
    }

    // q.valor is the instalment's face value, q.pag.valor the money paid now. Value, surcharge and
    // discount are passed on as read, so nothing is edited, and pagoLido carries what was already
    // paid at the reading.
    fin::Quitacao quitacao(const fin::Parcela& p, Meio m, double valor) {
        fin::Quitacao q;
        q.valor = p.valor;
        q.acre = p.acre;
        q.desc = p.desc;
        q.pag = pagamento(m, valor);
        q.pagoLido = p.pago;
        return q;
    }

    // The instalments `codigos` as the pay-several list shows them now (a
    // code no longer stored keeps only its code).
    QList<fin::Parcela> listadas(const fin::Lado& s, const QStringList& codigos) {
        QList<fin::Parcela> r;
        for (const QString& c : codigos) {
            engine::Table* t = acha(s.prefixo, 1, c);
            fin::Parcela p = t ? fin::leParcela(s, *t) : fin::Parcela{};
            p.codigo = c;
            r << p;
        }
        return r;
    }

    // Reads the instalment from its table at each call, so a test sees what was stored. Scope and
    // order are set again because earlier work may have left others on the table. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    fin::Parcela parcelaDe(const fin::Lado& s, const QString& codigo) {
        engine::Table& t = abre(s.prefixo);
        t.clearScope();
        t.setOrder(1);
        EXPECT_TRUE(t.seek(codigo)) << codigo.toStdString();
        return fin::leParcela(s, t);
    }

    // Three open instalments of 100.00 of party 000001, due 10/01, 10/02, 10/03.
    QStringList tresParcelas(const fin::Lado& s, int primeiro = 1, const QString& parte = "000001") {
        QStringList codigos;
        // m is both the due month and the place in the plan; the codes run on from primeiro, so
        // primeiro 4 gives 4, 5 and 6, padded to ten digits by cod().
        for (int m = 1; m <= 3; ++m) {
            Parcela p;
            p.codigo = cod(primeiro + m - 1);
            p.parte = parte;
            p.venc = QDate(2024, m, 10);
            p.valor = 100;
            p.par = m;
            p.npar = 3;
            s.receber ? receber(p) : pagar(p);
            codigos << p.codigo;
        }
        return codigos;
    }

    fin::Avisos av;
};

}  // namespace

// Pays 40 in cash and 30 from the account out of 100, leaving 30. Cash goes to the cash book and
// pagoD, the account payment to LCB and the balance, 1000 - 30 = 970, and both to the history.
// Cancelling undoes them differently: the cash comes back as a new credit row, while the bank
// entry is removed and the balance returns to 1000.
TEST_F(GravacaoParcelas, PartialPaymentsByCashThenBankThenCancellationReverseEverything) {
    const fin::Lado& s = fin::PAGAR();
    Parcela p;
    p.codigo = cod(7);
    p.venc = QDate(2024, 5, 10);
    p.valor = 100;
    p.refer = "Aluguel";
    pagar(p);
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, cod(7), quitacao(parcelaDe(s, cod(7)), Meio::Dinheiro, 40), av, semTela);
    }));
    // The instalment is read again here, so pagoLido is 40 and not the 0 of the first reading.
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, cod(7), quitacao(parcelaDe(s, cod(7)), Meio::Conta, 30), av, semTela);
    }));
    fin::Parcela depois = parcelaDe(s, cod(7));
    EXPECT_DOUBLE_EQ(depois.pago, 70);
    EXPECT_DOUBLE_EQ(depois.pagoD, 40);
    EXPECT_DOUBLE_EQ(depois.pagoH, 0);
    EXPECT_DOUBLE_EQ(depois.saldo(), 30);
    EXPECT_DOUBLE_EQ(saldoConta(1), 970);
    EXPECT_EQ(historico("PPA", cod(7)), (QList<QPair<QString, double>>{{"DIN", 40}, {"COB", 30}}));
    ASSERT_EQ(caixa().size(), 1);
    EXPECT_EQ(caixa()[0].refer, "Pagamento de Contas a Pagar.:Lanc.:" + cod(7));
    EXPECT_EQ(caixa()[0].dc, "D");
    EXPECT_EQ(linhas("LCB"), 1);
    // More than is left is refused whatever the means.
    Resultado r = roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, cod(7), quitacao(parcelaDe(s, cod(7)), Meio::Cheque, 30.01), av, semTela);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, s.excedeSaldo);

    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, s, cod(7), av, semTela, HOJE); }));
    const QList<Caixa> c = caixa();
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[1].dc, "C");
    EXPECT_DOUBLE_EQ(c[1].valor, 40);
    EXPECT_EQ(c[1].data, HOJE);
    EXPECT_EQ(c[1].refer, "Cancelamento de Contas a Pagar.:Lanc.:" + cod(7));
    EXPECT_EQ(linhas("LCB"), 0);
    EXPECT_DOUBLE_EQ(saldoConta(1), 1000);
    EXPECT_TRUE(parcelaDe(s, cod(7)).cancelada);
    EXPECT_EQ(historico("PPA", cod(7)).size(), 2);  // the history stays
    // A second cancellation is refused, so the 40 is not credited twice.
    r = roda([&](fin::Livro& l) { fin::cancelaParcela(l, s, cod(7), av, semTela, HOJE); });
    EXPECT_EQ(r.mensagem, "Conta já foi Cancelada");
}

// Order 9 of CEM finds the cheque by side and instalment code, which ties it to this one payable,
// and cancelling the payable turns it from A to C. The cheque moved no cash, so the cash book
// stays empty both times.
TEST_F(GravacaoParcelas, ChequeOfOnePayableIsCancelledWithIt) {
    const fin::Lado& s = fin::PAGAR();
    tresParcelas(s);
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, cod(1), quitacao(parcelaDe(s, cod(1)), Meio::Cheque, 60), av, semTela);
    }));
    EXPECT_DOUBLE_EQ(parcelaDe(s, cod(1)).pagoH, 60);
    EXPECT_EQ(campo("CEM", 9, "PAG" + cod(1), "CEM_Situ").toString(), "A");
    EXPECT_TRUE(caixa().isEmpty());
    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, s, cod(1), av, semTela, HOJE); }));
    EXPECT_EQ(campo("CEM", 9, "PAG" + cod(1), "CEM_Situ").toString(), "C");
    EXPECT_TRUE(caixa().isEmpty());
}

// The discount is used up first, from the oldest instalment on, and the money then covers what
// each still owes. With 30 and 150 over three of 100, the first takes the whole discount and 70,
// the second the remaining 80, the third nothing. With 250 and 50, the discount clears two and
// takes 50 off the third, where the money goes.
TEST_F(GravacaoParcelas, SettlingSeveralSpreadsTheDiscountFirstOldestFirst) {
    // An instalment closed by discount alone gets a history row of 0 but no cash row; one that
    // neither discount nor money reaches gets no history row at all.
    struct Caso {
        const char* nome;
        double desconto, quantia;
        double desc[3], pago[3];
        QList<QPair<QString, double>> hist[3];
        QList<double> caixa;
    } casos[] = {
        {"discount_30_amount_150",
         30,
         150,
         {30, 0, 0},
         {70, 80, 0},
         {{{"DIN", 70}}, {{"DIN", 80}}, {}},
         {70, 80}},
        {"discount_covers_the_first_alone",
         100,
         200,
         {100, 0, 0},
         {0, 100, 100},
         {{{"DIN", 0}}, {{"DIN", 100}}, {{"DIN", 100}}},
         {100, 100}},
        {"discount_spread_over_all_three",
         250,
         50,
         {100, 100, 50},
         {0, 0, 50},
         {{{"DIN", 0}}, {{"DIN", 0}}, {{"DIN", 50}}},
         {50}},
    };
    // The cases share the tables, so each takes three new codes and a party of its own: 1 to 3
    // with 000001, then 4 to 6 with 000004, then 7 to 9 with 000007.
    int primeiro = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cash rows of earlier cases stay; only those after this count belong to the case.
        const int antes = caixa().size();
        const fin::Lado& s = fin::PAGAR();
        const QString parte = cod(primeiro, 6);
        const QStringList cods = tresParcelas(s, primeiro, parte);
        primeiro += 3;
        ok(roda([&](fin::Livro& l) {
            fin::quitaVarias(l, s, parte, listadas(s, cods), c.desconto, pagamento(Meio::Dinheiro, c.quantia),
                             av);
        }));
        for (int i = 0; i < 3; ++i) {
            const fin::Parcela p = parcelaDe(s, cods[i]);
            EXPECT_DOUBLE_EQ(p.desc, c.desc[i]) << i;
            EXPECT_DOUBLE_EQ(p.pago, c.pago[i]) << i;
            EXPECT_EQ(historico("PPA", cods[i]), c.hist[i]) << i;
        }
        QList<double> valores;
        for (const Caixa& x : caixa().mid(antes)) valores << x.valor;
        EXPECT_EQ(valores, c.caixa);
    }
}

// The save is all or nothing: one listed code that cannot be found refuses the whole settlement.
// The list is 1, 99, 2, 3, so the missing one comes after an instalment that would take discount
// and money first.
TEST_F(GravacaoParcelas, SettlingSeveralWithAMissingInstalmentWritesNothing) {
    const fin::Lado& s = fin::RECEBER();
    QStringList cods = tresParcelas(s);
    cods.insert(1, cod(99));  // removed by another station after the listing
    const Resultado r = roda([&](fin::Livro& l) {
        fin::quitaVarias(l, s, "000001", listadas(s, cods), 30, pagamento(Meio::Conta, 150), av);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Não consegui encontrar o lançamento, tente novamente !");
    // Index 1 is the code with no row, so it is left out of the reading.
    for (int i : {0, 2, 3}) EXPECT_DOUBLE_EQ(parcelaDe(s, cods[i]).pago + parcelaDe(s, cods[i]).desc, 0);
    EXPECT_EQ(linhas("RRE"), 0);
    EXPECT_EQ(linhas("LCB"), 0);
    EXPECT_DOUBLE_EQ(saldoConta(1), 1000);
    EXPECT_TRUE(av.logs.isEmpty());
}

// Three instalments of 100 make 300, so a discount of 300.01 is one cent too much; a discount of
// 10 lowers the ceiling to 290, and 290.01 fails in turn. As no case writes anything, the same
// three instalments serve them all.
TEST_F(GravacaoParcelas, AmountsOfZeroOrAboveTheBalanceAreRefused) {
    const fin::Lado& s = fin::RECEBER();
    const QStringList cods = tresParcelas(s);
    struct Caso {
        double desconto, quantia;
        const char* mensagem;
    } casos[] = {
        {0, 0, "O valor que o cliente está pagando deve ser maior que 0."},
        {0, -5, "O valor que o cliente está pagando deve ser maior que 0."},
        {300.01, 10, "O valor do desconto deve ser menor ou igual ao valor total."},
        {10, 290.01, "O valor que será pago deve ser menor ou igual ao valor total com desconto."},
    };
    for (const Caso& c : casos) {
        const Resultado r = roda([&](fin::Livro& l) {
            fin::quitaVarias(l, s, "000001", listadas(s, cods), c.desconto,
                             pagamento(Meio::Dinheiro, c.quantia), av);
        });
        EXPECT_EQ(r.mensagem, c.mensagem);
    }
    const Resultado r = roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, cods[0], quitacao(parcelaDe(s, cods[0]), Meio::Dinheiro, 0), av, semTela);
    });
    EXPECT_EQ(r.mensagem, "O valor que o cliente está pagando deve ser maior que 0.");
    EXPECT_EQ(linhas("RRE"), 0);
    EXPECT_TRUE(caixa().isEmpty());
}

// One payment over several instalments makes one cheque or one bank entry for the whole sum, while
// the history splits it: 150 gives 100 to the first and 50 to the second. Since that cheque or
// entry also holds the others' money, cancelling one instalment leaves it alone and reports it in
// pagoEmConjunto.
TEST_F(GravacaoParcelas, OneChequeOrBankEntryForSeveralAndCancellingOneOfThem) {
    const fin::Lado& s = fin::PAGAR();
    QStringList cods = tresParcelas(s);
    ok(roda([&](fin::Livro& l) {
        fin::quitaVarias(l, s, "000001", listadas(s, cods), 0, pagamento(Meio::Cheque, 150), av);
    }));
    EXPECT_EQ(linhas("CEM"), 1);
    EXPECT_DOUBLE_EQ(campo("CEM", 1, 1.0, "CEM_Valor").toDouble(), 150);
    // Left blank, as the cheque belongs to no single instalment.
    EXPECT_TRUE(campo("CEM", 1, 1.0, "CEM_IDMOD").toString().trimmed().isEmpty());
    EXPECT_EQ(historico("PPA", cods[1]), (QList<QPair<QString, double>>{{"CEM", 50}}));
    // Cancelling one of them leaves the shared cheque as it is, and says so.
    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, s, cods[0], av, semTela, HOJE); }));
    EXPECT_TRUE(av.pagoEmConjunto.contains("cheque emitido 0000000001")) << av.pagoEmConjunto.toStdString();
    EXPECT_TRUE(av.pagoEmConjunto.contains("continua como está"));
    EXPECT_TRUE(parcelaDe(s, cods[0]).cancelada);
    EXPECT_EQ(campo("CEM", 1, 1.0, "CEM_Situ").toString().trimmed(), "A");
    EXPECT_DOUBLE_EQ(campo("CEM", 1, 1.0, "CEM_Valor").toDouble(), 150);
    EXPECT_FALSE(parcelaDe(s, cods[1]).cancelada);

    // Receivables by bank credit: one entry with the several-instalment history.
    const fin::Lado& rcv = fin::RECEBER();
    cods = tresParcelas(rcv);
    ok(roda([&](fin::Livro& l) {
        fin::quitaVarias(l, rcv, "000001", listadas(rcv, cods), 0, pagamento(Meio::Conta, 250), av);
    }));
    EXPECT_EQ(linhas("LCB"), 1);
    // 1000 + 250; the cheque of 150 above did not touch the account balance.
    EXPECT_DOUBLE_EQ(saldoConta(1), 1250);
    EXPECT_EQ(campo("LCB", 1, 1.0, "LCB_Histor").toString().trimmed(),
              "Quitação de vários lançamentos de contas a receber");
    // Emptied so that the notice read next can only come from this cancellation.
    av = {};
    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, rcv, cods[2], av, semTela, HOJE); }));
    EXPECT_TRUE(av.pagoEmConjunto.contains("lançamento bancário 1 de 02/05/2024"))
        << av.pagoEmConjunto.toStdString();
    EXPECT_TRUE(parcelaDe(rcv, cods[2]).cancelada);
    EXPECT_EQ(linhas("LCB"), 1);  // the entry stays, with the other instalments' money
    EXPECT_DOUBLE_EQ(saldoConta(1), 1250);
    // An instalment paid on its own says nothing of the kind.
    av = {};
    const QStringList outra = tresParcelas(rcv, 4, "000001");
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, rcv, outra[0], quitacao(parcelaDe(rcv, outra[0]), Meio::Conta, 40), av, semTela);
    }));
    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, rcv, outra[0], av, semTela, HOJE); }));
    EXPECT_TRUE(av.pagoEmConjunto.isEmpty()) << av.pagoEmConjunto.toStdString();
    // The 40 went in and out again, 1290 back to 1250, because that entry was the instalment's
    // own.
    EXPECT_DOUBLE_EQ(saldoConta(1), 1250);
}

// A plan of 300 in three parts creates a commission of 5 on each, 5% of 100, pending as P. In the
// single settlement a part payment of 50 already releases it (A); in the one for several, 150
// covers the second instalment whole and releases its commission, but leaves the third, paid only
// 50, pending. Cancelling turns that one to C.
TEST_F(GravacaoParcelas, ReceivablesPlanWithCommissionsReleasedOnlyOnFullCover) {
    const fin::Lado& s = fin::RECEBER();
    linha("VEN", {{"VEN_Codigo", "0001"}, {"VEN_Nome", "CARLOS"}});
    fin::PedidoPlano pp;
    pp.emissao = QDate(2024, 1, 10);
    pp.parcelas = 3;
    pp.total = 300;
    QList<fin::Parcela> plano;
    for (const fin::ParcelaPlano& x : fin::geraPlano(pp)) {
        fin::Parcela p;
        p.valor = x.valor;
        p.venc = x.vencimento;
        p.par = x.numero;
        p.comiP = 5;
        p.comiR = 5;
        plano << p;
    }
    fin::CabecalhoPlano c;
    c.emissao = pp.emissao;
    c.parte = "000001";
    c.total = 300;
    c.codInt = fin::proximoCodInt(s);
    c.codVen = "0001";
    c.refer = "Curso";
    // lancaPlano writes the new codes back into plano, and the checks below use them to find the
    // commissions.
    ok(roda([&](fin::Livro& l) {
        fin::lancaPlano(l, s, c, plano, av, CadastroLido::semTela(s.parte, c.parte), semTelaVen(c.codVen));
    }));
    ASSERT_EQ(plano.size(), 3);
    EXPECT_EQ(plano[0].codigo, cod(1));
    for (const fin::Parcela& p : plano) EXPECT_EQ(situComissao(p.codigo), "P");
    EXPECT_DOUBLE_EQ(campo("CCV", 7, cod(1) + "C", "CCV_Valor").toDouble(), 5);

    // 50.00 of the first in the instalment dialog releases it.
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, cod(1), quitacao(parcelaDe(s, cod(1)), Meio::Dinheiro, 50), av, semTela);
    }));
    EXPECT_EQ(situComissao(cod(1)), "A");
    // Settling several: 150 covers the second whole and the third in part.
    ok(roda([&](fin::Livro& l) {
        fin::quitaVarias(l, s, "000001", listadas(s, {cod(2), cod(3)}), 0, pagamento(Meio::Dinheiro, 150),
                         av);
    }));
    EXPECT_EQ(situComissao(cod(2)), "A");
    EXPECT_EQ(situComissao(cod(3)), "P");
    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, s, cod(3), av, semTela, HOJE); }));
    EXPECT_EQ(situComissao(cod(3)), "C");
    EXPECT_FALSE(av.comissaoNaoEncontrada);
    // Cancelling the cash received gives the cash back as a debit today.
    EXPECT_EQ(caixa().last().dc, "D");
    EXPECT_DOUBLE_EQ(caixa().last().valor, 50);
}

// A commission is written on value + surcharge - discount; it moves only
// while that base equals the instalment's value, so one entered with a
// surcharge or discount stays pending when received.
TEST_F(GravacaoParcelas, CommissionBaseIsValuePlusSurchargeLessDiscount) {
    // 100 + 10 - 4 = 106 is the base, and 10% of it gives 10.60. Even paying all 106 does not
    // release the commission, since the base is not the instalment's value of 100.
    const fin::Lado& s = fin::RECEBER();
    fin::Parcela p;
    p.emissao = QDate(2024, 1, 10);
    p.venc = QDate(2024, 2, 10);
    p.valor = 100;
    p.acre = 10;
    p.desc = 4;
    p.parte = "000001";
    p.codVen = "0001";
    p.comiP = 10;
    ok(roda([&](fin::Livro& l) {
        fin::novaParcela(l, s, p, fin::Pagamento(), av, CadastroLido::semTela(s.parte, p.parte),
                         semTelaVen(p.codVen));
    }));
    EXPECT_DOUBLE_EQ(campo("CCV", 7, p.codigo + "C", "CCV_ValorT").toDouble(), 106);
    EXPECT_DOUBLE_EQ(campo("CCV", 7, p.codigo + "C", "CCV_Valor").toDouble(), 10.6);
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, p.codigo, quitacao(parcelaDe(s, p.codigo), Meio::Dinheiro, 106), av, semTela);
    }));
    EXPECT_EQ(situComissao(p.codigo), "P");
    EXPECT_FALSE(av.comissaoNaoEncontrada);

    // Without surcharge and discount the base is the value: released.
    fin::Parcela q = p;
    // novaParcela filled in the first code; it is cleared so that the copy is entered as a new
    // instalment.
    q.codigo.clear();
    q.acre = 0;
    q.desc = 0;
    ok(roda([&](fin::Livro& l) {
        fin::novaParcela(l, s, q, fin::Pagamento(), av, CadastroLido::semTela(s.parte, q.parte),
                         semTelaVen(q.codVen));
    }));
    EXPECT_DOUBLE_EQ(campo("CCV", 7, q.codigo + "C", "CCV_ValorT").toDouble(), 100);
    ok(roda([&](fin::Livro& l) {
        fin::quitaParcela(l, s, q.codigo, quitacao(parcelaDe(s, q.codigo), Meio::Dinheiro, 50), av, semTela);
    }));
    EXPECT_EQ(situComissao(q.codigo), "A");
}

// Release and cancellation move a commission of an instalment entered here
// ("C") or of a sale ("B") only while its stored base equals the
// instalment's current value; a service order's ("Z") follows its
// instalment whatever the base.
TEST_F(GravacaoParcelas, CommissionMovesOnlyWhileItsBaseIsTheInstalmentValue) {
    // The rows are written by hand so that the stored base can be set freely. It is compared with
    // the plain value, not with what is owed: surcharge 5 and discount 5 with base 100 is
    // released, while discount 5 with base 95 is not, though 95 is the balance.
    const fin::Lado& s = fin::RECEBER();
    enum Acao { Quitar, Varias, Cancelar };
    struct Caso {
        const char* nome;
        const char* mod;
        double base;        // CCV_ValorT; the instalment's value is 100
        double acre, desc;  // as the instalment stands now
        Acao acao;
        double descontoVarias;
        const char* situ;
    };
    const Caso casos[] = {
        {"base is the value", "C", 100, 0, 0, Quitar, 0, "A"},
        {"surcharge and discount on the row, base still the value", "C", 100, 5, 5, Quitar, 0, "A"},
        {"plan row's discount edited before saving", "C", 95, 0, 5, Quitar, 0, "P"},
        {"base differs, settled with others", "C", 95, 0, 5, Varias, 0, "P"},
        {"base is the value, the settlement's own discount", "C", 100, 0, 0, Varias, 10, "A"},
        {"base is the value, cancelled", "C", 100, 0, 0, Cancelar, 0, "C"},
        {"base differs, cancelled", "C", 95, 0, 5, Cancelar, 0, "P"},
        {"sale's instalment with a discount given later", "B", 100, 0, 10, Quitar, 0, "A"},
        {"sale's instalment whose base differs", "B", 90, 0, 0, Quitar, 0, "P"},
        {"sale's instalment whose base differs, cancelled", "B", 90, 0, 0, Cancelar, 0, "P"},
        {"service order's instalment whose base differs", "Z", 90, 0, 0, Quitar, 0, "A"},
        {"service order's instalment whose base differs, cancelled", "Z", 90, 0, 0, Cancelar, 0, "C"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString codigo = cod(++n);
        Parcela p;
        p.codigo = codigo;
        p.venc = QDate(2024, 2, 10);
        p.valor = 100;
        p.acre = c.acre;
        p.desc = c.desc;
        parcela("REC", "REC_CodCli", p,
                {{"REC_Mod", c.mod}, {"REC_CodVen", "0001"}, {"REC_ComiP", 5.0}, {"REC_ComiR", 5.0}});
        linha("CCV", {{"CCV_CodInt", double(n)},
                      {"CCV_CodVen", "0001"},
                      {"CCV_Doc", codigo},
                      {"CCV_OP", c.mod},
                      {"CCV_Situ", "P"},
                      {"CCV_Valor", 5.0},
                      {"CCV_ValorT", c.base}});
        // What is owed, as nothing has been paid: for example 100 + 0 - 5 = 95. The settlement of
        // several pays it whole, less its own discount, because a part payment there would leave
        // the commission pending for another reason.
        const double saldo = 100 + c.acre - c.desc;
        ok(roda([&](fin::Livro& l) {
            if (c.acao == Quitar)
                fin::quitaParcela(l, s, codigo, quitacao(parcelaDe(s, codigo), Meio::Dinheiro, 10), av,
                                  semTela);
            else if (c.acao == Varias)
                fin::quitaVarias(l, s, "000001", listadas(s, {codigo}), c.descontoVarias,
                                 pagamento(Meio::Dinheiro, saldo - c.descontoVarias), av);
            else
                fin::cancelaParcela(l, s, codigo, av, semTela, HOJE);
        }));
        // Order 7 of CCV is keyed by document and origin letter, so the case's own letter
        // completes the key.
        engine::Table* t = acha("CCV", 7, codigo + c.mod);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->str("CCV_Situ").trimmed(), c.situ);
        // Found but left alone is not the same as not found: the notice stays off in the pending
        // cases too.
        EXPECT_FALSE(av.comissaoNaoEncontrada);
    }
}

// An instalment can be entered as already paid: pago equals valor and the payment goes along in
// the same save, which writes the cheque, its history row and a released commission. Cancelling it
// leaves the received cheque at A and raises chequeManual. The second half enters a plan whose
// parts, 50 + 40 = 90, miss the stated 100, and it is refused.
TEST_F(GravacaoParcelas, NewInstalmentPaidAtEntryAndPlanThatDoesNotAddUp) {
    const fin::Lado& s = fin::RECEBER();
    fin::Parcela p;
    p.emissao = QDate(2024, 1, 10);
    p.venc = QDate(2024, 2, 10);
    p.dpagto = QDate(2024, 1, 10);
    p.valor = 100;
    p.pago = 100;
    p.parte = "000001";
    p.codVen = "0001";
    p.comiP = 3;
    fin::Pagamento pg = pagamento(Meio::Cheque, 100);
    pg.cheque.banco = "BANCO X";
    ok(roda([&](fin::Livro& l) {
        fin::novaParcela(l, s, p, pg, av, CadastroLido::semTela(s.parte, p.parte), semTelaVen(p.codVen));
    }));
    EXPECT_EQ(situComissao(p.codigo), "A");  // received whole at entry
    EXPECT_DOUBLE_EQ(parcelaDe(s, p.codigo).pagoH, 100);
    EXPECT_EQ(linhas("CHE"), 1);
    EXPECT_EQ(historico("RRE", p.codigo), (QList<QPair<QString, double>>{{"CHE", 100}}));
    ok(roda([&](fin::Livro& l) { fin::cancelaParcela(l, s, p.codigo, av, semTela, HOJE); }));
    EXPECT_TRUE(av.chequeManual);  // the cheque stays: cancelled by hand
    EXPECT_EQ(campo("CHE", 1, cod(1), "CHE_Situ").toString(), "A");
    EXPECT_TRUE(caixa().isEmpty());

    QList<fin::Parcela> plano(2);
    plano[0].valor = 50;
    plano[0].venc = QDate(2024, 2, 1);
    plano[1].valor = 40;
    plano[1].venc = QDate(2024, 3, 1);
    fin::CabecalhoPlano c;
    c.emissao = QDate(2024, 1, 1);
    c.parte = "000001";
    c.total = 100;
    const Resultado r = roda([&](fin::Livro& l) {
        fin::lancaPlano(l, s, c, plano, av, CadastroLido::semTela(s.parte, c.parte), semTelaVen(c.codVen));
    });
    EXPECT_EQ(r.mensagem, "O Soma dos valores das prestações são Diferentes do Valor Total da Conta");
    EXPECT_EQ(linhas("REC"), 1);
}

// The second row is locked through another handle. Of the 150, 100 would go to the first
// instalment and 50 to the locked one, so the refusal must also leave the first one unpaid.
TEST_F(GravacaoParcelas, RowHeldByAnotherStationStopsTheSettlement) {
    const fin::Lado& s = fin::PAGAR();
    const QStringList cods = tresParcelas(s);
    CLOSE_ALL();
    // The wait is a static setting, not one of a single table: it is cut to 50 so the refusal
    // comes sooner, and set to 2000 again right after the save.
    engine::Table::setLockWait(50);
    std::unique_ptr<engine::Table> outra = engine::Table::open("PAG00.DBF", engine::OpenMode::Shared);
    outra->setOrder(0);
    outra->goTo(2);
    ASSERT_TRUE(outra->lock());
    const Resultado r = roda([&](fin::Livro& l) {
        fin::quitaVarias(l, s, "000001", listadas(s, cods), 0, pagamento(Meio::Dinheiro, 150), av);
    });
    engine::Table::setLockWait(2000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains("PAG00")) << r.mensagem.toStdString();
    // Closes the other handle, and its lock with it, before the rows are read back.
    outra.reset();
    for (const QString& c : cods) EXPECT_DOUBLE_EQ(parcelaDe(s, c).pago, 0);  // the first one too
    EXPECT_TRUE(caixa().isEmpty());
    EXPECT_TRUE(av.logs.isEmpty());
}

// A write that fails anywhere in a settlement (an instalment, a history row,
// the bank entry or the balance) leaves nothing of it: each write in turn.
TEST_F(GravacaoParcelas, FailedWriteAnywhereLeavesNothingOfTheSettlement) {
    // The n-th write is made to fail, with n rising from 1 until the settlement has fewer writes
    // than n and goes through. After each failure the tables must look untouched, which also lets
    // the next round start from the same state.
    const fin::Lado& s = fin::RECEBER();
    const QStringList cods = tresParcelas(s);
    CLOSE_ALL();
    int falhas = 0;
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        engine::injectWriteFailure(n);
        const Resultado r = roda([&](fin::Livro& l) {
            fin::quitaVarias(l, s, "000001", listadas(s, cods), 10, pagamento(Meio::Conta, 250), av);
        });
        engine::injectWriteFailure(0);
        if (r.ok) break;
        ++falhas;
        for (const QString& c : cods) {
            const fin::Parcela p = parcelaDe(s, c);
            EXPECT_DOUBLE_EQ(p.pago + p.desc, 0);
        }
        EXPECT_EQ(linhas("RRE"), 0);
        EXPECT_EQ(linhas("LCB"), 0);
        EXPECT_DOUBLE_EQ(saldoConta(1), 1000);
        CLOSE_ALL();
    }
    // Guards the loop itself: were the failure never to strike, the first round would succeed and
    // the checks inside would not run.
    EXPECT_GT(falhas, 5);
    // And the settlement that went through is whole.
    EXPECT_DOUBLE_EQ(parcelaDe(s, cods[2]).pago, 60);
    // The discount of 10 leaves 90 on the first, so 90 + 100 + 60 = 250 is added to 1000.
    EXPECT_DOUBLE_EQ(saldoConta(1), 1250);
}

// A save through its dialog's reading (`gravaLida`) on a locked row that is
// not the record read (another record, or the one read deleted since it was
// found) refuses in the save's own "not found" and writes nothing, whatever
// check the save made before.
TEST_F(GravacaoParcelas, ReadingSaveOnAnotherOrDeletedRowRefusesInItsOwnWords) {
    for (const int n : {1, 2}) receber({.codigo = cod(n), .parte = "000001", .venc = HOJE, .valor = 100});
    // The deletion case runs last because it removes record 1, which the other case reads.
    for (const bool excluida : {false, true}) {
        SCOPED_TRACE(excluida ? "excluída lá" : "outro registro travado");
        engine::Table& t = abre("REC");
        t.goTo(1);
        LinhaLida lida(t);
        if (excluida) {
            // A second handle acts as the other station; it unlocks after deleting so that t can
            // lock the row below.
            std::unique_ptr<engine::Table> la =
                engine::Table::open(dir.filePath("REC00.DBF"), engine::OpenMode::Shared);
            la->goTo(1);
            ASSERT_TRUE(la->lock());
            la->deleteRow();
            la->unlock();
        }
        // Taken after the deletion, so that the comparison shows only what the save wrote.
        const QStringList antes = conteudo("REC");
        t.goTo(excluida ? 1 : 2);
        ASSERT_TRUE(t.lock());
        // gravaLida is called without roda() here, so the refusal arrives as a thrown Recusa;
        // reaching the line after the call means nothing was refused.
        try {
            fin::gravaLida(
                t, lida, [](engine::Table& tt) { tt.setValue("REC_Valor", 999.0); }, {}, "NÃO ACHEI");
            ADD_FAILURE() << "written";
        } catch (const fin::Recusa& r) {
            EXPECT_EQ(r.mensagem, "NÃO ACHEI");
        }
        t.unlock();
        EXPECT_EQ(conteudo("REC"), antes);
    }
}
