/*
 * Checks what the cash-flow and open-cheque reports print, and when they show a message instead of
 * printing. A case writes its rows straight into the tables, sends a report key through roda() and
 * then reads the recorded page job or messages. Runs within one test share that recorder, so it is
 * cleared before the next run is read. Most expectations compare whole fixed-width lines or column
 * positions, so a change of spacing in a layout fails here as surely as a wrong amount.
 */
#include <QRegularExpression>

#include "base/pictures.h"
#include "fixture.h"
#include "printing/pagina.h"
#include "support/quebras.h"

namespace {
// Rows dated in February fall before this period, so a report over it can show them only as
// previous balance.
const QDate D1(2026, 3, 1), D2(2026, 3, 31);
}

TEST_F(Relatorios, SaldoAnteriorNegativoAbreComDebito) {
    caixa(QDate(2026, 2, 10), "D", 50, "Aluguel");
    caixa(QDate(2026, 3, 5), "C", 80, "Venda");
    roda("Fluxo Anterior DC I", PedidoRelatorio(D1, D2));
    ASSERT_TRUE(job());
    const QStringList t = textos();
    EXPECT_TRUE(t.contains("Relatório de Caixa com Saldo Anterior"));
    // The report title contains "Saldo Anterior" too, so the last match is taken to reach the
    // opening line.
    const QString abertura = t.filter("Saldo Anterior").last();
    // The opening line carries the day before D1, and a negative balance prints as D with an
    // unsigned amount.
    EXPECT_TRUE(abertura.startsWith("28/02/2026 Saldo Anterior")) << abertura.toStdString();
    EXPECT_TRUE(abertura.endsWith("D          50,00")) << abertura.toStdString();
    // The opening debit counts in the totals: credits are 80, debits are the 50 from February
    // alone, and the balance is 80 - 50 = 30.
    EXPECT_TRUE(
        t.contains("Valor Total de Créditos..........................................:         80,00"));
    EXPECT_TRUE(
        t.contains("Valor Total de Débitos...........................................:         50,00"));
    EXPECT_TRUE(
        t.contains("Saldo............................................................:         30,00"));
}

// The previous-balance line puts its D/C and amount in the columns of the
// detail lines: D/C in column 65 and the amount ending in column 80 in
// layouts I to III; under the second line's in layout IV.
TEST_F(Relatorios, SaldoAnteriorNasColunasDasLinhas) {
    caixa(QDate(2026, 2, 10), "D", 50, "Aluguel");
    caixa(QDate(2026, 3, 5), "C", 80, "Venda");
    const QRegularExpression dcValor("[DC] +[0-9.,]+$");
    const struct {
        const char* chave;
        int largura;  // 0: as the detail line
    } casos[] = {
        {"Fluxo Anterior DC I", 80},
        {"Fluxo Anterior DC II", 80},
        {"Fluxo Anterior DC III", 80},
        {"Fluxo Anterior DC IV", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        script->clear();
        roda(c.chave, PedidoRelatorio(D1, D2));
        ASSERT_TRUE(job());
        const QStringList t = textos();
        // The anchored date keeps the title out of the match; the size checks below then guard the
        // [0] accesses.
        const QStringList abertura = t.filter(QRegularExpression("^28/02/2026 Saldo Anterior"));
        const QStringList venda = t.filter(QRegularExpression("Venda.* C +80,00$"));
        ASSERT_EQ(abertura.size(), 1) << t.join("\n").toStdString();
        ASSERT_EQ(venda.size(), 1) << t.join("\n").toStdString();
        EXPECT_EQ(abertura[0].indexOf(dcValor), venda[0].indexOf(dcValor)) << abertura[0].toStdString();
        EXPECT_EQ(abertura[0].size(), venda[0].size());
        if (c.largura) {
            // indexOf() counts from zero, so 64 is column 65.
            EXPECT_EQ(abertura[0].indexOf(dcValor), 64);
            EXPECT_EQ(abertura[0].size(), c.largura);
        }
    }
}

TEST_F(Relatorios, PeriodoVazioMostraAMensagemSemAbrirTrabalho) {
    // This debit gives a previous balance of -50, yet a balance with no movement inside the period
    // is not enough to open a job.
    caixa(QDate(2026, 2, 10), "D", 50, "Aluguel");
    roda("Fluxo Anterior DC I", PedidoRelatorio(D1, D2));
    EXPECT_FALSE(job());
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Movimentação nesse período"});
    // A blank end date selects nothing.
    script->clear();
    // The row of 10/02 lies after the start date, so it would be listed if a blank end date meant
    // "no limit".
    roda("Fluxo DC I", PedidoRelatorio(QDate(2026, 2, 1), QDate()));
    EXPECT_FALSE(job());
    EXPECT_EQ(mensagens(), QStringList{"Nenhuma Movimentação nesse período"});
}

// Rows of two or three lines: the page test comes once before each row, so
// a page fills until a row ends on or past the limit line (58, or 57 in the
// group reports).
TEST_F(Relatorios, LinhasDeVariasLinhasEnchemAPagina) {
    linha("GRC", {{"GRC_Codigo", "0001"}, {"GRC_Desc", "VAREJO"}});
    linha("CLI", {{"CLI_Codigo", "000001"}, {"CLI_Nome", "CLIENTE UM"}, {"CLI_CodGRU", "0001"}});
    // Forty rows take 80 lines at two lines each and 120 at three, so each layout has to break at
    // least once.
    for (int i = 0; i < 40; ++i) {
        caixa(QDate(2026, 3, 2), "C", 1, QString("VENDA %1").arg(i), "000001", QString(), "DOC");
        linha("CHE", {{"CHE_Codigo", QString::number(i + 1).rightJustified(10, '0')},
                      {"CHE_BOMP", QDate(2026, 3, 2)},
                      {"CHE_CodCli", "000001"},
                      {"CHE_Situ", "A"},
                      {"CHE_Valor", 10}});
    }
    CLOSE_ALL();
    const struct {
        const char* chave;
        const char* inicio;
        int linhas, limite;
    } casos[] = {
        {"Fluxo DC IV", "^02/03/2026 C 000001/", 2, 58},
        {"Fluxo GRC II", "^02/03/2026 000001/", 2, 57},
        {"Cheques Recebidos Abertos II", "^\\d{10} ", 3, 58},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        script->clear();
        roda(c.chave, PedidoRelatorio(D1, D2, "000001"));
        ASSERT_TRUE(job());
        confereQuebras(*job(), QRegularExpression(c.inicio), c.linhas, c.limite);
    }
}
