/*
 * Runs the printed quote and consigned-sale slips at 80, 48 and 40 columns and checks what reaches
 * the printer, or the message shown instead. Documents are built through the fixture and the print
 * routine is called directly with a width, a destination, a code and a number of copies. The
 * 80-column slips checked here arrive as page jobs read line by line, while the 48- and 40-column
 * ones arrive as raw bytes. That is why the layout checks compare whole lines in one test and
 * search for fragments in the other.
 */
#include "quotes/fixture.h"
#include "sales/orcamentos_telas.h"

namespace {
using Rotina = void (*)(int, const QString&, const QString&, int);
}

// Each routine and width words its refusals slightly differently, so the texts are listed in full
// for the six combinations, and each must refuse the same four situations without printing.
TEST_F(Orcamentos, ImpressosRecusados) {
    const QString oVazio = documento(ORC(), {});
    const QString oCanc = documento(ORC(), {{"1", 1, 10}});
    const QString oTransf = documento(ORC(), {{"1", 1, 10}});
    const QString cVazia = documento(VCO(), {});
    const QString cCanc = documento(VCO(), {{"1", 1, 10}});
    const QString cTransf = documento(VCO(), {{"1", 1, 10}});
    Relato rel;
    ASSERT_TRUE(orc::cancela(ORC(), oCanc, rel, semTela).ok);
    ASSERT_TRUE(orc::cancela(VCO(), cCanc, rel, semTela).ok);
    doc::Transformado t;
    ASSERT_TRUE(orc::transforma(ORC(), oTransf, QDate(), t, semTela).ok);
    // A single result variable serves both calls, as only their success matters here; the
    // consigned sale is given a date while the quote gets a null one.
    ASSERT_TRUE(orc::transforma(VCO(), cTransf, QDate(2016, 2, 2), t, semTela).ok);
    CLOSE_ALL();
    struct Caso {
        Rotina f;
        int largura;
        bool vco;
        QStringList msgs;  // not found, transformed, cancelled, no lines
    };
    const QList<Caso> casos = {
        {COMPROVANTE_ORCAMENTO,
         80,
         false,
         {"Orçamento não Cadastrado", "Orçamento transformado em Venda, não pode ser mais impresso",
          "Orçamento foi Cancelado não pode ser impresso",
          "Não existe nenhum item nesse orçamento que possa ser impresso"}},
        {COMPROVANTE_ORCAMENTO,
         48,
         false,
         {"Orçamento não Cadastrado", "Orçamento foi Transformado em Venda, não pode ser impresso",
          "Orçamento foi Cancelado não pode ser impresso",
          "Não existe nenhum item nesse Orçamento para que possa ser impresso"}},
        {COMPROVANTE_ORCAMENTO,
         40,
         false,
         {"Orçamento não Cadastrado", "Orçamento foi transformado em Venda não pode ser impresso",
          "Orçamento foi Cancelado não pode ser impresso",
          "Não existe nenhum item nesse Orçamento para que possa ser impresso"}},
        {COMPROVANTEVCO,
         80,
         true,
         {"Venda Consignada não Cadastrada",
          "Venda Consignada transformada em Venda, não pode ser mais impressa",
          "Venda Consignada foi Cancelada não pode ser impressa",
          "Não existe nenhum item nessa venda Consignada que possa ser impresso"}},
        {COMPROVANTEVCO,
         48,
         true,
         {"Venda Consignada não Cadastrada",
          "Venda Consignada foi Transformada em Venda, não pode ser impressa",
          "Venda Consignada foi Cancelada não pode ser impressa",
          "Não existe nenhum item nessa Venda Consignada que possa ser impresso"}},
        {COMPROVANTEVCO,
         40,
         true,
         {"Venda Consignada não Cadastrada",
          "Venda Consignada foi transformada em venda não pode ser impressa",
          "Venda Consignada foi cancelada não pode ser impressa",
          "Não existe nenhum item nessa Venda Consignada que possa ser impressa"}},
    };
    for (const Caso& k : casos) {
        script->clear();
        // The codes follow the order of `msgs`: unknown, transformed, cancelled, without lines.
        // Changing one list means changing the other.
        const QStringList codigos = k.vco ? QStringList{"0000000099", cTransf, cCanc, cVazia}
                                          : QStringList{"0000000099", oTransf, oCanc, oVazio};
        for (const QString& c : codigos) k.f(k.largura, "I", c, 1);
        // Comparing the complete list also proves that each code gave exactly one message.
        EXPECT_EQ(script->messageTexts(), k.msgs);
        EXPECT_TRUE(script->pageJobs().isEmpty());
        EXPECT_TRUE(script->rawPrints().isEmpty());
        // Origin "Rel": the routine closes what it opened.
        EXPECT_FALSE(ISOPEN(k.vco ? "VCO" : "ORC"));
    }
}

// One quote has a customer and a note, the other neither, so the optional parts of the page are
// seen both present and absent.
TEST_F(Orcamentos, OrcamentoEm80Colunas) {
    AMB().AMB_ORCOBSF = "S";
    AMB().AMB_OBSORC = "S";
    AMB().AMB_TOTQUANTORC = "S";
    // 2 x 10.00 + 1 x 50.00 gives the 70,00 of the total line.
    const QString o = documento(ORC(), {{"1", 2, 10}, {"2", 1, 50}});
    ASSERT_TRUE(orc::gravaObs(ORC(), o, "ENTREGA EM CASA", semTela).ok);
    const QString semCliente = documento(ORC(), {{"1", 1, 10}}, "");
    COMPROVANTE_ORCAMENTO(80, "T", o, 1);
    COMPROVANTE_ORCAMENTO(80, "T", semCliente, 1);
    ASSERT_EQ(script->pageJobs().size(), 2);
    const QStringList p = script->pageJobs().at(0).pageTexts(1);
    EXPECT_TRUE(p.contains("Orçamento"));
    // contains() on a list of strings matches an entire line, so the leading spaces and the gap
    // are part of the check.
    EXPECT_TRUE(p.contains(QString(11, ' ') + o + QString(10, ' ') + "0001 VENDEDOR UM"));
    EXPECT_TRUE(p.contains(QString(8, ' ') + "000001 CLIENTE UM"));
    EXPECT_TRUE(
        p.contains(" Cód.Prod. Descrição do Produto           Unid.  Quantidade   V.Unit.    V.Total"));
    EXPECT_TRUE(
        p.contains("Valor Total......................................................:         70,00"));
    EXPECT_TRUE(p.contains("ENTREGA EM CASA"));
    // Footer on, its six lines blank: the two rows of "*" with nothing between.
    const int estrelas = int(p.indexOf(QString(80, '*')));
    ASSERT_GE(estrelas, 0);
    EXPECT_EQ(p.value(estrelas + 1), QString(80, '*'));
    // value() gives an empty string for an index out of range, so a page that is too short fails
    // the comparison instead of aborting the run.
    EXPECT_EQ(p.value(p.size() - 2), QString(41, '_'));
    EXPECT_EQ(p.last(), "CLIENTE UM");
    // Without a customer: no customer lines, the signature with a blank name.
    const QStringList q = script->pageJobs().at(1).pageTexts(1);
    EXPECT_FALSE(q.join("|").contains("Cliente:"));
    EXPECT_EQ(q.value(q.size() - 2), QString(41, '_'));
    EXPECT_EQ(q.last(), "");
    EXPECT_TRUE(script->messageTexts().isEmpty());
}

TEST_F(Orcamentos, ConsignacaoEm48E40Colunas) {
    AMB().AMB_CVCO12 = "2";
    AMB().AMB_LINVCO = 2;
    const QString c = documento(VCO(), {{"1", 3, 10}});
    // Two copies arrive as two separate prints, at 0 and 1, which puts the 40-column slip at index
    // 2.
    COMPROVANTEVCO(48, "I", c, 2);  // two prints on the printer
    COMPROVANTEVCO(40, "I", c, 1);
    // Must stop the test on a wrong count, since at(2) below needs three entries.
    ASSERT_EQ(script->rawPrints().size(), 3);
    const QByteArray a = script->rawPrints().at(0).bytes;
    EXPECT_TRUE(a.contains("Venda Consignada:" + c.toLatin1()));
    EXPECT_TRUE(a.contains("Data:10/01/2016 Prazo:20/01/2016"));
    EXPECT_TRUE(a.contains("Vendedor:0001/VENDEDOR UM"));
    EXPECT_TRUE(a.contains("     Quantidade    Valor Unit"));
    // 3 x 10.00 from the single line of the document.
    EXPECT_TRUE(a.contains("Valor Total......................:         30,00"));
    EXPECT_FALSE(a.contains("FISCAL"));
    const QByteArray b = script->rawPrints().at(2).bytes;
    EXPECT_TRUE(b.contains("    Quantidade    V.Unit.    Valor Total"));
    EXPECT_TRUE(b.contains("Fone:"));
    EXPECT_TRUE(b.contains(QByteArray(33, '_')));
}
