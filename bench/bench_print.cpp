// Page output: a report of N rows, 58 lines per page, rendered to a PDF file
// through the report skeleton and the kit's page job.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "data/ambiente.h"
#include "printing/pagina.h"

namespace {

// Creates the application at most once. Its arguments are static because QGuiApplication keeps
// references to them for its whole life, and the offscreen platform lets it run without a display
// unless the environment names another.
void garanteAplicacao() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nome[] = "bench_print";
    static char* argv[] = {nome, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

void BM_RelatorioPdf(benchmark::State& state) {
    garanteAplicacao();
    QTemporaryDir dir;
    resetAMB();
    AMB_PADROES();
    AMB().AMB_CABEC800 = QStringLiteral("CORVANE COMERCIO LTDA");
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("relatorio.pdf"));
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        // The output is directed before the report is built and released after finaliza, so each
        // iteration covers the complete page job.
        DIRECIONA_PDF(pdf);
        EsqueletoRelatorio rel(
            QStringLiteral("T"), QStringLiteral("Lista de Produtos"),
            QStringLiteral("Código     Descrição                                          Quantidade"));
        for (int i = 1; i <= linhas; ++i)
            rel.linha(
                QStringLiteral("%1 PRODUTO NUMERO %2").arg(i, 10, 10, QChar(u'0')).arg(i).leftJustified(66) +
                QStringLiteral("      12,000"));
        rel.finaliza({LINHA_TOTAL(QStringLiteral("Total de Itens"), linhas)});
        DIRECIONA_PDF(QString());
    }
    // The two sizes feed the linear fit asked for at registration.
    state.SetComplexityN(state.range(0));
    // An estimate that takes 3 of the 58 lines as not available for rows: 10,000 rows over 55 give
    // about 181.8 pages.
    state.counters["paginas"] = double(linhas) / (58 - 3);
}

}  // namespace

BENCHMARK(BM_RelatorioPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
