// The ledger layer on a small and a large data set: posting and reversing a
// cash, bank, cheque and agreement movement, opening the cash book and a
// bank statement for one month. The large set holds 1,000,000 cash-book rows
// and 200,000 bank entries (CORVANE_BENCH_SCALE scales it), the small one
// 1,000 of each; both hold the same month of March 2026 (300 cash rows, 60
// entries on account 1), the month that is opened. Prints
// "ratio <name> <large/small> <target>" lines.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "finance/financeiro.h"
#include "ledger/livro.h"

namespace {

double escalaLivro() {
    bool ok = false;
    const double s = qEnvironmentVariable("CORVANE_BENCH_SCALE").toDouble(&ok);
    return ok && s > 0 ? s : 1.0;
}

class NaPasta {
public:
    explicit NaPasta(const QString& p) : antes_(QDir::currentPath()) { QDir::setCurrent(p); }
    ~NaPasta() { QDir::setCurrent(antes_); }

private:
    QString antes_;
};

const QDate kMes(2026, 3, 1);

void enche(const QString& file, int linhas, const std::function<void(engine::Table&, int)>& campos) {
    auto t = engine::Table::open(file + QStringLiteral(".DBF"), engine::OpenMode::Exclusive);
    for (int i = 1; i <= linhas; ++i) {
        t->append();
        campos(*t, i);
    }
    t->unlock();
}

// One data set: `outros` cash rows and bank entries in the years before the
// month, then the month itself, the same in both sets.
QString montaConjunto(QTemporaryDir& dir, int outrosFlu, int outrosLcb) {
    NaPasta p(dir.path());
    REGISTRA_FUNCOES_INDICE();
    for (const char* f : {"FLU00", "LCB00", "COB00", "BAN00", "CON00"})
        CRIA_TABELA(*tabelaPorArquivo(QString::fromLatin1(f)));
    const QDate inicio(2000, 1, 1);
    const int dias = int(inicio.daysTo(kMes));
    enche("FLU00", outrosFlu + 300, [&](engine::Table& t, int i) {
        const bool doMes = i > outrosFlu;
        t.setValue("FLU_Data", doMes ? kMes.addDays(i % 28) : inicio.addDays(i % dias));
        t.setValue("FLU_Valor", double(i % 1000 + 1));
        t.setValue("FLU_DC", QString::fromLatin1(i % 2 ? "C" : "D"));
        t.setValue("FLU_Refer", QStringLiteral("Venda a Vista:%1").arg(i));
        t.setValue("FLU_Tipo", QStringLiteral("V"));
        t.setValue("FLU_Doc", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
    });
    double saldo1 = 0;
    enche("LCB00", outrosLcb + 60, [&](engine::Table& t, int i) {
        const bool doMes = i > outrosLcb;
        const int conta = doMes ? 1 : i % 4 + 1;
        const double v = (i % 2 ? 1 : -1) * double(i % 500 + 1);
        if (conta == 1) saldo1 += v;
        t.setValue("LCB_ID", double(i));
        t.setValue("LCB_IDCOB", double(conta));
        t.setValue("LCB_Data", doMes ? kMes.addDays(i % 28) : inicio.addDays(i % dias));
        t.setValue("LCB_DC", QString::fromLatin1(v > 0 ? "C" : "D"));
        t.setValue("LCB_Histor", QStringLiteral("lançamento %1").arg(i));
        t.setValue("LCB_Valor", v);
    });
    enche("BAN00", 1, [](engine::Table& t, int) {
        t.setValue("BAN_ID", 1.0);
        t.setValue("BAN_Codigo", 1.0);
        t.setValue("BAN_Nome", QStringLiteral("BANCO"));
    });
    enche("COB00", 4, [&](engine::Table& t, int i) {
        t.setValue("COB_ID", double(i));
        t.setValue("COB_Apelid", QStringLiteral("CONTA %1").arg(i));
        t.setValue("COB_IDBanc", 1.0);
        t.setValue("COB_Saldo", i == 1 ? saldo1 : 0.0);
    });
    enche("CON00", 1, [](engine::Table& t, int) {
        t.setValue("CON_CODIGO", QStringLiteral("0001"));
        t.setValue("CON_Nome", QStringLiteral("CARTAO"));
        t.setValue("CON_TarR", 1.0);
        t.setValue("CON_TarP", 2.0);
        t.setValue("CON_DivTar", QStringLiteral("S"));
        t.setValue("CON_Quitar", QStringLiteral("N"));
        t.setValue("CON_AI", QStringLiteral("A"));
    });
    CRIA_ARQUIVOS(nullptr);
    return dir.path();
}

using Relogio = std::chrono::steady_clock;

// Mean time of one run of `f`, in microseconds, over `n` runs (after one warm-up).
double mede(int n, const std::function<void(int)>& f) {
    f(-1);
    const auto t0 = Relogio::now();
    for (int i = 0; i < n; ++i) f(i);
    return std::chrono::duration<double, std::micro>(Relogio::now() - t0).count() / n;
}

struct Tempos {
    double caixa = 0, banco = 0, cheque = 0, convenio = 0, abreCaixa = 0, extrato = 0, saldoAnterior = 0;
};

// One round of every measure on one data set, `n` postings each.
Tempos medeConjunto(const QString& pasta, int n) {
    NaPasta p(pasta);
    resetAMB();
    Tempos r;
    const QDate hoje(2026, 3, 20);
    auto exige = [](const Resultado& res) {
        if (!res.ok) std::fprintf(stderr, "falhou: %s\n", qPrintable(res.mensagem));
    };
    r.caixa = mede(n, [&](int) {
        exige(fin::executa([&](fin::Livro& l) {
            const int rec = fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::Manual, "x", 10, hoje, "", "", "C"));
            fin::excluiCaixa(l, rec, semTela);
        }));
    });
    r.banco = mede(n, [&](int) {
        exige(fin::executa([&](fin::Livro& l) {
            const int id = fin::NOVOLANCAMENTOSLCB(l, 2, hoje, "D", "x", 10);
            fin::EXCLUIRLCB(l, id, semTela);
        }));
    });
    r.cheque = mede(n, [&](int) {
        exige(fin::executa([&](fin::Livro& l) {
            fin::ChequeRecebido c;
            c.data = c.bomPara = hoje;
            c.valor = 50;
            c.codCli = "000001";
            fin::criaChequeRecebido(l, c);
            fin::baixaChequeRecebido(l, c.codigo, hoje, semTela);
            fin::cancelaChequeRecebido(l, c.codigo, semTela, hoje);
        }));
    });
    r.convenio = mede(n, [&](int) {
        exige(fin::executa([&](fin::Livro& l) {
            const auto e = fin::criaLancamentosConvenio(l, "0001", 100, 0, 1, hoje, "0000000001", "X", "");
            fin::quitaLancamentoConvenio(l, e[0].codigo, semTela, hoje);
            fin::cancelaLancamentoConvenio(l, e[0].codigo, semTela, hoje);
        }));
    });
    OPEN_FILES({"FLU"});
    const QDate fimMes(2026, 3, 31);
    r.abreCaixa = mede(20, [&](int) { FILTRO_FLU({kMes, fimMes, true, true, false}); });
    r.saldoAnterior = mede(1, [&](int) { FILTRO_FLU({kMes, fimMes, true, true, true}); });
    CLOSE_ALL();
    QTemporaryDir tmp;
    const QString arq = tmp.filePath("EXT.DBF");
    engine::Table::create(arq, CAMPOS_EXTRATO());
    auto ext = engine::Table::open(arq, engine::OpenMode::Exclusive);
    r.extrato = mede(20, [&](int) { ATUALIZAARRAYMLCB(1, kMes, fimMes, ext.get()); });
    return r;
}

// The postings are bound by the journal's disk flushes, which other work on
// the machine slows at random: the two sets are measured in alternating
// rounds and each measure keeps its best round.
void melhor(Tempos& m, const Tempos& r, bool primeira) {
    double* a[] = {&m.caixa, &m.banco, &m.cheque, &m.convenio, &m.abreCaixa, &m.extrato, &m.saldoAnterior};
    const double b[] = {r.caixa, r.banco, r.cheque, r.convenio, r.abreCaixa, r.extrato, r.saldoAnterior};
    for (int i = 0; i < 7; ++i)
        if (primeira || b[i] < *a[i]) *a[i] = b[i];
}

void BM_LivroRazao(benchmark::State& state) {
    static Tempos pequeno, grande;
    for (auto _ : state) {
        const double s = escalaLivro();
        QTemporaryDir dp, dg;
        const QString pp = montaConjunto(dp, 1000, 1000);
        const QString pg = montaConjunto(dg, int(1000000 * s), int(200000 * s));
        for (int rodada = 0; rodada < 5; ++rodada) {
            melhor(pequeno, medeConjunto(pp, 40), rodada == 0);
            melhor(grande, medeConjunto(pg, 40), rodada == 0);
        }
    }
    auto linha = [](const char* nome, double g, double p, const char* alvo) {
        std::printf("ratio %s %.3f %s\n", nome, p > 0 ? g / p : 0.0, alvo);
    };
    std::printf(
        "livro (us por operação, pequeno / grande): caixa %.0f/%.0f banco %.0f/%.0f cheque %.0f/%.0f "
        "convênio %.0f/%.0f abre caixa %.0f/%.0f extrato %.0f/%.0f saldo anterior %.0f/%.0f\n",
        pequeno.caixa, grande.caixa, pequeno.banco, grande.banco, pequeno.cheque, grande.cheque,
        pequeno.convenio, grande.convenio, pequeno.abreCaixa, grande.abreCaixa, pequeno.extrato,
        grande.extrato, pequeno.saldoAnterior, grande.saldoAnterior);
    linha("lancar_estornar_caixa", grande.caixa, pequeno.caixa, "1.5");
    linha("lancar_estornar_banco", grande.banco, pequeno.banco, "1.5");
    linha("ciclo_cheque_recebido", grande.cheque, pequeno.cheque, "1.5");
    linha("ciclo_lancamento_convenio", grande.convenio, pequeno.convenio, "1.5");
    linha("abrir_caixa_um_mes", grande.abreCaixa, pequeno.abreCaixa, "2");
    linha("abrir_extrato_um_mes", grande.extrato, pequeno.extrato, "2");
    // No stored cash balance exists: the previous balance reads every earlier row.
    linha("caixa_saldo_anterior", grande.saldoAnterior, pequeno.saldoAnterior, "informativo");
}
BENCHMARK(BM_LivroRazao)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
