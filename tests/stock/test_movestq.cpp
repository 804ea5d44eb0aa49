/*
 * Exercises stock entries, exits and their reversal end to end, through the dialogs and by calling
 * the save and delete routines directly. A dialog test registers a callback on the script, then
 * calls the screen routine, which runs that callback as the user. Each test afterwards compares
 * three tables that must agree: PRO for quantity and average cost, MMC for the movement journal
 * and FLU for cash. Failure tests refuse a row lock or make a chosen write fail, and expect all
 * three to stay as they were.
 */
#include "base/pictures.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "engine/unitofwork.h"
#include "fixture.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "stockscreens/movestq.h"
#include "support/sem_tela.h"

using namespace Qt::Literals::StringLiterals;

// Fixture with three products: 1 has 10 units at 4.00 sold at 7.50 and carries a barcode, 2 has 5
// units at 2.00 sold at 3.00, and 3 is like 2 but inactive. The worked figures in the tests start
// from these numbers, so changing one here shifts the expected costs, margins and cash values
// below.
class TelasEstoque : public PastaEstoque {
protected:
    void SetUp() override {
        PastaEstoque::SetUp();
        produto(u"1"_s, 10, 4.00, 87.5, 7.50, u"5901234123457"_s);
        produto(u"2"_s, 5, 2.00, 50, 3.00);
        produto(u"3"_s, 5, 2.00, 50, 3.00, QString(), u"I"_s);
        // Tables are closed after seeding, so each test opens just the aliases it names through
        // abreMenu.
        CLOSE_ALL();
    }

    void abreMenu(const QStringList& aliases) { OPEN_FILES(aliases); }

    // Cash rows as "dc tipo valor refer doc date".
    QStringList caixa() {
        QStringList out;
        engine::Table& t = T(u"FLU"_s);
        // Order 0 walks the rows in record order, so the expected lists below read in the order
        // the cash rows were written.
        t.setOrder(0);
        for (t.goTop(); !t.eof(); t.skip())
            out << t.str(u"FLU_DC"_s) + u" "_s + t.str(u"FLU_Tipo"_s) + u" "_s +
                       QString::number(t.num(u"FLU_Valor"_s)) + u" "_s + t.str(u"FLU_Refer"_s).trimmed() +
                       u" "_s + t.str(u"FLU_Doc"_s).trimmed() + u" "_s + base::DTOC(t.date(u"FLU_Data"_s));
        return out;
    }
};

TEST_F(TelasEstoque, EntradaComCustoMedioEDebitoNoCaixa) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FOR"_s, u"FLU"_s, u"GRF"_s, u"GRP"_s});
    // The callback has to be registered before ENTRADA_ESTQ runs, since that call opens the dialog
    // and returns after Fechar.
    script->onDialog(u"fEntrada_Estq"_s, [](kit::Dialog& d) {
        d.press(u"Gravar"_s);  // no product
        d.enter(u"nQuant"_s, 2.0);
        d.next();  // "Primeiro escolha um produto."
        d.enter(u"cCodPro"_s, u"3"_s);
        d.next();  // inactive
        d.enter(u"cCodBar"_s, u"5901234123457"_s);
        d.next();
        // The barcode lookup fills in the product code right-aligned to ten characters, the same
        // padded form that seeks and journal rows use.
        EXPECT_EQ(d.text(u"cCodPro"_s), u"         1"_s);
        EXPECT_EQ(d.num(u"nVUnit"_s), 4.00);
        d.enter(u"nQuant"_s, 0.0);
        d.press(u"Gravar"_s);  // quantity 0
        d.enter(u"nQuant"_s, 10.0);
        d.enter(u"nVUnit"_s, 6.0);
        d.next();
        // 10 at 6.00 gives 60.00. The average cost joins old and new stock: (10 x 4.00 + 10 x
        // 6.00) / 20 = 5.00. The margin follows from the unchanged price of 7.50: (7.50 - 5.00) /
        // 5.00 = 50%.
        EXPECT_EQ(d.num(u"nVTotal"_s), 60.00);
        EXPECT_EQ(d.num(u"nCustoMedio"_s), 5.00);
        EXPECT_EQ(d.num(u"nMargem"_s), 50.00);
        d.enter(u"dData"_s, QDate(2026, 3, 4));
        d.enter(u"cDoc"_s, u"NF77"_s);
        EXPECT_TRUE(d.press(u"Gravar"_s));
        // A successful save empties the form and puts the focus back on the product code, ready
        // for another entry in the same dialog.
        EXPECT_TRUE(d.text(u"cCodPro"_s).trimmed().isEmpty());
        EXPECT_EQ(d.focused(), u"cCodPro"_s);
        d.press(u"Fechar"_s);
    });
    ENTRADA_ESTQ();
    EXPECT_TRUE(script->unexpected().isEmpty());
    // The refusals in order: saving without a product, the quantity typed before a product
    // (reported twice), the inactive product and the zero quantity. None of them may leave a row,
    // which the single journal row and single cash row below confirm.
    EXPECT_EQ(script->messageTexts(),
              (QStringList{u"O campo Código do Produto precisa ser preenchido"_s,
                           u"Primeiro escolha um produto."_s, u"Primeiro escolha um produto."_s,
                           u"Produto Inativo !"_s, u"A Quantidade Precisa ser Maior que 0."_s}));
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 20);
    EXPECT_EQ(pro(u"1"_s, u"PRO_PCusto"_s), 5.00);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Margem"_s), 50.00);
    EXPECT_EQ(pro(u"1"_s, u"PRO_PVenda"_s), 7.50);
    EXPECT_EQ(T(u"PRO"_s).date(u"PRO_UComp"_s), QDate(2026, 3, 4));
    EXPECT_EQ(caixa(), QStringList{u"D M 60 Entrada Estq.: Cód.Pro.:         1 NF77 04/03/2026"_s});
    EXPECT_EQ(linhas(u"MMC"_s), 1);
}

TEST_F(TelasEstoque, SaidaRecusaMaisQueOEstoqueECreditaOCaixa) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FLU"_s});
    script->onDialog(u"fSaida_Estq"_s, [](kit::Dialog& d) {
        d.enter(u"cCodPro"_s, u"2"_s);
        d.next();
        // An exit proposes the sale price, 3.00, where an entry proposes the cost.
        EXPECT_EQ(d.num(u"nVUnit"_s), 3.00);
        d.enter(u"nQuant"_s, 8.0);
        // 8 exceeds the 5 in stock, so the field refuses to be left and falls back to 0. Exactly 5
        // is accepted, because the limit is less than or equal, and it takes the stock to 0.
        EXPECT_FALSE(d.next());
        EXPECT_EQ(d.num(u"nQuant"_s), 0);
        d.enter(u"nQuant"_s, 5.0);
        d.enter(u"cDoc"_s, u"AJ1"_s);
        d.press(u"Gravar"_s);
        // Without the cash box: no cash row.
        d.enter(u"cCodPro"_s, u"1"_s);
        d.enter(u"nQuant"_s, 1.0);
        // The cash box starts ticked, as the first save shows by writing a credit without touching
        // it, so it has to be cleared here.
        d.setValue(u"lCaixa"_s, false);
        d.press(u"Gravar"_s);
        d.press(u"Fechar"_s);
    });
    SAIDA_ESTQ();
    EXPECT_TRUE(script->unexpected().isEmpty());
    EXPECT_EQ(script->messageTexts(),
              QStringList{u"A Quantidade de saída deve ser menor ou igual a Quantidade Atual em Estoque"_s});
    EXPECT_EQ(pro(u"2"_s, u"PRO_Quant"_s), 0);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 9);
    // An exit lowers the quantity and leaves the average cost alone, even when the stock reaches
    // 0.
    EXPECT_EQ(pro(u"2"_s, u"PRO_PCusto"_s), 2.00);
    const QString hoje = base::DTOC(QDate::currentDate());
    // 5 units at 3.00 make the credit of 15. No date was typed, so the row carries today's.
    EXPECT_EQ(caixa(), QStringList{u"C M 15 Saída Estq.: Cód.Pro.:         2 AJ1 "_s + hoje});
}

TEST_F(TelasEstoque, TravaRecusadaNaoGravaNadaEAvisa) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FLU"_s});
    // The wait is cut to 50 ms so the refused lock comes back quickly. The setting is static and
    // outlives this test's tables, which is why it is put back to 2000 further down.
    engine::Table::setLockWait(50);
    // A second, independent handle on PRO plays the other station. It holds the lock on product
    // 2's row, the very row the exit has to update.
    auto outra = ABRE_AVULSA(u"PRO"_s);
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek(u"         2"_s));
    ASSERT_TRUE(outra->lock());
    DadosMovimento v{.produto = semTelaPro(u"2"_s), .fornecedor = CadastroLido::nenhum(u"FOR"_s)};
    v.quantidade = 1;
    v.valorUnitario = 3;
    v.data = QDate::currentDate();
    EXPECT_FALSE(GRAVA_SAIDA(v, semTela));
    outra->unlock();
    engine::Table::setLockWait(2000);
    ASSERT_EQ(script->messages().size(), 1);
    EXPECT_EQ(linhas(u"MMC"_s), 0);
    EXPECT_TRUE(caixa().isEmpty());
    EXPECT_EQ(pro(u"2"_s, u"PRO_Quant"_s), 5);
}

TEST_F(TelasEstoque, ExcluirEReverter) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FLU"_s});
    DadosMovimento e{.produto = semTelaPro(u"1"_s), .fornecedor = CadastroLido::nenhum(u"FOR"_s)};
    e.quantidade = 10;
    e.valorUnitario = 6;
    e.data = QDate(2026, 3, 4);
    e.documento = u"NF77"_s;
    ASSERT_TRUE(GRAVA_ENT(e, semTela));
    // The flag is on by default, so the first entry wrote its debit of 60. The second entry, for
    // product 2, goes in without a cash row.
    e.caixa = false;
    e.produto = semTelaPro(u"2"_s);
    e.data = QDate::currentDate();
    ASSERT_TRUE(GRAVA_ENT(e, semTela));
    // A sale's exit row.
    linha(u"MMC"_s, {{u"MMC_CodPro"_s, u"         2"_s},
                     {u"MMC_Oper"_s, u"S"_s},
                     {u"MMC_Quant"_s, 1},
                     {u"MMC_Data"_s, QDate::currentDate()},
                     {u"MMC_Doc"_s, u"0000000012"_s},
                     {u"MMC_Mod"_s, u"V"_s},
                     {u"MMC_Valor"_s, 3}});
    script->clear();
    // Answers are used up in order, one per question. The empty grid and the sale's row ask
    // nothing, so three answers cover the five Reverter presses.
    script->answer(false);  // the question, declined
    script->answer(true);
    script->answer(true);
    script->onDialog(u"fManut_MovEstq"_s, [](kit::Dialog& d) {
        kit::Browse& g = d.browse(u"GRID"_s);
        // The dialog opens filtered to today: product 2's entry and the sale's row. Product 1's
        // entry, dated 04/03/2026, appears once the start date is moved back.
        EXPECT_EQ(g.rowCount(), 2);  // today's
        d.enter(u"dDataI"_s, QDate(2026, 1, 1));
        d.enter(u"cCodPro"_s, u"1"_s);
        d.press(u"Filtrar"_s);
        ASSERT_EQ(g.rowCount(), 1);
        d.press(u"Reverter"_s);  // declined
        EXPECT_EQ(g.rowCount(), 1);
        d.press(u"Reverter"_s);
        EXPECT_EQ(g.rowCount(), 0);
        EXPECT_FALSE(g.isEnabled());
        d.press(u"Reverter"_s);  // nothing left
        d.enter(u"cCodPro"_s, QString());
        d.next();
        d.press(u"Filtrar"_s);
        ASSERT_EQ(g.rowCount(), 2);
        // The unticked entry reverts with no cash row; the sale's row is refused unasked.
        g.select(0);
        d.press(u"Reverter"_s);
        ASSERT_EQ(g.rowCount(), 1);
        g.select(0);
        d.press(u"Reverter"_s);
        EXPECT_EQ(g.rowCount(), 1);
        d.press(u"Fechar"_s);
    });
    MANUT_MOVESTQ();
    EXPECT_TRUE(script->unexpected().isEmpty());
    const QStringList m = script->messageTexts();
    // Questions count as messages too: 0 is the declined question, 1 the accepted one, 2 the empty
    // grid notice, 3 the question for product 2 and 4 the refusal of the sale's row.
    ASSERT_EQ(m.size(), 5) << m.join(u"\n"_s).toStdString();
    EXPECT_EQ(
        m[2],
        u"Nada para Excluir, utilize o Filtro para selecionar o período e/ou produto que deseja excluir "
        u"a movimentação"_s);
    EXPECT_TRUE(m[4].contains(u"Venda: 0000000012"_s)) << m[4].toStdString();
    // 20 at 5.00 less 10 worth 60: 10 at 4.00; the entry's cash debit comes back today.
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 10);
    // 20 x 5.00 - 60 = 40, and 40 / 10 = 4.00, the cost before the entry.
    EXPECT_EQ(pro(u"1"_s, u"PRO_PCusto"_s), 4.00);
    EXPECT_EQ(pro(u"2"_s, u"PRO_Quant"_s), 5);
    // 5 at 2.00 + 10 at 6.00 stored as 4.67; taking the 10 back works on the stored cost.
    EXPECT_EQ(pro(u"2"_s, u"PRO_PCusto"_s), 2.01);
    const QString hoje = base::DTOC(QDate::currentDate());
    EXPECT_EQ(caixa(), (QStringList{u"D M 60 Entrada Estq.: Cód.Pro.:         1 NF77 04/03/2026"_s,
                                    u"C   60 Manutenção de Mov.Estq, Cód.Pro         1 NF77 "_s + hoje}));
    // The reverted entries are gone from the journal; the sale's row remains.
    EXPECT_EQ(linhas(u"MMC"_s), 1);
}

// Two equal manual entries of one product, only the first with its cash
// debit: reverting both gives that debit back once, whichever goes first.
// A write failing anywhere in a revert leaves journal, stock and cash as they were.
TEST_F(TelasEstoque, ReverterDevolveCadaLinhaDeCaixaUmaVez) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FLU"_s});
    struct Caso {
        const char* documento;
        bool primeiroAntes;
    };
    const Caso casos[] = {{"", true}, {"NF9", false}};
    // Record number of the latest journal row. Reverted rows do not give their numbers back, so
    // the first pair is 1 and 2 and the second is 3 and 4.
    int registro = 0;
    for (const Caso& c : casos) {
        DadosMovimento e{.produto = semTelaPro(u"1"_s), .fornecedor = CadastroLido::nenhum(u"FOR"_s)};
        e.quantidade = 10;
        e.valorUnitario = 6;
        e.data = QDate(2026, 3, 4);
        e.documento = QString::fromLatin1(c.documento);
        ASSERT_TRUE(GRAVA_ENT(e, semTela));
        e.caixa = false;
        ASSERT_TRUE(GRAVA_ENT(e, semTela));
        registro += 2;
        const QList<int> ordem =
            c.primeiroAntes ? QList<int>{registro - 1, registro} : QList<int>{registro, registro - 1};
        for (int reg : ordem) {
            SCOPED_TRACE(reg);
            // The first revert of each pair fails at each write in turn until it goes through.
            const bool falhando = reg == ordem.first();
            const int diario = linhas(u"MMC"_s), fluxo = linhas(u"FLU"_s);
            const double estoque = pro(u"1"_s, u"PRO_Quant"_s);
            // Injection 0 means no failure, so the second revert of a pair runs straight through.
            // The first starts at 1 and moves the failure one write further on each pass.
            int n = falhando ? 1 : 0;
            for (;; ++n) {
                // Every attempt asks for confirmation again, so each pass needs its own answer.
                script->answer(true);
                engine::injectWriteFailure(n);
                const bool ok = EXCLUIR_MOVESTQ(reg, semTela);
                engine::injectWriteFailure(0);
                if (ok) break;
                ASSERT_LT(n, 30);
                EXPECT_EQ(linhas(u"MMC"_s), diario) << n;
                EXPECT_EQ(linhas(u"FLU"_s), fluxo) << n;
                EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), estoque) << n;
            }
            if (falhando) {
                // Proves that at least one injected failure really stopped a revert; otherwise the
                // checks inside the loop might never have run.
                EXPECT_GT(n, 1);
            }
        }
    }
    EXPECT_TRUE(script->unexpected().isEmpty());
    const QString hoje = base::DTOC(QDate::currentDate());
    // One debit and one credit per pair, although two entries were reverted. In the NF9 pair the
    // entry without a cash row goes first and brings the credit; the other then adds none.
    EXPECT_EQ(caixa(), (QStringList{u"D M 60 Entrada Estq.: Cód.Pro.:         1  04/03/2026"_s,
                                    u"C   60 Manutenção de Mov.Estq, Cód.Pro         1  "_s + hoje,
                                    u"D M 60 Entrada Estq.: Cód.Pro.:         1 NF9 04/03/2026"_s,
                                    u"C   60 Manutenção de Mov.Estq, Cód.Pro         1 NF9 "_s + hoje}));
    // Each pair adds 20 units and takes 20 back, so the stock ends at its initial 10.
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 10);
    EXPECT_EQ(linhas(u"MMC"_s), 0);
}

// Equal manual entries of one product on different days: a revert finds
// only a cash row of its own movement's date, so reverting the entry that
// wrote none writes nothing, whichever goes first.
TEST_F(TelasEstoque, ReverterCasaALinhaDeCaixaPelaData) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FLU"_s});
    const QString hoje = base::DTOC(QDate::currentDate());
    struct Caso {
        const char* documento;
        bool caixa5;          // the 05/03 entry wrote its cash debit too
        bool cincoAntes;      // the 05/03 entry is reverted first
        int creditosDepois1;  // credits after the first revert
    };
    // With no document, the 05/03 entry has no debit and goes first: 0 credits, then 1. For NF1
    // the 04/03 entry goes first: 1, and still 1. NF2 and NF3 have two debits, so either order
    // gives 1, then 2.
    const Caso casos[] = {
        {"", false, true, 0},
        {"NF1", false, false, 1},
        {"NF2", true, true, 1},
        {"NF3", true, false, 1},
    };
    int registro = 0;
    for (const Caso& c : casos) {
        // Each case uses its own document because cash rows from earlier cases stay in the table;
        // the counts compare whole strings and so see just the current case.
        const QString doc = QString::fromLatin1(c.documento);
        SCOPED_TRACE(doc.toStdString());
        const QString debito = u"D M 60 Entrada Estq.: Cód.Pro.:         1 "_s + doc + u" "_s;
        const QString credito = u"C   60 Manutenção de Mov.Estq, Cód.Pro         1 "_s + doc + u" "_s + hoje;
        DadosMovimento e{.produto = semTelaPro(u"1"_s), .fornecedor = CadastroLido::nenhum(u"FOR"_s)};
        e.quantidade = 10;
        e.valorUnitario = 6;
        e.documento = doc;
        e.data = QDate(2026, 3, 4);
        ASSERT_TRUE(GRAVA_ENT(e, semTela));
        e.data = QDate(2026, 3, 5);
        e.caixa = c.caixa5;
        ASSERT_TRUE(GRAVA_ENT(e, semTela));
        registro += 2;
        const int debitos = c.caixa5 ? 2 : 1;
        EXPECT_EQ(caixa().count(debito + u"04/03/2026"_s), 1);
        EXPECT_EQ(caixa().count(debito + u"05/03/2026"_s), c.caixa5 ? 1 : 0);
        script->answer(true);
        ASSERT_TRUE(EXCLUIR_MOVESTQ(c.cincoAntes ? registro : registro - 1, semTela));
        EXPECT_EQ(caixa().count(credito), c.creditosDepois1);
        script->answer(true);
        ASSERT_TRUE(EXCLUIR_MOVESTQ(c.cincoAntes ? registro - 1 : registro, semTela));
        EXPECT_EQ(caixa().count(credito), debitos);  // each debit back once
    }
    EXPECT_TRUE(script->unexpected().isEmpty());
}

TEST_F(TelasEstoque, UltimasEntradas) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FOR"_s, u"FLU"_s});
    linha(u"FOR"_s, {{u"FOR_Codigo"_s, u"000004"_s}, {u"FOR_Razao"_s, u"DISTRIBUIDORA"_s}});
    // MMC_Valor holds the total of the movement, not the unit price: 4 units with 30 show as 7,50
    // in the grid.
    auto mov = [&](const QString& oper, const QDate& data, double q, double v, const QString& forn) {
        linha(u"MMC"_s, {{u"MMC_CodPro"_s, u"         1"_s},
                         {u"MMC_Oper"_s, oper},
                         {u"MMC_Quant"_s, q},
                         {u"MMC_Data"_s, data},
                         {u"MMC_CodFor"_s, forn},
                         {u"MMC_Valor"_s, v}});
    };
    mov(u"E"_s, QDate(2026, 1, 5), 10, 50, u"000004"_s);
    mov(u"T"_s, QDate(2026, 1, 6), 10, 50, u"000004"_s);
    mov(u"E"_s, QDate(2026, 2, 5), 4, 30, QString());
    mov(u"S"_s, QDate(2026, 2, 6), 1, 7.5, QString());
    script->onDialog(u"fEntrada_Estq"_s, [](kit::Dialog& d) {
        // Three presses, three outcomes: no product gives a message, product 1 opens the list, and
        // product 2, which has no entries, gives the other message.
        d.press(u"UEntradas"_s);
        d.enter(u"cCodPro"_s, u"1"_s);
        d.next();
        d.press(u"UEntradas"_s);
        d.enter(u"cCodPro"_s, u"2"_s);
        d.next();
        d.press(u"UEntradas"_s);
        d.press(u"Fechar"_s);
    });
    script->onDialog(u"fUEntradas"_s, [](kit::Dialog& d) {
        kit::Browse& g = d.browse(u"GRID"_s);
        EXPECT_EQ(d.text(u"cProduto"_s), u"Produto:1/PRODUTO"_s);
        // Of the four movements just the two with operation E are listed, newest first; the T and
        // S rows are left out. Row 1 is therefore the January entry, the one with a supplier.
        ASSERT_EQ(g.rowCount(), 2);
        EXPECT_EQ(g.cell(0, 0), u"05/02/2026"_s);
        EXPECT_EQ(g.cell(0, 4).trimmed(), u"7,50"_s);
        EXPECT_EQ(g.cell(1, 2).trimmed(), u"DISTRIBUIDORA"_s);
        d.press(u"Fechar"_s);
    });
    ENTRADA_ESTQ();
    EXPECT_TRUE(script->unexpected().isEmpty());
    EXPECT_EQ(script->messageTexts(),
              (QStringList{u"O campo do código do produto deve ser preenchido."_s,
                           u"Não existe nenhuma entrada registrada para esse produto."_s}));
}

// Stock, journal and cash row stand or fall together: each write fails in turn.
TEST_F(TelasEstoque, EntradaTudoOuNada) {
    abreMenu({u"PRO"_s, u"MMC"_s, u"FOR"_s, u"FLU"_s});
    DadosMovimento v{.produto = semTelaPro(u"1"_s), .fornecedor = CadastroLido::nenhum(u"FOR"_s)};
    v.quantidade = 10;
    v.valorUnitario = 6;
    v.data = QDate::currentDate();
    v.documento = u"NF1"_s;
    int n = 1;
    for (; n < 20; ++n) {
        // Clearing on every pass makes the message count below belong to that attempt alone.
        script->clear();
        engine::injectWriteFailure(n);
        const bool gravou = GRAVA_ENT(v, semTela);
        // The failure is switched off before anything is checked, so it cannot hit a later write.
        engine::injectWriteFailure(0);
        if (gravou) break;
        ASSERT_EQ(script->messages().size(), 1) << n;
        EXPECT_EQ(linhas(u"MMC"_s), 0) << n;
        EXPECT_TRUE(caixa().isEmpty()) << n;
        EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 10) << n;
    }
    // At least three separate writes must have failed and been undone before one attempt got
    // through. That attempt alone counts: 10 + 10 = 20 in stock and a single cash row.
    EXPECT_GT(n, 3);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 20);
    EXPECT_EQ(caixa().size(), 1);
}
