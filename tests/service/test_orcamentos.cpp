#include "reports/service_orcamentos.h"
#include "service/comprovantes.h"
#include "service/fixture.h"
#include "service/orcamentos.h"
#include "support/sem_tela.h"

namespace {

const orc::Tipo& ORS() { return ors::ORCAMENTO_OS(); }

}  // namespace

// Two product lines and a service line become an open service order with
// the quote's date, custom fields, deadline and validity; stock leaves by
// the setting; the quote is "T" and cannot be transformed again.
TEST_F(OrdensDeServico, OrcamentoViraOrdemDeServico) {
    for (const QString baixar : {"S", "N"}) {
        SCOPED_TRACE(baixar.toStdString());
        AMB().AMB_BAIXARPROOS = baixar;
        AMB().AMB_ORSOBSOS = "S";
        const int movimentos = linhas("MMC") + linhas("FLU");
        const QString q = orcamentoOS({{"1", 2, 10, "P"}, {"2", 1, 50, "P"}, {"1", 1, 200, "S"}});
        ASSERT_TRUE(orc::gravaObs(ORS(), q, "TROCAR TELA", semTela).ok);
        EXPECT_DOUBLE_EQ(orc::total(ORS(), q), 270);
        EXPECT_EQ(linhas("MMC") + linhas("FLU"), movimentos);  // a quote moves nothing
        const double antes = estoque("1");
        doc::Transformado t;
        const Resultado r = orc::transforma(ORS(), q, QDate(), t, semTela);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(t.mensagem,
                  "Orçamento Transformado com Sucesso, o Código da Ordem de Serviços é:" + t.codigo);
        engine::Table& h = os(t.codigo);
        EXPECT_EQ(h.str("VB_Situ"), "A");
        EXPECT_EQ(h.date("VB_Data"), QDate(2016, 1, 5));
        EXPECT_EQ(h.date("VB_Prazo"), QDate(2016, 1, 25));
        EXPECT_EQ(h.date("VB_Valid"), QDate(2016, 1, 30));
        EXPECT_EQ(h.str("VB_Campo2").trimmed(), "SAMSUNG");
        EXPECT_EQ(h.str("VB_Campo5").trimmed(), "TV");
        EXPECT_EQ(h.str("VB_CodVen"), "0002");
        EXPECT_EQ(linhas("IVB",
                         [&](engine::Table& x) {
                             return x.str("IVB_VS") == "S" && x.str("IVB_CodVB") == t.codigo &&
                                    x.str("IVB_Baixou") == baixar;
                         }),
                  3);
        EXPECT_EQ(linhas("IVB",
                         [&](engine::Table& x) {
                             return x.str("IVB_CodVB") == t.codigo && x.str("IVB_Tipo") == "S" &&
                                    x.num("IVB_PCusto") == 200;
                         }),
                  1);
        EXPECT_EQ(
            linhas("MMC",
                   [&](engine::Table& x) { return x.str("MMC_Doc") == t.codigo && x.str("MMC_Mod") == "O"; }),
            baixar == "S" ? 2 : 0);
        EXPECT_DOUBLE_EQ(estoque("1"), baixar == "S" ? antes - 2 : antes);
        EXPECT_EQ(linhas("OVB",
                         [&](engine::Table& x) {
                             return x.str("OVB_CodVB") == t.codigo && x.str("OVB_VS") == "S";
                         }),
                  1);
        engine::Table& o = T("ORS");
        o.setOrder(1);
        ASSERT_TRUE(o.seek(q));
        EXPECT_EQ(o.str("ORS_Situ"), "T");
        EXPECT_EQ(o.str("ORS_CodOS"), t.codigo);
        EXPECT_EQ(
            orc::transforma(ORS(), q, QDate(), t, semTela).mensagem,
            "Orçamento de Ordem de Serviço já Transformado em Ordem de Serviço, não pode ser transformado "
            "novamente !");
        // A transformed quote may be cancelled; its order stays.
        Relato rel;
        EXPECT_TRUE(orc::cancela(ORS(), q, rel, semTela).ok);
        EXPECT_EQ(os(t.codigo).str("VB_Situ"), "A");
        EXPECT_FALSE(orc::cancela(ORS(), q, rel, semTela).ok);
        EXPECT_EQ(
            orc::transforma(ORS(), q, QDate(), t, semTela).mensagem,
            "Orçamento de Ordem de Serviço Cancelado, não pode ser Transformado em Ordem de Serviço  !");
    }
    // Empty quote: refused, nothing written.
    const int antes = linhas("VB");
    doc::Transformado t;
    EXPECT_FALSE(orc::transforma(ORS(), orcamentoOS({}), QDate(), t, semTela).ok);
    EXPECT_EQ(linhas("VB"), antes);
}

TEST_F(OrdensDeServico, OrcamentoRepreco) {
    const QString q = orcamentoOS({{"1", 2, 10, "P"}, {"1", 1, 200, "S"}});
    QStringList m;
    QString parou;
    ASSERT_TRUE(orc::atualizaPrecos(ORS(), q, m, parou, semTela).ok);
    EXPECT_TRUE(parou.isEmpty());
    EXPECT_TRUE(m.isEmpty());
    muda("PRO", 1, PROCOD("1"), "PRO_PVenda", 12.0);
    muda("SER", 1, "0000000001", "SER_Valor", 200.004);  // beyond the second decimal: left alone
    ASSERT_TRUE(orc::atualizaPrecos(ORS(), q, m, parou, semTela).ok);
    EXPECT_TRUE(parou.isEmpty());
    EXPECT_EQ(m, QStringList{"O produto:1 mudou o preço de R$ 10,00 para R$ 12,00"});
    engine::Table& o = T("ORS");
    o.setOrder(1);
    ASSERT_TRUE(o.seek(q));
    EXPECT_DOUBLE_EQ(o.num("ORS_ValorT"), 224);
    // A service gone from the register stops the repricing (newest line
    // first: the product after it keeps its price).
    muda("PRO", 1, PROCOD("1"), "PRO_PVenda", 15.0);
    engine::Table& s = T("SER");
    s.setOrder(1);
    ASSERT_TRUE(s.seek("0000000001"));
    ASSERT_TRUE(s.lock());
    s.deleteRow();
    s.unlock();
    ASSERT_TRUE(orc::atualizaPrecos(ORS(), q, m, parou, semTela).ok);
    EXPECT_TRUE(parou.startsWith("Serviço não econtrado no cadastro,"));
    EXPECT_EQ(linhas("IOO", [](engine::Table& t) { return t.num("IOO_Valor") == 12; }), 1);
}

// The quote lists: one status over the period, the others left out.
TEST_F(OrdensDeServico, ListaDeOrcamentosPorDataEStatus) {
    const QString a = orcamentoOS({{"1", 2, 10, "P"}});
    const QString b = orcamentoOS({{"1", 1, 200, "S"}});
    Relato rel;
    ASSERT_TRUE(orc::cancela(ORS(), b, rel, semTela).ok);
    CLOSE_ALL();
    script->allowDefaultAnswers();
    RORS_DATAS("T", QDate(2016, 1, 1), QDate(2016, 1, 31), "A");
    ASSERT_EQ(script->pageJobs().size(), 1);
    QStringList textos;
    for (const auto& i : script->pageJobs().first().items) textos << i.text;
    EXPECT_EQ(textos.filter(a + " 05/01/2016").size(), 1);
    EXPECT_EQ(textos.filter(b + " ").size(), 0);
    EXPECT_EQ(textos.filter("Valor Total dos Orçamentos").size(), 1);
    EXPECT_TRUE(textos.filter("Valor Total dos Orçamentos").first().endsWith("20,00"));
    // Nothing in the period: the message, no job.
    RORS_PRAZOCLI("T", QDate(2017, 1, 1), QDate(2017, 1, 31), "A", "1");
    EXPECT_EQ(script->pageJobs().size(), 1);
    EXPECT_EQ(script->messages().last().text,
              "Nenhum Orçamento de Ordem de Serviço nesse período para este Cliente");
}

// The quote printout: an open quote prints its lines and total; a
// transformed one is refused.
TEST_F(OrdensDeServico, ImpressaoDoOrcamento) {
    AMB().AMB_COMANDOREL4048.clear();
    const QString q = orcamentoOS({{"1", 2, 10, "P"}, {"1", 1, 200, "S"}});
    CLOSE_ALL();
    COMPROVANTE_ORS(48, "I", q, 1);
    ASSERT_EQ(script->rawPrints().size(), 1);
    const QString texto = QString::fromLatin1(script->rawPrints().last().bytes);
    EXPECT_TRUE(texto.contains("Valor Total......................:        220,00"));
    for (const QString& l : texto.split("\r\n")) EXPECT_LE(l.size(), 48) << l.toStdString();
    doc::Transformado t;
    ASSERT_TRUE(orc::transforma(ORS(), q, QDate(), t, semTela).ok);
    COMPROVANTE_ORS(40, "I", q, 1);
    EXPECT_EQ(script->rawPrints().size(), 1);
    EXPECT_EQ(script->messages().last().text,
              "Orçamento de Ordem de Serviço Transformado em O.S., não pode ser impresso");
}

// Another station may have added lines or cancelled the quote since this
// one read it: the new line passes the highest stored sequence, and a quote
// no longer open takes no line change.
TEST_F(OrdensDeServico, OrcamentoDeOutraEstacao) {
    const QString q = orcamentoOS({{"1", 1, 10, "P"}});
    QString seq = "000";
    ASSERT_TRUE(orc::incluiLinha(ORS(), q, linhaOrc({"1", 1, 200, "S"}), seq, semTela).ok);
    EXPECT_EQ(seq, "002");
    Relato rel;
    ASSERT_TRUE(orc::cancela(ORS(), q, rel, semTela).ok);
    const Resultado r = orc::incluiLinha(ORS(), q, linhaOrc({"1", 1, 10, "P"}), seq, semTela);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Orçamento de Ordem de Serviço Cancelado, não pode ser continuado !");
    EXPECT_FALSE(orc::excluiLinha(ORS(), q, 1, semTela).ok);
    EXPECT_EQ(linhas("IOO"), 2);
    EXPECT_DOUBLE_EQ(orc::total(ORS(), q), 210);
}

// A service-order quote's line (product or service) that would take its
// total past what the screens show is refused as it is entered.
TEST_F(OrdensDeServico, OrcamentoRecusaLinhaAlemDoTotalDaTela) {
    const QString q = orcamentoOS({{"1", 1, 999999999.98}});
    QString seq = orc::sequenciaAtual(ORS(), q);
    for (const QString tipo : {"P", "S"}) {
        const orc::Linha demais = linhaOrc({"1", 1, 0.02, tipo});
        const Resultado r = orc::incluiLinha(ORS(), q, demais, seq, semTela);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem,
                  "O valor é grande demais para o total do orçamento de ordem de serviço e não foi gravado.");
    }
    EXPECT_EQ(seq, "001");
    EXPECT_DOUBLE_EQ(orc::total(ORS(), q), 999999999.98);
    ASSERT_TRUE(orc::incluiLinha(ORS(), q, linhaOrc({"1", 1, 0.01, "S"}), seq, semTela).ok);
    EXPECT_DOUBLE_EQ(orc::total(ORS(), q), 999999999.99);
}
