/*
 * Runs the operations on quotes (ORC) and consigned sales (VCO) directly, with no dialog: entering
 * lines, changing quantities, repricing, cancelling and turning a document into a sale. The tests
 * build documents with documento(), call the orc functions and read fields, row counts and stock
 * back from the tables. A quote leaves the stock alone, while a consigned line takes its goods at
 * once, so most stock figures here follow from which of the two is used. Failures come from
 * injected write errors, rows locked through a second handle and forked stations. Handles are
 * closed before stations start.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "data/arquivos.h"
#include "engine/unitofwork.h"
#include "quotes/fixture.h"
#include "support/estacoes.h"
#include "support/sem_tela.h"

namespace {
// Row filter for linhas(): the movements of one document under one operation. Both strings are
// captured by copy, so the filter does not depend on the caller's temporaries.
auto mmc(const QString& doc, const QString& oper) {
    return [doc, oper](engine::Table& t) { return t.str("MMC_Doc") == doc && t.str("MMC_Oper") == oper; };
}
}  // namespace

TEST_F(Orcamentos, OrcamentoTransformadoComESemBaixa) {
    // AMB_BAIXARPROVB decides whether the sale takes its goods at once ("S") or not ("N"). Both
    // passes run on the same tables, so the second one finds the first one's sale and stock.
    for (const QString b : {"S", "N"}) {
        AMB().AMB_BAIXARPROVB = b;
        AMB().AMB_ORCOBSVB = "S";
        const QDate dia(2016, 1, 5);
        const QString o = documento(ORC(), {{"1", 2, 10}, {"2", 1, 45}, {"3", 4, 7.5}}, "000001", dia);
        // 2 x 10 + 1 x 45 + 4 x 7.5 = 20 + 45 + 30 = 95.
        EXPECT_DOUBLE_EQ(numero("ORC", o, "ORC_Total"), 95);
        ASSERT_TRUE(orc::gravaObs(ORC(), o, "LEVAR NA SEXTA", semTela).ok);
        // Read afresh in each pass, since the "S" pass has already taken 2 of product 1 and 4 of
        // product 3 when the "N" pass begins.
        const double e1 = estoque("1"), e3 = estoque("3");
        doc::Transformado t;
        // With a null date the sale takes the quote's own date, as VB_Data shows below.
        const Resultado r = orc::transforma(ORC(), o, QDate(), t, semTela);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        // VB and OVB are looked up by "V" plus this code, while IVB_CodVB holds the code alone.
        const QString v = t.codigo;
        EXPECT_EQ(t.mensagem, "Orçamento Transformado com Sucesso, o Código da Venda é:" + v);
        // The message names the new sale, but the log names the quote it came from.
        EXPECT_EQ(t.relato.logs, QStringList{"Orçamento Transformado em Venda:" + o});
        // A new open sale with the quote's date, customer and salesperson.
        EXPECT_EQ(campo("VB", "V" + v, "VB_Situ"), "A");
        EXPECT_EQ(data("VB", "V" + v, "VB_Data"), dia);
        EXPECT_EQ(campo("VB", "V" + v, "VB_CodCli"), "000001");
        EXPECT_EQ(campo("VB", "V" + v, "VB_CodVen"), "0001");
        // Lines newest first, keeping their sequences, cost from the product.
        engine::Table& ivb = T("IVB");
        // A scope left on the table would hide rows from the walk. The walk then picks the sale's
        // lines by code, because the lines of the earlier pass are still there.
        ivb.clearScope();
        ivb.setOrder(0);
        QStringList seqs;
        for (ivb.goTop(); !ivb.eof(); ivb.skip())
            if (ivb.str("IVB_CodVB") == v) {
                seqs << ivb.str("IVB_Sequen");
                EXPECT_EQ(ivb.str("IVB_Baixou"), b);
                EXPECT_EQ(ivb.str("IVB_VS"), "V");
                // The line at 45 is product 2, sold below its register price of 50, so its cost of
                // 25 is not half the price charged. The others cost half their price: 5 for 10 and
                // 3.75 for 7.5.
                EXPECT_DOUBLE_EQ(ivb.num("IVB_PCusto"),
                                 ivb.num("IVB_Valor") == 45 ? 25 : ivb.num("IVB_Valor") / 2);
            }
        EXPECT_EQ(seqs, (QStringList{"003", "002", "001"}));
        // The counter has to give the highest sequence, not that of the last line walked, which is
        // 001; otherwise the next line of the sale would repeat a number.
        EXPECT_EQ(doc::sequenciaAtual(doc::PERFIL_VENDA(), v), "003");
        // Stock by the setting, with no sufficiency check (product 3 had none).
        EXPECT_EQ(linhas("MMC", mmc(v, "S")), b == "S" ? 3 : 0);
        EXPECT_DOUBLE_EQ(estoque("1"), b == "S" ? e1 - 2 : e1);
        EXPECT_DOUBLE_EQ(estoque("3"), b == "S" ? e3 - 4 : e3);
        EXPECT_EQ(campo("ORC", o, "ORC_Situ"), "T");
        EXPECT_EQ(campo("ORC", o, "ORC_CodVB"), v);
        EXPECT_EQ(campo("OVB", "V" + v, "OVB_Obs"), "LEVAR NA SEXTA");
        // Not a second time.
        const int vendas = linhas("VB");
        doc::Transformado t2;
        const Resultado r2 = orc::transforma(ORC(), o, QDate(), t2, semTela);
        EXPECT_FALSE(r2.ok);
        EXPECT_EQ(r2.mensagem, "Este Orçamento já foi transformado em Venda");
        EXPECT_EQ(linhas("VB"), vendas);
    }
}

TEST_F(Orcamentos, TransformacaoRecusadaNaoEscreveNada) {
    const QString vazio = documento(ORC(), {});
    // This quote has a line, so its refusal can only come from being cancelled, not from being
    // empty.
    const QString cancelado = documento(ORC(), {{"1", 1, 10}});
    Relato rel;
    ASSERT_TRUE(orc::cancela(ORC(), cancelado, rel, semTela).ok);
    const QString consignacaoVazia = documento(VCO(), {});
    struct Caso {
        const orc::Tipo* tipo;
        QString codigo, msg;
    };
    for (const Caso& k :
         {Caso{&ORC(), vazio,
               "Nenhum Produto Cadastrado no Orçamento, somente é possível transformar um orçamento "
               "se tiver pelo menos 1(um) produto cadastrado no Orçamento"},
          Caso{&ORC(), cancelado, "Orçamento não pode ser transformado pois está cancelado"},
          Caso{&VCO(), consignacaoVazia,
               "Nenhum Produto Cadastrado na Venda Consignada, somente é possível transformar um "
               "orçamento se tiver pelo menos 1(um) produto cadastrado na Venda Consignada"}}) {
        doc::Transformado t;
        const Resultado r = orc::transforma(*k.tipo, k.codigo, QDate(2016, 2, 1), t, semTela);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, k.msg);
    }
    EXPECT_EQ(linhas("VB"), 0);
    EXPECT_TRUE(existe("VCO", consignacaoVazia));
    // A date was passed in with the request, yet the refused consignment must not keep it.
    EXPECT_FALSE(data("VCO", consignacaoVazia, "VCO_DTVB").isValid());
}

TEST_F(Orcamentos, ConsignacaoMexeNoEstoqueSemDiario) {
    const QString c = documento(VCO(), {{"1", 5, 10}});
    EXPECT_DOUBLE_EQ(estoque("1"), 95);
    EXPECT_DOUBLE_EQ(numero("VCO", c, "VCO_Total"), 50);
    // The line is addressed by its record number, which stays good through the quantity changes
    // below.
    const int reg = registroLinha(VCO(), c, "1");
    // The argument is the new quantity, not the amount returned: going from 5 to 2 gives 3 back,
    // so the stock rises from 95 to 98 and the total falls to 2 x 10 = 20.
    ASSERT_TRUE(orc::alteraQuantidade(VCO(), c, reg, 2, semTela, semTela).ok);
    EXPECT_DOUBLE_EQ(estoque("1"), 98);
    EXPECT_DOUBLE_EQ(numero("VCO", c, "VCO_Total"), 20);
    ASSERT_TRUE(orc::alteraQuantidade(VCO(), c, reg, 4, semTela, semTela).ok);  // takes 2 more
    EXPECT_DOUBLE_EQ(estoque("1"), 96);
    EXPECT_DOUBLE_EQ(numero("VCO", c, "VCO_Total"), 40);
    // Refusals of the partial return write nothing.
    EXPECT_EQ(orc::alteraQuantidade(VCO(), c, reg, 0, semTela, semTela).mensagem,
              "A nova quantidade deve ser maior que 0.");
    EXPECT_EQ(orc::alteraQuantidade(VCO(), c, reg, 4, semTela, semTela).mensagem,
              "Não existe nada para alterar pois a quantidade atual é igual a nova quantidade.");
    // Deleting the line returns the 4 units still out, 96 + 4 = 100.
    ASSERT_TRUE(orc::excluiLinha(VCO(), c, reg, semTela).ok);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
    EXPECT_DOUBLE_EQ(numero("VCO", c, "VCO_Total"), 0);
    // None of these moves left a row in MMC, although the stock changed each time.
    EXPECT_EQ(linhas("MMC"), 0);
    // The deleted line is refused a second time; accepting it would return its goods twice.
    EXPECT_EQ(orc::excluiLinha(VCO(), c, reg, semTela).mensagem, "Não existe nada para Excluir");
}

TEST_F(Orcamentos, ConsignacaoPrecisaDeClienteEProduto) {
    orc::Cabecalho h{QString(), QDate(2016, 1, 1), QDate(2016, 1, 1), semTelaCli(""), semTelaVen("")};
    bool trocou = false;
    Relato rel;
    const Resultado r = orc::novoCabecalho(VCO(), h, trocou, rel);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "O Campo do Código do Cliente precisa ser preenchido");
    EXPECT_EQ(linhas("VCO"), 0);
    const QString c = documento(VCO(), {});
    // The caller carries the last sequence used, "000" for a document with no lines, and passes it
    // to each inclusion.
    QString seq = "000";
    EXPECT_EQ(orc::incluiLinha(VCO(), c, {semTelaPro("99"), 1, 1}, seq, semTela).mensagem,
              "Não consegui pegar o Preço de Custo do Produto");
    EXPECT_EQ(orc::incluiLinha(VCO(), c, {semTelaPro("1"), 0, 1}, seq, semTela).mensagem,
              "A Quantidade deve ser maior que 0");
    // A refused line must not use up a number.
    EXPECT_EQ(seq, "000");
    // A quote takes a product with no stock; the header's code is drawn.
    const QString o = documento(ORC(), {{"3", 2, 7.5}}, "");
    // The blank customer did not stop this quote, unlike the consignment above. Its code is the
    // first one even though a consignment already exists, so the two kinds are numbered apart.
    EXPECT_EQ(o, "0000000001");
    EXPECT_DOUBLE_EQ(estoque("3"), 0);
}

TEST_F(Orcamentos, ConsignacaoTransformada) {
    for (const QString b : {"S", "N"}) {
        AMB().AMB_BAIXARPROVB = b;
        AMB().AMB_ORCOBSVB = "S";
        const QString c = documento(VCO(), {{"1", 3, 10}, {"2", 1, 50}});
        ASSERT_TRUE(orc::gravaObs(VCO(), c, "NAO COPIAR", semTela).ok);
        // Read once the consignment has taken its goods. Product 1 is at 97 in the "S" pass and
        // stays there; in the "N" pass it is at 94 and goes back to 97.
        const double e1 = estoque("1"), e2 = estoque("2");
        const QDate quando(2016, 3, 1);
        doc::Transformado t;
        ASSERT_TRUE(orc::transforma(VCO(), c, quando, t, semTela).ok);
        EXPECT_EQ(campo("VCO", c, "VCO_Situ"), "T");
        EXPECT_EQ(data("VCO", c, "VCO_DTVB"), quando);
        EXPECT_EQ(campo("VCO", c, "VCO_CodVB"), t.codigo);
        EXPECT_EQ(data("VB", "V" + t.codigo, "VB_Data"), quando);
        EXPECT_TRUE(t.mensagem.startsWith("Venda consignada transformada com sucesso, o código da venda é:" +
                                          t.codigo + "\r\nLembre de Finalizar"));
        // Under "S" the sale gets one movement per line although the stock does not change now:
        // the consignment took the goods earlier without writing any movement.
        EXPECT_EQ(linhas("MMC", mmc(t.codigo, "S")), b == "S" ? 2 : 0);
        // "S": already out, stays out; "N": back until the sale is finalised.
        EXPECT_DOUBLE_EQ(estoque("1"), b == "S" ? e1 : e1 + 3);
        EXPECT_DOUBLE_EQ(estoque("2"), b == "S" ? e2 : e2 + 1);
        // AMB_ORCOBSVB is "S" here as well, but it carries over only a quote's notes, so the sale
        // has none.
        EXPECT_FALSE(existe("OVB", "V" + t.codigo));
        // Cancelling it now changes no stock; its goods belong to the sale.
        Relato rel;
        ASSERT_TRUE(orc::cancela(VCO(), c, rel, semTela).ok);
        EXPECT_DOUBLE_EQ(estoque("1"), b == "S" ? e1 : e1 + 3);
        EXPECT_EQ(rel.logs, QStringList{"Venda Consignada Cancelada:" + c});
    }
}

TEST_F(Orcamentos, CancelamentoDevolveConsignacaoAberta) {
    const QString c = documento(VCO(), {{"1", 3, 10}, {"2", 2, 50}});
    EXPECT_DOUBLE_EQ(estoque("1"), 97);
    Relato rel;
    ASSERT_TRUE(orc::cancela(VCO(), c, rel, semTela).ok);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
    EXPECT_DOUBLE_EQ(estoque("2"), 100);
    EXPECT_EQ(campo("VCO", c, "VCO_Situ"), "C");
    // The second cancellation is refused before it touches stock; repeating the return would put
    // product 1 at 103.
    EXPECT_EQ(orc::cancela(VCO(), c, rel, semTela).mensagem,
              "Venda Consignada já Cancelada, não pode ser cancelada novamente !");
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
    // Lines of a cancelled consignment cannot move stock any more.
    QString seq = "002";
    EXPECT_EQ(orc::incluiLinha(VCO(), c, {semTelaPro("1"), 1, 10}, seq, semTela).mensagem,
              "Venda Consignada Cancelada, não pode ser continuada !");
    EXPECT_DOUBLE_EQ(estoque("1"), 100);
}

TEST_F(Orcamentos, AtualizacaoDePrecos) {
    const QString o = documento(ORC(), {{"1", 2, 10}, {"2", 1, 50}});
    QString rel, parou;
    ASSERT_TRUE(orc::atualizaPrecos(ORC(), o, rel, parou, semTela).ok);
    EXPECT_TRUE(rel.isEmpty());  // "nothing to change"
    engine::Table& pro = T("PRO");
    // The seek by product code needs order 1 to be active, and the loop further down relies on it
    // too.
    pro.setOrder(1);
    ASSERT_TRUE(pro.seek(PROCOD("2")));
    ASSERT_TRUE(pro.lock());
    pro.setValue("PRO_PVenda", 1234.5);
    pro.commit();
    pro.unlock();
    ASSERT_TRUE(orc::atualizaPrecos(ORC(), o, rel, parou, semTela).ok);
    // Only the product whose price changed is reported, with a thousands point and a decimal
    // comma; product 1 is left out. The total becomes 2 x 10 + 1234.50 = 1254.50.
    EXPECT_EQ(rel, "O produto:" + PROCOD("2") + " mudou o preço de R$ 50,00 para R$ 1.234,50\r\n");
    EXPECT_TRUE(parou.isEmpty());
    EXPECT_DOUBLE_EQ(numero("ORC", o, "ORC_Total"), 1254.5);
    EXPECT_DOUBLE_EQ(orc::total(ORC(), o), 1254.5);
    // A product gone from the register stops it; the lines before it keep
    // their new prices and the stored total follows them.
    for (const auto& [codigo, preco] : {std::pair<QString, double>{"1", 11}, {"2", 0}}) {
        ASSERT_TRUE(pro.seek(PROCOD(codigo)));
        ASSERT_TRUE(pro.lock());
        // A price of 0 in the list marks the product to be deleted instead of repriced.
        if (preco > 0)
            pro.setValue("PRO_PVenda", preco);
        else
            pro.deleteRow();
        pro.commit();
        pro.unlock();
    }
    // Stopping at a missing product still returns ok; the reason comes back in parou, so a caller
    // has to look at both.
    ASSERT_TRUE(orc::atualizaPrecos(ORC(), o, rel, parou, semTela).ok);
    EXPECT_TRUE(parou.startsWith("Produto não econtrado no cadastro, a atualização não foi completada"));
    EXPECT_DOUBLE_EQ(numero("ORC", o, "ORC_Total"), 1256.5);
}

TEST_F(Orcamentos, FalhaNaTransformacaoNaoDeixaNada) {
    AMB().AMB_BAIXARPROVB = "S";
    const QString c = documento(VCO(), {{"1", 3, 10}, {"2", 1, 50}});
    // Different counts break the transformation at different points, and after each one the
    // consignment must be as it was, ready for the next try.
    for (int n : {1, 3, 6}) {
        engine::injectWriteFailure(n);
        doc::Transformado t;
        EXPECT_FALSE(orc::transforma(VCO(), c, QDate(2016, 3, 1), t, semTela).ok) << n;
        // Turned off before the checks and the later calls, which need to work normally.
        engine::injectWriteFailure(0);
        EXPECT_EQ(campo("VCO", c, "VCO_Situ"), "A");
        EXPECT_FALSE(data("VCO", c, "VCO_DTVB").isValid());
        EXPECT_EQ(linhas("VB") + linhas("IVB") + linhas("MMC"), 0);
        // 100 less the 3 consigned: the goods are still out with the customer, as before the
        // failed attempt.
        EXPECT_DOUBLE_EQ(estoque("1"), 97);
    }
    // The consignment held by another handle: refused, nothing kept.
    std::unique_ptr<engine::Table> outra = ABRE_AVULSA("VCO");
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek(c));
    ASSERT_TRUE(outra->lock());
    // A short wait makes the refusal come quickly. The setting is static, so it is raised again
    // before the call that has to succeed.
    engine::Table::setLockWait(50);
    doc::Transformado t;
    EXPECT_FALSE(orc::transforma(VCO(), c, QDate(2016, 3, 1), t, semTela).ok);
    engine::Table::setLockWait(2000);
    outra->unlock();
    EXPECT_EQ(linhas("VB"), 0);
    ASSERT_TRUE(orc::transforma(VCO(), c, QDate(2016, 3, 1), t, semTela).ok);
    // One movement for each of the two lines; the failed attempts added none.
    EXPECT_EQ(linhas("MMC"), 2);
}

// Two stations: each transforms its own quote and both try the same
// consignment. Two quotes give two sale codes; the consignment becomes one
// sale and its goods are counted once.
TEST_F(Orcamentos, DuasEstacoesTransformandoAoMesmoTempo) {
    AMB().AMB_BAIXARPROVB = "N";
    const QString q1 = documento(ORC(), {{"2", 1, 50}});
    const QString q2 = documento(ORC(), {{"2", 1, 50}});
    const QString c = documento(VCO(), {{"1", 4, 10}});
    ASSERT_DOUBLE_EQ(estoque("1"), 96);
    // Closed before the fork so that each station opens the tables itself. Descriptors inherited
    // through fork share one file offset between the processes.
    CLOSE_ALL();
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        pids[p] = ::fork();
        if (pids[p] == 0) {
            doc::Transformado a, b;
            // The child reports through its exit status: 1 if its quote was transformed, plus 2 if
            // the consignment was. It leaves with _exit, so it never runs the rest of the test or
            // the parent's exit handlers.
            const bool q = orc::transforma(ORC(), p == 0 ? q1 : q2, QDate(), a, semTela).ok;
            const bool k = orc::transforma(VCO(), c, QDate(2016, 3, 1), b, semTela).ok;
            ::_exit((q ? 1 : 0) + (k ? 2 : 0));
        }
    }
    int consignacoes = 0;
    for (pid_t pid : pids) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        ASSERT_TRUE(WIFEXITED(st));
        // Both stations must have bit 1, since their quotes differ, but just one may have bit 2.
        // The two statuses are therefore 3 and 1, in either order.
        EXPECT_TRUE(WEXITSTATUS(st) & 1);
        if (WEXITSTATUS(st) & 2) ++consignacoes;
    }
    EXPECT_EQ(consignacoes, 1);
    std::set<QString> codigos;
    engine::Table& vb = T("VB");
    vb.setOrder(0);
    // insert() gives false in second for a code already seen, so two sales sharing a code fail
    // here. Three are expected: one per quote and one for the consignment.
    for (vb.goTop(); !vb.eof(); vb.skip()) EXPECT_TRUE(codigos.insert(vb.str("VB_Codigo")).second);
    EXPECT_EQ(codigos.size(), 3u);
    EXPECT_DOUBLE_EQ(estoque("1"), 100);  // returned once
    EXPECT_NE(campo("ORC", q1, "ORC_CodVB"), campo("ORC", q2, "ORC_CodVB"));
}

// A consigned line and its stock stand or fall together.
TEST_F(Orcamentos, LinhaConsignadaTudoOuNada) {
    const QString c = documento(VCO(), {{"1", 5, 10}});
    QString seq = "001";
    engine::injectWriteFailure(2);
    EXPECT_FALSE(orc::incluiLinha(VCO(), c, {semTelaPro("2"), 3, 50}, seq, semTela).ok);
    engine::injectWriteFailure(0);
    EXPECT_EQ(seq, "001");
    // Were only part of the work undone, product 2 would show 97 or IVC would hold two rows.
    EXPECT_DOUBLE_EQ(estoque("2"), 100);
    EXPECT_EQ(linhas("IVC"), 1);
    // The product held elsewhere: the partial return is refused whole.
    std::unique_ptr<engine::Table> outra = ABRE_AVULSA("PRO");
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek(PROCOD("1")));
    ASSERT_TRUE(outra->lock());
    engine::Table::setLockWait(50);
    EXPECT_FALSE(orc::alteraQuantidade(VCO(), c, registroLinha(VCO(), c, "1"), 2, semTela, semTela).ok);
    engine::Table::setLockWait(2000);
    outra->unlock();
    // The refused return would have put back 3 units. Stock, line quantity and total are all
    // checked, since a partial write could change one without the others.
    EXPECT_DOUBLE_EQ(estoque("1"), 95);
    EXPECT_DOUBLE_EQ(numero("IVC", c, "IVC_Quant"), 5);
    EXPECT_DOUBLE_EQ(numero("VCO", c, "VCO_Total"), 50);
}

// A quote's or a consigned sale's line that would take its total past what
// the screens show is refused as it is entered, in the words of values too
// large naming the total; the consigned goods stay in stock.
TEST_F(Orcamentos, LinhaQueLevaOTotalAlemDaTelaERecusada) {
    // The kinds are compared by address further down, which works because ORC() and VCO() return
    // the same object on each call.
    for (const orc::Tipo* t : {&ORC(), &VCO()}) {
        SCOPED_TRACE(t->pre.toStdString());
        // This leaves room for exactly one cent below the limit of 999,999,999.99: adding 0.02
        // would reach 1,000,000,000.00 and is refused, while 0.01 fits.
        const QString d = documento(*t, {{"1", 1, 999999999.98}});
        // Read after the first line, which for a consigned sale has already taken one unit.
        const double antes = estoque("1");
        QString seq = orc::sequenciaAtual(*t, d);
        const Resultado r = orc::incluiLinha(*t, d, {semTelaPro("1"), 1, 0.02}, seq, semTela);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, QString("O valor é grande demais para ") +
                                  (t == &ORC() ? "o total do orçamento" : "o total da venda consignada") +
                                  " e não foi gravado.");
        EXPECT_EQ(seq, "001");
        EXPECT_EQ(linhas(t->linha, [&](engine::Table& x) { return x.str(t->campoDocLinha()) == d; }), 1);
        EXPECT_DOUBLE_EQ(numero(t->pre, d, t->campoTotal()), 999999999.98);
        EXPECT_DOUBLE_EQ(estoque("1"), antes);
        ASSERT_TRUE(orc::incluiLinha(*t, d, {semTelaPro("1"), 1, 0.01}, seq, semTela).ok);
        EXPECT_DOUBLE_EQ(numero(t->pre, d, t->campoTotal()), 999999999.99);
        // A line's quantity raised past it is refused the same way.
        const int registro = registroLinha(*t, d, "1");
        // Both lines are of product 1, and doubling either passes the limit; even the 0.01 line
        // would bring the total to 1,000,000,000.00.
        EXPECT_EQ(orc::alteraQuantidade(*t, d, registro, 2, semTela, semTela).mensagem, r.mensagem);
        EXPECT_DOUBLE_EQ(numero(t->pre, d, t->campoTotal()), 999999999.99);
    }
}

// Two workstations adding lines to one open quote and one open consigned
// sale number them past each other's.
TEST_F(Orcamentos, DuasEstacoesIncluemLinhasNoMesmoDocumento) {
    for (const orc::Tipo* t : {&ORC(), &VCO()}) {
        SCOPED_TRACE(t->pre.toStdString());
        const QString d = documento(*t, {});
        // Both stations start from this same counter, as if each had opened the document before
        // the other added a line. Their own copies soon fall behind what is stored.
        const QString aberto = orc::sequenciaAtual(*t, d);
        CLOSE_ALL();
        constexpr int N = 12;
        const std::vector<int> fim = emEstacoes(2, [&](int) {
            QString seq = aberto;
            for (int i = 0; i < N; ++i)
                if (!orc::incluiLinha(*t, d, {semTelaPro("1"), 1, 10}, seq, semTela).ok) return 1;
            return 0;
        });
        EXPECT_EQ(fim, (std::vector<int>{0, 0}));
        std::set<QString> sequencias;
        engine::Table& it = T(t->linha);
        it.clearScope();
        it.setOrder(0);
        for (it.goTop(); !it.eof(); it.skip()) {
            if (it.str(t->campoDocLinha()) != d) continue;
            EXPECT_TRUE(sequencias.insert(it.str(t->campoLinha("Sequen"))).second);
        }
        EXPECT_EQ(sequencias.size(), size_t(2 * N));
        // 24 different numbers with 024 as the highest means that the sequences run from 001
        // without a gap.
        EXPECT_EQ(orc::sequenciaAtual(*t, d), QString::number(2 * N).rightJustified(3, u'0'));
    }
}

// The quotes' readings (the next code, the line counter, the total) take no
// guard: while another station changes a customer's code, holding the
// customers' guard, they answer at once, where a unit of work would wait
// and then be refused.
TEST_F(Orcamentos, LeiturasNaoEsperamPelasGuardas) {
    const QString o = documento(ORC(), {{"1", 2, 10}, {"2", 1, 50}});
    CLOSE_ALL();
    // Lives to the end of the test, so the guard is held during all three readings.
    GuardaPresa troca("CLI");
    ASSERT_TRUE(troca.segura());
    engine::Table::setLockWait(200);
    try {
        EXPECT_EQ(orc::proximoCodigo(ORC()), "0000000002");
        EXPECT_EQ(orc::sequenciaAtual(ORC(), o), "002");
        EXPECT_DOUBLE_EQ(orc::total(ORC(), o), 70);
    } catch (const std::exception& e) {
        // An exception from the engine is turned into a failure that says which rule was broken.
        ADD_FAILURE() << "a reading stopped at the guard: " << e.what();
    }
}
