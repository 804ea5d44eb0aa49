// The purchase-order lists and printout through the report router.
#include "data/linha_lida.h"
#include "printing/relatorios.h"
#include "purchasing/fixture.h"
#include "reports/registra.h"
#include "support/quebras.h"
#include "support/relatorio.h"

namespace {

// Runs the purchase reports over the fixture's data. Tests call RELATORIOS and then read the
// printed lines through textos(), or the print jobs and messages through script.
class RelCompras : public LeituraRelatorio<Compras> {
protected:
    void SetUp() override {
        // The base comes first, as it prepares the tables; the routines and reports are registered
        // before a test can ask for one.
        Compras::SetUp();
        REGISTRA_ROTINAS_IMPRESSAO();
        REGISTRA_RELATORIOS();
    }
    bool tem(const QStringList& t, const QString& s) const {
        for (const QString& x : t)
            if (x.contains(s)) return true;
        return false;
    }
    // An order of 500.00 with a discount of 50.00 and a surcharge of 20.00, received.
    QString recebido() {
        produto("1", 0, 0, 0, 0);
        const QString c = pedido({{"1", 100, 5.0}});
        Relato rel;
        // 500 - 50 = 450 with the discount, and 450 + 20 = 470 to pay. The two amounts differ so
        // that a test can tell which one a report shows.
        pdc::Faturamento f = fat("V", 50, false, 20);
        // The list of received orders selects by this date, not by the order's own.
        f.dEnt = QDate(2024, 3, 5);
        EXPECT_TRUE(pdc::fatura(c, f, true, rel, semTela).ok);
        return c;
    }
};

}  // namespace

TEST_F(RelCompras, RecebidosMostramValorComDescontoSemAcrescimo) {
    const QString c = recebido();
    pedido({{"1", 1, 7.0}});  // an open order in the range
    RELATORIOS("T", "Pedidos Finalizados I", PedidoRelatorio(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    const QStringList t = textos();
    EXPECT_TRUE(tem(t, "Relatório de Pedidos de Compra por Data de Entrega (Recebidos) I"));
    EXPECT_TRUE(tem(t, c + " 05/03/2024 000001/FORNECEDOR UM"));
    // The list shows the total less the discount. Finding 470,00 would mean that the surcharge had
    // been added.
    EXPECT_TRUE(tem(t, "450,00"));
    EXPECT_FALSE(tem(t, "470,00"));
    EXPECT_TRUE(tem(t, "Valor Total dos Pedidos com Desconto"));
    // Order dates outside the range of delivery: nothing, with the message.
    RELATORIOS("T", "Pedidos Finalizados I", PedidoRelatorio(QDate(2024, 4, 1), QDate(2024, 4, 30)));
    EXPECT_EQ(script->messageTexts().last(), "Nenhum Pedido de Compra nesse Período");
    // One supplier's open orders by order date list the open one only.
    RELATORIOS("T", "Pedidos Fornecedor em Aberto Data I",
               PedidoRelatorio(QDate(2024, 3, 1), QDate(2024, 3, 31), "000001"));
    const QStringList a = textos();
    EXPECT_TRUE(tem(a, "Fornecedor:000001/FORNECEDOR UM"));
    // The open order was entered second, hence its code 000002; the received one has the same
    // order date and supplier but must stay out.
    EXPECT_TRUE(tem(a, "000002  01/03/2024"));
    EXPECT_FALSE(tem(a, c + "  01/03/2024"));
}

TEST_F(RelCompras, ComprovanteTotaisECopias) {
    const QString c = recebido();
    // Two copies are requested, but they only count when printing to paper.
    RELATORIOS("T", "Pedido de Compra de Fornecedor", PedidoRelatorio(c, "Rel", 2));
    ASSERT_EQ(script->pageJobs().size(), 1);  // a preview is one copy
    const QStringList t = textos();
    EXPECT_TRUE(tem(t, "Valor Total com Acréscimos e Descontos"));
    EXPECT_TRUE(tem(t, "470,00"));
    EXPECT_TRUE(tem(t, "Recebido"));
    RELATORIOS("I", "Pedido de Compra de Fornecedor", PedidoRelatorio(c, "Manut_PDC", 2));
    // The jobs add up over the test: the one from the preview and two from the printer.
    EXPECT_EQ(script->pageJobs().size(), 3);  // two separate jobs to the printer
    RELATORIOS("T", "Pedido de Compra de Fornecedor", PedidoRelatorio("999", "Rel", 1));
    EXPECT_EQ(script->messageTexts().last(), "Pedido de Compra não Cadastrado");
}

TEST_F(RelCompras, ComprovanteParcelasEAposCancelar) {
    produto("1", 0, 0, 0, 0);
    const QString c = pedido({{"1", 1, 100.0}});
    pdc::Faturamento f = fat("P");
    f.da.total = 100;
    f.parcelas = 2;
    // Two instalments at 30 days from 1 March, so the first falls due on 31 March, as the printout
    // must show.
    f.nroND = 30;
    f.plano = pdc::GERARPARCELASPDCP(f);
    Relato rel;
    ASSERT_TRUE(pdc::fatura(c, f, false, rel, semTela).ok);
    RELATORIOS("T", "Pedido de Compra de Fornecedor", PedidoRelatorio(c, "Rel", 1));
    QStringList t = textos();
    EXPECT_TRUE(tem(t, "Parcela      Lançamento      Data do Vencimento            Valor"));
    EXPECT_TRUE(tem(t, "001/002      0000000001         31/03/2024"));
    ASSERT_TRUE(pdc::cancela(c, rel, semTela).ok);
    RELATORIOS("T", "Pedido de Compra de Fornecedor", PedidoRelatorio(c, "Rel", 1));
    // Read again, because t still holds the lines of the printout made before the cancellation.
    t = textos();
    EXPECT_FALSE(tem(t, "Parcela      Lançamento"));
    EXPECT_TRUE(tem(t, "Valor Total"));
    // The check above would also accept a longer caption that begins with "Valor Total"; this one
    // makes sure the plain caption was printed.
    EXPECT_FALSE(tem(t, "Valor Total com"));
}

// The supplier block of the printout as the paper shows it (values over the
// bold captions): the code and name joined by the caption's "/", the
// CPF/CNPJ from column 45 as on every document's identical line.
TEST_F(RelCompras, ComprovanteBlocoDoFornecedorColunaAColuna) {
    engine::Table& f = T("FOR");
    f.setOrder(1);
    ASSERT_TRUE(f.seek("000001"));
    // The fixture's supplier has only a code and a name, so the fields of the block are filled in
    // here, under a lock.
    ASSERT_TRUE(f.lock());
    const QVariantMap campos = {{"FOR_INSC", "123456789"},       {"FOR_CNPJ", "12.345.678/0001-90"},
                                {"FOR_Ender", "RUA DAS FLORES"}, {"FOR_NUMERO", "100"},
                                {"FOR_Bairro", "CENTRO"},        {"FOR_Comple", "SALA 2"},
                                {"FOR_CID", "SAO PAULO"},        {"FOR_UF", "SP"},
                                {"FOR_CEP", "01000-000"},        {"FOR_FONE1", "1111-2222"},
                                {"FOR_Celula", "99999-0000"}};
    for (auto it = campos.begin(); it != campos.end(); ++it) f.setValue(it.key(), it.value());
    f.commit();
    f.unlock();
    CLOSE_ALL();
    const QString c = recebido();
    RELATORIOS("T", "Pedido de Compra de Fornecedor", PedidoRelatorio(c, "Rel", 1));
    ASSERT_EQ(script->pageJobs().size(), 1);
    const QStringList g = grade(script->pageJobs().last(), 1);
    // The pattern is anchored, so only a row that begins with the caption counts. When none does,
    // the next check prints the whole page.
    const qsizetype i = g.indexOf(QRegularExpression("^Fornecedor:.*"));
    ASSERT_GE(i, 0) << g.join("\n").toStdString();
    const QStringList esperado = {
        "Fornecedor:000001/FORNECEDOR UM",
        "RG/I.Estadual:123456789" + QString(11, ' ') + " CPF/CNPJ:12.345.678/0001-90",
        "Ender.:" + QString("RUA DAS FLORES").leftJustified(29) +
            " Nro.:" + QString("100").leftJustified(10) + " Bairro:CENTRO",
        "Complemento:" + QString("SALA 2").leftJustified(30) +
            " Cidade:" + QString("SAO PAULO").leftJustified(24) + " UF:SP",
        "CEP:01000-000  Telefone:" + QString("1111-2222").leftJustified(15) + " Celular:99999-0000",
    };
    // Five rows in sequence are compared, so an extra or missing row inside the block fails as
    // well as a shifted column.
    EXPECT_EQ(g.mid(i, esperado.size()), esperado);
    // indexOf counts from 0, so 44 is column 45 on paper.
    EXPECT_EQ(g[i + 1].indexOf("12.345.678"), 44);
}
