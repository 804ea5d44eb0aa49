// Table creation at start: every table and index file in an empty folder,
// CRIA_ARQUIVOS over a large data set whose index files are intact, and the
// rebuild of every index file of that set. CORVANE_BENCH_SCALE (default 1)
// scales the data set: 100,000 customers, 500,000 sale items and 1,000,000
// cash-book rows at scale 1.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"

namespace {

double escala() {
    bool ok = false;
    const double s = qEnvironmentVariable("CORVANE_BENCH_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

// Moves into a folder for the duration of a scope.
class Dentro {
public:
    explicit Dentro(const QString& pasta) : anterior_(QDir::currentPath()) { QDir::setCurrent(pasta); }
    ~Dentro() { QDir::setCurrent(anterior_); }

private:
    QString anterior_;
};

void preenche(const QString& file, int linhas, const std::function<void(engine::Table&, int)>& campos) {
    auto t = engine::Table::open(file + QStringLiteral(".DBF"), engine::OpenMode::Exclusive);
    for (int i = 1; i <= linhas; ++i) {
        t->append();
        campos(*t, i);
    }
    t->unlock();
}

// The large data set, built once: tables filled before their index files
// exist, then CRIA_ARQUIVOS builds every index from the rows.
const QString& conjunto() {
    static QTemporaryDir dir;
    static const QString pasta = dir.path();
    static bool pronto = false;
    if (pronto) return pasta;
    Dentro d(pasta);
    REGISTRA_FUNCOES_INDICE();
    for (const char* f : {"CLI00", "IVB00", "FLU00"}) CRIA_TABELA(*tabelaPorArquivo(QString::fromLatin1(f)));
    const double s = escala();
    const QDate base(2016, 1, 1);
    preenche("CLI00", int(100000 * s), [](engine::Table& t, int i) {
        t.setValue("CLI_Codigo", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        t.setValue("CLI_Nome", QStringLiteral("CLIENTE %1 AÇÃO").arg(i * 7919 % 100000));
        t.setValue("CLI_CNPJ", QStringLiteral("%1.%2-00").arg(i % 1000, 3, 10, QLatin1Char('0')).arg(i));
        t.setValue("CLI_Cid", QStringLiteral("CIDADE %1").arg(i % 50));
        t.setValue("CLI_AI", QStringLiteral("A"));
    });
    preenche("IVB00", int(500000 * s), [](engine::Table& t, int i) {
        t.setValue("IVB_CodVB", QStringLiteral("%1").arg(i / 5 + 1, 10, 10, QLatin1Char('0')));
        t.setValue("IVB_CodPro", QStringLiteral("%1").arg(i % 3000, 10));
        t.setValue("IVB_Quant", 1.0 + i % 7);
        t.setValue("IVB_Valor", 9.9);
        t.setValue("IVB_Tipo", QStringLiteral("P"));
        t.setValue("IVB_Sequen", QStringLiteral("%1").arg(i % 5 + 1, 3, 10, QLatin1Char('0')));
        t.setValue("IVB_VS", QStringLiteral("V"));
    });
    preenche("FLU00", int(1000000 * s), [&base](engine::Table& t, int i) {
        t.setValue("FLU_Data", base.addDays(i % 3650));
        t.setValue("FLU_Valor", double(i % 1000));
        t.setValue("FLU_DC", QString::fromLatin1(i % 2 ? "C" : "D"));
        t.setValue("FLU_Refer", QStringLiteral("Venda a Vista:%1").arg(i));
        t.setValue("FLU_Tipo", QStringLiteral("V"));
        t.setValue("FLU_CodCli", QStringLiteral("%1").arg(i % 100000, 6, 10, QLatin1Char('0')));
        t.setValue("FLU_Doc", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
    });
    CRIA_ARQUIVOS(nullptr);
    pronto = true;
    return pasta;
}

void BM_CriaTudoEmPastaVazia(benchmark::State& state) {
    REGISTRA_FUNCOES_INDICE();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>();
        Dentro d(dir->path());
        state.ResumeTiming();
        CRIA_ARQUIVOS(nullptr);
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CriaTudoEmPastaVazia)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CriaArquivosSobreDados(benchmark::State& state) {
    const QString pasta = conjunto();
    Dentro d(pasta);
    for (auto _ : state) CRIA_ARQUIVOS(nullptr);
}
BENCHMARK(BM_CriaArquivosSobreDados)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReconstroiTodosOsIndices(benchmark::State& state) {
    const QString pasta = conjunto();
    Dentro d(pasta);
    for (auto _ : state) {
        state.PauseTiming();
        for (const DefTabela& s : CATALOGO())
            if (s.hasIndex()) QFile::remove(s.cdxName());
        state.ResumeTiming();
        CRIA_ARQUIVOS(nullptr);
    }
}
BENCHMARK(BM_ReconstroiTodosOsIndices)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// Used only while no other benchmark file of this binary supplies main; a
// main defined elsewhere (BENCHMARK_MAIN) takes precedence at link time.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
