// Payables, receivables and stock reports on large ledgers: a one-day
// report of each family against the same report on a small data set (the
// chosen day holds the same rows in both), and a full stock valuation of
// 50,000 products rendered to PDF. Prints "ratio <name> <value> <target>".
// CORVANE_BENCH_SCALE (default 1) scales the large sets: 500,000
// receivables, 200,000 payables and 1,000,000 stock movements at scale 1.
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

#include "common/pictures.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "printing/pagina.h"
#include "printing/relatorios.h"
#include "reports/registra.h"

#include "apoio.h"

namespace {

using apoio::cod;
using apoio::escala;
using apoio::mede;
using apoio::preenche;


const QDate DIA(2024, 6, 15);  // the day the reports ask for
// Each ledger gets this many rows plus a scaled number, so with a scale of 0 these rows are the
// whole small ledger.
const int NO_DIA = 300;        // rows of that day in both sets



QDate dataDe(int i) { return apoio::dataDe(i, DIA, NO_DIA); }

// Column names are built from the prefix, so one routine fills both payables and receivables. A
// column that breaks the pattern needs its own choice, as the party's code does.
void parcelas(const char* arquivo, const char* pre, int n) {
    const QString p = QString::fromLatin1(pre);
    const QString parte = p == u"PAG" ? QStringLiteral("PAG_CODFOR") : QStringLiteral("REC_CodCli");
    preenche(arquivo, n, [&](engine::Table& t, int i) {
        t.setValue(p + QStringLiteral("_Codigo"), cod(i, 10));
        // A row due on 15 June 2024 is issued on 16 May, so a row's two dates never coincide.
        t.setValue(p + QStringLiteral("_Emis"), dataDe(i).addDays(-30));
        t.setValue(p + QStringLiteral("_Venc"), dataDe(i));
        t.setValue(p + QStringLiteral("_Valor"), 100.0 + i % 900);
        // One row in three has 50 paid. The value above is at least 100, so no row is paid in
        // full.
        t.setValue(p + QStringLiteral("_VPago"), double(i % 3 == 0 ? 50 : 0));
        // The remainder keeps codes within 1 to 2000, the suppliers and clients that monta
        // creates, at the same width of 6; row 2000 wraps to code 1.
        t.setValue(parte, cod(i % 2000 + 1, 6));
        t.setValue(p + QStringLiteral("_REFER"), QStringLiteral("PARCELA %1").arg(i));
        t.setValue(p + QStringLiteral("_DOC"), cod(i, 8));
        t.setValue(p + QStringLiteral("_Can"), QStringLiteral("N"));
    });
}

// A program folder with every table: `grande` fills the large ledgers.
void monta(bool grande) {
    REGISTRA_FUNCOES_INDICE();
    // Zero leaves just the NO_DIA rows in each ledger; at scale 1 payables get 300 + 200,000 =
    // 200,300 rows.
    const double s = grande ? escala() : 0;
    for (const char* f : {"PAG00", "REC00", "MMC00", "PRO00", "FOR00", "CLI00"})
        CRIA_TABELA(*tabelaPorArquivo(QString::fromLatin1(f)));
    preenche("FOR00", 2000, [](engine::Table& t, int i) {
        t.setValue("FOR_Codigo", cod(i, 6));
        t.setValue("FOR_Razao", QStringLiteral("FORNECEDOR %1").arg(i));
    });
    preenche("CLI00", 2000, [](engine::Table& t, int i) {
        t.setValue("CLI_Codigo", cod(i, 6));
        t.setValue("CLI_Nome", QStringLiteral("CLIENTE %1").arg(i));
    });
    parcelas("PAG00", "PAG", NO_DIA + int(200000 * s));
    parcelas("REC00", "REC", NO_DIA + int(500000 * s));
    // Static, so that the lambda below can read it with an empty capture list.
    static const char* const ops[] = {"E", "S", "T", "R"};
    preenche("MMC00", NO_DIA + int(1000000 * s), [](engine::Table& t, int i) {
        // Codes run from 1 to 50000 at width 10, matching the products filled below; change both
        // counts together.
        t.setValue("MMC_CodPro", cod(i % 50000 + 1, 10));
        t.setValue("MMC_Oper", QString::fromLatin1(ops[i % 4]));
        t.setValue("MMC_Data", dataDe(i));
        t.setValue("MMC_Quant", 1.0 + i % 5);
        t.setValue("MMC_Valor", 10.0 + i % 90);
        t.setValue("MMC_Doc", cod(i, 10));
    });
    // The product table has the same size in both sets, so the ratios reflect the growth of the
    // ledgers alone.
    preenche("PRO00", 50000, [](engine::Table& t, int i) {
        t.setValue("PRO_Codigo", cod(i, 10));
        // 7919 shares no factor with 50000, so the numbers don't repeat and come out of code
        // order: product 7 gets 55433 % 50000 = 5433. The largest product, about 396 million,
        // still fits an int.
        t.setValue("PRO_Desc", QStringLiteral("PRODUTO %1 AÇÚCAR").arg(i * 7919 % 50000));
        t.setValue("PRO_Unid", QStringLiteral("UN"));
        t.setValue("PRO_Quant", double(i % 40 + 1));
        t.setValue("PRO_PCusto", 2.5 + i % 100);
        t.setValue("PRO_PVenda", 4.0 + i % 100);
        t.setValue("PRO_AI", QStringLiteral("A"));
        t.setValue("PRO_CodGRU", cod(i % 30 + 1, 4));
    });
    CRIA_ARQUIVOS(nullptr);
}



}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_RELATORIOS();

    const PedidoRelatorio dia(DIA, DIA);
    struct Caso {
        const char* nome;
        const char* chave;
    };
    // The result arrays and the loops below use a literal 5, so a case added here needs those
    // changed too.
    const Caso casos[] = {
        {"pagar_um_dia", "C.Pagar A Pagar I"},
        {"receber_um_dia", "C.Receber A Receber I"},
        {"receber_grupos_um_dia", "C.Receber A Receber GRE SGR I"},
        {"movimento_um_dia", "Mov.Estq.Datas I"},
        {"movimento_grupos_um_dia", "Mov.Estq.Geral Grupos I"},
    };
    double pequeno[5] = {}, grande[5] = {};
    double valorizacao = 0;
    {
        // The block destroys the small set's folder object before the large one is built.
        apoio::PastaBench p(false, monta);
        const QString pdf = QDir(p.dir.path()).filePath(QStringLiteral("r.pdf"));
        for (int i = 0; i < 5; ++i) pequeno[i] = mede(QString::fromLatin1(casos[i].chave), dia, pdf);
    }
    {
        // Taken before the folder object, so that the printed time includes filling the tables.
        const auto t0 = std::chrono::steady_clock::now();
        apoio::PastaBench p(true, monta);
        std::printf("large set built in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const QString pdf = QDir(p.dir.path()).filePath(QStringLiteral("r.pdf"));
        for (int i = 0; i < 5; ++i) grande[i] = mede(QString::fromLatin1(casos[i].chave), dia, pdf);
        // The valuation gets an empty request instead of the one-day one.
        valorizacao = mede(QStringLiteral("Itens Estoque Custo I Desc"), {}, pdf, 1);
    }
    for (int i = 0; i < 5; ++i) {
        std::printf("%s small %.4f s large %.4f s\n", casos[i].nome, pequeno[i], grande[i]);
        // A small time of 0 prints a ratio of 0.0 instead of dividing by it; 0.010 s against 0.015
        // s prints 1.500 beside the target of 2.
        std::printf("ratio %s %.3f 2\n", casos[i].nome, pequeno[i] > 0 ? grande[i] / pequeno[i] : 0.0);
    }
    std::printf("valuation of 50000 products to PDF %.3f s\n", valorizacao);
    // The value here is plain seconds, printed in the ratio format with a target of 3.
    std::printf("ratio valorizacao_50000_pdf_segundos %.3f 3\n", valorizacao);
    return 0;
}
