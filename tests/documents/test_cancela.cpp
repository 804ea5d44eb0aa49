/*
 * Drives doc::cancela and doc::trocaCodigo over sales made with the fixture's venda, pedido and
 * finaliza, then reads the outcome back from the tables by counting rows (linhas) and adding up
 * columns (soma). A test builds a sale, finalises it where needed, may alter rows directly or
 * through the ledger to stand for payments made since, and then cancels or renumbers it. Warnings
 * and log lines come back in a Relato. Rows of earlier loop passes stay in the tables, so a count
 * over a whole table also covers the sales before it.
 */
#include "documents/fixture.h"
#include "ledger/livro.h"
#include "ledger/pagar_receber.h"

namespace {
auto E(const char* a, const QString& b) { return Documentos::campo(a, b); }
}  // namespace

// Each form cancelled: cash rows reversed, stock back, unpaid commissions
// cancelled, a paid one kept with its warning.
TEST_F(Documentos, CancelamentoDeCadaForma) {
    for (const QString forma : {"V", "P", "H", "X"}) {
        SCOPED_TRACE(forma.toStdString());
        const QString v = venda({{"2", 2, 50}});
        doc::Pedido p = pedido(forma, 100);
        // The 20 down gives P, H and X a cash part too, so a commission with the V suffix exists
        // for the seek below in every form; the other 80 is split in two.
        p.entrada = forma == "V" ? 0 : 20;
        p.parcelas = 2;
        QString erro;
        if (forma == "P") p.plano = doc::geraParcelas(p, erro);
        // Two cheques of 40 plus the 20 down make up the 100 of the sale.
        if (forma == "H")
            p.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "1", "T", 40},
                         {"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "2", "T", 40}};
        if (forma == "X") p.convenio = "1";
        ASSERT_TRUE(finaliza(v, p).ok);
        EXPECT_DOUBLE_EQ(estoque("2"), 98);
        // The commission on the cash part is paid out before the cancellation.
        engine::Table& c = T("CCV");
        // Order 7 is searched by document code followed by the commission's kind: V picks the one
        // on the cash part, not those of the instalments, cheques or agreement.
        c.setOrder(7);
        ASSERT_TRUE(c.seek(v + "V"));
        ASSERT_TRUE(c.lock());
        c.setValue("CCV_Situ", "Q");
        c.commit();
        c.unlock();
        Relato rel;
        const Resultado r = doc::cancela(P(), v, rel, semTela, QDate(2016, 2, 1));
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(vb(v, "VB_Situ"), "C");
        EXPECT_DOUBLE_EQ(estoque("2"), 100);
        // A cash sale has its full 100 to reverse, the other forms at least the 20 down. The sum
        // below is only a floor because further D rows under the sale's code would add to it.
        const double caixa = forma == "V" ? 100 : 20;
        // Every cash row has its opposite (the agreement fees their return).
        EXPECT_DOUBLE_EQ(soma("FLU", "FLU_Valor", E("FLU_DC", "C")),
                         soma("FLU", "FLU_Valor", E("FLU_DC", "D")));
        EXPECT_GE(soma("FLU", "FLU_Valor",
                       [&](engine::Table& t) { return t.str("FLU_Doc") == v && t.str("FLU_DC") == "D"; }),
                  caixa);
        // No commission may remain with status P or A; the one set to Q above is outside the
        // filter and is answered for by the warning instead.
        EXPECT_EQ(
            linhas("CCV",
                   [&](engine::Table& t) { return t.str("CCV_Situ") == "P" || t.str("CCV_Situ") == "A"; }),
            0);
        EXPECT_TRUE(rel.avisos.contains(
            "A Comissão já foi paga, para cancelar a comissão é necessário entrar no módulo de Comissão de "
            "Vendedores/Funcionários"));
        EXPECT_EQ(linhas("REC", E("REC_Can", "N")), 0);
        EXPECT_EQ(linhas("CHE", E("CHE_Situ", "A")), 0);
        EXPECT_EQ(linhas("LCO", [](engine::Table& t) { return t.str("LCO_Situ") != "C"; }), 0);
        EXPECT_EQ(rel.logs, QStringList{"Cancelamento de Venda:" + v});
        EXPECT_FALSE(doc::cancela(P(), v, rel, semTela).ok);  // not twice
    }
}

// With S the stock leaves when a line is added, so cancelling the open sale writes one R movement
// per line, 2 here. With N nothing has left yet, and a return made anyway would lift product 1
// from 100 to 103.
TEST_F(Documentos, CancelamentoDeVendaAbertaDevolveSoOQueSaiu) {
    for (const QString b : {"S", "N"}) {
        AMB().AMB_BAIXARPROVB = b;
        const QString v = venda({{"1", 3, 10}, {"2", 1, 50}});
        Relato rel;
        ASSERT_TRUE(doc::cancela(P(), v, rel, semTela).ok);
        EXPECT_EQ(linhas("MMC",
                         [&](engine::Table& t) { return t.str("MMC_Doc") == v && t.str("MMC_Oper") == "R"; }),
                  b == "S" ? 2 : 0);
        EXPECT_DOUBLE_EQ(estoque("1"), 100);
    }
}

TEST_F(Documentos, CancelamentoDeParcelaRecebidaEmDinheiroEComValorAlterado) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("P", 100);
    p.parcelas = 3;
    // 20 down leaves 80 for three instalments, and gives one commission for the down payment plus
    // one per instalment: four CCV rows before the cancellation.
    p.entrada = 20;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_TRUE(finaliza(v, p).ok);
    // First instalment: 5.00 received in cash; second: its value changed.
    engine::Table& r = T("REC");
    r.setOrder(1);
    ASSERT_TRUE(r.seek(p.plano[0].codigo));
    ASSERT_TRUE(r.lock());
    // The receipt is written straight into the instalment, with no cash row of its own, so the
    // reversal of 5 expected below has to come from these fields.
    r.setValue("REC_VPago", 5.0);
    r.setValue("REC_VPagoD", 5.0);
    r.commit();
    r.unlock();
    ASSERT_TRUE(r.seek(p.plano[1].codigo));
    ASSERT_TRUE(r.lock());
    r.setValue("REC_Valor", 30.0);
    r.commit();
    r.unlock();
    Relato rel;
    ASSERT_TRUE(doc::cancela(P(), v, rel, semTela).ok);
    EXPECT_EQ(linhas("FLU", E("FLU_Refer", "Cancelamento de Entrada de V.a Prazo:" + v)), 1);
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         return t.str("FLU_Refer").trimmed() ==
                                    "Cancelamento de Conta a Receber:" + p.plano[0].codigo &&
                                t.num("FLU_Valor") == 5;
                     }),
              1);
    EXPECT_EQ(linhas("REC", E("REC_Can", "S")), 3);
    // The ledger's rule: an unpaid commission goes while its base is the
    // instalment's value; the one of the changed instalment keeps its status.
    EXPECT_EQ(linhas("CCV", [](engine::Table& t) { return t.str("CCV_Situ") != "C"; }), 1);
    // Names the survivor: the commission on an instalment carries the instalment's code in CCV_Doc
    // and B in CCV_OP. Of the four rows, three have gone to C.
    EXPECT_EQ(linhas("CCV",
                     [&](engine::Table& t) {
                         return t.str("CCV_Doc").trimmed() == p.plano[1].codigo && t.str("CCV_OP") == "B" &&
                                t.str("CCV_Situ") == "P";
                     }),
              1);
}

TEST_F(Documentos, CancelamentoComChequeBaixadoAvisa) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("H", 100);
    p.parcelas = 3;
    p.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "1", "T", 30},
                 {"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "2", "T", 30},
                 {"", QDate(2016, 1, 10), QDate(2016, 4, 10), "B", "A", "C", "3", "T", 40}};
    ASSERT_TRUE(finaliza(v, p).ok);
    // The cheques were entered without a code, and the third is reached here as 0000000003.
    // Clearing it moves it from A to B before the sale is cancelled.
    ASSERT_TRUE(fin::executa([](fin::Livro& l) {
                    fin::baixaChequeRecebido(l, "0000000003", QDate(2016, 4, 10), semTela);
                }).ok);
    Relato rel;
    // A cleared cheque does not stop the cancellation: the two of 30 go to C, the one of 40 keeps
    // B, and the user is told to undo it by hand.
    ASSERT_TRUE(doc::cancela(P(), v, rel, semTela).ok);
    EXPECT_EQ(linhas("CHE", E("CHE_Situ", "C")), 2);
    EXPECT_EQ(linhas("CHE", E("CHE_Situ", "B")), 1);
    EXPECT_TRUE(
        rel.avisos.contains("Existe 1 cheque que já foi baixado, o cancelamento dos cheques já baixados deve "
                            "ser feito manualmente."));
}

TEST_F(Documentos, CancelamentoQueFalhaNaoMudaNada) {
    const QString v = venda({{"2", 2, 50}});
    ASSERT_TRUE(finaliza(v, pedido("V", 100)).ok);
    // The fourth write of the cancellation fails, after earlier ones have gone through, so the
    // checks below show those being undone as well.
    engine::injectWriteFailure(4);
    Relato rel;
    EXPECT_FALSE(doc::cancela(P(), v, rel, semTela).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(vb(v, "VB_Situ"), "F");
    EXPECT_DOUBLE_EQ(estoque("2"), 98);
    EXPECT_EQ(linhas("FLU"), 1);
    // The log line is handed out only for a cancellation that was kept.
    EXPECT_TRUE(rel.logs.isEmpty());
}

TEST_F(Documentos, TrocaDeCodigoLevaTodasAsLinhas) {
    // A cancelled cash sale: its cash row and its cancellation row follow.
    const QString v = venda({{"2", 2, 50}});
    ASSERT_TRUE(doc::gravaObs(P(), v, "NOTA", semTela).ok);
    ASSERT_TRUE(finaliza(v, pedido("V", 100)).ok);
    Relato rel;
    ASSERT_TRUE(doc::cancela(P(), v, rel, semTela).ok);
    const int logsAntes = linhas("LOG");
    ASSERT_TRUE(doc::trocaCodigo(P(), v, "77", semTela).ok);
    // The code given as 77 is stored padded to ten digits, and the second attempt with 77 below is
    // matched against that padded form.
    const QString n = "0000000077";
    EXPECT_EQ(vb(n, "VB_Situ"), "C");
    EXPECT_EQ(linhas("FLU", E("FLU_Doc", n)), 2);
    // The code is also part of the cash rows' text, which has to be rewritten along with FLU_Doc.
    EXPECT_EQ(linhas("FLU", E("FLU_Refer", "Venda a Vista:" + n)), 1);
    EXPECT_EQ(linhas("FLU", E("FLU_Refer", "Cancelamento de Venda a Vista:" + n)), 1);
    EXPECT_EQ(linhas("IVB", E("IVB_CodVB", n)), 1);
    EXPECT_EQ(linhas("OVB", E("OVB_CodVB", n)), 1);
    EXPECT_EQ(linhas("MMC", E("MMC_Doc", n)), 2);
    EXPECT_EQ(linhas("CCV", E("CCV_Doc", n)), 1);
    EXPECT_EQ(linhas("LOG"), logsAntes);
    // A taken code is refused.
    const QString w = venda({{"1", 1, 10}});
    const Resultado r = doc::trocaCodigo(P(), w, "77", semTela);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Já existe uma venda com esse Código, por favor tente outro código");
}

TEST_F(Documentos, TrocaDeCodigoDeVendaAPrazoChequeEConvenio) {
    for (const QString forma : {"P", "H", "X"}) {
        SCOPED_TRACE(forma.toStdString());
        const QString v = venda({{"2", 2, 50}});
        doc::Pedido p = pedido(forma, 100);
        p.entrada = 20;
        p.parcelas = 2;
        QString erro;
        if (forma == "P") p.plano = doc::geraParcelas(p, erro);
        if (forma == "H")
            p.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "1", "T", 40},
                         {"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "2", "T", 40}};
        if (forma == "X") p.convenio = "1";
        ASSERT_TRUE(finaliza(v, p).ok);
        // A different code per pass, from the letter's character value: P is 80 and gives
        // 0000000580, H gives 572 and X 588, so no pass meets a code taken by another.
        const QString n = QString::number(500 + forma.at(0).unicode()).rightJustified(10, '0');
        ASSERT_TRUE(doc::trocaCodigo(P(), v, n, semTela).ok);
        EXPECT_EQ(linhas("FLU", E("FLU_Doc", v)), 0);
        EXPECT_EQ(
            linhas("REC", E("REC_DOC", v)) + linhas("CHE", E("CHE_DOC", v)) + linhas("LCO", E("LCO_Doc", v)),
            0);
        // A later cancellation still finds everything.
        Relato rel;
        ASSERT_TRUE(doc::cancela(P(), n, rel, semTela).ok);
        EXPECT_EQ(linhas("CCV", [](engine::Table& t) { return t.str("CCV_Situ") != "C"; }), 0);
        // Every cash row has its opposite (the agreement fees their return).
        EXPECT_DOUBLE_EQ(soma("FLU", "FLU_Valor", E("FLU_DC", "C")),
                         soma("FLU", "FLU_Valor", E("FLU_DC", "D")));
    }
}

// Instalments received into a bank account: a single receipt carries the
// instalment's code and is removed with the balance put back; a pay-several
// credit carries none, so the cancellation names it instead of leaving it silently.
TEST_F(Documentos, CancelamentoComParcelasRecebidasEmConta) {
    linha("BAN", {{"BAN_ID", 1}, {"BAN_Codigo", 1}, {"BAN_Nome", "BANCO UM"}});
    linha("COB", {{"COB_ID", 1},
                  {"COB_Apelid", "CONTA"},
                  {"COB_IDBanc", 1},
                  {"COB_Agenci", "0001"},
                  {"COB_Conta", "1234"},
                  {"COB_Saldo", 1000.0}});
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("P", 100);
    p.parcelas = 3;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_TRUE(finaliza(v, p).ok);
    fin::Pagamento pag;
    pag.meio = fin::Meio::Conta;
    pag.data = QDate(2016, 2, 7);
    pag.apelido = "CONTA";
    fin::Avisos av;
    fin::Quitacao q;
    q.valor = 33.33;
    q.pag = pag;
    q.pag.valor = 33.33;
    ASSERT_TRUE(
        fin::executaLivro(
            [&](fin::Livro& l) { fin::quitaParcela(l, fin::RECEBER(), p.plano[0].codigo, q, av, semTela); },
            av)
            .ok);
    pag.valor = 66.67;
    QList<fin::Parcela> listadas;
    // Second and third instalments, 33.33 + 33.34 = 66.67, the amount of the joint payment.
    for (int i : {1, 2}) {
        fin::Parcela x;
        x.codigo = p.plano[i].codigo;
        x.valor = p.plano[i].valor;
        listadas << x;
    }
    const Resultado r = fin::executaLivro(
        [&](fin::Livro& l) { fin::quitaVarias(l, fin::RECEBER(), "000001", listadas, 0, pag, av); }, av);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    auto saldo = [&] {
        engine::Table& t = T("COB");
        t.setOrder(1);
        EXPECT_TRUE(t.seek(1.0));
        return t.num("COB_Saldo");
    };
    // 1000 + 33.33 + 66.67. The cancellation then takes back only the 33.33 it can tie to an
    // instalment, leaving 1066.67.
    EXPECT_DOUBLE_EQ(saldo(), 1100);
    Relato rel;
    ASSERT_TRUE(doc::cancela(P(), v, rel, semTela).ok);
    // The single receipt's entry is gone and its money left the account.
    EXPECT_DOUBLE_EQ(saldo(), 1066.67);
    EXPECT_EQ(linhas("REC", campo("REC_Can", "S")), 3);
    // The pay-several credit is named for the user, once per instalment it covered.
    EXPECT_EQ(rel.avisos.filter(p.plano[1].codigo).size() + rel.avisos.filter(p.plano[2].codigo).size(), 2)
        << rel.avisos.join("\n").toStdString();
}
