/*
 * Checks the stock layer from the cost arithmetic up to movements, refusals and reversals on real
 * tables. CamadaEstoque stocks products 1 and 2; move() then runs one movement inside a ledger
 * unit, and the tests compare the returned effect with the product row and the journal read back
 * from disk. Tests that need several operations in one unit open a UnitOfWork themselves and must
 * commit it before reading. The failure tests change process-wide settings (lock wait, open
 * refusal, injected write failure) and put them back before they read the tables.
 */
#include "common/numeros.h"
#include "data/arquivos.h"
#include "engine/osfile.h"
#include "engine/unitofwork.h"
#include "fixture.h"
#include "ledger/livro.h"
#include "stock/estoque.h"
#include "support/morte.h"

using namespace Qt::Literals::StringLiterals;
using namespace estq;

// A receipt gives (cost x stock + value) / new stock, with negative stock taken as 0. A reversal
// passes quantity and value as negatives through the same formula, but keeps the old cost when
// stock before or after, or the resulting cost, is not positive.
TEST(CustoMedio, Tabela) {
    struct Caso {
        const char* nome;
        double custo, estoque, quantidade, valor, esperado;
    };
    // First row: (4.00 x 10 + 60) / 20 = 5.00. Reversal: (5.00 x 20 - 60) / 10 = 4.00. With -150
    // the remaining value would be -50, so 5.00 stays. The last row is a receipt, not a reversal,
    // so there a cost of 0 is accepted.
    const Caso casos[] = {
        {"entrada simples", 4.00, 10, 10, 60.00, 5.00},
        {"desconto do pedido", 6.00, 30, 10, 45.00, 5.625},  // 10 at 5.00 less 10 %
        {"estoque negativo conta 0", 9.00, -5, 10, 40.00, 4.00},
        {"estoque negativo, outra", 7.00, -3, 5, 10.00, 2.00},
        {"reverter entrada", 5.00, 20, -10, -60.00, 4.00},
        {"reverter até zerar mantém o custo", 4.00, 10, -10, -40.00, 4.00},
        {"reverter abaixo de zero mantém o custo", 5.00, 20, -10, -150.00, 5.00},
        {"reverter com estoque negativo mantém o custo", 5.00, -2, -10, -50.00, 5.00},
        {"reverter deixando custo 0 mantém o custo", 5.00, 20, -10, -100.00, 5.00},
        {"entrada de valor 0 em estoque zerado", 5.00, 0, 10, 0.00, 0.00},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(CUSTO_MEDIO(c.custo, c.estoque, c.quantidade, c.valor), c.esperado) << c.nome;
    // Margin is the gain over cost: 7.50 / 5.00 - 1 is 50 %.
    EXPECT_DOUBLE_EQ(MARGEM_LUCRO(5.00, 7.50), 50.0);
    // Cost 0 cannot be divided by; the result is then a fixed -100.
    EXPECT_DOUBLE_EQ(MARGEM_LUCRO(0, 7.50), -100.0);
}

// Product 1 has positive stock and product 2 negative stock, so both branches of the average cost
// can be reached. The expected quantities in the tests start from these 10 and -3.
class CamadaEstoque : public PastaEstoque {
protected:
    void SetUp() override {
        PastaEstoque::SetUp();
        produto(u"1"_s, 10, 4.00, 87.5, 7.50);
        produto(u"2"_s, -3, 7.00, 0, 3.00);
        // Closes the tables the setup opened, so that a test does not begin with the fixture's
        // handles and positions.
        CLOSE_ALL();
    }

    // One movement in its own ledger unit; `falha` gets the refusal shown.
    Efeito move(const Movimento& m, SeFaltar f = SeFaltar::Registra, const Entrada* e = nullptr,
                QString* falha = nullptr) {
        // Filled inside the lambda and returned whether or not the unit succeeded, so a caller
        // that passes `falha` should judge by the message and the tables. Without `falha`, a
        // failed unit fails the test.
        Efeito r;
        const Resultado ok = fin::executa([&](fin::Livro& l) {
            estq::Estoque est(l);
            r = est.movimenta(m, f, e);
        });
        if (falha)
            *falha = ok.mensagem;
        else
            EXPECT_TRUE(ok.ok) << ok.mensagem.toStdString();
        return r;
    }

    // The journal rows as "product oper quantity value doc mod".
    QStringList diario() {
        QStringList out;
        engine::Table& t = T(u"MMC"_s);
        // No index order, so the rows come as they were written and the expected lists can follow
        // the order of the moves. QString::number drops trailing zeros (22.50 becomes 22.5), and
        // the outer trim removes the blank left by an empty MMC_Mod.
        t.setOrder(0);
        for (t.goTop(); !t.eof(); t.skip())
            out << t.str(u"MMC_CodPro"_s).trimmed() + u" "_s + t.str(u"MMC_Oper"_s) + u" "_s +
                       QString::number(t.num(u"MMC_Quant"_s)) + u" "_s +
                       QString::number(t.num(u"MMC_Valor"_s)) + u" "_s +
                       (t.str(u"MMC_Doc"_s).trimmed() + u" "_s + t.str(u"MMC_Mod"_s).trimmed()).trimmed();
        return out;
    }
};

// S and T take from the stock, R and E add to it: 10 - 3 = 7, + 1 = 8, - 2 = 6, + 0.5 = 6.5.
TEST_F(CamadaEstoque, OperacoesMudamAQuantidadeEEscrevemODiario) {
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(move({u"1"_s, u"S"_s, 3, hoje, u"0000000007"_s, u"V"_s, {}, 22.50}).estoque, 7);
    // The padded code must reach the same product as the typed "1", and the journal shows both
    // alike once trimmed.
    EXPECT_EQ(move({u"         1"_s, u"R"_s, 1, hoje, u"0000000007"_s, u"V"_s, {}, 7.50}).estoque, 8);
    EXPECT_EQ(move({u"1"_s, u"T"_s, 2, hoje, u"NF123"_s, {}, {}, 8.00}).estoque, 6);
    const Efeito e = move({u"1"_s, u"E"_s, 0.5, hoje, u"DOC"_s, {}, u"000001"_s, 2.00});
    EXPECT_TRUE(e.gravado);
    EXPECT_EQ(e.estoqueAnterior, 6);
    EXPECT_EQ(e.estoque, 6.5);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 6.5);
    // Without `entrada` the cost stays.
    EXPECT_EQ(pro(u"1"_s, u"PRO_PCusto"_s), 4.00);
    EXPECT_EQ(diario(), (QStringList{u"1 S 3 22.5 0000000007 V"_s, u"1 R 1 7.5 0000000007 V"_s,
                                     u"1 T 2 8 NF123"_s, u"1 E 0.5 2 DOC"_s}));
    // Nothing for a bad operation or quantity.
    EXPECT_FALSE(move({u"1"_s, u"X"_s, 1, hoje, {}, {}, {}, 1}).gravado);
    // Quantity 0 is turned down through `gravado`, not as a failed unit: move() got no `falha` and
    // would have failed the test.
    EXPECT_FALSE(move({u"1"_s, u"E"_s, 0, hoje, {}, {}, {}, 1}).gravado);
    EXPECT_EQ(diario().size(), 4);
}

// Passing an `Entrada` is what makes a receipt recompute cost and margin and store the purchase
// data; the preceding test shows the cost untouched without it.
TEST_F(CamadaEstoque, EntradaComCustoMedioLidoSobATrava) {
    Entrada e;
    e.ultimaCompra = QDate(2026, 3, 4);
    e.gravaFornecedor = true;
    e.fornecedor = u"000002"_s;
    // 10 at 4.00 receiving 10 at 6.00: 5.00, margin over 7.50 becomes 50.
    const Efeito r =
        move({u"1"_s, u"E"_s, 10, QDate(2026, 3, 4), u"NF"_s, {}, u"000002"_s, 60.00}, SeFaltar::Recusa, &e);
    EXPECT_EQ(r.custo, 5.00);
    EXPECT_EQ(r.margem, 50.00);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 20);
    EXPECT_EQ(pro(u"1"_s, u"PRO_PCusto"_s), 5.00);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Margem"_s), 50.00);
    // Reads the row that the pro() call just before left current; there is no new seek here.
    EXPECT_EQ(T(u"PRO"_s).date(u"PRO_UComp"_s), QDate(2026, 3, 4));
    EXPECT_EQ(T(u"PRO"_s).str(u"PRO_CodFor"_s), u"000002"_s);
    // -3 in stock receiving 5 at 2.00, with a new price.
    e.precoVenda = 3.00;
    // The same `e` is used again, now with a price. Negative stock counts as 0 for the cost, 10.00
    // / 5 = 2.00, but not for the quantity, -3 + 5 = 2.
    const Efeito n = move({u"2"_s, u"E"_s, 5, QDate(2026, 3, 4), {}, {}, {}, 10.00}, SeFaltar::Recusa, &e);
    EXPECT_EQ(n.custo, 2.00);
    EXPECT_EQ(n.estoque, 2);
    // Taken over the new price: 3.00 / 2.00 - 1 is 50 %.
    EXPECT_EQ(n.margem, 50.00);
    EXPECT_EQ(pro(u"2"_s, u"PRO_PVenda"_s), 3.00);
}

// `gravado` speaks of the journal row and `produtoAchado` of the product, so a movement can be
// written although its product was not found. SeFaltar chooses between the two outcomes.
TEST_F(CamadaEstoque, ProdutoFaltando) {
    const QDate hoje = QDate::currentDate();
    // The manual screens refuse: nothing written.
    const Efeito r = move({u"99"_s, u"E"_s, 1, hoje, {}, {}, {}, 1}, SeFaltar::Recusa);
    EXPECT_FALSE(r.gravado);
    EXPECT_FALSE(r.produtoAchado);
    EXPECT_TRUE(diario().isEmpty());
    // The documents write the journal row all the same; no product changes.
    const Efeito v = move({u"99"_s, u"S"_s, 2, hoje, u"0000000001"_s, u"V"_s, {}, 5});
    EXPECT_TRUE(v.gravado);
    EXPECT_FALSE(v.produtoAchado);
    EXPECT_EQ(diario(), QStringList{u"99 S 2 5 0000000001 V"_s});
}

TEST_F(CamadaEstoque, TravaRecusadaNaoEscreveNada) {
    // A short wait keeps the test quick, since the lock below is held until after the movement
    // gives up. The setting is static, so it is put back to 2000 for the tests that follow.
    engine::Table::setLockWait(50);
    // A table handle apart from the shared ones plays the other user, so its row lock stands in
    // the way of the movement even within one process.
    auto outra = ABRE_AVULSA(u"PRO"_s);
    outra->setOrder(1);
    ASSERT_TRUE(outra->seek(u"         1"_s));
    ASSERT_TRUE(outra->lock());
    QString falha;
    move({u"1"_s, u"S"_s, 1, QDate::currentDate(), u"0000000001"_s, u"V"_s, {}, 5}, SeFaltar::Registra,
         nullptr, &falha);
    // The refusal comes back as the unit's message, and the journal must stay empty as well as the
    // quantity unchanged.
    EXPECT_FALSE(falha.isEmpty());
    outra->unlock();
    engine::Table::setLockWait(2000);
    EXPECT_TRUE(diario().isEmpty());
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 10);
}

// A product row left half changed by a unit killed on another workstation
// whose journal this one cannot undo: the movement is refused in the words
// every other screen uses, not as a busy table, and nothing is written.
TEST_F(CamadaEstoque, AlteracaoInterrompidaEmOutraEstacaoRecusaEmPalavras) {
    CLOSE_ALL();
    const QString caminho = arquivo(u"PRO00.DBF"_s);
    ASSERT_TRUE(linhaMortaNoCommit(caminho, dir.path(), 0, u"PRO_Quant"_s, 99));
    // Refusing read-write opens of .JNL files keeps this station from undoing the interrupted
    // change, while the tables themselves still open normally.
    engine::os::setOpenRefusal([](const QString& path, engine::os::Open o) {
        return path.endsWith(u".JNL"_s) && o == engine::os::Open::ReadWrite ? EACCES : 0;
    });
    QString falha;
    move({u"1"_s, u"S"_s, 1, QDate::currentDate(), u"0000000001"_s, u"V"_s, {}, 5}, SeFaltar::Registra,
         nullptr, &falha);
    // Lifted before the final reads; otherwise the product table would still be refused there.
    engine::os::setOpenRefusal({});
    EXPECT_TRUE(falha.startsWith(u"A tabela PRO00.DBF não pode ser usada: uma alteração interrompida"_s))
        << falha.toStdString();
    CLOSE_ALL();
    EXPECT_TRUE(diario().isEmpty());
    // 10 and not the 99 of the interrupted change.
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 10);  // undone once a station that can write opens it
}

// A full disk at any write of the change: the unit puts everything back.
TEST_F(CamadaEstoque, FalhaDeEscritaDesfazTudo) {
    Entrada e;
    // Every write of the change fails once in turn, until the change has no write left to fail.
    int n = 1;
    // Turn n makes the n-th write fail. The first turn without a message means the change has
    // fewer than n writes, and its movement has then really been stored. The limit of 20 ends the
    // loop should the change keep failing.
    for (; n < 20; ++n) {
        engine::injectWriteFailure(n);
        QString falha;
        move({u"1"_s, u"E"_s, 10, QDate::currentDate(), u"NF"_s, {}, {}, 60}, SeFaltar::Recusa, &e, &falha);
        // Switched off before the checks, so that a count not yet used up cannot hit a later
        // write.
        engine::injectWriteFailure(0);
        if (falha.isEmpty()) break;
        EXPECT_TRUE(diario().isEmpty()) << n;
        EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 10) << n;
        EXPECT_EQ(pro(u"1"_s, u"PRO_PCusto"_s), 4.00) << n;
        CLOSE_ALL();
    }
    // At least two different writes must have failed, or the loop would have proved little.
    EXPECT_GT(n, 2);
    // One receipt of 10 on top of 10: the failed turns added nothing. Had the loop run out at 20
    // without a success, this would still read 10.
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 20);
}

TEST_F(CamadaEstoque, ConsignadoSemDiarioETrocaDeCodigo) {
    {
        // One unit holds the adjustment, the three movements and the document change, so
        // trocaDocumento must also find journal rows that are not committed yet.
        engine::UnitOfWork uow(CAMINHO_DADOS());
        estq::Estoque est(uow);
        // Changes the quantity without a journal row, as the three rows expected at the end show;
        // an unknown product gives false.
        EXPECT_TRUE(est.ajustaSemDiario(u"1"_s, -2.5));
        EXPECT_FALSE(est.ajustaSemDiario(u"99"_s, 1));
        est.movimenta({u"1"_s, u"S"_s, 1, QDate::currentDate(), u"0000000005"_s, u"V"_s, {}, 7.5},
                      SeFaltar::Registra);
        est.movimenta({u"1"_s, u"S"_s, 1, QDate::currentDate(), u"0000000005"_s, u"O"_s, {}, 7.5},
                      SeFaltar::Registra);
        est.movimenta({u"2"_s, u"S"_s, 1, QDate::currentDate(), u"0000000005"_s, u"V"_s, {}, 3},
                      SeFaltar::Registra);
        // Matches both origin and number: the two "V" rows change, whatever their product, and the
        // "O" row with the same number keeps it.
        EXPECT_EQ(est.trocaDocumento(u"V"_s, u"0000000005"_s, u"0000000009"_s), 2);
        uow.commit();
    }
    // 10 - 2.5 - 1 - 1 = 5.5.
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 5.5);
    EXPECT_EQ(diario(), (QStringList{u"1 S 1 7.5 0000000009 V"_s, u"1 S 1 7.5 0000000005 O"_s,
                                     u"2 S 1 3 0000000009 V"_s}));
}

// The three moves become journal records 1, 2 and 3, the numbers that reverte() and origemDe()
// take. Record 1 is manual, while 2 and 3 belong to documents.
TEST_F(CamadaEstoque, ReverteEntradaManualERecusaDocumentos) {
    Entrada e;
    move({u"1"_s, u"E"_s, 10, QDate(2026, 3, 4), u"NF"_s, {}, {}, 60.00}, SeFaltar::Recusa, &e);
    move({u"1"_s, u"S"_s, 2, QDate(2026, 3, 4), u"0000000003"_s, u"V"_s, {}, 15.00});
    move({u"1"_s, u"T"_s, 1, QDate(2026, 3, 4), u"NF"_s, {}, u"000001"_s, 5.00});
    engine::UnitOfWork uow(CAMINHO_DADOS());
    estq::Estoque est(uow);
    const Reversao venda = est.reverte(2, semTela);
    // No VB row exists for this sale, and it is still refused: a document that is not on file does
    // not count as cancelled.
    EXPECT_EQ(venda.estado, Reversao::DeDocumento);
    EXPECT_EQ(venda.origem.texto(), u"Venda: 0000000003"_s);
    EXPECT_EQ(est.origemDe(3).tipo, u"Pedido de Compra"_s);
    // An unknown record number is a state of its own, not a failure of the unit.
    EXPECT_EQ(est.reverte(99, semTela).estado, Reversao::SemMovimento);
    // Stock 17 at 5.00 (price 7.50): taking back 10 worth 60 leaves 7 at (85 - 60) / 7.
    const Reversao r = est.reverte(1, semTela);
    // Committed before the checks, which read the product and the journal from the tables.
    uow.commit();
    ASSERT_EQ(r.estado, Reversao::Feita);
    EXPECT_EQ(r.movimento.valor, 60.00);
    EXPECT_EQ(r.movimento.data, QDate(2026, 3, 4));
    EXPECT_EQ(r.resultado.estoque, 7);
    // 25 / 7 is 3.571..., rounded to two decimals.
    EXPECT_EQ(r.resultado.custo, 3.57);
    EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), 7);
    // Three rows were written; the reverted one is gone from the journal and no counter-entry
    // takes its place.
    EXPECT_EQ(diario().size(), 2);
}

// Rows of a document still in force are left to its cancellation; those of a
// cancelled document (its cancellation's "R" and "T" rows too) revert like
// manual ones, since no cancellation can come again.
TEST_F(CamadaEstoque, ReverteSoRecusaDocumentoEmVigor) {
    linha(u"VB"_s, {{u"VB_VS"_s, u"V"_s}, {u"VB_Codigo"_s, u"0000000003"_s}, {u"VB_Situ"_s, u"F"_s}});
    linha(u"VB"_s, {{u"VB_VS"_s, u"V"_s}, {u"VB_Codigo"_s, u"0000000004"_s}, {u"VB_Situ"_s, u"C"_s}});
    // Number 0000000004 is a cancelled "V" and an open "S", so a lookup by number alone would give
    // the wrong answer for one of them. Movements of origin "O" are matched to VB rows with "S".
    linha(u"VB"_s, {{u"VB_VS"_s, u"S"_s}, {u"VB_Codigo"_s, u"0000000004"_s}, {u"VB_Situ"_s, u"A"_s}});
    linha(u"VB"_s, {{u"VB_VS"_s, u"S"_s}, {u"VB_Codigo"_s, u"0000000005"_s}, {u"VB_Situ"_s, u"C"_s}});
    CLOSE_ALL();
    struct Caso {
        const char* nome;
        Movimento m;
        Reversao::Estado estado;
        double estoque;  // product 1 after the revert (10 before)
    };
    auto m = [](const char* oper, double q, const char* doc, const char* origem) {
        return Movimento{u"1"_s,
                         QString::fromLatin1(oper),
                         q,
                         QDate(2026, 3, 4),
                         QString::fromLatin1(doc),
                         QString::fromLatin1(origem),
                         {},
                         q * 7.5};
    };
    // A refused revert leaves the 10. A done one works against the operation: undoing S 2 gives
    // 12, undoing R 2 gives 8, undoing T 1 gives 11.
    const Caso casos[] = {
        {"venda finalizada", m("S", 2, "0000000003", "V"), Reversao::DeDocumento, 10},
        {"saída de venda cancelada", m("S", 2, "0000000004", "V"), Reversao::Feita, 12},
        {"devolução de venda cancelada", m("R", 2, "0000000004", "V"), Reversao::Feita, 8},
        {"O.S. aberta do mesmo número", m("S", 1, "0000000004", "O"), Reversao::DeDocumento, 10},
        {"devolução de O.S. cancelada", m("R", 1, "0000000005", "O"), Reversao::Feita, 9},
        {"estorno de pedido de compra", m("T", 1, "NF", ""), Reversao::Feita, 11},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Refused rows stay in the journal from case to case, so the record number is taken from
        // the movement instead of being assumed.
        const int reg = move(c.m).registro;
        // move() changed the stock; put it back to 10 before the revert.
        {
            engine::Table& t = T(u"PRO"_s);
            t.setOrder(1);
            ASSERT_TRUE(t.seek(u"         1"_s));
            // Locked before the change and unlocked after the commit, so that the revert's own
            // unit can lock the row next.
            t.lock();
            t.setValue(u"PRO_Quant"_s, 10.0);
            t.commit();
            t.unlock();
        }
        CLOSE_ALL();
        Reversao r;
        // The unit succeeds even when the revert is refused, because the refusal is carried in
        // `r.estado`.
        ASSERT_TRUE(fin::executa([&](fin::Livro& l) {
                        estq::Estoque est(l);
                        r = est.reverte(reg, semTela);
                    }).ok);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_EQ(pro(u"1"_s, u"PRO_Quant"_s), c.estoque);
        CLOSE_ALL();
    }
}
