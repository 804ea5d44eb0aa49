// Counter sales on an empty data set and on a large one (100,000 customers,
// 100,000 sales with 500,000 items, 1,000,000 cash-book rows, 50,000
// products; CORVANE_BENCH_SCALE scales it): a line added by barcode and the
// finalisation of a 50-line sale in each of the four forms. Nothing a sale
// does may walk a whole table, so the large set costs about what the empty
// one does. Prints "ratio <name> <large/empty> <target>" and the time of one
// scanned line in milliseconds against its 5 ms target.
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
#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "kit/kit.h"

namespace {

using apoio::escala;

QString zeros(qint64 n, int w) { return QString::number(n).rightJustified(w, u'0'); }
// "789" and ten digits make 13 characters: barras(42) is "7890000000042". The register and the
// scan both use it, so a scanned code matches a stored one.
QString barras(int i) { return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0')); }

// Lines put into each sale before its finalisation is timed.
constexpr int kLinhas = 50;
constexpr int kProdutosVenda = 200;  // the products the measured sales take (spread over the register)

// Owns the temporary directory of one set and remembers its product count, which produtoDe needs
// to stay within the codes that exist.
struct Conjunto {
    std::unique_ptr<QTemporaryDir> dir;
    int produtos = 0;
    QString pasta() const { return dir->path(); }
};

// Expects the table to exist already in the current directory. With linhas at 0 the loop writes
// nothing, which is how the empty set gets its bare tables.
void preenche(const QString& arquivo, int linhas, const std::function<void(engine::Table&, int)>& campos) {
    auto t = engine::Table::open(arquivo + QStringLiteral(".DBF"), engine::OpenMode::Exclusive);
    for (int i = 0; i < linhas; ++i) {
        t->append();
        campos(*t, i);
    }
    t->unlock();
}

Conjunto cria(bool grande) {
    // A factor of 0 makes the sales, items and cash-book counts 0 for the empty set. Customers and
    // products are chosen apart, because even there a sale needs customer 000001 and 200 products
    // to draw from.
    const double s = grande ? escala() : 0;
    const int clientes = grande ? int(100000 * s) : 1;
    const int vendas = int(100000 * s);
    const int itens = int(500000 * s);
    const int caixa = int(1000000 * s);
    const int produtos = grande ? int(50000 * s) : kProdutosVenda;
    Conjunto c;
    c.dir = std::make_unique<QTemporaryDir>();
    c.produtos = produtos;
    // Comes before the tables are created, since preenche opens them by bare file name. The
    // process stays in this directory until naPasta moves it.
    QDir::setCurrent(c.pasta());
    for (const char* f : {"CLI00", "PRO00", "VB00", "IVB00", "FLU00", "VEN00", "CON00"})
        CRIA_TABELA(*tabelaPorArquivo(QString::fromLatin1(f)));
    preenche("CLI00", clientes, [](engine::Table& t, int i) {
        t.setValue("CLI_Codigo", zeros(i + 1, 6));
        t.setValue("CLI_Nome", QStringLiteral("CLIENTE %1").arg(i + 1));
        t.setValue("CLI_AI", QStringLiteral("A"));
    });
    preenche("PRO00", produtos, [](engine::Table& t, int i) {
        t.setValue("PRO_Codigo", PROCOD(QString::number(i + 1)));
        t.setValue("PRO_Desc", QStringLiteral("PRODUTO %1").arg(i + 1));
        t.setValue("PRO_Quant", 1e6);
        // Product code n is row n - 1, so its price is 10 + (n - 1) % 7. The preparation in
        // finaliza repeats this formula instead of reading the register; change both together.
        t.setValue("PRO_PVenda", 10.0 + i % 7);
        t.setValue("PRO_CodBar", barras(i + 1));
        t.setValue("PRO_AI", QStringLiteral("A"));
    });
    // Both sets get this one salesperson and the one agreement below, under code 0001, because the
    // measured sales name them.
    preenche("VEN00", 1, [](engine::Table& t, int) {
        t.setValue("VEN_Codigo", QStringLiteral("0001"));
        t.setValue("VEN_Nome", QStringLiteral("VENDEDOR"));
        t.setValue("VEN_ComiP", 5.0);
    });
    preenche("CON00", 1, [](engine::Table& t, int) {
        t.setValue("CON_CODIGO", QStringLiteral("0001"));
        t.setValue("CON_Nome", QStringLiteral("CARTAO"));
        t.setValue("CON_NMaxP", 12.0);
        t.setValue("CON_Quitar", QStringLiteral("S"));
        t.setValue("CON_TarR", 1.0);
        t.setValue("CON_AI", QStringLiteral("A"));
        t.setValue("CON_DivTar", QStringLiteral("S"));
    });
    const QDate base(2010, 1, 1);
    preenche("VB00", vendas, [&](engine::Table& t, int i) {
        t.setValue("VB_VS", QStringLiteral("V"));
        t.setValue("VB_Codigo", zeros(i + 1, 10));
        // A hundred sales a day: 100,000 of them run from 2010-01-01 to 2012-09-26.
        t.setValue("VB_Data", base.addDays(i / 100));
        t.setValue("VB_DFIN", base.addDays(i / 100));
        // Cycles through the customers; the max guards the remainder against a scale so small that
        // the customer count truncates to 0.
        t.setValue("VB_CodCli", zeros(i % std::max(1, clientes) + 1, 6));
        t.setValue("VB_Situ", QStringLiteral("F"));
        t.setValue("VB_FormaP", QStringLiteral("V"));
        t.setValue("VB_ValorT", 50.0);
        t.setValue("VB_ValorP", 50.0);
    });
    preenche("IVB00", itens, [&](engine::Table& t, int i) {
        t.setValue("IVB_VS", QStringLiteral("V"));
        // Five items per sale, with the sequence below restarting at 001. Row 7 becomes item 003
        // of sale 2.
        t.setValue("IVB_CodVB", zeros(i / 5 + 1, 10));
        t.setValue("IVB_CodPro", PROCOD(QString::number(i % std::max(1, produtos) + 1)));
        t.setValue("IVB_Quant", 1.0);
        t.setValue("IVB_Valor", 10.0);
        t.setValue("IVB_Tipo", QStringLiteral("P"));
        t.setValue("IVB_Sequen", zeros(i % 5 + 1, 3));
        t.setValue("IVB_Baixou", QStringLiteral("S"));
    });
    preenche("FLU00", caixa, [&](engine::Table& t, int i) {
        t.setValue("FLU_Data", base.addDays(i / 200));
        t.setValue("FLU_Valor", 10.0);
        t.setValue("FLU_DC", QStringLiteral("C"));
        // Ten cash-book rows point at the same sale number, so row 25 refers to sale 3, both in
        // this text and in FLU_Doc.
        t.setValue("FLU_Refer", QStringLiteral("Venda a Vista:") + zeros(i / 10 + 1, 10));
        t.setValue("FLU_Tipo", QStringLiteral("V"));
        t.setValue("FLU_Doc", zeros(i / 10 + 1, 10));
    });
    CRIA_ARQUIVOS(nullptr);  // every other table, and every index from the rows
    return c;
}

// Built on the first call, which alterna makes before it starts any clock.
Conjunto& vazio() {
    static Conjunto c = cria(false);
    return c;
}
Conjunto& grande() {
    static Conjunto c = cria(true);
    return c;
}

// Keys are the measured name with "_vazio" or "_grande" added; main looks them up by the same
// spelling.
std::map<std::string, double> g_tempos;  // seconds, best of the repetitions

// Closing first keeps tables of the set just left from staying open once the current directory
// points at the other one.
void naPasta(Conjunto& c) {
    CLOSE_ALL();
    QDir::setCurrent(c.pasta());
}

const doc::Perfil& P() { return doc::PERFIL_VENDA(); }

// The product of a measured line: spread over the whole register.
int produtoDe(const Conjunto& c, int k) { return int((qint64(k) * 7919) % c.produtos) + 1; }

// Starts a sale for customer 000001 and salesperson 0001, which cria puts in both sets. The header
// goes in with an empty code, and the sale's number is read from it after the call.
QString novaVenda() {
    doc::Cabecalho cab{QString(), QDate::currentDate(),
                       CadastroLido::semTela(QStringLiteral("CLI"), QStringLiteral("000001")),
                       CadastroLido::semTela(QStringLiteral("VEN"), QStringLiteral("0001"))};
    bool trocou = false;
    Relato rel;
    doc::novoCabecalho(P(), cab, trocou, rel);
    return cab.codigo;
}

// A line by scan: the barcode looked up in the register, the line written.
void linhaPorCodigoDeBarras(const QString& venda, const QString& codBar, QString& seq) {
    std::unique_ptr<engine::Table> pro = ABRE_AVULSA(QStringLiteral("PRO"));
    // The seek below passes a barcode, so this order has to be the one keyed by PRO_CodBar.
    pro->setOrder(6);
    if (!pro->seek(codBar)) std::fprintf(stderr, "barcode %s not found\n", qPrintable(codBar));
    bool achou = true;
    // The price comes from the record the seek stopped on, so pro must stay positioned until the
    // call is made. seq is the caller's and is carried from one line to the next.
    const Resultado r = doc::incluiLinha(P(), venda,
                                         doc::Linha{CadastroLido::achado(QStringLiteral("PRO"), *pro), 1,
                                                    pro->num(QStringLiteral("PRO_PVenda"))},
                                         seq, achou, semTela);
    if (!r) std::fprintf(stderr, "line: %s\n", qPrintable(r.mensagem));
}

// The two sets are measured in turn, round after round, so both meet the
// same disk and machine load (other work shares this machine); the best
// round of each counts.
struct Estado {
    // One Estado per set lives through all rounds of alterna, so sale, sequence and product
    // counter carry on from round to round without mixing the two sets.
    QString venda, seq;
    int k = 0;
    // Filled by the untimed preparation in finaliza and used by the timed body.
    doc::Pedido p{.lida = semTela, .documento = semTela};
};

// Each round does, for the empty set and then the large one, the directory change, the preparation
// and the body, with only the body inside the clock. The best time of each set is stored under its
// own key.
void alterna(const std::string& nome, int reps, const std::function<void(Conjunto&, Estado&)>& prepara,
             const std::function<void(Conjunto&, Estado&)>& corpo) {
    // Asking for both sets here builds them before the first measurement, so the time spent
    // creating tables is not charged to a round.
    Conjunto* conj[2] = {&vazio(), &grande()};
    Estado est[2];
    double melhor[2] = {0, 0};
    for (int r = 0; r < reps; ++r)
        for (int i = 0; i < 2; ++i) {
            naPasta(*conj[i]);
            prepara(*conj[i], est[i]);
            const auto t0 = std::chrono::steady_clock::now();
            corpo(*conj[i], est[i]);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // Round 0 seeds the minimum, as the initial 0 would otherwise win against every real
            // time.
            melhor[i] = r == 0 ? s : std::min(melhor[i], s);
        }
    g_tempos[nome + "_vazio"] = melhor[0];
    g_tempos[nome + "_grande"] = melhor[1];
}

void scan(benchmark::State& state) {
    for (auto _ : state) {
        alterna(
            "scan", 40,
            [](Conjunto&, Estado& e) {
                // Starts a sale in the first round and again when the sequence nears the end of
                // its three digits. Changing at 990 leaves a margin before 999.
                if (e.venda.isEmpty() || e.seq.toInt() >= 990) {
                    e.venda = novaVenda();
                    e.seq = QStringLiteral("000");
                }
            },
            [](Conjunto& c, Estado& e) {
                // The counter moves on before each scan, so repetitions ask for different
                // products: the first two are 120 and 39 in the empty set, 7920 and 15839 in the
                // full-size large one.
                linhaPorCodigoDeBarras(e.venda, barras(produtoDe(c, ++e.k)), e.seq);
            });
        // The library's report shows the large set alone; the comparison with the empty one is
        // printed by main.
        state.SetIterationTime(g_tempos["scan_grande"]);
    }
}

// Each round prepares a fresh sale, since one already finalised cannot serve again as the same
// test. Writing its 50 lines happens in the untimed preparation, so the figure covers
// doc::finaliza alone.
void finaliza(benchmark::State& state, const char* forma) {
    for (auto _ : state) {
        alterna(
            forma, 5,
            [forma](Conjunto& c, Estado& e) {
                e.venda = novaVenda();
                QString seq = QStringLiteral("000");
                double total = 0;
                for (int i = 0; i < kLinhas; ++i) {
                    // k keeps growing over the rounds, so each sale takes the next 50 products of
                    // the sequence. The first is product 120 in the empty set and 26920 in the
                    // full-size large one.
                    const int pr = produtoDe(c, 1000 + ++e.k);
                    bool achou = true;
                    // Gives the register price without a lookup: product 120 costs 10 and product
                    // 26920 costs 14.
                    const double preco = 10.0 + (pr - 1) % 7;
                    doc::incluiLinha(
                        P(), e.venda,
                        doc::Linha{CadastroLido::semTela(QStringLiteral("PRO"), QString::number(pr)), 1,
                                   preco},
                        seq, achou, semTela);
                    total += preco;
                }
                doc::Pedido& p = e.p;
                // A fresh Pedido drops the last round's cheques, which would otherwise pile up
                // because the loop below appends.
                p = doc::Pedido{.lida = semTela, .documento = semTela};
                p.forma = QString::fromLatin1(forma);
                p.data = QDate::currentDate();
                p.dataDocumento = p.data;
                p.codCli = QStringLiteral("000001");
                p.codVen = QStringLiteral("0001");
                p.total = ARRED(total);
                // Paid in full, to the same rounded total, whatever the form.
                p.valorPago = p.total;
                p.parcelas = 3;
                p.convenio = QStringLiteral("0001");
                QString erro;
                // Needs the total, dates and number of instalments, so it follows the assignments
                // above.
                if (p.forma == u"P") p.plano = doc::geraParcelas(p, erro);
                if (p.forma == u"H") {
                    // Two cheques of v and a third with the remainder, so the three add up to the
                    // total. If 611 gives v = 203.67, the last cheque is 203.66. They fall due
                    // after 30, 60 and 90 days.
                    const double v = ARRED(p.total / 3);
                    for (int i = 0; i < 3; ++i)
                        p.cheques << doc::Cheque{QString(),
                                                 p.data,
                                                 p.data.addDays(30 * (i + 1)),
                                                 QStringLiteral("BANCO"),
                                                 QStringLiteral("0001"),
                                                 QStringLiteral("123"),
                                                 QString::number(i),
                                                 QStringLiteral("TITULAR"),
                                                 i == 2 ? ARRED(p.total - 2 * v) : v};
                }
            },
            [forma](Conjunto&, Estado& e) {
                Relato rel;
                // A refusal is reported on stderr with the form's letter; the elapsed time still
                // counts for the minimum.
                const Resultado r = doc::finaliza(P(), e.venda, e.p, rel);
                if (!r) std::fprintf(stderr, "%s: %s\n", forma, qPrintable(r.mensagem));
            });
        state.SetIterationTime(g_tempos[std::string(forma) + "_grande"]);
    }
}

// Single iteration, because alterna does the repeating, and manual time, because only its chosen
// value should be reported. The second argument names the case and the rest go to the function.
#define UMA(...) BENCHMARK_CAPTURE(__VA_ARGS__)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(scan)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
UMA(finaliza, vista, "V");
UMA(finaliza, prazo, "P");
UMA(finaliza, cheque, "H");
UMA(finaliza, convenio, "X");

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);
    const QString anterior = QDir::currentPath();
    // Order matters: reset, then defaults, then the two switches, which the defaults could
    // otherwise overwrite. Index functions are registered before the benchmarks because the data
    // sets build their indexes on first use.
    resetAMB();
    AMB_PADROES();
    AMB().AMB_LOGINSN = QStringLiteral("N");
    AMB().AMB_BAIXARPROVB = QStringLiteral("N");
    REGISTRA_FUNCOES_INDICE();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Tables are closed and the old directory restored while the temporary directories still
    // exist; they go with the static sets after main returns.
    CLOSE_ALL();
    QDir::setCurrent(anterior);
    // The counts are checked before the lookups, since operator[] on a missing name would insert a
    // 0. A pair filtered out prints no line.
    auto ratio = [](const char* nome, const char* grande, const char* pequeno) {
        if (g_tempos.count(grande) && g_tempos.count(pequeno) && g_tempos[pequeno] > 0)
            std::printf("ratio %s %.3f 1.5\n", nome, g_tempos[grande] / g_tempos[pequeno]);
    };
    ratio("sales_line_by_barcode", "scan_grande", "scan_vazio");
    ratio("sales_finalise_50_lines_cash", "V_grande", "V_vazio");
    ratio("sales_finalise_50_lines_instalments", "P_grande", "P_vazio");
    ratio("sales_finalise_50_lines_cheques", "H_grande", "H_vazio");
    ratio("sales_finalise_50_lines_agreement", "X_grande", "X_vazio");
    // Not a quotient: it prints the large set's scan time in the same line format, so 0.0032 s
    // appears as 3.200 against 5.
    if (g_tempos.count("scan_grande"))
        std::printf("ratio sales_line_by_barcode_ms %.3f 5\n", g_tempos["scan_grande"] * 1000);
    return 0;
}
