#include "base/pictures.h"
#include "fixture.h"
#include "printing/pagina.h"

namespace {
const QDate D1(2026, 3, 1), D2(2026, 3, 31);
}

TEST_F(Relatorios, SaldoAnteriorNegativoAbreComDebito) {
    caixa(QDate(2026, 2, 10), "D", 50, "Aluguel");
    caixa(QDate(2026, 3, 5), "C", 80, "Venda");
    roda("Fluxo Anterior DC I", PedidoRelatorio(D1, D2));
    ASSERT_TRUE(job());
    const QStringList t = textos();
    EXPECT_TRUE(t.contains("Relatório de Caixa com Saldo Anterior"));
    const QString abertura = t.filter("Saldo Anterior").last();
    EXPECT_TRUE(abertura.startsWith("28/02/2026 Saldo Anterior")) << abertura.toStdString();
    EXPECT_TRUE(abertura.endsWith("D          50,00")) << abertura.toStdString();
    EXPECT_TRUE(
        t.contains("Valor Total de Créditos..........................................:         80,00"));
    EXPECT_TRUE(
        t.contains("Valor Total de Débitos...........................................:         50,00"));
    EXPECT_TRUE(
        t.contains("Saldo............................................................:         30,00"));
}

TEST_F(Relatorios, PeriodoVazioMostraAMensagemSemAbrirTrabalho) {
    caixa(QDate(2026, 2, 10), "D", 50, "Aluguel");
    roda("Fluxo Anterior DC I", PedidoRelatorio(D1, D2));
    EXPECT_FALSE(job());
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Movimentação nesse período"});
    // A blank end date selects nothing.
    script->clear();
    roda("Fluxo DC I", PedidoRelatorio(QDate(2026, 2, 1), QDate()));
    EXPECT_FALSE(job());
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Movimentação nesse período"});
}
