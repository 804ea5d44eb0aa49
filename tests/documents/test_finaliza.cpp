/*
 * Exercises the path of a sale from its header (doc::novoCabecalho) through its lines
 * (doc::incluiLinha) to doc::finaliza, and checks the amounts against the rows written to the
 * cash, instalment, cheque, agreement, commission and stock tables. For P orders doc::geraParcelas
 * proposes the plan, which has to be put into the order before finalising. Much of the code deals
 * with refusals and failed writes, after which the sale must still be open (A) and the tables
 * unchanged. The limits on large totals are run on both sales and service orders through their
 * doc::Perfil.
 */
#include <cmath>
#include <thread>

#include "common/parcelas.h"
#include "documents/fixture.h"
#include "engine/unitofwork.h"
#include "support/sem_tela.h"

namespace {
// Takes a C string, so a QString goes in as v.toUtf8(), a temporary that lives until the end of
// the expression in which the filter is used.
auto E(const char* a, const char* b) { return Documentos::campo(a, b); }
}  // namespace

TEST_F(Documentos, NumeracaoPorTipoETrocaDoCodigoTomado) {
    EXPECT_EQ(doc::proximoCodigo(P()), "0000000001");
    linha("VB", {{"VB_VS", "S"}, {"VB_Codigo", "0000000050"}, {"VB_Situ", "A"}});
    EXPECT_EQ(doc::proximoCodigo(P()), "0000000001");  // service orders count apart
    const QString a = venda({{"1", 1, 10}});
    EXPECT_EQ(a, "0000000001");
    // Asks for 1, the code the sale above already holds as 0000000001. The request is not refused:
    // novoCabecalho moves on to 0000000002, writes it back into c and sets trocou.
    doc::Cabecalho c{"1", QDate(2016, 1, 10), semTelaCli(""), semTelaVen("")};
    bool trocou = false;
    Relato rel;
    ASSERT_TRUE(doc::novoCabecalho(P(), c, trocou, rel).ok);
    EXPECT_TRUE(trocou);
    EXPECT_EQ(c.codigo, "0000000002");
    EXPECT_EQ(rel.logs, QStringList{"Nova Venda:0000000002"});
}

TEST_F(Documentos, VendaAVistaDescontoTrocoEComissao) {
    // descV is the discount in money whichever way it was entered, and comissao is 5 % of aPagar.
    struct Caso {
        double total, desconto;
        bool pct;
        double pago, aPagar, descV, troco, comissao;
    };
    // First case: 10 % off 100 leaves 90 to pay, 100 paid gives 10 change, and the commission is
    // 4.50 on the 90, not on the 100. Second: paying 50 on 100 is accepted and the change is 0,
    // not -50.
    for (const Caso& k : {Caso{100, 10, true, 100, 90, 10, 10, 4.5}, Caso{100, 0, false, 50, 100, 0, 0, 5},
                          Caso{200, 0, false, 200, 200, 0, 0, 10}}) {
        const QString v = venda({{"2", k.total / 50, 50}});
        doc::Pedido p = pedido("V", k.total);
        p.desconto = k.desconto;
        p.percentual = k.pct;
        p.valorPago = k.pago;
        Relato rel;
        ASSERT_TRUE(finaliza(v, p, &rel).ok);
        EXPECT_EQ(vb(v, "VB_Situ"), "F");
        EXPECT_EQ(vb(v, "VB_FormaP"), "V");
        EXPECT_EQ(vb(v, "VB_DescPPR"), k.pct ? "P" : "R");
        EXPECT_DOUBLE_EQ(vbn(v, "VB_DescPV"), k.descV);
        EXPECT_DOUBLE_EQ(vbn(v, "VB_ValorP"), k.aPagar);
        EXPECT_DOUBLE_EQ(vbn(v, "VB_Troco"), k.troco);
        EXPECT_EQ(linhas("FLU", E("FLU_Doc", v.toUtf8())), 1);
        // The cash row holds the amount to pay, not the amount handed over: 90 in the first case,
        // where 100 was paid.
        EXPECT_DOUBLE_EQ(soma("FLU", "FLU_Valor", E("FLU_Doc", v.toUtf8())), k.aPagar);
        EXPECT_DOUBLE_EQ(soma("CCV", "CCV_Valor", E("CCV_Doc", v.toUtf8())), k.comissao);
        EXPECT_EQ(linhas("CCV",
                         [&](engine::Table& t) { return t.str("CCV_Doc") == v && t.str("CCV_Situ") == "A"; }),
                  1);
        EXPECT_EQ(rel.logs, QStringList{"Fechamento de Venda a Vista:" + v});
    }
}

TEST_F(Documentos, RecusasNaoEscrevemNada) {
    AMB().AMB_DESCMAXSNVB = "S";
    // One sale serves all the cases in turn, which works because a refusal leaves it open and
    // untouched; a case that wrote something would also upset the ones after it.
    const QString v = venda({{"2", 2, 50}});
    struct Caso {
        QString forma;
        std::function<void(doc::Pedido&)> muda;
        QString msg;
    };
    const QList<Caso> casos = {
        {"V",
         [](doc::Pedido& p) {
             // 10 % is over the 5 % ceiling. The next case gives 6 in money, which on 100 is 6 %
             // and is refused in the same words.
             p.desconto = 10, p.percentual = true, p.descontoMaximo = true, p.descontoMaxPct = 5;
         },
         "Desconto superior ao máximo permitido"},
        {"V", [](doc::Pedido& p) { p.desconto = 6, p.descontoMaximo = true, p.descontoMaxPct = 5; },
         "Desconto superior ao máximo permitido"},
        {"V", [](doc::Pedido& p) { p.data = QDate(); }, "A Data de Finalização precisa ser preenchida"},
        {"P", [](doc::Pedido& p) { p.codCli.clear(); },
         "Essa venda não pode ser finalizada a prazo, pois o Cliente não foi escolhido"},
        {"P",
         [](doc::Pedido& p) {
             p.parcelas = 2;
             p.plano = {{"0000000001", 50, QDate(2016, 2, 7)}, {"0000000002", 40, QDate(2016, 3, 6)}};
         },
         "A soma do valor das parcelas mais a entrada está menor que o valor total da venda. O valor total "
         "da "
         "venda já calculada com os juros, descontos e acréscimos é de:R$ 100,00 e a soma do valor total das "
         "parcelas com a entrada é: R$ 90,00 corrija o valor da(s) parcela(s) e tente novamente."},
        {"H", [](doc::Pedido& p) { p.entrada = 150; },
         "O valor da entrada deve ser menor que o valor total a ser pago."},
        {"X", [](doc::Pedido& p) { p.convenio = "1", p.parcelas = 4; },
         "O convênio:CARTAO aceita no máximo 3 parcelas"},
    };
    for (const Caso& c : casos) {
        doc::Pedido p = pedido(c.forma, 100);
        c.muda(p);
        const Resultado r = finaliza(v, p);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, c.msg);
        EXPECT_EQ(vb(v, "VB_Situ"), "A");
        EXPECT_EQ(
            linhas("FLU") + linhas("REC") + linhas("CCV") + linhas("LCO") + linhas("CHE") + linhas("MMC"), 0);
        EXPECT_DOUBLE_EQ(estoque("2"), 100);
    }
}

TEST_F(Documentos, APrazoTresParcelasCada28Dias) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("P", 100);
    p.parcelas = 3;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_EQ(p.plano.size(), 3);
    // 28 days at a time from 10/01/2016, across a February of 29 days. 100 / 3 gives 33.33 twice,
    // and the last takes the remaining 33.34.
    const QList<std::pair<double, QDate>> esperado = {
        {33.33, QDate(2016, 2, 7)}, {33.33, QDate(2016, 3, 6)}, {33.34, QDate(2016, 4, 3)}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(p.plano[i].valor, esperado[i].first);
        EXPECT_EQ(p.plano[i].venc, esperado[i].second);
    }
    // "Todo Dia" 31 from 15/01/2016: 29/02 then 31/03.
    doc::Pedido q = p;
    q.data = QDate(2016, 1, 15);
    q.todoDia = true;
    q.nroDias = 31;
    const auto plano31 = doc::geraParcelas(q, erro);
    EXPECT_EQ(plano31[0].venc, QDate(2016, 2, 29));
    EXPECT_EQ(plano31[1].venc, QDate(2016, 3, 31));

    p.entrada = 0;
    ASSERT_TRUE(finaliza(v, p).ok);
    EXPECT_EQ(linhas("REC", E("REC_Mod", "B")), 3);
    EXPECT_EQ(linhas("REC", E("REC_CVBOS", v.toUtf8())), 3);
    EXPECT_DOUBLE_EQ(soma("REC", "REC_Valor"), 100);
    // One commission per instalment, with status P while the money is still to come; a commission
    // on cash is written with A.
    EXPECT_EQ(
        linhas("CCV", [](engine::Table& t) { return t.str("CCV_OP") == "B" && t.str("CCV_Situ") == "P"; }),
        3);
    EXPECT_EQ(linhas("FLU"), 0);
    EXPECT_EQ(vb(v, "VB_TipoJ"), "C");
    // Stock left at the finalisation.
    EXPECT_DOUBLE_EQ(estoque("2"), 98);
    EXPECT_EQ(linhas("MMC", E("MMC_Oper", "S")), 1);
}

// With interest the instalment value is kept to the cent and the last
// instalment takes the rest of the amount to pay: 1000.00 in 2 at 2.5% is
// 525.3125 each, 1050.63 to pay, 525.31 then 525.32.
TEST_F(Documentos, APrazoComJurosArredondaAParcelaEOUltimoLevaOResto) {
    const QString v = venda({{"2", 2, 500}});
    doc::Pedido p = pedido("P", 1000);
    p.parcelas = 2;
    p.juros = 2.5;
    // 2 x 525.3125 is 1050.625, which rounds to 1050.63. Rounding the instalment first and
    // doubling it would give 1050.62, so the odd cent has to go to the last instalment.
    EXPECT_DOUBLE_EQ(doc::calcula(p).aPagar, 1050.63);
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_EQ(p.plano.size(), 2);
    EXPECT_DOUBLE_EQ(p.plano[0].valor, 525.31);
    EXPECT_DOUBLE_EQ(p.plano[1].valor, 525.32);
    ASSERT_TRUE(finaliza(v, p).ok);
    EXPECT_DOUBLE_EQ(soma("REC", "REC_Valor"), 1050.63);
}

TEST_F(Documentos, APrazoComEntrada) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("P", 100);
    p.parcelas = 2;
    // 20 of the 100 is paid at once, and the plan made afterwards divides the other 80. The
    // entrada must be set before geraParcelas, or the plan would cover the full 100.
    p.entrada = 20;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_TRUE(finaliza(v, p).ok);
    EXPECT_DOUBLE_EQ(soma("REC", "REC_Valor"), 80);
    EXPECT_EQ(linhas("FLU", E("FLU_Refer", ("Entrada de Venda a Prazo:" + v).toUtf8())), 1);
    EXPECT_EQ(
        linhas("CCV", [](engine::Table& t) { return t.str("CCV_OP") == "V" && t.str("CCV_Situ") == "A"; }),
        1);
}

TEST_F(Documentos, DoisCheques) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("H", 100);
    p.parcelas = 2;
    p.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "1", "T", 50},
                 {"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "2", "T", 50}};
    ASSERT_TRUE(finaliza(v, p).ok);
    EXPECT_EQ(
        linhas("CHE", [](engine::Table& t) { return t.str("CHE_MOD") == "T" && t.str("CHE_Situ") == "A"; }),
        2);
    EXPECT_EQ(linhas("FLU"), 0);
    // A cheque's commission carries T where an instalment's carries B, and waits with P in the
    // same way, as no cash has come in yet.
    EXPECT_EQ(
        linhas("CCV", [](engine::Table& t) { return t.str("CCV_OP") == "T" && t.str("CCV_Situ") == "P"; }),
        2);
    // A third cheque is more than "Nro. Cheques" says.
    doc::Pedido q = p;
    // For cheques, parcelas is the number declared: 2 against three in the list is one too many,
    // and confereCheques gives the excess in its message.
    q.cheques << p.cheques[0];
    bool maior = false;
    EXPECT_EQ(doc::confereCheques(q, maior),
              "Existe 1 cheque cadastrado a mais que o número de cheques especificado no campo Nro.Cheques");
}

TEST_F(Documentos, ConvenioQuitadoComTarifaDivididaOuNao) {
    struct Caso {
        // quitar S settles the agreement's instalments at the sale: cash rows, status Q and
        // commissions with A. With N they stay open (A), there is no cash or fee row, and the
        // commissions wait with P. dividir decides whether the fee of 2.00 goes out as two rows of
        // 1.00 or as one.
        QString quitar, dividir;
        int caixaC, tarifas;
        double tarifa;
        QString situComissao, situLanc;
    };
    for (const Caso& k : {Caso{"S", "S", 2, 2, 1.0, "A", "Q"}, Caso{"S", "N", 2, 1, 2.0, "A", "Q"},
                          Caso{"N", "S", 0, 0, 0, "P", "A"}}) {
        engine::Table& c = T("CON");
        c.setOrder(1);
        ASSERT_TRUE(c.seek("0001"));
        ASSERT_TRUE(c.lock());
        c.setValue("CON_Quitar", k.quitar);
        c.setValue("CON_DivTar", k.dividir);
        c.commit();
        c.unlock();
        const QString v = venda({{"2", 2, 50}});
        doc::Pedido p = pedido("X", 100);
        p.convenio = "1";
        p.parcelas = 2;
        {
            const Resultado rr = finaliza(v, p);
            ASSERT_TRUE(rr.ok) << rr.mensagem.toStdString() << " " << k.quitar.toStdString()
                               << k.dividir.toStdString();
        }
        EXPECT_EQ(linhas("LCO",
                         [&](engine::Table& t) {
                             return t.str("LCO_Doc") == v && t.num("LCO_Valor") == 50 &&
                                    t.str("LCO_Situ") == k.situLanc;
                         }),
                  2);
        EXPECT_EQ(
            linhas("FLU", [&](engine::Table& t) { return t.str("FLU_Doc") == v && t.str("FLU_DC") == "C"; }),
            k.caixaC);
        int tarifas = 0;
        for (const QString& lc : {QString("0000000001"), QString("0000000002")}) Q_UNUSED(lc);
        // The filter has no document code, so it relies on the table holding just this case's
        // rows. A fee is recognised by debit, type X, its amount and the sale's date.
        tarifas = linhas("FLU", [&](engine::Table& t) {
            return t.str("FLU_DC") == "D" && t.str("FLU_Tipo") == "X" && t.num("FLU_Valor") == k.tarifa &&
                   t.date("FLU_Data") == QDate(2016, 1, 10);
        });
        EXPECT_EQ(tarifas, k.tarifas);
        EXPECT_EQ(linhas("CCV",
                         [&](engine::Table& t) {
                             return t.str("CCV_OP") == "X" && t.str("CCV_Situ") == k.situComissao &&
                                    t.num("CCV_Valor") == 2.5;
                         }),
                  2);
        // Clean slate for the next case.
        for (const QString a : {"FLU", "LCO", "CCV"}) {
            // Without this the second case would fail: its commissions have the same status A and
            // value 2.50 as the first case's, so four rows would match where two are expected.
            engine::Table& t = T(a);
            t.setOrder(0);
            for (t.goTop(); !t.eof(); t.skip()) {
                ASSERT_TRUE(t.lock());
                t.deleteRow();
                t.unlock();
            }
        }
    }
}

TEST_F(Documentos, EstoqueAoIncluirOuAoFinalizar) {
    for (const QString b : {"S", "N"}) {
        AMB().AMB_BAIXARPROVB = b;
        // Read again in each pass, as the 3 units sold stay out: the first pass goes from 100 to
        // 97, the second from 97 to 94.
        const double antes = estoque("1");
        const QString v = venda({{"1", 3, 10}});
        // S takes the stock at line entry, N leaves it for the finalisation. The check after
        // finaliza catches a sale that takes it at both.
        EXPECT_DOUBLE_EQ(estoque("1"), b == "S" ? antes - 3 : antes);
        ASSERT_TRUE(finaliza(v, pedido("V", 30)).ok);
        EXPECT_DOUBLE_EQ(estoque("1"), antes - 3);  // exactly once
        EXPECT_EQ(linhas("MMC",
                         [&](engine::Table& t) { return t.str("MMC_Doc") == v && t.str("MMC_Oper") == "S"; }),
                  1);
    }
}

TEST_F(Documentos, FalhaNoMeioDeixaTudoComoEstava) {
    const QString v = venda({{"2", 2, 50}});
    doc::Pedido p = pedido("P", 100);
    p.parcelas = 3;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    // A write error in the middle of the instalments.
    engine::injectWriteFailure(12);
    // By this write some rows have already gone in, so the zero counts below mean they were rolled
    // back, not that nothing was tried.
    EXPECT_FALSE(finaliza(v, p).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(vb(v, "VB_Situ"), "A");
    EXPECT_EQ(linhas("REC") + linhas("CCV") + linhas("FLU") + linhas("MMC"), 0);
    EXPECT_DOUBLE_EQ(estoque("2"), 100);
    // A product held by another handle: the lock is refused, nothing kept.
    std::unique_ptr<engine::Table> outra = ABRE_AVULSA("PRO");
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek(PROCOD("2")));
    ASSERT_TRUE(outra->lock());
    // A short wait makes the refusal come quickly. The longer one is put back and the lock
    // released before the results are checked, so a failing check leaves neither behind.
    engine::Table::setLockWait(50);
    const Resultado r = finaliza(v, p);
    engine::Table::setLockWait(2000);
    outra->unlock();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(vb(v, "VB_Situ"), "A");
    EXPECT_EQ(linhas("REC") + linhas("CCV") + linhas("FLU") + linhas("MMC"), 0);
    // Then it goes through, and not a second time.
    ASSERT_TRUE(finaliza(v, p).ok);
    EXPECT_FALSE(finaliza(v, p).ok);
    EXPECT_EQ(linhas("REC"), 3);
}

TEST_F(Documentos, LinhaIncluidaEExcluidaNumaUnidade) {
    AMB().AMB_BAIXARPROVB = "S";
    const QString v = venda({});
    // seq goes in as the last line number and comes back advanced only when the line is stored:
    // still 000 after the failed attempt, 001 after the good one.
    QString seq = "000";
    bool achou = true;
    // A write error while the stock moves: neither the line nor the stock stays.
    engine::injectWriteFailure(3);
    EXPECT_FALSE(doc::incluiLinha(P(), v, doc::Linha{semTelaPro("1"), 4, 10}, seq, achou, semTela).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(seq, "000");
    EXPECT_EQ(linhas("IVB"), 0);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
    EXPECT_EQ(linhas("MMC"), 0);
    ASSERT_TRUE(doc::incluiLinha(P(), v, doc::Linha{semTelaPro("1"), 4, 10}, seq, achou, semTela).ok);
    EXPECT_EQ(seq, "001");
    EXPECT_DOUBLE_EQ(estoque("1"), 96);
    engine::Table& ivb = T("IVB");
    ivb.setOrder(0);
    ivb.goTop();
    ASSERT_TRUE(doc::excluiLinha(P(), v, ivb.recNo(), achou, semTela).ok);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
    EXPECT_EQ(linhas("IVB"), 0);
    EXPECT_EQ(linhas("MMC", campo("MMC_Oper", "R")), 1);
    EXPECT_FALSE(doc::excluiLinha(P(), v, ivb.recNo(), achou, semTela).ok);  // already gone
    EXPECT_EQ(doc::sequenciaAtual(P(), v), "000");
}

// A line for a code no document holds (renumbered or never there) is
// refused in the words of "Continuar" and leaves nothing behind: no line
// under no header, no stock moved for it.
TEST_F(Documentos, LinhaSemDocumentoERecusada) {
    // With S the line would move stock at entry, so the checks below can catch a movement made
    // before the missing header is noticed.
    AMB().AMB_BAIXARPROVB = "S";
    QString seq = "000";
    bool achou = true;
    const Resultado r =
        doc::incluiLinha(P(), "0000009999", doc::Linha{semTelaPro("1"), 4, 10}, seq, achou, semTela);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Venda não Econtrada");
    EXPECT_EQ(seq, "000");
    EXPECT_EQ(linhas("IVB"), 0);
    EXPECT_EQ(linhas("MMC"), 0);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
}

// A line that would take a sale's or a service order's total past what the
// screens show (999.999.999,99) is refused as it is entered, in the words of
// values too large, and leaves nothing behind; up to the limit it is taken.
TEST_F(Documentos, LinhaQueLevaOTotalAlemDaTelaERecusada) {
    AMB().AMB_BAIXARPROVB = "S";
    AMB().AMB_BAIXARPROOS = "S";
    for (const doc::Perfil* perfil : {&doc::PERFIL_VENDA(), &doc::PERFIL_OS()}) {
        SCOPED_TRACE(perfil->nome.toStdString());
        const QString grande =
            QString("O valor é grande demais para ") +
            (perfil == &doc::PERFIL_VENDA() ? "o total da venda" : "o total da ordem de serviço") +
            " e não foi gravado.";
        doc::Cabecalho c{QString(), QDate(2016, 1, 10), semTelaCli("000001"), semTelaVen("0001")};
        bool trocou = false, achou = true;
        Relato logs;
        ASSERT_TRUE(doc::novoCabecalho(*perfil, c, trocou, logs).ok);
        const double estoqueAntes = estoque("1");
        const int movimentos = linhas("MMC");
        QString seq = "000";
        ASSERT_TRUE(
            doc::incluiLinha(*perfil, c.codigo, {semTelaPro("1"), 1, 999999999.98}, seq, achou, semTela).ok);
        // The first line stands one cent under the limit. Adding 0.02 makes 1,000,000,000.00, one
        // cent over; the second try, 600,000 x 99,999.99, is far beyond it by itself.
        for (const doc::Linha& demais :
             {doc::Linha{semTelaPro("1"), 1, 0.02}, doc::Linha{semTelaPro("1"), 600000, 99999.99}}) {
            const Resultado r = doc::incluiLinha(*perfil, c.codigo, demais, seq, achou, semTela);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.mensagem, grande);
            EXPECT_EQ(seq, "001");
            EXPECT_EQ(linhas("IVB",
                             [&](engine::Table& t) {
                                 return t.str("IVB_VS") == perfil->tipo && t.str("IVB_CodVB") == c.codigo;
                             }),
                      1);
            EXPECT_EQ(linhas("MMC"), movimentos + 1);
            EXPECT_DOUBLE_EQ(estoque("1"), estoqueAntes - 1);
        }
        // 0.01 brings the total to exactly 999,999,999.99: the limit itself is allowed.
        ASSERT_TRUE(doc::incluiLinha(*perfil, c.codigo, {semTelaPro("1"), 1, 0.01}, seq, achou, semTela).ok);
        EXPECT_EQ(doc::totalDocumento(*perfil, c.codigo), 999999999.99);
    }
}

namespace {
// A sale line of 999.999,999 × 999.999.999,99: the finalisation writes
// nothing and says, in Portuguese, which field cannot hold the value.
TEST_F(Documentos, ValorGrandeDemaisNaoGravaNadaEEDitoEmPortugues) {
    const QString v = vendaGravada({{"2", 999999.999, 999999999.99}});
    const Resultado r = finaliza(v, pedido("V", 999999998990200.0));
    EXPECT_FALSE(r.ok);
    // An underscore would mean a column name such as VB_ValorT had reached the user instead of a
    // field described in words.
    EXPECT_TRUE(r.mensagem.startsWith("O valor é grande demais para ") &&
                r.mensagem.endsWith(" e não foi gravado.") && !r.mensagem.contains('_'))
        << r.mensagem.toStdString();
    EXPECT_EQ(vb(v, "VB_Situ"), "A");
    EXPECT_EQ(linhas("MMC"), 0);
    EXPECT_EQ(linhas("FLU"), 0);
}

// A cash sale of 9.999 x 99.999,99, near the largest total the screens
// show: the sale, its stock movement and its cash-book row all hold
// 999.899.900,01, however many times the amount was rounded on the way.
TEST_F(Documentos, GrandeValorGravadoExatoEmTodasAsTabelas) {
    produto("9", 1000000, 99999.99);
    const QString v = vendaGravada({{"9", 9999, 99999.99}});
    const double total = doc::totalDocumento(P(), v);
    // EXPECT_EQ compares the doubles exactly here and below, so the three tables must hold the
    // very same value as the total: 9,999 x 99,999.99.
    EXPECT_EQ(total, 999899900.01);
    doc::Pedido p = pedido("V", total);
    p.valorPago = total;
    const Resultado r = finaliza(v, p);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(vbn(v, "VB_ValorT"), 999899900.01);
    EXPECT_EQ(vbn(v, "VB_ValorP"), 999899900.01);
    EXPECT_EQ(soma("MMC", "MMC_Valor"), 999899900.01);
    EXPECT_EQ(soma("FLU", "FLU_Valor"), 999899900.01);
}
}  // namespace

// A sale or a service order whose lines were stored by older data at a
// total past what the screens and the receipt show (600.000 x 99.999,99 =
// 59.999.994.000,00) is refused in every payment form before anything is
// written, in the words line entry uses for that total, with interest or
// without: the interest is not what passes the limit.
TEST_F(Documentos, TotalAlemDaTelaERecusadoEmTodaFormaSemCulparOsJuros) {
    for (const doc::Perfil* perfil : {&doc::PERFIL_VENDA(), &doc::PERFIL_OS()}) {
        const bool os = perfil == &doc::PERFIL_OS();
        const QString texto = QString("O valor é grande demais para o total ") +
                              (os ? "da ordem de serviço" : "da venda") + " e não foi gravado.";
        // P and X run with and without interest and must give the same text; blaming the interest
        // would be wrong when the bare total is already past the limit.
        for (const auto& [forma, juros] :
             QList<std::pair<QString, double>>{{"V", 0}, {"P", 0}, {"P", 2}, {"H", 0}, {"X", 0}, {"X", 2}}) {
            SCOPED_TRACE((perfil->nome + " " + forma + " " + QString::number(juros)).toStdString());
            const QString codigo = vendaGravada({{"2", 600000, 99999.99}}, *perfil);
            doc::Pedido p = pedido(forma, 59999994000.0);
            p.valorPago = p.total;
            if (os) {
                p.dividido = true;
                p.produtos = p.total;
            }
            p.juros = juros;
            p.parcelas = 2;
            p.convenio = forma == "X" ? "0001" : "";
            // No plan or cheques are filled in here for P and H, so getting this text shows the
            // total is checked before them.
            EXPECT_EQ(doc::confereAPagar(*perfil, p), texto);
            recusadaSemGravar(*perfil, codigo, p, texto);
            EXPECT_EQ(T("VB").num("VB_ValorT"), 0);
        }
    }
}

// Interest that takes the amount to pay past what the screens and the
// receipt show (999.999.999,99) is refused before anything is written, for
// sales and service orders, on instalments and through an agreement: 71,00
// with 20,00 down at 2 % over 999 instalments would be 999 of 19.933.165,75.
// A plan just under the limit is taken.
TEST_F(Documentos, JurosQueLevamOTotalAlemDaTelaSaoRecusados) {
    // An agreement that takes 999 instalments: the fixture's 0001 stops at 3 and would refuse the
    // order for its number of instalments.
    linha("CON", {{"CON_CODIGO", "0002"},
                  {"CON_Nome", "CREDIARIO"},
                  {"CON_NMaxP", 999.0},
                  {"CON_Quitar", "N"},
                  {"CON_AI", "A"},
                  {"CON_DivTar", "N"}});
    for (const doc::Perfil* perfil : {&doc::PERFIL_VENDA(), &doc::PERFIL_OS()}) {
        const bool os = perfil == &doc::PERFIL_OS();
        const QString texto = QString("O valor total ") + (os ? "da ordem de serviço" : "da venda") +
                              " com juros passa de R$ 999.999.999,99, o maior valor que o sistema aceita. "
                              "Diminua os juros ou o número de parcelas.";
        // An open document of one line of `valor` and its order on `forma`.
        auto documento = [&](const QString& forma, double valor, double entrada, double juros, int n) {
            // Uses EXPECT, as ASSERT returns without a value and cannot be used in a lambda that
            // returns the code and the order.
            doc::Cabecalho c{QString(), QDate(2016, 1, 10), semTelaCli("000001"), semTelaVen("0001")};
            bool trocou = false, achou = true;
            Relato logs;
            EXPECT_TRUE(doc::novoCabecalho(*perfil, c, trocou, logs).ok);
            QString seq = "000";
            EXPECT_TRUE(
                doc::incluiLinha(*perfil, c.codigo, {semTelaPro("2"), 1, valor}, seq, achou, semTela).ok);
            doc::Pedido p = pedido(forma, valor);
            if (os) {
                p.dividido = true;
                p.produtos = valor;
            }
            p.entrada = entrada;
            p.juros = juros;
            p.parcelas = n;
            p.convenio = forma == "X" ? "0002" : "";
            QString erro;
            if (forma == "P") p.plano = doc::geraParcelas(p, erro);
            return std::pair{c.codigo, p};
        };
        for (const QString forma : {"P", "X"}) {
            SCOPED_TRACE((perfil->nome + " " + forma).toStdString());
            // 51 is financed after the 20 down, and 999 instalments of 19,933,165.75 come to about
            // 19.9 billion, some twenty times the limit.
            const auto [codigo, p] = documento(forma, 71, 20, 2, 999);
            EXPECT_GT(doc::calcula(p).aPagar, 999999999.99);
            EXPECT_EQ(doc::confereAPagar(*perfil, p), texto);
            recusadaSemGravar(*perfil, codigo, p, texto);
        }
        // 10 instalments at 2 %: the largest total whose amount to pay still shows.
        const double fator = CALCULA_VBVPARC(1, 2, 0, 10, "C") * 10;
        // fator is what 1.00 grows to over 10 instalments at 2 %, about 1.219, so total is near
        // 820.35 million. Cutting to whole cents and taking one more cent off keeps rounding from
        // lifting the amount to pay over the limit.
        const double total = std::floor(999999999.99 / fator * 100) / 100 - 0.01;
        const auto [codigoAbaixo, p] = documento("P", total, 0, 2, 10);
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20, and doDocumento needs the code.
        const QString codigo = codigoAbaixo;
        const double aPagar = doc::calcula(p).aPagar;
        EXPECT_LE(aPagar, 999999999.99);
        EXPECT_GT(aPagar, 999999900.0);
        Relato rel;
        const Resultado r = doc::finaliza(*perfil, codigo, p, rel);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        // Sales and service orders are numbered apart, so the two may share a code; REC_Mod tells
        // their instalments apart.
        const auto doDocumento = [&](engine::Table& t) {
            return t.str("REC_Mod") == perfil->recMod && t.str("REC_DOC") == codigo;
        };
        EXPECT_EQ(linhas("REC", doDocumento), 10);
        EXPECT_NEAR(soma("REC", "REC_Valor", doDocumento), aPagar, 0.005);
    }
}
