/*
 * Exercises service orders from creation through finalisation, cancellation and change of code,
 * then reads the tables back to check the rows each step left. Most tests start from padrao(), an
 * order with 100 of products and 200 of services, and hand finalizaOS a payment request whose plan
 * or cheques are filled in beforehand. Product commission works out at 10 % and service commission
 * at 20 %, which explains most expected amounts. Sales and service orders share tables and may
 * carry the same number, so lookups add a type letter. Injected write failures and shortened lock
 * waits are global settings and are put back after use.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QMap>

#include "common/numeros.h"
#include "ledger/pagar_receber.h"
#include "service/fixture.h"
#include "support/sem_tela.h"

namespace {
// Builds the row filter passed to linhas and soma when a single field must match a value;
// conditions on several fields are written as lambdas instead.
auto E(const char* a, const QString& b) { return Documentos::campo(a, b); }
}  // namespace

// The two sales come first so that the order's number 1 proves separate counting. The order is
// worth 2 x 30 + 200 = 260, and only its product line may touch stock.
TEST_F(OrdensDeServico, NumeracaoPropriaLinhasDeServicoECamposLivres) {
    venda({{"1", 1, 10}});
    venda({{"1", 1, 10}});
    AMB().AMB_BAIXARPROOS = "S";
    produto("9", 0, 30.0);  // no stock: still accepted, and goes negative
    const QString o = ordem({{"P", "9", 2, 30}, {"S", "1", 1, 200}});
    EXPECT_EQ(o, "0000000001");  // sales count apart
    engine::Table& h = os(o);
    EXPECT_EQ(h.str("VB_Campo2").trimmed(), "SAMSUNG");
    EXPECT_EQ(h.date("VB_Prazo"), QDate(2016, 1, 20));
    EXPECT_DOUBLE_EQ(estoque("9"), -2);
    engine::Table& i = T("IVB");
    i.setOrder(1);
    // The index key starts with the document letter, so this range holds the order's lines and
    // leaves out those of sale 0000000001, which has the same number.
    i.setScope("S" + o, "S" + o);
    int n = 0;
    for (i.goTop(); !i.eof(); i.skip(), ++n) {
        if (i.str("IVB_Tipo") == "S") {
            EXPECT_EQ(i.str("IVB_CodPro"), "0000000001");
            // A service line stores its own price as cost, while the product line below stores 15
            // against a selling price of 30.
            EXPECT_DOUBLE_EQ(i.num("IVB_PCusto"), 200);
            // A service has no stock to leave, so the flag stays blank even with the setting at
            // "S".
            EXPECT_EQ(i.str("IVB_Baixou").trimmed(), "");
        } else {
            EXPECT_DOUBLE_EQ(i.num("IVB_PCusto"), 15);
            EXPECT_EQ(i.str("IVB_Baixou"), "S");
        }
    }
    i.clearScope();
    EXPECT_EQ(n, 2);
    EXPECT_EQ(linhas("MMC"), 1);  // the product only
    EXPECT_EQ(linhas("MMC", E("MMC_Mod", "O")), 1);
    EXPECT_DOUBLE_EQ(doc::totalDocumento(OS(), o), 260);
}

// Products and services are discounted separately: 10 % of 100 takes off 10, and a flat 20 comes
// off the 200 of services. The total stays 300, the payable amount becomes 270, and paying 300
// leaves 30 in change.
TEST_F(OrdensDeServico, AVistaComDoisDescontosEComissaoDividida) {
    const QString o = padrao();
    doc::Pedido p = pedidoOS("V");
    p.desconto = 10;
    p.percentual = true;
    p.descontoS = 20;
    p.valorPago = 300;
    Relato rel;
    const Resultado r = finalizaOS(o, p, &rel);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    engine::Table& h = os(o);
    EXPECT_DOUBLE_EQ(h.num("VB_ValorT"), 300);
    EXPECT_DOUBLE_EQ(h.num("VB_ValorP"), 270);
    EXPECT_DOUBLE_EQ(h.num("VB_DescP"), 10);
    // "P" records a discount given as a percentage and "R" one given as an amount; the field
    // ending in V holds the resulting money in both cases.
    EXPECT_EQ(h.str("VB_DescPPR"), "P");
    EXPECT_DOUBLE_EQ(h.num("VB_DescPV"), 10);
    EXPECT_DOUBLE_EQ(h.num("VB_DescS"), 20);
    EXPECT_EQ(h.str("VB_DescSPR"), "R");
    EXPECT_DOUBLE_EQ(h.num("VB_DescSV"), 20);
    EXPECT_DOUBLE_EQ(h.num("VB_Troco"), 30);
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         return t.str("FLU_Tipo") == "S" && t.num("FLU_Valor") == 270 &&
                                t.str("FLU_Refer").trimmed() == "O.S. a Vista:" + o;
                     }),
              1);
    engine::Table& c = T("CCV");
    c.setOrder(7);
    // The commission is found by document code followed by the letter "O", the reverse of the
    // header key, where the letter comes first.
    ASSERT_TRUE(c.seek(o + "O"));
    // Commission is taken on the discounted parts: 10 % of 90 is 9 and 20 % of 180 is 36, together
    // 45. The stored percentage is the blend, 45 / 270 = 16.67 %.
    EXPECT_DOUBLE_EQ(c.num("CCV_Valor"), 45.00);
    EXPECT_DOUBLE_EQ(c.num("CCV_ComiP"), 16.67);
    EXPECT_DOUBLE_EQ(c.num("CCV_ValorT"), 270);
    EXPECT_EQ(c.str("CCV_Situ"), "A");
    // Only the product line leaves stock, with the service-order letter.
    EXPECT_DOUBLE_EQ(estoque("2"), 98);
    EXPECT_EQ(
        linhas("MMC", [&](engine::Table& t) { return t.str("MMC_Mod") == "O" && t.str("MMC_Doc") == o; }), 1);
    EXPECT_EQ(rel.logs, QStringList{"Fechamento de O.S. a Vista:" + o});
}

// A fully discounted cash order still finalises, but leaves neither a cash row nor a commission
// row.
TEST_F(OrdensDeServico, ValorZeroNaoEscreveCaixaNemComissao) {
    const QString o = padrao();
    doc::Pedido p = pedidoOS("V");
    p.desconto = 100;
    p.descontoS = 100;
    // Without the percentage flag, 100 would be an amount and leave 100 of the 200 of services to
    // pay. The products are worth exactly 100, so their discount reaches zero either way.
    p.percentualS = true;
    ASSERT_TRUE(finalizaOS(o, p).ok);
    EXPECT_DOUBLE_EQ(os(o).num("VB_ValorP"), 0);
    EXPECT_EQ(linhas("FLU") + linhas("CCV"), 0);
}

// A cash document of 0 (a 100 % discount): a sale records it in the cash
// book and its cancellation the reversal, both of 0; a service order writes
// no row at finalisation and the reversal of 0 at cancellation. A write
// failing anywhere in the cancellation leaves the document finalised.
TEST_F(OrdensDeServico, DocumentoAVistaDeValorZero) {
    // Expected cash rows for one kind of document, after finalisation and again after
    // cancellation.
    struct Caso {
        bool venda;
        QStringList finalizado, cancelado;  // "dc valor texto" of the document's cash rows
    };
    const Caso casos[] = {
        {true,
         {"C 0 Venda a Vista:0000000001"},
         {"C 0 Venda a Vista:0000000001", "D 0 Cancelamento de Venda a Vista:0000000001"}},
        {false, {}, {"D 0 Cancelamento de O.S. a Vista:0000000001"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.venda);
        const doc::Perfil& perfil = c.venda ? P() : OS();
        const QString tipo = c.venda ? "V" : "S";
        // Collects the cash rows of one document as text. It filters on type as well as number,
        // because the sale and the order are both 0000000001 and would otherwise show up in each
        // other's list.
        auto caixa = [&](const QString& codigo) {
            QStringList r;
            engine::Table& t = T("FLU");
            t.clearScope();
            // The expected lists need the original row before its reversal, so the walk uses order
            // 0 and not an index.
            t.setOrder(0);
            for (t.goTop(); !t.eof(); t.skip())
                if (t.str("FLU_Doc").trimmed() == codigo && t.str("FLU_Tipo") == tipo)
                    r << t.str("FLU_DC") + " " + QString::number(t.num("FLU_Valor")) + " " +
                             t.str("FLU_Refer").trimmed();
            return r;
        };
        QString codigo;
        doc::Pedido p{.lida = semTela, .documento = semTela};
        if (c.venda) {
            codigo = venda({{"2", 2, 50}});
            p = pedido("V", 100);
            p.desconto = 100;
        } else {
            codigo = padrao();
            p = pedidoOS("V");
            p.desconto = 100;
            p.descontoS = 100;
            p.percentualS = true;
        }
        Relato rel0;
        ASSERT_TRUE(doc::finaliza(perfil, codigo, p, rel0).ok);
        EXPECT_EQ(caixa(codigo), c.finalizado);
        int n = 1;
        // Fails the first write, then the second, and so on until the cancellation gets through.
        // If it made five writes, n from 1 to 5 would fail and 6 would succeed, so each point of
        // failure is tried once.
        for (;; ++n) {
            Relato rel;
            engine::injectWriteFailure(n);
            const bool ok = doc::cancela(perfil, codigo, rel, semTela).ok;
            // Switched off before anything is checked, and also after a success, where the pending
            // failure was never reached and would hit a later write.
            engine::injectWriteFailure(0);
            if (ok) break;
            // Stops the test if the cancellation keeps failing for some other reason, since the
            // loop has no other bound.
            ASSERT_LT(n, 40);
            // A failed attempt must leave exactly the rows of the finalisation, which also makes
            // the next attempt start from the same state.
            EXPECT_EQ(caixa(codigo), c.finalizado) << n;
            T("VB").setOrder(1);
            ASSERT_TRUE(T("VB").seek(tipo + codigo));
            EXPECT_EQ(T("VB").str("VB_Situ"), "F") << n;
        }
        // At least two writes must have been made to fail, otherwise the loop would have proved
        // nothing about undoing partial work.
        EXPECT_GT(n, 2);
        EXPECT_EQ(caixa(codigo), c.cancelado);
        EXPECT_EQ(linhas("CCV"), 0);
    }
}

// Cancelling an instalment received in cash gives the money back to the
// customer its row names: a service order's instalment's own customer
// (REC_CodCli), a sale's customer for a sale.
TEST_F(OrdensDeServico, CancelamentoDeParcelaRecebidaDevolveAoClienteCerto) {
    linha("CLI", {{"CLI_Codigo", "000002"}, {"CLI_Nome", "CLIENTE DOIS"}, {"CLI_AI", "A"}});
    // Both documents are made for the first customer and their instalment is then moved to the
    // second, so the expected code shows which record the refund took its customer from.
    struct Caso {
        bool venda;
        const char* cliente;  // FLU_CodCli of "Cancelamento de Conta a Receber:"
    };
    for (const Caso& c : {Caso{true, "000001"}, Caso{false, "000002"}}) {
        SCOPED_TRACE(c.venda);
        const doc::Perfil& perfil = c.venda ? P() : OS();
        const QString codigo = c.venda ? venda({{"2", 2, 50}}) : padrao();
        doc::Pedido p = c.venda ? pedido("P", 100) : pedidoOS("P");
        p.parcelas = 2;
        QString erro;
        // The plan has to exist before finalising: its codes are the keys used afterwards to find
        // the stored receivables.
        p.plano = doc::geraParcelas(p, erro);
        Relato rel0;
        ASSERT_TRUE(doc::finaliza(perfil, codigo, p, rel0).ok);
        const QString cr = p.plano[0].codigo;
        // The instalment passed to another customer, then received in cash.
        muda("REC", 1, cr, "REC_CodCli", "000002");
        fin::Avisos av;
        fin::Quitacao q;
        q.valor = p.plano[0].valor;
        q.pag.valor = 10;
        q.pag.data = QDate(2016, 2, 1);
        // The payment runs inside executaLivro, which supplies the ledger and returns the overall
        // result.
        ASSERT_TRUE(fin::executaLivro(
                        [&](fin::Livro& l) { fin::quitaParcela(l, fin::RECEBER(), cr, q, av, semTela); }, av)
                        .ok);
        Relato rel;
        ASSERT_TRUE(doc::cancela(perfil, codigo, rel, semTela, QDate(2016, 2, 2)).ok);
        // The text must end with this instalment's code, so the untouched second instalment and
        // the rows of the previous round do not count.
        EXPECT_EQ(linhas("FLU",
                         [&](engine::Table& t) {
                             return t.str("FLU_Refer").trimmed().endsWith(":" + cr) &&
                                    t.str("FLU_Refer").startsWith("Cancelamento de Conta a Receber:") &&
                                    t.str("FLU_CodCli") == c.cliente;
                         }),
                  1);
    }
}

TEST_F(OrdensDeServico, DescontosRecusados) {
    const QString o = padrao();
    AMB().AMB_DESCMAXSNPOS = "S";
    // One change to an otherwise valid request, with the exact message it must produce.
    struct Caso {
        std::function<void(doc::Pedido&)> muda;
        QString msg;
    };
    // Against 100 of products and 200 of services: 6 % over a limit of 5 %, 30 % over a limit of
    // 25 %, 101 and 201 exceeding their own totals, and a negative amount.
    const QList<Caso> casos = {
        {[](doc::Pedido& p) { p.desconto = 6, p.descontoMaximo = true, p.descontoMaxPct = 5; },
         "Desconto superior ao máximo permitido para o Desconto em Produtos"},
        {[](doc::Pedido& p) {
             p.descontoS = 30, p.percentualS = true, p.descontoMaximoS = true, p.descontoMaxPctS = 25;
         },
         "Desconto superior ao máximo permitido para o Desconto em Serviços"},
        {[](doc::Pedido& p) { p.desconto = 101; },
         "O Desconto dado é maior que o valor total dos produtos, o desconto de produtos deve ser menor que "
         "o valor "
         "dos Produtos"},
        {[](doc::Pedido& p) { p.descontoS = 201; },
         "O Desconto concedido é maior que o valor total dos serviços, o desconto de Serviços deve ser menor "
         "ao "
         "valor dos Serviços"},
        {[](doc::Pedido& p) { p.descontoS = -5; }, "O desconto não pode ser negativo."},
    };
    // The same order serves every case, which works only because a refusal leaves it open and
    // unchanged; the checks at the end confirm that.
    for (const Caso& k : casos) {
        doc::Pedido p = pedidoOS("V");
        k.muda(p);
        const Resultado r = finalizaOS(o, p);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, k.msg);
    }
    doc::Pedido p = pedidoOS("V");
    p.desconto = 5, p.descontoMaximo = true, p.descontoMaxPct = 5;  // at the limit: accepted
    // Calls the check directly, without finalising, so the order stays open. An empty message
    // means acceptance: a discount equal to the limit passes, and only a larger one is refused.
    EXPECT_EQ(doc::confereDesconto([&] {
                  doc::Pedido q = p;
                  q.dividido = true;
                  return q;
              }())
                  .mensagem,
              "");
    EXPECT_EQ(os(o).str("VB_Situ"), "A");
    EXPECT_EQ(linhas("FLU") + linhas("CCV") + linhas("MMC"), 0);
}

// The entry of 30 leaves 270, split into two instalments of 135. Commission is divided the same
// way, 5 now and 22.50 with each instalment, adding up to the 50 due on the whole 300.
TEST_F(OrdensDeServico, APrazoComEntradaEComissaoPorParcela) {
    const QString o = padrao();
    doc::Pedido p = pedidoOS("P");
    p.entrada = 30;
    p.parcelas = 2;
    p.dividido = true;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_EQ(p.plano.size(), 2);
    const Resultado r = finalizaOS(o, p);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    engine::Table& c = T("CCV");
    c.setOrder(7);
    // The entry is shared in proportion to the order: 10 of the 30 falls on products and 20 on
    // services, each at its own rate.
    ASSERT_TRUE(c.seek(o + "O"));
    EXPECT_DOUBLE_EQ(c.num("CCV_Valor"), 5.00);  // 1.00 on products + 4.00 on services
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         return t.str("FLU_Tipo") == "O" && t.num("FLU_Valor") == 30 &&
                                t.str("FLU_Refer").trimmed() == "Entrada de O.S. a Prazo:" + o;
                     }),
              1);
    EXPECT_EQ(linhas("REC",
                     [&](engine::Table& t) {
                         return t.str("REC_Mod") == "Z" && t.num("REC_Valor") == 135 &&
                                t.num("REC_ComiR") == 22.5 &&
                                t.str("REC_REFER").trimmed() == "O.S. a Prazo:" + o &&
                                t.str("REC_CVBOS") == o;
                     }),
              2);
    // Each 135 holds 45 of products and 90 of services, so 4.50 + 18 = 22.50. These rows wait with
    // "P" until the instalment is paid.
    EXPECT_EQ(linhas("CCV",
                     [&](engine::Table& t) {
                         return t.str("CCV_OP") == "Z" && t.str("CCV_Situ") == "P" &&
                                t.num("CCV_Valor") == 22.5 && t.num("CCV_ComiP") == 16.67 &&
                                t.num("CCV_ValorT") == 135;
                     }),
              2);
}

TEST_F(OrdensDeServico, ComissaoDaParcelaComRestoOuAlteradaLiberadaAoPagar) {
    const QString o = padrao();
    doc::Pedido p = pedidoOS("P");
    p.parcelas = 3;  // 100.00, 100.00, 100.00 -> edit the last to 90 + first to 110
    p.dividido = true;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    // Moving 10 from the last instalment to the first keeps the sum at 300, so the edited plan
    // still matches the order.
    p.plano[0].valor = 110;
    p.plano[2].valor = 90;
    ASSERT_TRUE(finalizaOS(o, p).ok);
    for (const doc::ParcelaPlanejada& x : p.plano) {
        // Paying the instalment releases its commission whatever its base
        // (the plan's 100.00).
        fin::Avisos av;
        fin::Quitacao q;
        q.valor = x.valor;
        q.pag.valor = x.valor;
        q.pag.data = QDate(2016, 2, 1);
        const Resultado r = fin::executaLivro(
            [&](fin::Livro& l) { fin::quitaParcela(l, fin::RECEBER(), x.codigo, q, av, semTela); }, av);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    }
    // All three commissions must be released, including those of the 110 and 90 instalments, whose
    // values no longer equal the 100 each was planned with.
    EXPECT_EQ(linhas("CCV", E("CCV_Situ", "A")), 3);
}

TEST_F(OrdensDeServico, SoServicosComChequesUsaOPercentualDeServicos) {
    const QString o = ordem({{"S", "1", 1, 200}});
    // The two numbers are the product and service totals; they must agree with the lines of the
    // order, here services only.
    doc::Pedido p = pedidoOS("H", 0, 200);
    p.parcelas = 2;
    p.data = QDate(2016, 1, 15);
    // The second date of each cheque is the one it is good for, and the two values add up to the
    // 200 payable.
    p.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "1", "T", 100},
                 {"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "2", "T", 100}};
    const Resultado r = finalizaOS(o, p);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(linhas("CHE", E("CHE_MOD", "Q")), 2);
    // Each cheque of 100 earns 20 at the service rate. The commission carries the finalisation
    // date, 15 January, not the cheque's own dates.
    EXPECT_EQ(linhas("CCV",
                     [](engine::Table& t) {
                         return t.str("CCV_OP") == "Q" && t.num("CCV_Valor") == 20 &&
                                t.num("CCV_ComiP") == 20 && t.date("CCV_Data") == QDate(2016, 1, 15);
                     }),
              2);
}

// The order is settled at once: two entries of 50, each with its own cash credit. With the fee not
// divided, the charges of 3 and 2 on a total of 100 make a single debit of 5.00 instead of one per
// instalment.
TEST_F(OrdensDeServico, ConvenioQuitadoComTarifaNaoDividida) {
    muda("CON", 1, "0001", "CON_TarR", 3.0);
    muda("CON", 1, "0001", "CON_TarP", 2.0);
    muda("CON", 1, "0001", "CON_DivTar", "N");
    const QString o = ordem({{"P", "2", 2, 50}});
    doc::Pedido p = pedidoOS("X", 100, 0);
    p.convenio = "1";
    p.parcelas = 2;
    const Resultado r = finalizaOS(o, p);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(linhas("LCO",
                     [&](engine::Table& t) {
                         return t.str("LCO_Mod").trimmed() == "Y" && t.num("LCO_Valor") == 50 &&
                                t.str("LCO_Situ") == "Q";
                     }),
              2);
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         return t.str("FLU_Tipo") == "X" && t.str("FLU_DC") == "C" &&
                                t.num("FLU_Valor") == 50 && t.str("FLU_Doc") == o;
                     }),
              2);
    EXPECT_EQ(linhas("FLU", [&](engine::Table& t) { return t.str("FLU_DC") == "D"; }), 1);
    EXPECT_DOUBLE_EQ(soma("FLU", "FLU_Valor", E("FLU_DC", "D")), 5.00);
    // The fee does not reduce the commission, which stays at 10 % of each 50.
    EXPECT_EQ(
        linhas("CCV", [](engine::Table& t) { return t.str("CCV_OP") == "Y" && t.num("CCV_Valor") == 5; }), 2);
}

// Each form cancelled: every cash row has its opposite under the service
// letters, stock back for product lines only, unpaid commissions cancelled.
TEST_F(OrdensDeServico, CancelamentoDeCadaForma) {
    for (const QString forma : {"V", "P", "H", "X"}) {
        SCOPED_TRACE(forma.toStdString());
        // Each form gets a new order on the same database, so the table-wide checks below also
        // cover the orders cancelled in earlier rounds.
        const QString o = padrao();
        doc::Pedido p = pedidoOS(forma);
        p.dividido = true;
        // A cash order has no entry. The other forms leave 270, which is why the two cheques are
        // of 135.
        p.entrada = forma == "V" ? 0 : 30;
        p.parcelas = 2;
        QString erro;
        if (forma == "P") p.plano = doc::geraParcelas(p, erro);
        if (forma == "H")
            p.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "1", "T", 135},
                         {"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "2", "T", 135}};
        if (forma == "X") p.convenio = "1";
        const Resultado f = finalizaOS(o, p);
        ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
        EXPECT_DOUBLE_EQ(estoque("2"), 98);
        Relato rel;
        const Resultado r = doc::cancela(OS(), o, rel, semTela, QDate(2016, 2, 1));
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(os(o).str("VB_Situ"), "C");
        EXPECT_EQ(os(o).str("VB_FormaP"), forma);
        EXPECT_DOUBLE_EQ(estoque("2"), 100);
        EXPECT_EQ(linhas("MMC",
                         [&](engine::Table& t) { return t.str("MMC_Doc") == o && t.str("MMC_Oper") == "R"; }),
                  1);
        // Compares the whole cash table: credits and debits must balance after each round, not
        // just for the current order.
        EXPECT_DOUBLE_EQ(soma("FLU", "FLU_Valor", E("FLU_DC", "C")),
                         soma("FLU", "FLU_Valor", E("FLU_DC", "D")));
        const QString ref = forma == "V"   ? "Cancelamento de O.S. a Vista:"
                            : forma == "P" ? "Cancelamento de Entrada de O.S.a Prazo:"
                            : forma == "H" ? "Cancelamento de Entrada de O.S. c/Cheques:"
                                           : "Canc.de Entrada de O.S. c/Convênio:";
        // The stored text is cut at 50 characters. For cheques the prefix has 42 and the code 10,
        // so the last two digits are lost and the expected text must be cut likewise.
        EXPECT_EQ(linhas("FLU",
                         [&](engine::Table& t) {
                             return t.str("FLU_Refer").trimmed() == (ref + o).left(50) &&
                                    t.str("FLU_Tipo") == "S";
                         }),
                  1);
        EXPECT_EQ(
            linhas("CCV",
                   [](engine::Table& t) { return t.str("CCV_Situ") == "P" || t.str("CCV_Situ") == "A"; }),
            0);
        EXPECT_EQ(linhas("REC", E("REC_Can", "N")), 0);
        EXPECT_EQ(linhas("CHE", E("CHE_Situ", "A")), 0);
        EXPECT_EQ(linhas("LCO", [](engine::Table& t) { return t.str("LCO_Situ") != "C"; }), 0);
        EXPECT_EQ(rel.logs, QStringList{"Cancelamento de O.S.:" + o});
        // A repeated cancellation must be refused, or stock and cash would be returned twice.
        const Resultado de_novo = doc::cancela(OS(), o, rel, semTela);
        EXPECT_FALSE(de_novo.ok);
        EXPECT_EQ(de_novo.mensagem, "Ordem de Serviço já Cancelada, não pode ser cancelada novamente !");
    }
}

// Product 1 is entered while the setting takes stock at once, product 2 after it was turned off.
// Cancelling must follow what each line actually took: returning both would leave product 2 at
// 101.
TEST_F(OrdensDeServico, CancelamentoDeOrdemAbertaDevolveSoOQueSaiu) {
    AMB().AMB_BAIXARPROOS = "S";
    const QString o = ordem({{"P", "1", 3, 10}, {"S", "1", 1, 200}});
    AMB().AMB_BAIXARPROOS = "N";
    bool achou = true;
    QString seq = "002";
    ASSERT_TRUE(doc::incluiLinha(OS(), o, doc::Linha{semTelaPro("2"), 1, 50}, seq, achou, semTela).ok);
    Relato rel;
    ASSERT_TRUE(doc::cancela(OS(), o, rel, semTela).ok);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
    EXPECT_DOUBLE_EQ(estoque("2"), 100);
    EXPECT_EQ(linhas("MMC", E("MMC_Oper", "R")), 1);
}

// A receivable received in cash: its reversal row names the receivable; the
// code change carries it (and every other row) to the new code, its text
// kept; a sale with the same number is left alone.
TEST_F(OrdensDeServico, TrocaDeCodigoDeOrdemCanceladaLevaAsLinhas) {
    const QString venda1 = venda({{"2", 1, 50}});
    ASSERT_TRUE(finaliza(venda1, pedido("V", 50)).ok);
    const QString o = padrao();
    // The rest of the test depends on the sale and the order sharing a number, so that moving one
    // could wrongly take rows of the other.
    ASSERT_EQ(o, venda1);
    doc::Pedido p = pedidoOS("P");
    p.dividido = true;
    p.entrada = 30;
    p.parcelas = 2;
    QString erro;
    p.plano = doc::geraParcelas(p, erro);
    ASSERT_TRUE(finalizaOS(o, p).ok);
    // Writes a cash receipt of 10 straight into the receivable, without a payment, so that the
    // cancellation has something to give back and writes its reversal row.
    muda("REC", 1, p.plano[0].codigo, "REC_VPagoD", 10.0);
    ASSERT_TRUE(doc::gravaObs(OS(), o, "obs", semTela).ok);
    Relato rel;
    ASSERT_TRUE(doc::cancela(OS(), o, rel, semTela, QDate(2016, 2, 1)).ok);
    // Counts the rows of both documents under the shared number. Three belong to the order: the
    // entry, its reversal and the reversal of the receivable.
    const int daVenda = linhas("FLU", E("FLU_Doc", venda1));
    const Resultado r = doc::trocaCodigo(OS(), o, "77", semTela);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // The code typed as 77 is stored padded with zeros to ten digits.
    const QString n = "0000000077";
    EXPECT_EQ(os(n).str("VB_Situ"), "C");
    EXPECT_EQ(linhas("IVB", E("IVB_CodVB", n)), 2);
    EXPECT_EQ(linhas("OVB", E("OVB_CodVB", n)), 1);
    // Two movements follow the order: the one that left stock at finalisation and the one that
    // came back at cancellation.
    EXPECT_EQ(linhas("MMC", E("MMC_Doc", n)), 2);
    EXPECT_EQ(linhas("REC", E("REC_DOC", n)), 2);
    EXPECT_EQ(linhas("REC", E("REC_REFER", "O.S. a Prazo:" + n)), 2);
    EXPECT_EQ(linhas("CCV", E("CCV_Doc", n)), 1);
    // This text ends in the receivable's code, which does not change, so only the document field
    // moves. The texts checked next end in the order's own code and are rewritten.
    EXPECT_EQ(linhas("FLU",
                     [&](engine::Table& t) {
                         return t.str("FLU_Doc") == n &&
                                t.str("FLU_Refer").trimmed() ==
                                    "Cancelamento de Conta a Receber:" + p.plano[0].codigo;
                     }),
              1);
    EXPECT_EQ(linhas("FLU", E("FLU_Refer", "Entrada de O.S. a Prazo:" + n)), 1);
    EXPECT_EQ(linhas("FLU", E("FLU_Refer", "Cancelamento de Entrada de O.S.a Prazo:" + n)), 1);
    // The sale of the same number keeps its rows and its stock movement.
    EXPECT_EQ(linhas("FLU", E("FLU_Doc", venda1)), daVenda - 3);
    EXPECT_EQ(
        linhas("FLU",
               [&](engine::Table& t) { return t.str("FLU_Doc") == venda1 && t.str("FLU_Tipo") == "V"; }),
        1);
    EXPECT_EQ(linhas("MMC",
                     [&](engine::Table& t) { return t.str("MMC_Doc") == venda1 && t.str("MMC_Mod") == "V"; }),
              1);
    // Taken numbers: another service order's is refused, a sale's is not.
    const QString outra = padrao();
    EXPECT_EQ(doc::trocaCodigo(OS(), outra, "77", semTela).mensagem,
              "Já existe uma O.S. com esse Código, por favor tente outro código");
    // The first order has left this number, so only the sale still holds it, and that does not
    // block a service order.
    EXPECT_TRUE(doc::trocaCodigo(OS(), outra, venda1, semTela).ok);
}

TEST_F(OrdensDeServico, FalhasNaoDeixamNada) {
    const QString o = padrao();
    doc::Pedido p = pedidoOS("V");
    ASSERT_TRUE(finalizaOS(o, p).ok);
    // The third write fails, so the two before it must be undone: the order stays finalised, the
    // stock stays at 98 and the cash table keeps its single row.
    engine::injectWriteFailure(3);
    Relato rel;
    EXPECT_FALSE(doc::cancela(OS(), o, rel, semTela).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(os(o).str("VB_Situ"), "F");
    EXPECT_DOUBLE_EQ(estoque("2"), 98);
    EXPECT_EQ(linhas("FLU"), 1);
    // The same check for a change of code: no line or movement may be left under the new number
    // while the rest stays under the old one.
    engine::injectWriteFailure(4);
    EXPECT_FALSE(doc::trocaCodigo(OS(), o, "55", semTela).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(linhas("IVB", E("IVB_CodVB", o)), 2);
    EXPECT_EQ(linhas("MMC", E("MMC_Doc", o)), 1);
    // The order's header held by another handle: the cancellation is refused.
    std::unique_ptr<engine::Table> outra = ABRE_AVULSA("VB");
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek("S" + o));
    ASSERT_TRUE(outra->lock());
    // Shortened so that the refusal comes quickly; the usual wait is restored right after, since
    // the setting applies to every table.
    engine::Table::setLockWait(50);
    EXPECT_FALSE(doc::cancela(OS(), o, rel, semTela).ok);
    engine::Table::setLockWait(2000);
    outra->unlock();
    EXPECT_EQ(os(o).str("VB_Situ"), "F");
    EXPECT_EQ(linhas("FLU"), 1);
}

// Two processes cancel the same order at once: one cash debit, one stock
// return, and the other is told it is already cancelled.
TEST_F(OrdensDeServico, DoisProcessosCancelamAMesmaOrdem) {
    const QString o = padrao();
    ASSERT_TRUE(finalizaOS(o, pedidoOS("V")).ok);
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = ::fork();
        // The child reports through its exit code and leaves with _exit, which skips the exit
        // handlers and static destructors inherited from the test process.
        if (pid == 0) {
            Relato rel;
            ::_exit(doc::cancela(doc::PERFIL_OS(), o, rel, semTela).ok ? 0 : 1);
        }
    }
    int sucessos = 0;
    for (pid_t pid : pids) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        // A child killed by a signal has no meaningful exit code and must not pass for a refused
        // cancellation.
        ASSERT_TRUE(WIFEXITED(st));
        if (WEXITSTATUS(st) == 0) ++sucessos;
    }
    EXPECT_EQ(sucessos, 1);
    EXPECT_EQ(os(o).str("VB_Situ"), "C");
    EXPECT_EQ(linhas("FLU", E("FLU_DC", "D")), 1);
    EXPECT_EQ(linhas("MMC", E("MMC_Oper", "R")), 1);
    // Finalising left 98, so one return gives 100 and a second one would give 102.
    EXPECT_DOUBLE_EQ(estoque("2"), 100);
}

// A sale and a service order of the same code: each reads back only its own
// instalments, in their plan's order, and only its own cheques.
TEST_F(OrdensDeServico, ParcelasEChequesGravadosSaoDoDocumento) {
    const QString v = venda({{"1", 1, 90}});
    doc::Pedido pv = pedido("P", 90);
    pv.parcelas = 3;
    QString erro;
    pv.plano = doc::geraParcelas(pv, erro);
    ASSERT_TRUE(finaliza(v, pv).ok);
    const QString o = ordem({{"P", "2", 1, 100}});
    // Equal codes are the point of the test: reading by number alone would mix the two documents.
    ASSERT_EQ(o, v);
    doc::Pedido po = pedidoOS("H", 100, 0);
    po.parcelas = 2;
    // Given with the later date first, so the cheques are compared through a map keyed by date and
    // the test does not depend on the order they are read in.
    po.cheques = {{"", QDate(2016, 1, 10), QDate(2016, 3, 10), "B", "A", "C", "1", "T", 60},
                  {"", QDate(2016, 1, 10), QDate(2016, 2, 10), "B", "A", "C", "2", "T", 40}};
    ASSERT_TRUE(finalizaOS(o, po).ok);

    const QList<doc::ParcelaGravada> parcelas = doc::parcelasGravadas(T("REC"), P(), v);
    ASSERT_EQ(parcelas.size(), 3);
    double soma = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parcelas[i].par, i + 1);
        if (i > 0) {
            EXPECT_GT(parcelas[i].venc, parcelas[i - 1].venc);
        }
        soma += parcelas[i].valor;
    }
    EXPECT_DOUBLE_EQ(ARRED(soma), 90);
    // The order was paid by cheques, so any instalment found here would be one of the sale's
    // three.
    EXPECT_TRUE(doc::parcelasGravadas(T("REC"), OS(), o).isEmpty());

    const QList<doc::ChequeGravado> cheques = doc::chequesGravados(T("CHE"), OS(), o);
    // Checked before the map is built, because two cheques with the same date would collapse into
    // one entry there.
    ASSERT_EQ(cheques.size(), 2);
    QMap<QDate, double> porData;
    for (const doc::ChequeGravado& c : cheques) porData.insert(c.bomPara, c.valor);
    EXPECT_EQ(porData, (QMap<QDate, double>{{QDate(2016, 2, 10), 40}, {QDate(2016, 3, 10), 60}}));
    EXPECT_TRUE(doc::chequesGravados(T("CHE"), P(), v).isEmpty());
}
