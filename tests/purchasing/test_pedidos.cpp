/*
 * Checks the life of a purchase order: entering items, billing by cash, instalments or cheques,
 * receiving into stock and cancelling. A typical test enters an order through the fixture, calls
 * fatura, with a flag that also receives the goods, or recebe and cancela afterwards, and then
 * reads the order, product, payables, cheque, cash and journal tables back. Refused or failed
 * operations are checked for what they must leave untouched. Tests that start other processes
 * close the tables first, and those that inject write failures switch them off before reading
 * anything.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QSet>

#include "common/decodifica.h"
#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "purchasing/fixture.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

using namespace pdc;

TEST(PedidoPuro, TextosEValores) {
    EXPECT_EQ(RETORNASITUPDC("E"), "Recebido ");
    // An unknown code gives nine blanks, the same width as "Recebido " with its trailing space.
    EXPECT_EQ(RETORNASITUPDC("X"), QString(9, ' '));
    EXPECT_EQ(RETORNAFORMAPPDC(" "), "Não Fat.");
    EXPECT_EQ(textoSituacao("E", "H"), "Pedido de compra recebido e faturado com cheque.");
    // With a blank form of payment the text speaks of the situation alone.
    EXPECT_EQ(textoSituacao("A", " "), "Pedido de compra em aberto.");
    // 20.00 in "Reais" on 200.00 spreads as 10 % on every item.
    EXPECT_DOUBLE_EQ(percentualSobre(20, false, 200), 10);
    EXPECT_DOUBLE_EQ(valorItem(100, 10, 0), 90);
    // With both flags false the figures are currency: 500 - 50 + 20 = 470.
    const Valores v = CALCULA_DESCACREPDC({500, 50, false, 20, false});
    EXPECT_DOUBLE_EQ(v.aPagar, 470);
    // Both percentages are taken on the gross total: 200 - 20 + 10 = 190. A 5 % surcharge on the
    // discounted 180 would give 189 instead.
    EXPECT_DOUBLE_EQ(CALCULA_DESCACREPDC({200, 10, true, 5, true}).aPagar, 190);
    // Refused: a negative discount or surcharge, a discount above the total.
    EXPECT_FALSE(confereDescAcre({100, -1, false, 0, false}).isEmpty());
    EXPECT_FALSE(confereDescAcre({100, 0, false, -1, false}).isEmpty());
    EXPECT_FALSE(confereDescAcre({100, 101, true, 0, false}).isEmpty());
    // A discount equal to the total is still accepted; the limit itself is allowed.
    EXPECT_TRUE(confereDescAcre({100, 100, false, 0, false}).isEmpty());
}

TEST_F(Compras, ItensReescrevemOTotal) {
    produto("1", 0, 0, 0, 0);
    produto("2", 0, 0, 0, 0);
    const QString c = pedido({{"1", 10, 5.0}, {"2", 5, 2.0}});
    EXPECT_EQ(c, "000001");
    // 10 x 5.00 + 5 x 2.00 = 60; the header's total is kept up to date as items are entered.
    EXPECT_DOUBLE_EQ(pdcn(c, "PDC_Total"), 60);
    EXPECT_EQ(ultimaSequencia(c), "002");
    engine::Table& ipc = T("IPC");
    ipc.setOrder(1);
    // Seeking the order's code alone lands on its first item, the one worth 50, so removing it
    // leaves a total of 10.
    ASSERT_TRUE(ipc.seek(c));
    EXPECT_TRUE(excluiItem(c, ipc.recNo(), semTela).ok);
    EXPECT_DOUBLE_EQ(pdcn(c, "PDC_Total"), 10);
    // Record number 0 stands for no item selected and is answered with a message.
    EXPECT_EQ(excluiItem(c, 0, semTela).mensagem, "Não existe nada para Excluir");
    QString seq = "001";
    EXPECT_EQ(incluiItem(c, semTelaPro("1"), 0, 1, seq, semTela).mensagem,
              "A Quantidade deve ser maior que 0");
    EXPECT_EQ(incluiItem(c, semTelaPro(""), 1, 1, seq, semTela).mensagem,
              "Para incluir um Item é necessário escolher um produto");
}

// An item that would take the order's total past what the screens show is
// refused as it is entered; up to the limit it is taken.
TEST_F(Compras, ItemQueLevaOTotalAlemDaTelaERecusado) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 999999999.98}});
    QString seq = ultimaSequencia(c);
    // Only 0.01 of room is left. The first pair adds 0.02 and just passes the limit; the second is
    // worth 59,999,994,000 and exceeds it on its own.
    for (const auto& [q, v] : {std::pair{1.0, 0.02}, std::pair{600000.0, 99999.99}}) {
        const Resultado r = incluiItem(c, semTelaPro("1"), q, v, seq, semTela);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, "O valor é grande demais para o total do pedido de compra e não foi gravado.");
    }
    // seq is passed by reference, so a refusal must also leave the caller's number alone, or the
    // next item would skip one.
    EXPECT_EQ(seq, "001");
    EXPECT_EQ(ultimaSequencia(c), "001");
    EXPECT_DOUBLE_EQ(pdcn(c, "PDC_Total"), 999999999.98);
    // One unit at 0.01 reaches 999999999.99 exactly, which is still accepted.
    ASSERT_TRUE(incluiItem(c, semTelaPro("1"), 1, 0.01, seq, semTela).ok);
    EXPECT_DOUBLE_EQ(pdcn(c, "PDC_Total"), 999999999.99);
}

// Two workstations adding items to one open order number them past each other's.
TEST_F(Compras, DuasEstacoesIncluemItensNoMesmoPedido) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({});
    // Read before the stations start, so both begin from the same number and it goes stale as soon
    // as the other adds an item. incluiItem therefore cannot rely on the seq it is given.
    const QString aberto = ultimaSequencia(c);
    // No table handle opened here should be carried into the stations.
    CLOSE_ALL();
    constexpr int N = 12;
    const std::vector<int> fim = emEstacoes(2, [&](int) {
        QString seq = aberto;
        for (int i = 0; i < N; ++i)
            if (!incluiItem(c, semTelaPro("1"), 1, 1, seq, semTela).ok) return 1;
        return 0;
    });
    EXPECT_EQ(fim, (std::vector<int>{0, 0}));
    QSet<QString> sequencias;
    engine::Table& ipc = T("IPC");
    ipc.setOrder(0);
    for (ipc.goTop(); !ipc.eof(); ipc.skip()) sequencias.insert(ipc.str("IPC_Sequen"));
    // The set drops duplicates, so 24 distinct numbers for 24 added items means no number was
    // given twice.
    EXPECT_EQ(sequencias.size(), 2 * N);
    EXPECT_EQ(ultimaSequencia(c), QString::number(2 * N).rightJustified(3, u'0'));
    // Each item is worth 1.00, so a total of 24 shows that no station overwrote the other's
    // addition.
    EXPECT_DOUBLE_EQ(pdcn(c, "PDC_Total"), 2 * N);
}

// 30 at 6.00 (price 9.00, margin 50) + 10 at 5.00 with a 10 % discount.
TEST_F(Compras, RecebimentoCustoMedioComDesconto) {
    for (const QString& muda : {QStringLiteral("S"), QStringLiteral("N")}) {
        SCOPED_TRACE(muda.toStdString());
        AMB().AMB_PDCMUDARPVENDA = muda;
        // Each round has its own product, so the stock and cost left by the first do not enter the
        // second's average.
        const QString p = muda == u"S" ? "10" : "11";
        produto(p, 30, 6.0, 50, 9.0);
        const QString c = pedido({{p, 10, 5.0}});
        Relato rel;
        // The 10 % discount brings the unit cost from 5.00 to 4.50, and the new average is (30 x
        // 6.00 + 10 x 4.50) / 40 = 225 / 40 = 5.625.
        const Resultado r = fatura(c, fat("V", 10, true), true, rel, semTela);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_DOUBLE_EQ(pro(p, "PRO_Quant"), 40);
        EXPECT_DOUBLE_EQ(pro(p, "PRO_PCusto"), 5.63);  // 5.625 stored to the cent
        if (muda == u"S") {
            EXPECT_DOUBLE_EQ(pro(p, "PRO_Margem"), 50);
            // With "S" the margin is kept and the price follows the cost. It is worked out from
            // the unrounded average: the stored 5.63 would give 8.445.
            EXPECT_DOUBLE_EQ(pro(p, "PRO_PVenda"), 8.44);  // 1.5 x 5.625 = 8.4375
        } else {
            // With "N" the price is kept and the margin follows, again from the unrounded average;
            // 5.63 would give about 59.86 instead of 60.
            EXPECT_DOUBLE_EQ(pro(p, "PRO_PVenda"), 9);
            EXPECT_DOUBLE_EQ(pro(p, "PRO_Margem"), 60);  // 9 x 100 / 5.625 - 100
        }
        EXPECT_EQ(pdcs(c, "PDC_Situ"), "E");
        EXPECT_EQ(pdcs(c, "PDC_FormaP"), "V");
        // The discount was given as 10 % but is stored as an amount: 10 % of 50.00.
        EXPECT_DOUBLE_EQ(pdcn(c, "PDC_VDesc"), 5);
        // The journal entry carries the item's share of the amount billed.
        EXPECT_EQ(linhas("MMC",
                         [&](engine::Table& t) {
                             return t.str("MMC_Oper") == "E" && t.num("MMC_Valor") == 45 &&
                                    t.str("MMC_CodFor") == "000001" && t.str("MMC_CodPro").trimmed() == p;
                         }),
                  1);
        // The cash debit of the amount to pay.
        EXPECT_EQ(linhas("FLU",
                         [&](engine::Table& t) {
                             return t.str("FLU_DC") == "D" && t.num("FLU_Valor") == 45 &&
                                    t.str("FLU_Refer").trimmed() == "Pedido de Compra a Vista:" + c;
                         }),
                  1);
        EXPECT_EQ(rel.logs.last(), "Recebimento de Ped. de Compra de Fornecedores:" + c);
    }
}

TEST_F(Compras, EstoqueNegativoContaComoZero) {
    produto("1", -5, 9.0, 0, 10);
    const QString c = pedido({{"1", 10, 4.0}});
    Relato rel;
    ASSERT_TRUE(fatura(c, fat("V"), true, rel, semTela).ok);
    // The 5 missing units carry no value: (0 x 9 + 10 x 4) / 10 = 4. Counted as they stand, they
    // would give (-45 + 40) / 5 = -1.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PCusto"), 4);
    // The quantity itself still starts from the real -5: -5 + 10 = 5.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 5);
}

TEST_F(Compras, FaturarSemReceberEDepoisReceber) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 2, 10.0}});
    Relato rel;
    ASSERT_TRUE(fatura(c, fat("V"), false, rel, semTela).ok);
    EXPECT_EQ(pdcs(c, "PDC_Situ"), "A");
    // fat() fills in a delivery date, but billing without receiving must not store it.
    EXPECT_FALSE(T("PDC").date("PDC_DEnt").isValid());
    EXPECT_EQ(linhas("MMC"), 0);
    // Billing twice is refused under the lock.
    EXPECT_FALSE(fatura(c, fat("V"), false, rel, semTela).ok);
    // A null QDate is invalid and is refused before anything is received, so the next call can
    // still succeed.
    EXPECT_EQ(recebe(c, QDate(), rel, semTela).mensagem, "A data da entrega deve ser preenchida");
    ASSERT_TRUE(recebe(c, QDate(2024, 4, 2), rel, semTela).ok);
    EXPECT_EQ(pdcs(c, "PDC_Situ"), "E");
    // The journal row takes the date of delivery passed to recebe, not the billing date.
    EXPECT_EQ(linhas("MMC", [](engine::Table& t) { return t.date("MMC_Data") == QDate(2024, 4, 2); }), 1);
    EXPECT_FALSE(recebe(c, QDate(2024, 4, 2), rel, semTela).ok);
    // Two units, not four: the refused second receipt added nothing.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 2);
}

TEST_F(Compras, ParcelasNroDeDias) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 100.0}});
    Faturamento f = fat("P");
    // GERARPARCELASPDCP works from the billing record alone, so the total, the count and the
    // interval must be set before the call.
    f.da.total = 100;
    f.parcelas = 3;
    f.nroND = 30;
    f.plano = GERARPARCELASPDCP(f);
    ASSERT_EQ(f.plano.size(), 3);
    // Each due date is 30 days after the one before, counted from the billing date of 1 March, so
    // they are not tied to a day of the month.
    EXPECT_EQ(f.plano[0].venc, QDate(2024, 3, 31));
    EXPECT_EQ(f.plano[1].venc, QDate(2024, 4, 30));
    EXPECT_EQ(f.plano[2].venc, QDate(2024, 5, 30));
    // 100 / 3 is cut to 33.33, and the last instalment takes what is left: 100 - 66.66 = 33.34.
    // The plan thus adds up to the total exactly.
    EXPECT_DOUBLE_EQ(f.plano[0].valor, 33.33);
    EXPECT_DOUBLE_EQ(f.plano[2].valor, 33.34);
    EXPECT_EQ(f.plano[0].codigo, "0000000001");
    // "Todo Dia" 31 billed on 15/01/2024: first due 29/02/2024.
    Faturamento g = f;
    g.dFat = QDate(2024, 1, 15);
    g.todoDia = true;
    g.nroND = 31;
    EXPECT_EQ(GERARPARCELASPDCP(g)[0].venc, QDate(2024, 2, 29));

    Relato rel;
    // A plan off by a cent is refused with nothing written.
    Faturamento errado = f;
    // 33.33 x 3 = 99.99 against an order of 100.00.
    errado.plano[2].valor = 33.33;
    const Resultado r0 = fatura(c, errado, false, rel, semTela);
    EXPECT_FALSE(r0.ok);
    EXPECT_TRUE(r0.mensagem.contains("menor que o valor total do pedido")) << r0.mensagem.toStdString();
    EXPECT_EQ(linhas("PAG"), 0);
    // A down payment above the amount is refused.
    Faturamento demais = f;
    demais.entrada = 150;
    EXPECT_FALSE(fatura(c, demais, false, rel, semTela).ok);

    // The refusals left the order unbilled, so the correct plan is still accepted.
    ASSERT_TRUE(fatura(c, f, false, rel, semTela).ok);
    EXPECT_EQ(linhas("PAG", campo("PAG_CodPDC", c)), 3);
    EXPECT_DOUBLE_EQ(soma("PAG", "PAG_Valor"), 100);
    // The payables are tied to the order twice, by its code in PAG_CodPDC and by the text of the
    // reference.
    EXPECT_EQ(linhas("PAG", campo("PAG_REFER", "Pedido de Compra:" + c)), 3);
    EXPECT_EQ(pdcs(c, "PDC_FormaP"), "P");
    EXPECT_DOUBLE_EQ(pdcn(c, "PDC_NPar"), 3);
}

TEST_F(Compras, ChequesComContaSumidaNaoGravamNada) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 100.0}});
    Faturamento f = fat("H");
    f.nCheques = 2;
    // The down payment and the cheques make up the whole order: 10 + 50 + 40 = 100.
    f.entrada = 10;
    f.cheques = {{"", "CONTA UM", QDate(2024, 4, 1), 50, "1"},
                 {"", "CONTA SUMIDA", QDate(2024, 5, 1), 40, "2"}};
    Relato rel;
    const Resultado r = fatura(c, f, true, rel, semTela);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Conta bancária não encontrada, verifique se escolheu uma conta bancária.");
    EXPECT_EQ(linhas("CEM"), 0);
    EXPECT_EQ(linhas("FLU"), 0);
    EXPECT_EQ(linhas("MMC"), 0);
    // The form of payment stays blank, which keeps the order open to the corrected billing below.
    EXPECT_EQ(pdcs(c, "PDC_FormaP"), "");

    // The account is found without regard to upper or lower case.
    f.cheques[1].apelido = "conta um";
    ASSERT_TRUE(fatura(c, f, false, rel, semTela).ok);
    EXPECT_EQ(linhas("CEM", campo("CEM_MODULO", "PDC")), 2);
    EXPECT_EQ(linhas("CEM", campo("CEM_IDMOD", "0000000001")), 2);
    EXPECT_EQ(linhas("LCB"), 0);  // no bank entry until a cheque clears
    // The down payment reaches the cash book at billing, unlike the cheques, which wait until they
    // clear.
    EXPECT_EQ(linhas("FLU", campo("FLU_Refer", "Entrada de Ped.Compra c/Cheque:" + c)), 1);
}

TEST_F(Compras, CancelarRecebidoCustoInverso) {
    produto("1", 20, 6.0, 50, 9.0);
    const QString c = pedido({{"1", 10, 5.0}});
    Relato rel;
    ASSERT_TRUE(fatura(c, fat("V"), true, rel, semTela).ok);
    // 20 at 6.00 + 10 at 5.00: 30 at 5.666...; stored 5.67. Put the stock as
    // the example gives it: 30 units at 6.00 before the cancellation.
    engine::Table& p = T("PRO");
    p.setOrder(1);
    ASSERT_TRUE(p.seek(PROCOD("1")));
    // The row is locked for the change and released after the commit, since cancela has to change
    // the same product next.
    ASSERT_TRUE(p.lock());
    p.setValue("PRO_PCusto", 6.0);
    p.commit();
    p.unlock();
    // The goods leave at the 5.00 paid for them, not at the current average, so the 20 units that
    // stay carry all of the remaining value.
    ASSERT_TRUE(cancela(c, rel, semTela, QDate(2024, 6, 1)).ok);
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PCusto"), 6.5);  // (180 - 50) / 20
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 20);
    EXPECT_EQ(linhas("MMC",
                     [](engine::Table& t) {
                         // Operation "T" tells the cancellation's row from the "E" row written by
                         // the receipt; it carries the same quantity and value.
                         return t.str("MMC_Oper") == "T" && t.num("MMC_Quant") == 10 &&
                                t.num("MMC_Valor") == 50;
                     }),
              1);
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         // The cash paid comes back as a credit of the same 50.00.
                         return t.str("FLU_DC") == "C" && t.num("FLU_Valor") == 50 &&
                                t.str("FLU_Refer").trimmed() == "Cancelamento de Ped.Compra Fornec.:" + c;
                     }),
              1);
    EXPECT_EQ(pdcs(c, "PDC_Situ"), "C");
    const Resultado de_novo = cancela(c, rel, semTela);
    // A second cancellation must be refused, or the stock would leave and the cash return twice.
    EXPECT_EQ(de_novo.mensagem, "Pedido de compra já cancelado, não pode ser cancelado novamente.");
}

TEST_F(Compras, CancelarPedidoQueTrouxeTodoOEstoqueMantemOCusto) {
    produto("1", 0, 7.0, 0, 10);
    const QString c = pedido({{"1", 10, 5.0}});
    Relato rel;
    ASSERT_TRUE(fatura(c, fat("V"), true, rel, semTela).ok);
    // There was no stock to average with, so the old cost of 7.00 drops out: (0 x 7 + 10 x 5) / 10
    // = 5.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PCusto"), 5);
    ASSERT_TRUE(cancela(c, rel, semTela).ok);
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 0);
    // The cancellation takes out all 10 units, so the inverse average would divide by zero. The
    // cost from the receipt remains; the earlier 7.00 is not brought back.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PCusto"), 5);  // divisor 0: the cost stays
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PVenda"), 10);
}

TEST_F(Compras, CancelarAPrazoNaoRecebido) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 100.0}});
    Faturamento f = fat("P");
    f.da.total = 100;
    f.parcelas = 2;
    // The down payment of 20 leaves 80 for the plan, two instalments of 40.
    f.entrada = 20;
    f.nroND = 30;
    f.plano = GERARPARCELASPDCP(f);
    Relato rel;
    ASSERT_TRUE(fatura(c, f, false, rel, semTela).ok);
    // The first instalment was paid meanwhile: it stays, with its message.
    engine::Table& pag = T("PAG");
    pag.setOrder(1);
    ASSERT_TRUE(pag.seek("0000000001"));
    ASSERT_TRUE(pag.lock());
    // A paid amount on the row is enough for cancela to treat the instalment as settled.
    pag.setValue("PAG_VPago", 40.0);
    pag.commit();
    pag.unlock();
    // A fresh report, so that its warnings are those of the cancellation alone.
    Relato canc;
    ASSERT_TRUE(cancela(c, canc, semTela).ok);
    // Just the unpaid instalment is marked as cancelled.
    EXPECT_EQ(linhas("PAG", campo("PAG_Can", "S")), 1);
    ASSERT_EQ(canc.avisos.size(), 1);
    EXPECT_TRUE(canc.avisos[0].startsWith("O Lançamento:0000000001 já foi Quitado"));
    EXPECT_EQ(linhas("FLU", campo("FLU_Refer", "Canc.de Entrada de Ped.Compra a Prazo:" + c)), 1);
    // The goods were not received, so the cancellation has no stock movement to undo.
    EXPECT_EQ(linhas("MMC"), 0);
}

TEST_F(Compras, CancelarComChequesMantemOCompensado) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 100.0}});
    Faturamento f = fat("H");
    f.nCheques = 2;
    f.cheques = {{"", "CONTA UM", QDate(2024, 4, 1), 60, "1"}, {"", "CONTA UM", QDate(2024, 5, 1), 40, "2"}};
    Relato rel;
    ASSERT_TRUE(fatura(c, f, false, rel, semTela).ok);
    engine::Table& cem = T("CEM");
    cem.setOrder(2);
    ASSERT_TRUE(cem.seek("0000000001"));
    // The cheque is found by its code, but clearing it takes its CEM_Id, so that is read first.
    const double id = cem.num("CEM_Id");
    ASSERT_TRUE(
        fin::executa([&](fin::Livro& l) { fin::baixaChequeEmitido(l, id, QDate(2024, 4, 1), semTela); }).ok);
    Relato canc;
    ASSERT_TRUE(cancela(c, canc, semTela).ok);
    // "B" is the cheque cleared above and "C" the one that was still open: cancelling changes only
    // the second.
    EXPECT_EQ(linhas("CEM", campo("CEM_Situ", "B")), 1);
    EXPECT_EQ(linhas("CEM", campo("CEM_Situ", "C")), 1);
    EXPECT_EQ(linhas("LCB"), 1);  // the cleared cheque's bank debit stays
    ASSERT_EQ(canc.avisos.size(), 1);
    EXPECT_TRUE(canc.avisos[0].startsWith("O Cheque:0000000001 já foi Baixado"));
}

// Failure paths: a product held by another handle, a write error; nothing stays.
TEST_F(Compras, RecebimentoFalhoNaoDeixaNada) {
    produto("1", 10, 4.0, 0, 8);
    const QString c = pedido({{"1", 10, 6.0}});
    // A second handle on the same table, so its lock stands in the way of fatura as another user's
    // would.
    auto outro = ABRE_AVULSA("PRO");
    outro->setOrder(1);
    ASSERT_TRUE(outro->seek(PROCOD("1")));
    ASSERT_TRUE(outro->lock());
    // A short wait makes the refusal come quickly. The longer one is put back below, before the
    // remaining steps.
    engine::Table::setLockWait(50);
    Relato rel;
    EXPECT_FALSE(fatura(c, fat("V"), true, rel, semTela).ok);
    outro->unlock();
    engine::Table::setLockWait(2000);
    outro.reset();
    EXPECT_EQ(pdcs(c, "PDC_Situ"), "A");
    EXPECT_EQ(pdcs(c, "PDC_FormaP"), "");
    EXPECT_EQ(linhas("FLU"), 0);
    EXPECT_EQ(linhas("MMC"), 0);
    // The failing write moves along the billing, so the undo is tried with different amounts of
    // work already done.
    for (int n : {1, 3, 5}) {
        engine::injectWriteFailure(n);
        EXPECT_FALSE(fatura(c, fat("V"), true, rel, semTela).ok) << n;
        // Switched off before the checks, so that it cannot trip a later write.
        engine::injectWriteFailure(0);
        EXPECT_EQ(pdcs(c, "PDC_Situ"), "A");
        EXPECT_EQ(linhas("FLU"), 0);
        EXPECT_EQ(linhas("MMC"), 0);
        EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 10);
    }
    ASSERT_TRUE(fatura(c, fat("V"), true, rel, semTela).ok);
    // The failed attempts left no trace in the average: (10 x 4 + 10 x 6) / 20 = 5.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PCusto"), 5);
    // A cancellation that fails halfway must leave the order received, its 20 units in stock and
    // the receipt's journal row alone.
    engine::injectWriteFailure(2);
    EXPECT_FALSE(cancela(c, rel, semTela).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(pdcs(c, "PDC_Situ"), "E");
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 20);
    EXPECT_EQ(linhas("MMC"), 1);
}

// Two processes receive the one billed order at once: the stock enters once.
TEST_F(Compras, DoisProcessosRecebemOMesmoPedido) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 7, 3.0}});
    Relato rel;
    ASSERT_TRUE(fatura(c, fat("V"), false, rel, semTela).ok);
    // A forked child inherits open descriptors and shares their file positions with the parent, so
    // the tables are closed and each process opens its own.
    CLOSE_ALL();
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = ::fork();
        if (pid == 0) {
            Relato r;
            ::_exit(recebe(c, QDate(2024, 3, 9), r, semTela).ok ? 0 : 1);
        }
    }
    int ok = 0;
    for (pid_t pid : pids) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        // A child killed by a signal fails the test here rather than passing for a refused
        // receipt.
        ASSERT_TRUE(WIFEXITED(st));
        if (WEXITSTATUS(st) == 0) ++ok;
    }
    // One receipt must succeed and the other must find the order already received.
    EXPECT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 7);
    EXPECT_EQ(linhas("MMC"), 1);
}

// Two stations receiving orders of the same two products, their items in
// opposite orders: the first holds its first product while the second
// starts; each takes the products in record order, so the second waits
// behind the first and both go on, neither refused.
TEST_F(Compras, RecebimentosComItensEmOrdensOpostasNaoSeCruzam) {
    produto("1", 0, 0, 0, 0);
    produto("2", 0, 0, 0, 0);
    const QString a = pedido({{"1", 1, 10.0}, {"2", 1, 50.0}});
    // Locked in the order of the items, a would hold product 1 and want 2 while b held 2 and
    // wanted 1, and neither could go on.
    const QString b = pedido({{"2", 2, 50.0}, {"1", 2, 10.0}});
    Relato rel;
    ASSERT_TRUE(fatura(a, fat("V"), false, rel, semTela).ok);
    ASSERT_TRUE(fatura(b, fat("V"), false, rel, semTela).ok);
    CLOSE_ALL();
    const auto recebe = [](const QString& codigo) {
        Relato r;
        // The qualified name is needed: inside the lambda a bare recebe would mean the lambda
        // itself.
        return pdc::recebe(codigo, QDate(2024, 3, 9), r, semTela).ok ? 0 : 1;
    };
    EXPECT_EQ(cruzando(
                  "PRO00", 2, [&] { return recebe(a); }, [&] { return recebe(b); }),
              (std::vector<int>{0, 0}))
        << "a receipt refused";
    // Both receipts must count: 1 unit from a and 2 from b.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_Quant"), 3);
    EXPECT_DOUBLE_EQ(pro("2", "PRO_Quant"), 3);
    EXPECT_EQ(pdcs(a, "PDC_Situ"), "E");
    EXPECT_EQ(pdcs(b, "PDC_Situ"), "E");
}

// An order billed by cheques before version 4: its older cheques, open ones
// cancelled, a cleared one left with its message, the down payment credited.
TEST_F(Compras, CancelarComChequesAntigos) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 100.0}});
    // The order is not billed through fatura. Its header is set by hand to look like an old one,
    // with PDC_PreV4 sending the cancellation to the CEE cheques.
    engine::Table& p = T("PDC");
    p.setOrder(1);
    ASSERT_TRUE(p.seek(c));
    ASSERT_TRUE(p.lock());
    p.setValue("PDC_FormaP", "H");
    p.setValue("PDC_PreV4", "S");
    p.setValue("PDC_Entrad", 10.0);
    p.commit();
    p.unlock();
    linha("CEE", {{"CEE_Codigo", "0000000001"}, {"CEE_CodPDC", c}, {"CEE_Situ", "A"}, {"CEE_Valor", 50.0}});
    // Together with the down payment the cheques cover the order: 10 + 50 + 40 = 100.
    linha("CEE", {{"CEE_Codigo", "0000000002"}, {"CEE_CodPDC", c}, {"CEE_Situ", "B"}, {"CEE_Valor", 40.0}});
    Relato rel;
    ASSERT_TRUE(cancela(c, rel, semTela).ok);
    EXPECT_EQ(linhas("CEE", campo("CEE_Situ", "C")), 1);
    EXPECT_EQ(linhas("CEE", campo("CEE_Situ", "B")), 1);
    ASSERT_EQ(rel.avisos.size(), 1);
    EXPECT_EQ(rel.avisos[0],
              "O Cheque:0000000002 já foi Baixado ou Voltou, o cancelamento desse lançamento deve ser "
              "feito manualmente.");
    EXPECT_EQ(linhas("FLU", campo("FLU_Refer", "Cancelamento de Entrada de Ped.Compra:" + c)), 1);
}

// A surcharge in currency spreads over the items by their share of the total.
TEST_F(Compras, AcrescimoEspalhadoNosItens) {
    produto("1", 0, 0, 0, 10);
    produto("2", 0, 0, 0, 10);
    const QString c = pedido({{"1", 10, 5.0}, {"2", 30, 5.0}});  // 50 + 150
    Relato rel;
    ASSERT_TRUE(fatura(c, fat("V", 0, false, 20), true, rel, semTela).ok);
    // 20 on 200 is 10 %, so 5.00 becomes 5.50 on both items. With no earlier stock, the average is
    // simply that cost.
    EXPECT_DOUBLE_EQ(pro("1", "PRO_PCusto"), 5.5);
    EXPECT_DOUBLE_EQ(pro("2", "PRO_PCusto"), 5.5);
    // The items carry 55 + 165 = 220 in the journal, the same amount as the cash debit.
    EXPECT_DOUBLE_EQ(soma("MMC", "MMC_Valor"), 220);
    EXPECT_DOUBLE_EQ(soma("FLU", "FLU_Valor"), 220);
}

// A purchase order's header and notes saved from a dialog that read the
// order before another workstation (a process of its own) changed it: its
// supplier stays when the user changed another field, and a cancelled or
// received order is refused in the header change's words, nothing written.
TEST_F(Compras, CabecalhoEObservacoesComOutraEstacaoNoMeio) {
    linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "FORNECEDOR DOIS"}});
    // What the other workstation does to the order while the dialog is open.
    enum La { MudaFornecedor, Cancela };
    struct Caso {
        const char* nome;
        La la;
        bool notas;        // the notes dialog (else the header's)
        QString mensagem;  // the refusal (none: saved)
    };
    const Caso casos[] = {
        {"cabeçalho: fornecedor de lá", MudaFornecedor, false, QString()},
        {"cabeçalho: cancelado lá", Cancela, false,
         "Pedido de compra cancelado, não pode alterar o cabeçalho."},
        {"notas: fornecedor de lá", MudaFornecedor, true, QString()},
        {"notas: cancelado lá", Cancela, true, "Pedido de Compra Cancelado, não pode ser continuado !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QDate dia(2024, 3, 1);
        // A new order for each case, since the previous one may have been cancelled.
        const QString o = pedido({{"1", 1, 5.0}}, "000001", "DOC-A", dia);
        engine::Table& t = T("PDC");
        t.clearScope();
        t.setOrder(1);
        ASSERT_TRUE(t.seek(o));
        // Taken before the other station writes, so it holds the old values the later save is
        // compared with.
        LinhaLida lida(t);  // as the dialog reads it
        CLOSE_ALL();
        const std::vector<int> fim = emEstacoes(1, [&](int) {
            Relato rel;
            if (c.la == Cancela) return pdc::cancela(o, rel, semTela).ok ? 0 : 1;
            // This station changes the supplier and sends the document and dates back as they
            // were.
            return pdc::alteraCabecalho({o, dia, dia, dia, "DOC-A", semTelaFor("000002")}, rel, semTela).ok
                       ? 0
                       : 1;
        });
        ASSERT_EQ(fim, std::vector<int>{0});
        Relato rel;
        const Resultado r =
            c.notas ? pdc::gravaObs(o, "AQUI", lida)
                    : pdc::alteraCabecalho({o, dia, dia, dia, "DOC-B", semTelaFor("000001")}, rel, lida);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.ok, c.mensagem.isEmpty());
        // Where the other station cancelled the order, the supplier stays 000001, because nobody
        // changed it.
        EXPECT_EQ(pdcs(o, "PDC_CodFor"), c.la == Cancela ? "000001" : "000002");
        EXPECT_EQ(pdcs(o, "PDC_Doc"), c.mensagem.isEmpty() && !c.notas ? "DOC-B" : "DOC-A");
        EXPECT_EQ(pdcs(o, "PDC_Obs"), c.mensagem.isEmpty() && c.notas ? "AQUI" : "");
    }
}

// A billing from its dialog (the header as the dialog read it, a document
// number typed) whose write fails at any point leaves the order, its
// payables and the cash book as they were; the first point that does not
// fail bills it whole.
TEST_F(Compras, FaturamentoDoDialogoQueFalhaNaoDeixaNada) {
    produto("1", 0, 1.0, 0, 2.0);
    const QString c = pedido({{"1", 2, 10.0}}, "000001", "DOC-A");
    engine::Table& t = T("PDC");
    t.clearScope();
    t.setOrder(1);
    ASSERT_TRUE(t.seek(c));
    LinhaLida lida(t);
    pdc::Faturamento f = fat("P");
    f.doc = "DOC-C";
    f.da.total = 20;
    // 5 down and one payable of 15 make up the 20 of the order.
    f.entrada = 5;
    f.plano = {{.codigo = "0000000001", .valor = 15, .venc = QDate(2024, 4, 1)}};
    // Full copies of the three tables, so that a change in any row shows, not just in the fields a
    // test would think of.
    const QList<QStringList> antes = {conteudo("PDC"), conteudo("PAG"), conteudo("FLU")};
    bool faturou = false;
    int falha = 1;
    // The failing write moves one further on each round. Once it lies beyond the last write of the
    // billing nothing fails and the loop ends; 40 stops it if that does not happen.
    for (; !faturou && falha < 40; ++falha) {
        engine::injectWriteFailure(falha);
        Relato rel;
        // The same lida serves every round, because a failed round must leave the order as it was
        // read.
        const Resultado r = pdc::fatura(c, f, false, rel, lida);
        engine::injectWriteFailure(0);
        faturou = r.ok;
        if (!faturou)
            EXPECT_EQ((QList<QStringList>{conteudo("PDC"), conteudo("PAG"), conteudo("FLU")}), antes)
                << "write " << falha;
    }
    ASSERT_TRUE(faturou);
    // The increment also runs after the round that succeeds. A final value of 5 therefore means
    // success on the fourth round, after three failures.
    EXPECT_GT(falha, 4) << "the header, the payable and the cash book each failed once";
    EXPECT_EQ(pdcs(c, "PDC_Doc"), "DOC-C");
    EXPECT_EQ(pdcs(c, "PDC_FormaP"), "P");
    EXPECT_EQ(linhas("PAG"), 1);
    EXPECT_EQ(linhas("FLU"), 1);
}
