// Report families on a small and a large data set. A report's cost must grow
// with the rows it selects, not with the table: one day of each family on
// the large set (100,000 rows a table) costs at most 2x the same day on the
// small set (1,000 rows), both days holding the same 20 rows. And a report
// selecting 100,000 rows renders to PDF in under 3 s.
// Prints "ratio <name> <value> <target>" lines. CORVANE_BENCH_ROWS sets the
// large row count.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "printing/pagina.h"
#include "printing/relatorios.h"
#include "reports/registra.h"

namespace {

// The first NO_DIA rows of every table fall on this day, whatever the table's size, so the small
// and large sets select the same rows.
const QDate DIA(2026, 6, 15);
constexpr int NO_DIA = 20;

// An unset, unreadable, zero or negative value falls back to 100,000, because the Qt call returns
// 0 when it cannot read a number.
int linhasGrandes() {
    const int n = qEnvironmentVariableIntValue("CORVANE_BENCH_ROWS");
    return n > 0 ? n : 100000;
}

// Besides creating the application once, this registers the print routines and reports that
// RELATORIOS later looks up by key. Both happen only when the application is created here, so it
// must be called before any report runs.
void garanteAplicacao() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nome[] = "bench_reports";
    static char* argv[] = {nome, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    REGISTRA_ROTINAS_IMPRESSAO();
    REGISTRA_RELATORIOS();
}

// One family: the table it reads, how a row of a given date is written, and
// the key that prints one period.
struct Familia {
    // Key of the result maps and part of the printed ratio name, so it must be unique among the
    // families.
    const char* nome;
    const char* alias;
    // Receives a row number counted from 0 and the date to store; the caller appends and commits.
    std::function<void(engine::Table&, int i, const QDate&)> linha;
    const char* chave;
    // Turns a first and last date into the report's request, since families may need more
    // arguments than the period.
    std::function<PedidoRelatorio(const QDate&, const QDate&)> pedido;
};

// A plain function, so that families needing only the two dates can share it as their `pedido`.
PedidoRelatorio periodo(const QDate& a, const QDate& b) { return PedidoRelatorio(a, b); }

const std::vector<Familia>& familias() {
    static const std::vector<Familia> f = {
        {"caixa", "FLU",
         [](engine::Table& t, int i, const QDate& d) {
             t.setValue("FLU_Data", d);
             t.setValue("FLU_DC", i % 3 ? "C" : "D");
             t.setValue("FLU_Valor", 10.0 + i % 100);
             t.setValue("FLU_Refer", QStringLiteral("LANCAMENTO %1").arg(i));
         },
         "Fluxo DC I", periodo},
        {"cheques", "CHE",
         [](engine::Table& t, int i, const QDate& d) {
             t.setValue("CHE_Codigo", QStringLiteral("%1").arg(i, 10, 10, QChar(u'0')));
             t.setValue("CHE_BOMP", d);
             t.setValue("CHE_Situ", "A");
             t.setValue("CHE_Valor", 100.0);
         },
         "Cheques Recebidos Abertos I", periodo},
        {"convenios", "LCO",
         [](engine::Table& t, int i, const QDate& d) {
             t.setValue("LCO_CODIGO", QStringLiteral("%1").arg(i, 10, 10, QChar(u'0')));
             t.setValue("LCO_Data", d);
             t.setValue("LCO_Situ", "A");
             t.setValue("LCO_Valor", 50.0);
         },
         "LCO A Data I", periodo},
        {"banco", "LCB",
         [](engine::Table& t, int i, const QDate& d) {
             // Row numbers start at 0, so one is added to keep the ids starting at 1.
             t.setValue("LCB_ID", double(i + 1));
             // Must match the COB_ID of the account that PastaBench creates.
             t.setValue("LCB_IDCOB", 1.0);
             t.setValue("LCB_Data", d);
             t.setValue("LCB_DC", "C");
             t.setValue("LCB_Valor", 5.0);
         },
         "Lancamentos Bancarios",
         [](const QDate& a, const QDate& b) { return PedidoRelatorio(a, b, 1.0, "Manut", true); }},
        {"visitas", "AVI",
         [](engine::Table& t, int i, const QDate& d) {
             t.setValue("AVI_Codigo", QStringLiteral("%1").arg(i, 10, 10, QChar(u'0')));
             t.setValue("AVI_Data", d);
             t.setValue("AVI_Hora", "10:00");
             t.setValue("AVI_Situ", "P");
         },
         "AVI Datas I", periodo},
        {"comissoes", "CCV",
         [](engine::Table& t, int i, const QDate& d) {
             t.setValue("CCV_CodVen", "0001");
             t.setValue("CCV_Data", d);
             t.setValue("CCV_Situ", i % 2 ? "A" : "P");
             t.setValue("CCV_Valor", 3.0);
         },
         "Comissoes Vendedores I", periodo},
        {"log", "LOG",
         [](engine::Table& t, int i, const QDate& d) {
             t.setValue("LOG_CodUSU", QStringLiteral("%1").arg(i % 7, 4, 10, QChar(u'0')));
             t.setValue("LOG_DATA", d);
             t.setValue("LOG_Desc", QStringLiteral("ACAO %1").arg(i));
         },
         "Log Usuários Data", periodo},
    };
    return f;
}

// A program folder with every table, `total` rows in each family's table:
// NO_DIA on DIA, the rest spread over the two years before it.
struct PastaBench {
    QTemporaryDir dir;
    // Initialized before the constructor body runs, so it still holds the directory from before
    // the change below.
    QString anterior = QDir::currentPath();
    explicit PastaBench(int total) {
        // Comes first because the tables are created in the current directory.
        QDir::setCurrent(dir.path());
        resetAMB();
        AMB_PADROES();
        CRIA_ARQUIVOS(nullptr);
        {
            // The bank rows need an account and a bank to refer to: LCB_IDCOB 1 leads to this COB
            // row, whose COB_IDBanc 1 leads to the BAN row. The block closes both tables before
            // the families are filled.
            auto cob = engine::Table::open(QStringLiteral("COB00.DBF"), engine::OpenMode::Exclusive);
            cob->append();
            cob->setValue("COB_ID", 1.0);
            cob->setValue("COB_Apelid", "CONTA");
            cob->setValue("COB_IDBanc", 1.0);
            cob->commit();
            auto ban = engine::Table::open(QStringLiteral("BAN00.DBF"), engine::OpenMode::Exclusive);
            ban->append();
            ban->setValue("BAN_ID", 1.0);
            ban->setValue("BAN_Nome", "BANCO");
            ban->commit();
        }
        for (const Familia& f : familias()) {
            const DefTabela* def = tabelaPorAlias(QString::fromLatin1(f.alias));
            auto t = engine::Table::open(CAMINHO_TABELA(*def), engine::OpenMode::Exclusive);
            for (int i = 0; i < total; ++i) {
                // The rest over the two years before the day: the day is
                // today's report, the history lies behind it.
                const int desvio = -1 - (i * 7919) % 730;
                t->append();
                // The offset runs from -1 to -730, so no other row can land on DIA. Row 20 gives
                // 158380 % 730 = 700, which is 701 days earlier. As 7919 shares no factor with
                // 730, any 730 consecutive rows hit each day once, and the dates are scattered
                // instead of stored in order.
                f.linha(*t, i, i < NO_DIA ? DIA : DIA.addDays(desvio));
                t->commit();
            }
        }
    }
    // Tables are closed and the old directory restored before the member `dir` deletes the folder,
    // which happens after this body.
    ~PastaBench() {
        CLOSE_ALL();
        QDir::setCurrent(anterior);
    }
};

// Seconds per family name: one day on the small set, one day on the large set, and the full
// period. main reads them after all benchmarks have run.
std::map<std::string, double> g_pequeno, g_grande, g_pdf;

// Returns the shortest of `vezes` runs in seconds, so a first run with cold caches does not count
// when there are more.
double mede(const std::function<void()>& fn, int vezes) {
    double melhor = 1e9;
    for (int i = 0; i < vezes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        melhor =
            std::min(melhor, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return melhor;
}

// Sends one report to `pdf` and then releases the output, so the redirection does not carry over
// to the next report.
void roda(const Familia& f, const QDate& de, const QDate& ate, const QString& pdf) {
    DIRECIONA_PDF(pdf);
    RELATORIOS(QStringLiteral("T"), QString::fromUtf8(f.chave), f.pedido(de, ate));
    DIRECIONA_PDF(QString());
}

void BM_UmDia(benchmark::State& state) {
    garanteAplicacao();
    const bool grande = state.range(0) != 0;
    // The folder is built before the loop, and only the reports are timed. Rows 0 to 19 come out
    // the same in both sizes, as they depend only on the row number and DIA.
    PastaBench pasta(grande ? linhasGrandes() : 1000);
    const QString pdf = QDir(pasta.dir.path()).filePath(QStringLiteral("dia.pdf"));
    for (auto _ : state) {
        double total = 0;
        for (const Familia& f : familias()) {
            const double s = mede([&] { roda(f, DIA, DIA, pdf); }, 5);
            (grande ? g_grande : g_pequeno)[f.nome] = s;
            total += s;
        }
        // The sum of each family's best run, not the time of all five.
        state.SetIterationTime(total);
    }
}

void BM_CemMilPdf(benchmark::State& state) {
    garanteAplicacao();
    PastaBench pasta(linhasGrandes());
    const QString pdf = QDir(pasta.dir.path()).filePath(QStringLiteral("tudo.pdf"));
    for (auto _ : state) {
        double total = 0;
        for (const Familia& f : familias()) {
            // Starting three years back covers the whole table, since the oldest row lies 730 days
            // before DIA. A single run is timed.
            const double s = mede([&] { roda(f, DIA.addYears(-3), DIA, pdf); }, 1);
            g_pdf[f.nome] = s;
            total += s;
        }
        state.SetIterationTime(total);
    }
}

}  // namespace

// Argument 0 measures the small set and 1 the large one; main needs both for a ratio.
BENCHMARK(BM_UmDia)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CemMilPdf)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The ratios are worked out here because each combines two separate benchmark runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Large over small for the same day: 0.015 s against 0.010 s prints 1.500 beside the target 2.
    // A family missing from the large set, as when a filter skips that run, gets no line. The map
    // is sorted, so lines come out by family name.
    for (const auto& [nome, pequeno] : g_pequeno)
        if (g_grande.count(nome) && pequeno > 0)
            std::printf("ratio relatorio_dia_%s %.3f 2\n", nome.c_str(), g_grande[nome] / pequeno);
    // These values are seconds, not ratios, printed beside the limit of 3.
    for (const auto& [nome, s] : g_pdf) std::printf("ratio relatorio_pdf_%s_s %.3f 3\n", nome.c_str(), s);
    return 0;
}
