// The stock layer on a small and a large journal: one stock change with its
// journal row (and the product's lock, inside one unit of work) must cost the
// same on 1,000,000 rows as on 1,000; and a sheet of 1,000 EAN-13 labels must
// render to PDF in under 2 s. Prints "ratio <name> <value> <target>" lines.
// CORVANE_BENCH_STOCK_ROWS sets the large journal's rows (default 1,000,000).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/kit.h"
#include "kit/pagejob.h"
#include "ledger/livro.h"
#include "stock/estoque.h"
#include "stockscreens/etiquetas.h"

namespace {

// Seconds by name, written by the benchmarks and read in main after the run. A benchmark left out
// by a filter leaves no key.
std::map<std::string, double> g_segundos;

// Creates the application once, on first need. QGuiApplication keeps references to argc and argv,
// so these are static and live as long as it does.
void garanteAplicacao() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nome[] = "bench_stock";
    static char* argv[] = {nome, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// An unset, unreadable, zero or negative setting falls back to 1,000,000.
int linhasGrandes() {
    const int n = qEnvironmentVariableIntValue("CORVANE_BENCH_STOCK_ROWS");
    return n > 0 ? n : 1000000;
}

// A data folder with 100 products and a journal of `linhas` rows, its
// orders built once from the rows.
void preparaPasta(const QString& pasta, int linhas) {
    // The current directory belongs to the whole process, so it is remembered here and put back at
    // the end.
    const QString antes = QDir::currentPath();
    QDir::setCurrent(pasta);
    resetAMB();
    CRIA_ARQUIVOS(nullptr);
    {
        auto pro = engine::Table::open(CAMINHO_TABELA(*tabelaPorAlias(QStringLiteral("PRO"))),
                                       engine::OpenMode::Exclusive);
        for (int i = 1; i <= 100; ++i) {
            pro->append();
            // Padded with blanks on the left to ten characters; the journal rows below use the
            // same form, so that both hold equal codes.
            pro->setValue(QStringLiteral("PRO_Codigo"), QString::number(i).rightJustified(10));
            pro->setValue(QStringLiteral("PRO_Desc"), QStringLiteral("PRODUTO %1").arg(i));
            pro->setValue(QStringLiteral("PRO_AI"), QStringLiteral("A"));
            // Nine rounds move each product once by 1, so they touch only 9 of these 1,000 units.
            pro->setValue(QStringLiteral("PRO_Quant"), 1000.0);
            pro->commit();
        }
    }
    const DefTabela& mmc = *tabelaPorAlias(QStringLiteral("MMC"));
    // Goes before the journal is opened, so the appends have no orders to maintain. CRIA_INDICE
    // builds them once the block below has closed its handle.
    QFile::remove(engine::Table::resolvePath(QDir(pasta).filePath(mmc.cdxName())));
    {
        auto t = engine::Table::open(CAMINHO_TABELA(mmc), engine::OpenMode::Exclusive);
        const QDate base(2020, 1, 1);
        for (int i = 0; i < linhas; ++i) {
            t->append();
            t->setValue(QStringLiteral("MMC_CodPro"), QString::number(1 + i % 100).rightJustified(10));
            // One row in three is E, the others S; MMC_Mod below uses the same test, so V appears
            // only on S rows.
            t->setValue(QStringLiteral("MMC_Oper"), i % 3 ? QStringLiteral("S") : QStringLiteral("E"));
            t->setValue(QStringLiteral("MMC_Quant"), 1.0);
            t->setValue(QStringLiteral("MMC_Data"), base.addDays(i % 2000));
            t->setValue(QStringLiteral("MMC_Doc"), QString::number(i).rightJustified(10, QLatin1Char('0')));
            t->setValue(QStringLiteral("MMC_Mod"), i % 3 ? QStringLiteral("V") : QString());
            t->setValue(QStringLiteral("MMC_Valor"), 7.5);
            t->commit();
        }
    }
    CRIA_INDICE(mmc);
    QDir::setCurrent(antes);
}

// `n` stock changes on the folder's journal, in seconds per change.
double rodada(const QString& pasta, int n, int base) {
    const QString antes = QDir::currentPath();
    QDir::setCurrent(pasta);
    resetAMB();
    // Started after the folder switch, which therefore doesn't count towards the time per change.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        const Resultado r = fin::executa([&](fin::Livro& l) {
            estq::Estoque e(l);
            // With n at 100 each product is moved once a round. The document number is a 9 and
            // nine digits, so base 100 and i = 5 give 9000000105; the prepared rows' numbers,
            // padded from an int, never start with 9.
            e.movimenta({QString::number(1 + i % 100),
                         QStringLiteral("S"),
                         1,
                         QDate::currentDate(),
                         QStringLiteral("9%1").arg(base + i, 9, 10, QLatin1Char('0')),
                         QStringLiteral("V"),
                         {},
                         7.5},
                        estq::SeFaltar::Registra);
        });
        // A refused change would make the average meaningless, so the whole run stops.
        if (!r.ok) std::abort();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
    QDir::setCurrent(antes);
    return s;
}

// Both journals measured in alternating rounds, the best round of each
// counting, so that other load on the machine weighs on both alike.
void BM_MovimentoEstoque(benchmark::State& state) {
    // Both folders are filled before the timing loop, and removed when the function returns.
    QTemporaryDir pequeno, grande;
    preparaPasta(pequeno.path(), 1000);
    preparaPasta(grande.path(), linhasGrandes());
    for (auto _ : state) {
        // Starting values far above any real time, so the first round always replaces them.
        double p = 1e9, g = 1e9;
        for (int r = 0; r < 9; ++r) {
            // The third argument steps by the round's 100 changes, keeping document numbers
            // distinct: round 0 uses 0 to 99, round 8 uses 800 to 899. The small journal grows
            // from 1,000 to 1,900 rows meanwhile.
            p = std::min(p, rodada(pequeno.path(), 100, r * 100));
            g = std::min(g, rodada(grande.path(), 100, r * 100));
        }
        g_segundos["pequeno"] = p;
        g_segundos["grande"] = g;
        // Only the large journal's time becomes the benchmark's result; the small one shows as a
        // counter.
        state.SetIterationTime(g);
        state.counters["us_1k"] = p * 1e6;
        state.counters["us_large"] = g * 1e6;
    }
    state.counters["linhas"] = linhasGrandes();
}

void BM_EtiquetasPdf(benchmark::State& state) {
    garanteAplicacao();
    kit::setHeadless(false);
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("etiquetas.pdf"));
    ModeloEtiqueta m{1, QStringLiteral("Pimaco A4355"), 9, 3, 0.72, 0.9, 0.72, 0.9};
    // 600 + 400 copies make the 1,000 labels. Both codes carry a valid EAN-13 check digit: for the
    // first, 17 + 3 × 22 = 83, and 7 more reach 90.
    const QList<ItemEtiqueta> fila = {
        {QStringLiteral("CANETA AZUL"), QStringLiteral("5901234123457"), 3.5, 600},
        {QStringLiteral("LAPIS PRETO"), QStringLiteral("4006381333931"), 1.25, 400}};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        kit::PageJob job(QStringLiteral("Etiquetas"), kit::PageTarget::Pdf, false, pdf);
        DESENHA_ETIQUETAS(job, m, 1, 1, fila);
        // Finishing the job is part of the measured time, and a failure ends the run.
        if (!job.finish()) std::abort();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        // Keeps the slowest iteration, so the target has to hold for all three. A key not yet
        // there starts at 0.
        g_segundos["etiquetas"] = std::max(g_segundos["etiquetas"], s);
    }
}

}  // namespace

// One iteration is enough because it holds nine rounds of its own. Manual time makes the value
// given to SetIterationTime count, not the loop's own duration.
BENCHMARK(BM_MovimentoEstoque)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EtiquetasPdf)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The keys are checked first because a filter on the command line may have skipped the
    // benchmark, and indexing the map would insert a 0.
    if (g_segundos.count("pequeno") && g_segundos.count("grande") && g_segundos["pequeno"] > 0)
        std::printf("ratio stock_change_large_vs_small %.3f 1.5\n",
                    g_segundos["grande"] / g_segundos["pequeno"]);
    if (g_segundos.count("etiquetas"))
        std::printf("ratio labels_1000_pdf_seconds %.3f 2\n", g_segundos["etiquetas"]);
    return 0;
}
