// Sales and service-order reports through the router, on the small fixture:
// per family the title, the lines, a group break, the totals and the empty
// message.
#include "fixture.h"

using namespace Qt::StringLiterals;

namespace {

// Compares the text of single reports, blanks included, with lines worked out from the rows of
// povoa(). SetUp() runs the base first because povoa() needs the prepared tables; some tests then
// add rows of their own with linha() or item() and call CLOSE_ALL() before the report. roda()
// prints, and titulo(), textos(), corpo() and mensagens() read the result until the next roda()
// clears it. The expected totals rest on the amounts in povoa(), so changing a row there means
// recalculating the strings here.
class Vendas : public VendasOS {
protected:
    void SetUp() override {
        VendasOS::SetUp();
        povoa();
    }
};

// Sales 1, 2, 3 and 6 are listed; 4 is open and 5 cancelled. Sale 1 is dated 1 March but shows
// 02/03/2024, its VB_DFIN. The totals are 2 + 0 + 1 + 0 = 3 and 28 + 15 + 9 + 5 = 57.
TEST_F(Vendas, ListaDeFinalizadasPelaDataDeFinalizacaoComTotais) {
    roda(u"Vendas Finalizadas I"_s);
    EXPECT_EQ(titulo(), u"Relatório de Vendas por Data (Finalizadas) I"_s);
    EXPECT_TRUE(textos().contains(
        u"Código     Data       Cliente                  F.Pag.   Desc.(R$)  Valor C/Desc."_s));
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000001 02/03/2024 000001/ANA SILVA         A Vista       2,00          28,00"_s,
                     u"0000000002 03/03/2024 000002/BRUNO COSTA       A Prazo       0,00          15,00"_s,
                     u"0000000003 04/03/2024 000001/ANA SILVA         Convênio      1,00           9,00"_s,
                     u"0000000006 07/03/2024 000001/ANA SILVA         Cheque        0,00           5,00"_s,
                     u"Valor Total dos Descontos........................................:          3,00"_s,
                     u"Valor Total das Vendas com Desconto..............................:         57,00"_s}));
    // The open list chooses by the sale's date and has no totals.
    roda(u"Vendas em Aberto I"_s);
    // The sale has no VB_DFIN, so the date printed is VB_Data. The 0,00 agrees with its VB_ValorP
    // and not with VB_ValorT, which is 5.
    EXPECT_EQ(
        corpo(),
        QStringList{u"0000000004 05/03/2024 000003/CARLOS SEM GRUPO                0,00           0,00"_s});
}

TEST_F(Vendas, PeriodoVazioOuSemDataFinalDizENaoAbrePagina) {
    // The messages differ from report to report in capitals and final stop, and the comparison is
    // exact, so they must be copied as printed.
    const struct {
        const char* chave;
        QDate de, ate;
        const char* mensagem;
    } casos[] = {
        {"Vendas Finalizadas I", d(20), d(25), "Nenhuma Venda nesse período"},
        {"Vendas Finalizadas I", d(1), QDate(), "Nenhuma Venda nesse período"},
        {"Vendas IVendidos GRP I", d(20), d(25), "Nenhuma venda nesse período."},
        {"OS Finalizadas I", d(20), d(25), "Nenhuma Ordem de Serviço nesse período."},
        // Orders in the range, none open.
        {"OS em Aberto I", d(5), d(5), "Nenhuma ordem de serviço em aberto nesse período."},
        {"ORC Abertos I", d(20), d(25), "Nenhum Orçamento nesse período"},
        {"Stat Serviço Quant", d(20), d(25), "Nenhuma ordem de serviço nesse período."},
    };
    for (const auto& c : casos) {
        roda(QString::fromUtf8(c.chave), c.de, c.ate);
        EXPECT_TRUE(script->pageJobs().isEmpty()) << c.chave;
        // Comparing the whole list also rules out a second message.
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)}) << c.chave;
    }
}

TEST_F(Vendas, FormaDePagamentoDeixaDeForaAVendaFinalizadaDepoisCancelada) {
    // Sale 5 was finalised in cash and then cancelled.
    roda(u"Vendas Finalizadas V I"_s);
    EXPECT_EQ(titulo(), u"Relatório de Vendas Finalizadas por Data (A Vista) I"_s);
    EXPECT_EQ(corpo().first(),
              u"0000000001 02/03/2024 000001/ANA SILVA                       2,00          28,00"_s);
    // Three lines: the row of sale 1 and two totals. Sale 5 has form "V" and a closing date in the
    // period too, and would make it four.
    EXPECT_EQ(corpo().size(), 3);
    // The one finalised sale on credit, number 2, belongs to customer 000002, so this customer
    // gets the message and no page.
    roda(u"Vendas Finalizadas CLI P I"_s, d(1), d(31), u"000001"_s);
    EXPECT_EQ(mensagens(),
              QStringList{u"Nenhuma venda finalizada a prazo para esse cliente nesse período."_s});
    EXPECT_TRUE(script->pageJobs().isEmpty());
    roda(u"Vendas Finalizadas VEN X I"_s, d(1), d(31), u"0001"_s);
    // The name is printed padded to 50 characters, so the expected text needs the same trailing
    // blanks.
    EXPECT_TRUE(textos().contains(u"Vendedor:0001/"_s + u"CARLA"_s.leftJustified(50)));
    // With form "X" the row also shows code and name from CON, taken through VB_CodCon.
    EXPECT_TRUE(textos().contains(
        u"0000000003 04/03/2024 000001/ANA SILVA   0001/CARTAO         1,00           9,00"_s));
}

TEST_F(Vendas, ProdutosVendidosContamODescontoDeCadaDocumentoUmaVez) {
    roda(u"Vendas IVendidos I"_s);
    EXPECT_EQ(titulo(), u"Relatório de Produtos Vendidos I"_s);
    const QStringList c = corpo();
    // Five product lines (two of sale 1, one each of sales 2, 3 and 6) and three totals. An
    // ASSERT, because the indexes used below need all eight.
    ASSERT_EQ(c.size(), 8);
    EXPECT_EQ(c[0], u"0000000001 02/03/2024 0000000001/AGUA MINERAL               2,000          10,00"_s);
    // A product no longer registered prints with a blank description.
    EXPECT_EQ(c[4], u"0000000006 07/03/2024 0000000099/                           1,000           5,00"_s);
    // 10 + 20 + 15 + 10 + 5 = 60. The discounts are 2 for sale 1 and 1 for sale 3; counting sale 1
    // once per line would give 5 instead of 3.
    EXPECT_EQ(
        c.mid(5),
        (QStringList{u"Valor Total......................................................:         60,00"_s,
                     u"Valor Total de Descontos.........................................:          3,00"_s,
                     u"Valor Total com Descontos........................................:         57,00"_s}));
    // Sales and service orders: the kind column tells a sale and an order of
    // one number apart; services are not listed, the order's discount counts.
    roda(u"Vendas IVendidos VBOS"_s);
    const QStringList v = corpo();
    EXPECT_TRUE(
        v.contains(u"0000000001 V 02/03/2024 0000000001/AGUA MINERAL             2,000          10,00"_s));
    EXPECT_TRUE(
        v.contains(u"0000000001 S 02/03/2024 0000000001/AGUA MINERAL             1,000           5,00"_s));
    EXPECT_FALSE(v.join(u'\n').contains(u"CONSERTO"_s));
    // The 3 of the sales plus the order's product discount of 1. Its service discount of 5 stays
    // out, as its services do.
    EXPECT_TRUE(
        v.contains(u"Valor Total dos Descontos........................................:          4,00"_s));
}

TEST_F(Vendas, MargemComCustoZeroEMenosCem) {
    // Joins the line of sale 2 that costs 3 x 2 = 6 and sells for 15. Together they sell for 25 at
    // a cost of 6, and (25 - 6) / 6 is 316,67 %.
    item(u"V"_s, c10(2), u"P"_s, c10(3), 1, 10, 0);
    CLOSE_ALL();
    roda(u"Vendas IVendidos Um GRP PCusto I"_s, d(3), d(3), u"0001"_s);
    EXPECT_TRUE(textos().contains(u"Grupo..:0001/"_s + u"BEBIDAS"_s.leftJustified(50)));
    EXPECT_EQ(corpo().last(),
              u"Margem de Lucro..................................................:      316,67 %"_s);
    // The single sale closed on 9 March, so its zero-cost line is all that the next report sees.
    // With a total cost of 0 there is nothing to divide by, and the report prints the fixed value
    // -100,00 %.
    linha(u"VB"_s, {{"VB_VS", "V"}, {"VB_Codigo", c10(7)}, {"VB_Situ", "F"}, {"VB_DFIN", d(9)}});
    item(u"V"_s, c10(7), u"P"_s, c10(3), 1, 10, 0);
    CLOSE_ALL();
    roda(u"Vendas IVendidos Um GRP PCusto I"_s, d(9), d(9), u"0001"_s);
    EXPECT_EQ(corpo().last(),
              u"Margem de Lucro..................................................:     -100,00 %"_s);
}

TEST_F(Vendas, UmaVendaDeMuitasLinhasContinuaNaPaginaSeguinte) {
    linha(u"VB"_s, {{"VB_VS", "V"},
                    {"VB_Codigo", c10(8)},
                    {"VB_CodCli", "000001"},
                    {"VB_Situ", "F"},
                    {"VB_DFIN", d(15)}});
    // The quantity runs from 1 to 70, which makes each row unique, so a row can be looked up on a
    // given page.
    for (int i = 0; i < 70; ++i) item(u"V"_s, c10(8), u"P"_s, c10(1), i + 1, 1);
    CLOSE_ALL();
    roda(u"Vendas IVendidos I"_s, d(15), d(15));
    ASSERT_EQ(paginas(), 2);
    const kit::RecordedPageJob& j = script->pageJobs().last();
    const QStringList p2 = j.pageTexts(2);
    // The second page repeats heading and period, then goes on with line 5x.
    EXPECT_TRUE(
        p2.contains(u"Código     Data           Código/Descrição Produto     Quantidade          Valor"_s));
    // Counting over both pages shows that no row is lost or printed twice at the page break.
    int linhas = 0;
    for (int p = 1; p <= 2; ++p)
        for (const QString& l : j.pageTexts(p))
            if (l.startsWith(c10(8))) ++linhas;
    EXPECT_EQ(linhas, 70);
    // The row with quantity 1 must not be on page 2 and the row with quantity 70 must be, so the
    // second page continues the list instead of starting it again.
    EXPECT_FALSE(
        p2.contains(u"0000000008 15/03/2024 0000000001/AGUA MINERAL               1,000           1,00"_s));
    EXPECT_TRUE(
        p2.contains(u"0000000008 15/03/2024 0000000001/AGUA MINERAL              70,000          70,00"_s));
}

TEST_F(Vendas, PorGruposDeProdutosQuebraPorDescricaoEAvisaOProdutoFaltanteUmaVez) {
    item(u"V"_s, c10(2), u"P"_s, c10(99), 2, 1, 0);  // the missing product again
    CLOSE_ALL();
    roda(u"Vendas IVendidos GRP I"_s);
    // Product 99 now stands in sales 2 and 6 and both rows are printed, yet the list holds a
    // single message.
    EXPECT_EQ(mensagens(),
              QStringList{u"O produto cujo código é:0000000099 não foi encontrado, verifique se o "
                          u"produto está cadastrado"_s});
    EXPECT_EQ(script->messages().first().title, u"Informação"_s);
    // Lines whose product is missing form a group with a blank code and a blank description, which
    // sorts ahead of the named groups.
    const QString vazio = u"Grupo:    /"_s + QString(50, u' ');
    // The groups come by description, ALIMENTOS (0002) before BEBIDAS (0001). The subtotals 7 + 20
    // + 35 make 62, and 62 less the discounts of 3 is 59.
    EXPECT_EQ(
        corpo(),
        (QStringList{vazio,
                     u"0000000002 03/03/2024 0000000099                             2,000          2,00"_s,
                     u"0000000006 07/03/2024 0000000099                             1,000          5,00"_s,
                     u"Valor Total deste Grupo..........................................:          7,00"_s,
                     u"Grupo:0002/"_s + u"ALIMENTOS"_s.leftJustified(50),
                     u"0000000001 02/03/2024 0000000002 ARROZ                       1,000         20,00"_s,
                     u"Valor Total deste Grupo..........................................:         20,00"_s,
                     u"Grupo:0001/"_s + u"BEBIDAS"_s.leftJustified(50),
                     u"0000000001 02/03/2024 0000000001 AGUA MINERAL                2,000         10,00"_s,
                     u"0000000002 03/03/2024 0000000003 SUCO                        3,000         15,00"_s,
                     u"0000000003 04/03/2024 0000000001 AGUA MINERAL                2,000         10,00"_s,
                     u"Valor Total deste Grupo..........................................:         35,00"_s,
                     u"Valor Total......................................................:         62,00"_s,
                     u"Valor Total dos Descontos........................................:          3,00"_s,
                     u"Valor Total com Descontos........................................:         59,00"_s}));
    // The service-order twin: the same engine, "/" between code and name,
    // the order's product lines only, its product discount.
    roda(u"OS Res IVendidos GRP I"_s);
    // Order 1 has one product line, 1 x 5, and a product discount of 1, which leaves 4. The
    // discount of 5 on its services is not deducted here.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"Grupo:0001/"_s + u"BEBIDAS"_s.leftJustified(50),
                     u"0000000001/AGUA MINERAL                                      1,000          5,00"_s,
                     u"Valor Total deste Grupo..........................................:          5,00"_s,
                     u"Valor Total......................................................:          5,00"_s,
                     u"Valor Total dos Descontos........................................:          1,00"_s,
                     u"Valor Total com Descontos........................................:          4,00"_s}));
}

TEST_F(Vendas, UmGrupoDeClientesComCodigoDeSeisPosicoes) {
    // The dialog's field is 6 wide: "0001  " is group 0001.
    roda(u"Vendas Finalizadas Um GRC I"_s, d(1), d(31), u"0001  "_s);
    EXPECT_EQ(titulo(), u"Relatório de Vendas por Grupos de um Grupo de Clientes (Finalizadas) I"_s);
    // The group has one customer with finalised sales: 28 + 9 + 5 = 42, with discounts of 2 + 1 +
    // 0 = 3.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"Grupo:0001/"_s + u"VAREJO"_s.leftJustified(50),
                     u"0000000001 02/03/2024 000001/ANA SILVA         A Vista       2,00          28,00"_s,
                     u"0000000003 04/03/2024 000001/ANA SILVA         Convênio      1,00           9,00"_s,
                     u"0000000006 07/03/2024 000001/ANA SILVA         Cheque        0,00           5,00"_s,
                     u"Valor Total dos Descontos........................................:          3,00"_s,
                     u"Valor Total das Vendas com Descontos.............................:         42,00"_s}));
    roda(u"Vendas em Aberto Um GRC I"_s, d(1), d(31), u"0001  "_s);
    // The open sale belongs to customer 000003, who has no group, so group 0001 has nothing to
    // print.
    EXPECT_EQ(mensagens(), QStringList{u"Nenhuma venda nesse período para esse grupo de clientes."_s});
}

TEST_F(Vendas, TodosOsGruposDeClientesComSubtotais) {
    roda(u"Vendas Finalizadas GRC I"_s);
    const QStringList c = corpo();
    // An ASSERT, because the indexes below reach c[3].
    ASSERT_GE(c.size(), 4);
    // ATACADO sorts before VAREJO by description.
    EXPECT_EQ(c[0], u"Grupo:0002/"_s + u"ATACADO"_s.leftJustified(50));
    // Index 1 is skipped: it holds the row of sale 2, the one finalised sale of this group, which
    // has no discount and a value of 15.
    EXPECT_EQ(c[2], u"Valor Total dos Descontos nas Vendas deste Grupo de Clientes.....:          0,00"_s);
    EXPECT_EQ(c[3], u"Valor Total das Vendas deste Grupo de Clientes com Desconto......:         15,00"_s);
}

TEST_F(Vendas, RankingComEmpateMantemAOrdemDeInclusao) {
    // The order has a closing date but no VB_Data, so these rankings find it by VB_DFIN. No other
    // finalised order closes on that day.
    linha(u"VB"_s, {{"VB_VS", "S"}, {"VB_Codigo", c10(9)}, {"VB_Situ", "F"}, {"VB_DFIN", d(20)}});
    // Service 2 is written before service 1 with the same quantity. A tie broken by code would put
    // CONSERTO first, while the ranking is expected to keep LIMPEZA on top.
    item(u"S"_s, c10(9), u"S"_s, c10(2), 1, 10);
    item(u"S"_s, c10(9), u"S"_s, c10(1), 1, 30);
    CLOSE_ALL();
    roda(u"Stat Serviço Quant"_s, d(20), d(20));
    EXPECT_EQ(titulo(), u"Serviços Prestados(por Quantidade)"_s);
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000002 LIMPEZA                                             1,000     50,00 %"_s,
                     u"0000000001 CONSERTO                                            1,000     50,00 %"_s,
                     u"Total...............................................:          2,000    100,00 %"_s}));
    roda(u"Stat Serviço Valor"_s, d(20), d(20));
    // By value the tie is gone: 30 of 40 is 75 %.
    EXPECT_EQ(corpo().first(),
              u"0000000001 CONSERTO                                            30,00     75,00 %"_s);
    // A product sold in sales and orders is ranked once; a cancelled order
    // does not count.
    roda(u"Stat Produto VBOS Quant"_s);
    // 2 + 2 in sales 1 and 3 plus 1 in order 1 make 5. The whole is 10 units, including 3 of SUCO,
    // 1 of ARROZ and 1 of the unregistered product; open documents are left out as well.
    EXPECT_EQ(corpo().first(),
              u"0000000001 AGUA MINERAL                                        5,000     50,00 %"_s);
}

TEST_F(Vendas, TitulosDosOrcamentosPeloSignificado) {
    const struct {
        const char* chave;
        const char* titulo;
    } casos[] = {
        {"ORC Abertos Prazo I", "Relatório de Orçamentos por Prazo (Em Aberto) I"},
        {"ORC Cancelados Prazo I", "Relatório de Orçamentos por Prazo (Cancelados) I"},
        {"ORC Abertos I", "Relatório de Orçamentos por Data (Em Aberto) I"},
        {"ORC Transformados em Venda I", "Relatório de Orçamentos por Data (Transformados em Venda) I"},
        {"VCO Abertas Prazo I", "Relatório de Vendas Consignadas por Prazo (Em Aberto) I"},
        {"VCO Canceladas Prazo I", "Relatório de Vendas Consignadas por Prazo (Canceladas) I"},
        {"VCO Abertas Prazo CLI I", "Relatório de Vendas Consignadas por Cliente e por Prazo(Em Aberto) I"},
        {"ORC Cancelados Prazo CLI I", "Relatório de Orçamentos de um Cliente e por Prazo(Cancelados) I"},
    };
    for (const auto& c : casos) {
        // The period runs to 30 April so that the cancelled quote, due on 20 April, also falls
        // inside it by deadline. The customer is passed with every key here, even those whose
        // title names no customer.
        roda(QString::fromUtf8(c.chave), d(1), d(30, 4), u"000001"_s);
        EXPECT_EQ(titulo(), QString::fromUtf8(c.titulo)) << c.chave;
    }
    roda(u"ORC Transformados em Venda I"_s);
    // The number before the value is ORC_CodVB, the sale that the quote became.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000002 03/03/2024 000002/BRUNO COSTA                    0000000002     15,00"_s,
                     u"Valor Total dos Orçamentos.......................................:         15,00"_s}));
    // A consignment dated in the period with its deadline outside: by date, not by deadline.
    roda(u"VCO Canceladas I"_s, d(1), d(10));
    // The row of consignment 3, dated 4 March, and the total line.
    EXPECT_EQ(corpo().size(), 2);
    roda(u"VCO Canceladas Prazo I"_s, d(1), d(10));
    // Its deadline of 20 March is outside the period. This list then still opens a page with a
    // zero total instead of giving a message.
    EXPECT_EQ(
        corpo(),
        QStringList{u"Valor Total das Vendas Consignadas...............................:          0,00"_s});
}

TEST_F(Vendas, ProdutosEmConsignacaoSoDasAbertasEProdutoFaltantePara) {
    roda(u"Resumo Produtos Consignação Data I"_s);
    // Just consignment 1 is open. Consignment 2 became a sale, so its ARROZ is missing here, and
    // consignment 3 has no lines.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000001 AGUA MINERAL                  UN        4,000       5,00        20,00"_s,
                     u"0000000003 SUCO                          UN        2,000      10,00        20,00"_s,
                     u"Valor Total......................................................:         40,00"_s}));
    linha(u"IVC"_s, {{"IVC_CodVCO", c10(1)}, {"IVC_CodPRO", c10(98)}, {"IVC_Quant", 1}, {"IVC_Valor", 1}});
    CLOSE_ALL();
    roda(u"Produtos Consignação Data III"_s);
    // Unlike the product lists by group, which print a row for a missing product, this report
    // gives up the whole job and leaves one message.
    EXPECT_TRUE(script->pageJobs().isEmpty());
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(script->messages().first().text, u"Descrição do Produto não encontrada, tente novamente"_s);
    EXPECT_EQ(script->messages().first().title, u"Alert"_s);
}

TEST_F(Vendas, OrdensDeServicoListasEValorDasAbertas) {
    roda(u"OS Finalizadas I"_s);
    EXPECT_EQ(titulo(), u"Relatório de Ordem de Serviço por Data (Finalizadas) I"_s);
    // The discount of an order is products' plus services'.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000001 02/03/2024 000001/ANA SILVA         A Vista       6,00         144,00"_s,
                     u"Valor Total dos Descontos........................................:          6,00"_s,
                     u"Valor Total das Ordens de Serviço com Desconto...................:        144,00"_s}));
    // The open order's value: every line at the price entered.
    roda(u"OS em Aberto II"_s);
    // 1 x 80 + 2 x 20 = 120, worked out from the lines; VB_ValorP is still 0 in an open order.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000002 04/03/2024 000002/BRUNO COSTA                                  120,00"_s,
                     u"Valor Total das Ordens de Serviço em Aberto......................:        120,00"_s}));
    // The order is dated 4 March and due on the 10th, so a period of that single day finds it by
    // deadline alone. The two lines are its row and the total.
    roda(u"OS em Aberto Prazo I"_s, d(10), d(10));
    EXPECT_EQ(corpo().size(), 2);
}

// The service-order lists close their last row with a rule, with totals or
// without; a sale list without totals has none (its rule comes with them).
TEST_F(Vendas, RegraDepoisDaUltimaOrdemDeServicoMesmoSemTotais) {
    // An empty cliente marks a key without a customer filter; the loop turns it into an invalid
    // QVariant.
    const struct {
        const char* chave;
        const char* cliente;
        bool regra;
    } casos[] = {
        {"OS em Aberto I", "", true},           {"OS Canceladas I", "", true},
        {"OS em Aberto CLI I", "000002", true}, {"OS Canceladas CLI I", "000001", true},
        {"Vendas em Aberto I", "", false},      {"Vendas Canceladas I", "", false},
    };
    for (const auto& c : casos) {
        // Names the key in the failure output, which the ASSERT below does not do by itself.
        SCOPED_TRACE(c.chave);
        roda(QString::fromUtf8(c.chave), d(1), d(31), *c.cliente ? QVariant(QString(c.cliente)) : QVariant());
        ASSERT_EQ(script->pageJobs().size(), 1);
        const kit::RecordedPageJob& j = script->pageJobs().last();
        // Each holds the lowest position found on the last page, as top grows downwards. The start
        // value of -1 means none found, so a page without rules compares as having no closing
        // rule.
        double texto = -1, regra = -1;
        for (const kit::PageItem& it : j.items) {
            // Pages count from 1, so j.pages is the number of the last page, where the final row
            // stands.
            if (it.page != j.pages) continue;
            if (it.kind == kit::PageItem::Text) texto = std::max(texto, it.top);
            if (it.kind == kit::PageItem::Line) regra = std::max(regra, it.top);
        }
        EXPECT_EQ(regra > texto, c.regra) << corpo().join("\n").toStdString();
    }
}

TEST_F(Vendas, ServicosPrestadosEProdutoEServicoDeMesmoCodigo) {
    roda(u"OS Servicos Data I"_s);
    // Services of order 1 alone: 100 + 45 = 145, less the service discount of 5, is 140. The
    // product line and its discount of 1 are left out.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"0000000001 02/03/2024 0000000001/CONSERTO                   1,000         100,00"_s,
                     u"0000000001 02/03/2024 0000000002/LIMPEZA                    1,000          45,00"_s,
                     u"Valor Total dos Serviços Prestados...............................:        145,00"_s,
                     u"Valor Total dos Descontos........................................:          5,00"_s,
                     u"Valor Total com Descontos........................................:        140,00"_s}));
    roda(u"OS Resumo IVendidos SPrestado I"_s);
    const QStringList c = corpo();
    // Product 1 and service 1 share a code, and the letter in front keeps their sums in separate
    // rows.
    EXPECT_TRUE(
        c.contains(u"P 0000000001/AGUA MINERAL                                   1,000           5,00"_s));
    EXPECT_TRUE(
        c.contains(u"S 0000000001/CONSERTO                                       1,000         100,00"_s));
    // The customer line above the period line in the "de um Cliente" lists.
    roda(u"OS Resumo IVendidos SPrestado CLI I"_s, d(1), d(31), u"000001"_s);
    const QStringList t = textos();
    const int cli = t.indexOf(u"Cliente:000001/"_s + u"ANA SILVA"_s.leftJustified(50));
    ASSERT_GE(cli, 0);
    // value() returns an empty string past the end of the list, so a customer line without a
    // successor fails the check instead of reading out of range.
    EXPECT_TRUE(t.value(cli + 1).startsWith(u"Período:"_s));
    roda(u"OS Um Ser I"_s, d(1), d(31), c10(2));
    EXPECT_EQ(titulo(), u"Relatório de Ordens de Serviço de um Serviço I"_s);
    // Order 3 also has a line of this service, but it is cancelled, so the total is the 45 of
    // order 1.
    EXPECT_EQ(
        corpo(),
        (QStringList{u"Serviço:0000000002/"_s + u"LIMPEZA"_s.leftJustified(50),
                     u"0000000001 02/03/2024 000001/ANA SILVA                      1,000          45,00"_s,
                     u"Valor Total......................................................:         45,00"_s}));
}

}  // namespace

namespace {

TEST_F(Vendas, ConsignacaoDeUmClienteSoNaPrimeiraPaginaEDuasLinhasJuntas) {
    // Forty more lines in the open consignment of customer 000001 push the list past one page.
    // Their quantity and price also set up the average checked at the end.
    for (int i = 0; i < 40; ++i)
        linha(u"IVC"_s, {{"IVC_CodVCO", c10(1)}, {"IVC_CodPRO", c10(3)}, {"IVC_Quant", 1}, {"IVC_Valor", 1}});
    CLOSE_ALL();
    roda(u"Produtos Consignação Data CLI III"_s, d(1), d(31), u"000001"_s);
    // An ASSERT, because page 2 is read below.
    ASSERT_GE(paginas(), 2);
    const kit::RecordedPageJob& j = script->pageJobs().last();
    const QString cli = u"Cliente:000001/"_s + u"ANA SILVA"_s.leftJustified(50);
    EXPECT_TRUE(j.pageTexts(1).contains(cli));
    EXPECT_FALSE(j.pageTexts(2).contains(cli));
    // Every row keeps its two lines on one page.
    for (int p = 1; p <= j.pages; ++p) {
        const QStringList t = j.pageTexts(p);
        // The second line of a row starts with the consignment's date and deadline. If a row's
        // first line were the last text on a page, value(i + 1) would be empty and the check would
        // fail.
        for (int i = 0; i < t.size(); ++i)
            if (t[i].startsWith(c10(3) + u' ')) {
                EXPECT_TRUE(t.value(i + 1).startsWith(u"02/03/2024 12/03/2024"_s));
            }
    }
    // The summary for one customer keeps the line on every page.
    roda(u"Resumo Produtos Consignação Data CLI I"_s, d(1), d(31), u"000001"_s);
    EXPECT_TRUE(textos().contains(cli));
    // The summary joins lines of one product: 2 + 40 = 42 units worth 2 x 10 + 40 x 1 = 60. The
    // price shown is the average, 60 / 42 = 1,43.
    EXPECT_TRUE(corpo().contains(
        u"0000000003 SUCO                          UN       42,000       1,43        60,00"_s));
}

}  // namespace
