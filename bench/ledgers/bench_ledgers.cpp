// The instalment ledgers on 5,000 receivables and 2,000 payables against
// 500,000 and 200,000 (CORVANE_BENCH_SCALE scales the large set): opening a
// one-month screen, F11 for one customer and settling several instalments of
// one customer. Rows fall due at the same pace in both sets (50 a day), each
// party holds about ten instalments, so a month, a customer and a settlement
// are the same work at both sizes: nothing may walk a whole ledger.
// Prints "ratio <name> <large/small> <target>".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "../apoio.h"
#include "commonscreens/credito.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "finance/pagar_receber_telas.h"
#include "kit/kit.h"
#include "ledger/lados.h"
#include "ledger/pagar_receber.h"
#include "screens/telafiltro.h"

namespace {

using apoio::escala;

// Row i falls due i / 50 days after this date, so 5,000 receivables span 100 days and 500,000 span
// 10,000.
const QDate kBase(1990, 1, 1);
constexpr int kPorDia = 50;
// Divides the row count to get the number of parties: 5,000 receivables give 500 customers,
// 500,000 give 50,000.
constexpr int kPorParte = 10;

// Pads on the left to w characters and never cuts: zeros(38, 6) is "000038". Stored codes and
// looked-up codes both come from here, so their widths have to agree.
QString zeros(qint64 n, int w) { return QString::number(n).rightJustified(w, u'0'); }

// Owns the temporary directory of one data set. The sets are function statics, so the directory is
// removed only at program exit, after main has closed the tables.
struct Conjunto {
    std::unique_ptr<QTemporaryDir> dir;
    int receber = 0, pagar = 0;
    int proximoCliente = 1;  // the customers settled so far are not settled again
    QString pasta() const { return dir->path(); }
    // The floor of 1 keeps the remainders taken by this count, in parteDe and f11, from dividing
    // by zero when a small scale leaves fewer than ten rows.
    int clientes() const { return qMax(1, receber / kPorParte); }
};

void preenche(const QString& arquivo, int linhas, const std::function<void(engine::Table&, int)>& campos) {
    auto t = engine::Table::open(arquivo + QStringLiteral(".DBF"), engine::OpenMode::Exclusive);
    for (int i = 0; i < linhas; ++i) {
        t->append();
        campos(*t, i);
    }
    t->unlock();
}

// The party of row i: scattered, about ten rows each.
int parteDe(int i, int partes) { return int((qint64(i) * 7919) % partes) + 1; }

// The directory change comes before any table is created or opened, because preenche names its
// files without a path. It stays in force on return, so callers fetch the set first and then call
// naPasta.
Conjunto cria(int receber, int pagar) {
    Conjunto c;
    c.dir = std::make_unique<QTemporaryDir>();
    c.receber = receber;
    c.pagar = pagar;
    QDir::setCurrent(c.pasta());
    for (const char* f : {"REC00", "PAG00", "CLI00", "FOR00"})
        CRIA_TABELA(*tabelaPorArquivo(QString::fromLatin1(f)));
    const int clientes = c.clientes();
    const int fornecedores = qMax(1, pagar / kPorParte);
    preenche("CLI00", clientes, [](engine::Table& t, int i) {
        t.setValue("CLI_Codigo", zeros(i + 1, 6));
        t.setValue("CLI_Nome", QStringLiteral("CLIENTE %1").arg(i + 1));
        t.setValue("CLI_AI", QStringLiteral("A"));
    });
    preenche("FOR00", fornecedores, [](engine::Table& t, int i) {
        t.setValue("FOR_Codigo", zeros(i + 1, 6));
        t.setValue("FOR_Razao", QStringLiteral("FORNECEDOR %1").arg(i + 1));
    });
    // The returned lambda holds s by reference. That is enough here because preenche runs it
    // within the same full expression that produced the Lado.
    auto linha = [](const fin::Lado& s, int partes) {
        return [&s, partes](engine::Table& t, int i) {
            // Whole-number division puts rows 0 to 49 on the base date and rows 50 to 99 on the
            // next day.
            const QDate venc = kBase.addDays(i / kPorDia);
            t.setValue(s.campo("Codigo"), zeros(i + 1, 10));
            t.setValue(s.campo("Emis"), venc.addDays(-30));
            t.setValue(s.campo("Venc"), venc);
            t.setValue(s.campo("Valor"), 100.0 + i % 50);
            t.setValue(s.campoParte, zeros(parteDe(i, partes), 6));
            t.setValue(s.campo("Can"), QStringLiteral("N"));
            t.setValue(s.campo("REFER"), QStringLiteral("Parcela %1").arg(i));
            // Three consecutive rows share a document: rows 3, 4 and 5 all get number 1.
            t.setValue(s.campo("DOC"), zeros(i / 3, 10));
            // The paid third still leaves open instalments to settle. In the 5,000 set customer 1
            // owns rows 0, 500 ... 4500, of which 0, 1500, 3000 and 4500 are paid and six stay
            // open.
            if (i % 3 == 0) {  // a third already paid
                t.setValue(s.campo("VPago"), 100.0 + i % 50);
                t.setValue(s.campo("DPAGTO"), venc);
            }
            if (s.receber) t.setValue(s.campo("Mod"), QStringLiteral("C"));
        };
    };
    preenche("REC00", receber, linha(fin::RECEBER(), clientes));
    preenche("PAG00", pagar, linha(fin::PAGAR(), fornecedores));
    CRIA_ARQUIVOS(nullptr);  // every other table, and every index from the rows
    return c;
}

// Built on the first call and shared by the benchmarks that follow, so what one of them settles
// stays settled for the rest.
Conjunto& pequeno() {
    static Conjunto c = cria(5000, 2000);
    return c;
}
Conjunto& grande() {
    static Conjunto c = cria(int(500000 * escala()), int(200000 * escala()));
    return c;
}

std::map<std::string, double> g_tempos;  // seconds, best of the repetitions

// Keeps the smallest time, since other load on the machine can only lengthen a run. The first
// repetition seeds the minimum; starting from the initial 0 would make the result 0 for good.
void mede(const std::string& nome, int reps, const std::function<void()>& corpo) {
    double melhor = 0;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        corpo();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        melhor = r == 0 ? s : std::min(melhor, s);
    }
    g_tempos[nome] = melhor;
}

// Tables are found through the current directory, so those still open from the other set are
// closed before the move.
void naPasta(Conjunto& c) {
    CLOSE_ALL();
    QDir::setCurrent(c.pasta());
}

// One month of the screen (due-date order, every box ticked), from the middle of the set.
void mes(benchmark::State& state, Conjunto& (*conj)(), const fin::Lado& s, const char* nome) {
    Conjunto& c = conj();
    naPasta(c);
    OPEN_FILES({s.prefixo, s.copia, s.parte, QStringLiteral("VEN")});
    const filtro::Descricao d = descricaoLivro(s);
    filtro::Estado e;
    const int linhas = s.receber ? c.receber : c.pagar;
    // Half the days covered, counted from the base: 5,000 receivables start at day 50 and show
    // 1990-02-20 to 1990-03-19, 500,000 start at day 5,000 and show 2003-09-10 to 2003-10-09.
    e.inicio = kBase.addDays(linhas / kPorDia / 2);
    e.fim = e.inicio.addMonths(1).addDays(-1);
    e.letras = {QStringLiteral("A"), QStringLiteral("Q"), QStringLiteral("C")};
    for (auto _ : state) {
        mede(nome, 5, [&] {
            QMap<QString, double> tot;
            benchmark::DoNotOptimize(filtro::FILTRA(d, e, &tot));
        });
        // Reports the best repetition as the iteration's time, not the sum of all five.
        state.SetIterationTime(g_tempos[nome]);
    }
    CLOSE_ALL();
}

void f11(benchmark::State& state, Conjunto& (*conj)(), const char* nome) {
    Conjunto& c = conj();
    naPasta(c);
    int k = 0;
    for (auto _ : state) {
        mede(nome, 20, [&] {
            // Steps 37 customers per call, giving 1, 38, 75 and so on, so in the 500-customer set
            // the 20 repetitions ask for 20 different customers.
            const SituacaoFinanceira s = CALCULA_SIFI(zeros(1 + (k++ * 37) % c.clientes(), 6));
            benchmark::DoNotOptimize(s.total());
        });
        state.SetIterationTime(g_tempos[nome]);
    }
}

// The pay-several list of one customer, then the settlement of all of it in cash.
void quitaVarias(benchmark::State& state, Conjunto& (*conj)(), const char* nome) {
    Conjunto& c = conj();
    naPasta(c);
    const fin::Lado& s = fin::RECEBER();
    OPEN_FILES({QStringLiteral("RE2")});
    for (auto _ : state) {
        mede(nome, 5, [&] {
            // Taken from the set and not from a local counter, because a settled customer has
            // nothing left to pay and would make a later repetition cheaper.
            const QString parte = zeros(c.proximoCliente++, 6);
            const double total = fin::filtraParte(s, parte);
            engine::Table& lista = engine::areas().area(s.lista);
            const QList<fin::Parcela> listadas = fin::parcelasListadas(s, lista);
            fin::Pagamento pag;
            // The payment equals the total filtraParte returned for the list, so the whole list is
            // settled.
            pag.valor = total;
            pag.data = QDate(2024, 1, 1);
            fin::Avisos av;
            // A refused settlement is reported on stderr with the customer, the number of
            // instalments and the total, but its time still enters the minimum.
            const Resultado r = fin::executaLivro(
                [&](fin::Livro& l) { fin::quitaVarias(l, s, parte, listadas, 0, pag, av); }, av);
            if (!r)
                std::fprintf(stderr, "%s %s %d %.2f\n", qPrintable(parte), r.mensagem.toUtf8().constData(),
                             int(listadas.size()), total);
        });
        state.SetIterationTime(g_tempos[nome]);
    }
    CLOSE_ALL();
}

// One iteration is enough because mede repeats the body itself; manual time makes the library use
// the value handed to SetIterationTime.
#define UMA(...) BENCHMARK_CAPTURE(__VA_ARGS__)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
UMA(mes, rec_pequeno, pequeno, fin::RECEBER(), "mes_rec_5k");
UMA(mes, rec_grande, grande, fin::RECEBER(), "mes_rec_500k");
UMA(mes, pag_pequeno, pequeno, fin::PAGAR(), "mes_pag_2k");
UMA(mes, pag_grande, grande, fin::PAGAR(), "mes_pag_200k");
UMA(f11, pequeno, pequeno, "f11_5k");
UMA(f11, grande, grande, "f11_500k");
UMA(quitaVarias, pequeno, pequeno, "quita_5k");
UMA(quitaVarias, grande, grande, "quita_500k");

}  // namespace

// The platform variable must be set before QApplication reads it, and the index functions
// registered before the first benchmark, whose data set builds its indexes on demand.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);
    // Remembered because the benchmarks move the process into their temporary directories.
    const QString anterior = QDir::currentPath();
    resetAMB();
    AMB().AMB_LOGINSN = QStringLiteral("N");
    REGISTRA_FUNCOES_INDICE();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CLOSE_ALL();
    QDir::setCurrent(anterior);
    // Prints nothing unless both halves were measured, as when a benchmark filter leaves one out.
    // Times of 0.030 s and 0.020 s print 1.500 against the target of 2.
    auto ratio = [](const char* nome, const char* grande, const char* pequeno) {
        if (g_tempos.count(grande) && g_tempos.count(pequeno) && g_tempos[pequeno] > 0)
            std::printf("ratio %s %.3f 2\n", nome, g_tempos[grande] / g_tempos[pequeno]);
    };
    ratio("ledger_month_screen_receivables", "mes_rec_500k", "mes_rec_5k");
    ratio("ledger_month_screen_payables", "mes_pag_200k", "mes_pag_2k");
    ratio("ledger_f11_one_customer", "f11_500k", "f11_5k");
    ratio("ledger_settle_several_one_customer", "quita_500k", "quita_5k");
    return 0;
}
