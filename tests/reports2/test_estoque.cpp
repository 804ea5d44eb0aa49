// Stock level and stock movement reports through the router.
#include "reports2/fixture.h"
#include "support/quebras.h"

using namespace Qt::StringLiterals;

namespace {

// Stock levels come from PRO and movements from MMC. The helpers write them independently: mov()
// does not change PRO_Quant, so the level reports and the movement reports have separate expected
// numbers.
class Estoque : public Relatorios2 {
protected:
    void SetUp() override {
        // The base must run first, since it creates the tables these rows go into.
        Relatorios2::SetUp();
        linha("GRP", {{"GRP_Codigo", "0001"}, {"GRP_Desc", "ALIMENTOS"}});
        linha("GRP", {{"GRP_Codigo", "0002"}, {"GRP_Desc", "BEBIDAS"}});
        linha("GRF", {{"GRF_Codigo", "0001"}, {"GRF_Desc", "DISTRIBUIDORES"}});
        linha("FOR", {{"FOR_Codigo", "000001"}, {"FOR_Razao", "ALFA DISTRIBUIDORA"}, {"FOR_CODGRU", "0001"}});
        linha("FOR", {{"FOR_Codigo", "000002"}, {"FOR_Razao", "BETA ATACADO"}, {"FOR_CODGRU", "0001"}});
        produto(u"0000000001"_s, u"ARROZ TIPO 1"_s, u"0001"_s, 10, 5, 8, 2, 20, u"A"_s, u"PRAT1"_s);
        // No stock and no minimum: left out of the valuation, but listed among the items below
        // minimum.
        produto(u"0000000002"_s, u"FEIJAO"_s, u"0001"_s, 0, 3, 4, 0, 10, u"A"_s);
        produto(u"0000000003"_s, u"CAFE"_s, u"0002"_s, 4, 10, 15, 5, 30, u"A"_s);
        // Inactive, with stock 3 against a minimum of 9. It would appear both in the valuation and
        // below the minimum if the reports did not filter on PRO_AI.
        produto(u"0000000004"_s, u"INATIVO"_s, u"0002"_s, 3, 1, 1, 9, 9, u"I"_s);
        // Group 0009 has no GRP row, so the reports by group must cope with a missing name.
        produto(u"0000000005"_s, u"SEM GRUPO"_s, u"0009"_s, 1, 2, 3, 0, 5, u"A"_s);
        // The letters are E for entries, S for exits, T for reversed entries and R for reversed
        // exits. In the totals they come to 180, 61, 5 and 15.
        mov(u"0000000001"_s, u"E"_s, d(2), 10, 50, u"NF1"_s, u"000001"_s);
        mov(u"0000000003"_s, u"E"_s, d(2), 6, 60, u"NF2"_s, u"000002"_s);
        mov(u"0000000001"_s, u"S"_s, d(3), 2, 16, u"VB1"_s);
        mov(u"0000000001"_s, u"T"_s, d(4), 1, 5, u"NF1"_s, u"000001"_s);
        mov(u"0000000003"_s, u"R"_s, d(5), 1, 15, u"VB2"_s);
        mov(u"0000000003"_s, u"S"_s, d(5), 3, 45, u"VB3"_s);
        mov(u"0000000099"_s, u"E"_s, d(6), 7, 70, u"NF9"_s, u"000001"_s);  // product missing
        mov(u"0000000001"_s, u"X"_s, d(6), 1, 1, u"??"_s);                 // unknown operation
    }
    // Quantity, cost, price, minimum and maximum are five doubles in a row, so a wrong order
    // compiles and only shows in the printed numbers.
    void produto(const QString& cod, const QString& desc, const QString& grupo, double q, double custo,
                 double venda, double emin, double emax, const QString& ai,
                 const QString& local = QString()) {
        linha("PRO", {{"PRO_Codigo", cod},
                      {"PRO_Desc", desc},
                      {"PRO_CodGRU", grupo},
                      {"PRO_Quant", q},
                      {"PRO_PCusto", custo},
                      {"PRO_PVenda", venda},
                      {"PRO_EMin", emin},
                      {"PRO_EMAX", emax},
                      {"PRO_AI", ai},
                      {"PRO_Local", local},
                      {"PRO_Unid", "UN"}});
    }
    // v is the value of the whole movement, not of one unit: 10 units for 50 print a unit value of
    // 5,00. The supplier is left blank for exits and their reversals.
    void mov(const QString& pro, const QString& op, const QDate& data, double q, double v, const QString& doc,
             const QString& forn = QString()) {
        linha("MMC", {{"MMC_CodPro", pro},
                      {"MMC_Oper", op},
                      {"MMC_Data", data},
                      {"MMC_Quant", q},
                      {"MMC_Valor", v},
                      {"MMC_Doc", doc},
                      {"MMC_CodFor", forn}});
    }
};

// Three products qualify: 10 x 5 + 4 x 10 + 1 x 2 = 92,00 in value and 10 + 4 + 1 = 15 in
// quantity.
TEST_F(Estoque, ValorizacaoPeloCustoSoAtivosComEstoque) {
    roda(u"Itens Estoque Custo I Desc"_s);
    EXPECT_EQ(titulo(), u"Itens no Estoque por Preço de Custo I(Ord.Descrição)"_s);
    const QStringList t = textos();
    const int i =
        t.indexOf(u"Código     Descrição                         Unid.     Quantidade    Valor Total"_s);
    ASSERT_GE(i, 0);
    // Compares everything after the column caption, so an extra row fails as well as a missing
    // one.
    EXPECT_EQ(
        t.mid(i + 1),
        (QStringList{u"0000000001 ARROZ TIPO 1                       UN           10,000          50,00"_s,
                     u"0000000003 CAFE                               UN            4,000          40,00"_s,
                     u"0000000005 SEM GRUPO                          UN            1,000           2,00"_s,
                     u"Total do Estoque pelo Preço de Custo.............................:         92,00"_s,
                     u"Total do Estoque em Quantidade...................................:        15,000"_s}));
}

TEST_F(Estoque, PorGruposComSubtotaisEGrupoSemCadastro) {
    roda(u"Itens Estoque GRP Custo IV"_s);
    EXPECT_EQ(titulo(), u"Itens no Estoque por Grupo(Preço de Custo/Ord.Código) I"_s);
    const QStringList t = textos();
    // The heading is 61 characters wide: "Grupo:" takes 6, the code 4, the slash 1 and the name
    // 50.
    const int i = t.indexOf(u"Grupo:0001/ALIMENTOS"_s.leftJustified(61));
    ASSERT_GE(i, 0);
    // Groups come in code order, each closed by its own totals before the next heading. Group 0009
    // keeps its code and prints a blank name, and its 2,00 still counts in the grand total.
    EXPECT_EQ(
        t.mid(i),
        (QStringList{u"Grupo:0001/ALIMENTOS"_s.leftJustified(61),
                     u"0000000001 ARROZ TIPO 1                        UN          10,000          50,00"_s,
                     u"Total deste Grupo em R$..........................................:         50,00"_s,
                     u"Total deste Grupo em Quantidade..................................:        10,000"_s,
                     u"Grupo:0002/BEBIDAS"_s.leftJustified(61),
                     u"0000000003 CAFE                                UN           4,000          40,00"_s,
                     u"Total deste Grupo em R$..........................................:         40,00"_s,
                     u"Total deste Grupo em Quantidade..................................:         4,000"_s,
                     u"Grupo:0009/"_s.leftJustified(61),
                     u"0000000005 SEM GRUPO                           UN           1,000           2,00"_s,
                     u"Total deste Grupo em R$..........................................:          2,00"_s,
                     u"Total deste Grupo em Quantidade..................................:         1,000"_s,
                     u"Total do Estoque pelo Preço de Custo.............................:         92,00"_s,
                     u"Total do Estoque em Quantidade...................................:        15,000"_s}));
}

TEST_F(Estoque, UmGrupoSemProdutosAvisaEComProdutosSemEstoqueImprimeZeros) {
    PedidoRelatorio p;
    // Group 0003 has no product at this point, which gives the message and no page.
    p.CCODGRP = u"0003"_s;
    roda(u"Itens Estoque um GRP Venda I"_s, p);
    EXPECT_EQ(mensagens(), QStringList{u"Nenhum Produto desse Grupo para Imprimir"_s});
    EXPECT_TRUE(script->pageJobs().isEmpty());

    // The dialog's field is wider than the code.
    script->clear();
    // The blanks after the code must not stop the group from being found.
    p.CCODGRP = u"0001      "_s;
    roda(u"Itens Estoque um GRP Venda I"_s, p);
    EXPECT_TRUE(contem(u"Grupo:0001/ALIMENTOS"_s.leftJustified(61)));

    script->clear();
    p.CCODGRP = u"0003"_s;
    // Now the group has a product but no stock. That is enough for a page, where the earlier call
    // gave a message. The group still has no GRP row, so its heading has a blank name.
    produto(u"0000000006"_s, u"AGUA"_s, u"0003"_s, 0, 1, 2, 0, 0, u"A"_s);
    roda(u"Itens Estoque um GRP Venda I"_s, p);
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_TRUE(contem(u"Grupo:0003/"_s.leftJustified(61)));
    EXPECT_EQ(textos().last(),
              u"Total do Estoque em Quantidade...................................:         0,000"_s);
}

// CAFE is listed with 4 against a minimum of 5. ARROZ, with 10 against 2, and SEM GRUPO, with 1
// against 0, stay out.
TEST_F(Estoque, AbaixoDoMinimo) {
    roda(u"Itens Abaixo do Estoque Mínimo I Cod"_s);
    EXPECT_EQ(titulo(), u"Itens Abaixo do Estoque Mínimo(Ord.Código)"_s);
    const QStringList t = textos();
    const int i =
        t.indexOf(u" Código    Descrição                                 Unid. Est.Min. Quant. Atual"_s);
    ASSERT_GE(i, 0);
    // No minimum and no stock is listed; the inactive product is not.
    EXPECT_EQ(
        t.mid(i + 1),
        (QStringList{u"0000000002 FEIJAO                                      UN      0           0,000"_s,
                     u"0000000003 CAFE                                        UN      5           4,000"_s}));
}

// Every operation, the letter that is none of them, a product missing from
// the register, and the four-operation totals block with quantities.
TEST_F(Estoque, MovimentoPorDatasComTodasAsOperacoes) {
    // This setting adds the two quantity lines to the totals block.
    AMB().AMB_RELMOVQ = u"S"_s;
    roda(u"Mov.Estq.Datas I"_s, periodo(d(1), d(31)));
    const QStringList c = corpo();
    // The missing product leaves its description blank, but its row counts: entries are 50 + 60 +
    // 70 = 180,00 and 10 + 6 + 7 = 23 units.
    EXPECT_TRUE(
        c.contains(u"0000000099                            Entra. 06/03/2024         7,000      70,00"_s));
    // The unknown letter prints with an empty operation column and enters none of the totals;
    // exits stay at 2 + 3 = 5 units.
    EXPECT_TRUE(
        c.contains(u"0000000001 ARROZ TIPO 1                      06/03/2024         1,000       1,00"_s));
    EXPECT_EQ(
        c.mid(c.size() - 4),
        (QStringList{u"V.Total de Saídas....:         61,00 V.Total de Est.de Saídas....:         15,00"_s,
                     u"V.Total de Entradas..:        180,00 V.Total de Est.de Entradas..:          5,00"_s,
                     u"Q.Total de Saídas....:         5,000 Q.Total de Est.de Saídas....:         1,000"_s,
                     u"Q.Total de Entradas..:        23,000 Q.Total de Est.de Entradas..:         1,000"_s}));
    // Without the setting the block carries values only.
    script->clear();
    AMB().AMB_RELMOVQ = u"N"_s;
    roda(u"Mov.Estq.Datas I"_s, periodo(d(1), d(31)));
    EXPECT_TRUE(textos().last().startsWith(u"V.Total de Entradas..:"_s));
}

// Grouping needs the product's register row, so product 0000000099 drops out and entries fall from
// 180,00 to 50 + 60 = 110,00.
TEST_F(Estoque, MovimentoPorGruposDeixaForaProdutoSemCadastro) {
    roda(u"Mov.Estq.Geral Grupos I"_s, periodo(d(1), d(31)));
    const QStringList c = corpo();
    EXPECT_FALSE(c.join(u'\n').contains(u"0000000099"_s));
    EXPECT_EQ(c.first(), u"Grupo:0001/ALIMENTOS"_s.leftJustified(61));
    // This is the subtotal of group 0002: CAFE alone, with exits of 45 and a reversal of 15.
    EXPECT_TRUE(
        c.contains(u"V.Saídas do Grupo....:         45,00 V.Est.Saídas do Grupo.......:         15,00"_s));
    EXPECT_EQ(c.last(),
              u"V.Total de Entradas..:        110,00 V.Total de Est.de Entradas..:          5,00"_s);
}

// On 6 March the only entry is that of the missing product; the other movement of the day has the
// unknown letter.
TEST_F(Estoque, GrupoSoComProdutoSemCadastroImprimeGrupoEmBranco) {
    roda(u"Mov.Estq.Entradas Grupos I"_s, periodo(d(6), d(6)));
    EXPECT_TRUE(mensagens().isEmpty());
    const QStringList t = textos();
    const int i = t.indexOf(u"Período:06/03/2024 a 06/03/2024"_s);
    ASSERT_GE(i, 0);
    // Code and name are both blank but keep their widths, 4 and 50.
    EXPECT_EQ(t.value(i + 1), u"Grupo:    /"_s + QString(50, u' '));
    // The frame is printed without a message, yet the 70,00 of the missing product is not in the
    // total.
    EXPECT_EQ(t.last(),
              u"Valor Total de Entradas..........................................:          0,00"_s);
}

// Supplier 000001 also delivered the missing product for 70,00. It is neither listed nor added, so
// that supplier's subtotal is 50,00 and the total 110,00.
TEST_F(Estoque, EntradasPorFornecedorComSubtotais) {
    roda(u"Mov.Estq.Entradas Fornecedores I"_s, periodo(d(1), d(31)));
    EXPECT_EQ(
        corpo(),
        (QStringList{u"Fornecedor:000001/ALFA DISTRIBUIDORA"_s.leftJustified(68),
                     u"0000000001 ARROZ TIPO 1                      02/03/2024        10,000      50,00"_s,
                     u"Valor Total de Entradas deste Fornecedor.........................:         50,00"_s,
                     u"Fornecedor:000002/BETA ATACADO"_s.leftJustified(68),
                     u"0000000003 CAFE                              02/03/2024         6,000      60,00"_s,
                     u"Valor Total de Entradas deste Fornecedor.........................:         60,00"_s,
                     u"Valor Total de Entradas..........................................:        110,00"_s}));
    script->clear();
    PedidoRelatorio p = periodo(d(1), d(31));
    // This report is given its supplier in CCODFOR, not in a3.
    p.CCODFOR = u"000002"_s;
    roda(u"Mov.Estq.Entradas Um Fornecedor II"_s, p);
    EXPECT_TRUE(contem(u"Fornecedor:000002/BETA ATACADO"_s.leftJustified(68)));
    EXPECT_TRUE(
        contem(u"0000000003 CAFE              NF2        02/03/2024           6,000         60,00"_s));
    // ARROZ was delivered by the other supplier, so any trace of it means that the filter failed.
    EXPECT_FALSE(textos().join(u'\n').contains(u"ARROZ"_s));
}

// The one reversed exit is dated 5 March, so a period that ends on the 4th has none. The two
// reports below answer this in different ways.
TEST_F(Estoque, OperacaoSemMovimentos) {
    // Filtering the period: the frame with zero totals.
    roda(u"Mov.Estq.Datas R I"_s, periodo(d(1), d(4)));
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(textos().last(),
              u"Valor Total de Estornos de Saídas................................:          0,00"_s);
    // Keyed on the operation: the member's message, no page.
    script->clear();
    roda(u"Mov.Estq.Est.Saídas Grupos I"_s, periodo(d(1), d(4)));
    // The two blanks after "Nenhum" are part of the message and must match.
    EXPECT_EQ(mensagens(), QStringList{u"Nenhum  Estorno de Saídas no Estoque nesse período"_s});
    EXPECT_TRUE(script->pageJobs().isEmpty());
}

// Entries less reversed entries: 180 - 5 = 175,00 in value and 23 - 1 = 22 units. Exits and the
// unknown letter do not enter.
TEST_F(Estoque, EntradasEEstornoComDiferenca) {
    AMB().AMB_RELMOVQ = u"S"_s;
    roda(u"Mov.Estq.Datas ET I"_s, periodo(d(1), d(31)));
    const QStringList c = corpo();
    EXPECT_EQ(
        c.mid(c.size() - 4),
        (QStringList{u"V.Total de Entradas..:        180,00 V.Total de Est.de Entradas..:          5,00"_s,
                     u"Valor Total de Entradas - Valor Total de Estorno de Entradas.....:        175,00"_s,
                     u"Q.Total de Entradas..:        23,000 Q.Total de Est.de Entradas..:         1,000"_s,
                     u"Quant.Total de Entradas - Quant.Total de Estorno de Entradas.....:        22,000"_s}));
}

TEST_F(Estoque, ResumoPorDiaDeUmProduto) {
    // The product code travels in a3.
    PedidoRelatorio p = periodo(d(1), d(31), u"0000000001"_s);
    roda(u"Mov.Estq.Produto RES I"_s, p);
    const QStringList c = corpo();
    // The product line comes before the period line here.
    EXPECT_EQ(textos()[textos().indexOf(u"Período:01/03/2024 a 31/03/2024"_s) - 1],
              u"Produto:0000000001/ARROZ TIPO 1"_s.leftJustified(69));
    // A day with only exits: zeros in the three other columns.
    const int i =
        c.indexOf(u"03/03/2024            0,000             2,000             0,000            0,000"_s);
    // Stops the test when the day is missing, since the next line is read at i + 1.
    ASSERT_GE(i, 0);
    // Each day takes a line of quantities and, under it, a line of values with the same four
    // columns: here 2 units for 16,00.
    EXPECT_EQ(c[i + 1],
              u"                       0,00             16,00              0,00             0,00"_s);
    EXPECT_EQ(c.last(),
              u"Q.Total de Saídas....:         2,000 Q.Total de Est.de Saídas....:         0,000"_s);
}

TEST_F(Estoque, ValorUnitarioDasEntradasDeUmProduto) {
    // A value without a quantity must not lead to a division by zero.
    mov(u"0000000001"_s, u"E"_s, d(7), 0, 9, u"BONIF"_s, u"000002"_s);  // quantity 0: unit value 0
    roda(u"Mov.Estq.Produto E III"_s, periodo(d(1), d(31), u"0000000001"_s));
    const QStringList c = corpo();
    // 50,00 / 10 = 5,00. The supplier's name is cut to fit its column.
    EXPECT_TRUE(
        c.contains(u"000001/ALFA DISTRIBU NF1        02/03/2024        10,000       5,00        50,00"_s));
    EXPECT_TRUE(
        c.contains(u"000002/BETA ATACADO  BONIF      07/03/2024         0,000       0,00         9,00"_s));
    // The bonus entry adds its zero quantity, so the total stays at 10.
    EXPECT_EQ(c.last(),
              u"Quantidade Total de Entradas.....................................:        10,000"_s);
}

TEST_F(Estoque, ResumoPorGrupoDeFornecedoresMostraOPrimeiroFornecedor) {
    // A second entry of ARROZ, from another supplier of the same supplier group.
    mov(u"0000000001"_s, u"E"_s, d(8), 5, 25, u"NF3"_s, u"000002"_s);
    roda(u"Mov.Estq.Resumido Entradas Grupos Fornecedores I"_s, periodo(d(1), d(31)));
    const QStringList c = corpo();
    EXPECT_EQ(c.first(), u"Grupo:0001/DISTRIBUIDORES"_s.leftJustified(61));
    // Both entries merge into one row, 10 + 5 = 15 units and 50 + 25 = 75,00, under the supplier
    // of the first entry, 000001.
    EXPECT_TRUE(
        c.contains(u"0000000001 ARROZ TIPO 1         000001/ALFA DISTRIBUIDO        15,000      75,00"_s));
}

}  // namespace

// Rows of two and three lines: the page test comes once before each row, so
// a page fills until a row ends on or past the limit line.
TEST_F(Estoque, LinhasDeVariasLinhasEnchemAPagina) {
    // One entry a day from 1 April to 30 May. The period asked for below starts in April, which
    // keeps the March rows of SetUp out of the count.
    for (int i = 0; i < 60; ++i)
        mov(u"0000000001"_s, u"E"_s, QDate(2024, 4, 1).addDays(i), 1, 5, u"NF%1"_s.arg(i), u"000001"_s);
    // inicio recognises the first line of a row, linhas is the number of printed lines a row takes
    // and limite the limit line of the page. The 60 days at three lines each make 180 lines,
    // enough for several page breaks.
    const struct {
        const char* chave;
        const char* inicio;
        int linhas, limite;
        QString fecho;
    } casos[] = {
        {"Mov.Estq.Produto RES I", "^\\d\\d/\\d\\d/2024 ", 3, 58, QString(80, u'=')},
        {"Mov.Estq.Entradas Grupos Fornecedores II", "^\\d{10} ", 2, 57, QString()},
    };
    for (const auto& c : casos) {
        // Names the report key in any failure inside the loop.
        SCOPED_TRACE(c.chave);
        script->clear();
        roda(QString::fromUtf8(c.chave), periodo(d(1, 4), d(30, 6), u"0000000001"_s));
        ASSERT_FALSE(script->pageJobs().isEmpty());
        confereQuebras(script->pageJobs().last(), QRegularExpression(QString::fromUtf8(c.inicio)), c.linhas,
                       c.limite, c.fecho);
    }
    // Products below their minimum, two lines each (stock levels).
    for (int i = 10; i < 60; ++i)
        produto(u"00000000%1"_s.arg(i), u"PRODUTO %1"_s.arg(i), u"0001"_s, 0, 1, 2, 5, 9, u"A"_s);
    // Drops the jobs of the loop, so the check below sees this report's job. The 50 products added
    // above have stock 0 against a minimum of 5, and at two lines each they fill more than one
    // page.
    script->clear();
    roda(u"Itens Abaixo do Estoque GRP II"_s);
    ASSERT_FALSE(script->pageJobs().isEmpty());
    confereQuebras(script->pageJobs().last(), QRegularExpression(u"^\\d{10} "_s), 2, 58);
}
