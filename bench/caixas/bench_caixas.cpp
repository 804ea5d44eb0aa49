// A shop's busiest hour: several cashiers, each a process of its own on one
// data folder, sell the walk-in customer the same three products, one sale
// after another (its header, its three lines, its cash finalisation: each a
// save, one unit of work). Their lines come in opposite orders (half the
// cashiers 1-2-3, half 3-2-1) or in a random order per sale; the stock
// leaves at the finalisation ([CONFIGVB] BaixarProVB "N") or as each line is
// added ("S"). 4 and 8 cashiers, 60 s a run (CORVANE_BENCH_CAIXAS_S sets the
// seconds); a last run, on a data folder of its own, adds a station that
// changes the code of one of the products ("Alterar Código") every 10 s, the
// cashiers finding each product as a screen does, by its record. Nobody may be refused because a colleague
// sold the same product a moment earlier, or while a code changed. Prints
// "ratio refused_per_1000_saves <value> 0" over every run, the same for each
// run, each run's finalisations finished per minute against one cashier
// alone with the same setting, and the stock movements left under a code
// no product has ("ratio movements_under_codes_no_product_has <n> 0").
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/numeros.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "documents/documento.h"
#include "engine/table.h"
#include "kit/kit.h"
#include "registers/cadastros.h"

namespace {

enum class Ordem { Oposta, Aleatoria };

// What the cashiers of one run did, added up.
struct Contagem {
    long salvamentos = 0, recusados = 0, finalizadas = 0;
};

struct Rodada {
    int caixas;
    const char* baixa;  // BaixarProVB
    Ordem ordem;
    Contagem c;
    double segundos = 0;
    bool trocaCodigos = false;  // a station changes a product's code every 10 s
};

std::map<std::string, Rodada> g_rodadas;  // by name
std::unique_ptr<QTemporaryDir> g_pasta;

int segundos() {
    const int s = qEnvironmentVariableIntValue("CORVANE_BENCH_CAIXAS_S");
    return s > 0 ? s : 60;
}

// The data folder: every table, the walk-in customer and three products
// with stock enough for the whole hour; `nova`: a fresh one, the products'
// history only what the run sells.
void preparaPasta(bool nova = false) {
    if (g_pasta && !nova) return;
    CLOSE_ALL();
    g_pasta = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(g_pasta->path());
    resetAMB();
    AMB_PADROES();
    AMB().AMB_LOGINSN = QStringLiteral("N");
    REGISTRA_FUNCOES_INDICE();
    CRIA_ARQUIVOS(nullptr);
    auto cli = engine::Table::open(CAMINHO_TABELA(*tabelaPorAlias(QStringLiteral("CLI"))),
                                   engine::OpenMode::Exclusive);
    cli->append();
    cli->setValue(QStringLiteral("CLI_Codigo"), QStringLiteral("000001"));
    cli->setValue(QStringLiteral("CLI_Nome"), QStringLiteral("CONSUMIDOR"));
    cli->setValue(QStringLiteral("CLI_AI"), QStringLiteral("A"));
    cli->unlock();
    auto pro = engine::Table::open(CAMINHO_TABELA(*tabelaPorAlias(QStringLiteral("PRO"))),
                                   engine::OpenMode::Exclusive);
    for (int i = 1; i <= 3; ++i) {
        pro->append();
        pro->setValue(QStringLiteral("PRO_Codigo"), PROCOD(QString::number(i)));
        pro->setValue(QStringLiteral("PRO_Desc"), QStringLiteral("PRODUTO %1").arg(i));
        pro->setValue(QStringLiteral("PRO_Quant"), 1e9);
        pro->setValue(QStringLiteral("PRO_PVenda"), 10.0);
        pro->setValue(QStringLiteral("PRO_PCusto"), 5.0);
        pro->setValue(QStringLiteral("PRO_AI"), QStringLiteral("A"));
        pro->setValue(QStringLiteral("PRO_Unid"), QStringLiteral("UN"));
    }
    pro->unlock();
    CLOSE_ALL();
}

// One cashier's hour: sale after sale until `fim`; what it did goes back
// through `saida`.
[[noreturn]] void caixa(int numero, const Rodada& r, std::chrono::steady_clock::time_point fim, int saida) {
    const doc::Perfil& perfil = doc::PERFIL_VENDA();
    std::mt19937 rng(unsigned(::getpid()));
    Contagem c;
    bool disse = false;
    const auto conta = [&](const Resultado& res) {
        ++c.salvamentos;
        if (res) return true;
        ++c.recusados;
        if (!disse) std::fprintf(stderr, "cashier %d refused: %s\n", numero, qPrintable(res.mensagem));
        disse = true;
        return false;
    };
    while (std::chrono::steady_clock::now() < fim) {
        doc::Cabecalho cab{QString(), QDate::currentDate(),
                           CadastroLido::semTela(QStringLiteral("CLI"), QStringLiteral("000001")),
                           CadastroLido::nenhum(QStringLiteral("VEN"))};
        bool trocou = false;
        Relato rel;
        if (!conta(doc::novoCabecalho(perfil, cab, trocou, rel))) continue;
        std::vector<int> produtos{1, 2, 3};
        if (r.ordem == Ordem::Aleatoria)
            std::shuffle(produtos.begin(), produtos.end(), rng);
        else if (numero % 2 == 1)
            std::reverse(produtos.begin(), produtos.end());
        QString seq = QStringLiteral("000");
        double total = 0;
        for (const int p : produtos) {
            bool achou = true;
            // The product as the line's lookup finds it: its record.
            const std::unique_ptr<engine::Table> pro = ABRE_AVULSA(QStringLiteral("PRO"));
            pro->goTo(p);
            const doc::Linha linha{CadastroLido::achado(QStringLiteral("PRO"), *pro), 1, 10.0};
            if (conta(doc::incluiLinha(perfil, cab.codigo, linha, seq, achou, semTela))) total += 10.0;
        }
        if (total <= 0) continue;
        doc::Pedido pedido{.lida = semTela, .documento = semTela};
        pedido.forma = QStringLiteral("V");
        pedido.data = QDate::currentDate();
        pedido.dataDocumento = pedido.data;
        pedido.codCli = QStringLiteral("000001");
        pedido.total = ARRED(total);
        pedido.valorPago = pedido.total;
        if (conta(doc::finaliza(perfil, cab.codigo, pedido, rel))) ++c.finalizadas;
    }
    const bool ok = ::write(saida, &c, sizeof c) == ssize_t(sizeof c);
    ::_exit(ok ? 0 : 1);
}

// The station that changes product 1's code, back and forth, every 10 s
// until `fim`, as "Alterar Código" does it; its refusals count as the
// cashiers' do.
[[noreturn]] void trocaCodigos(std::chrono::steady_clock::time_point fim, int saida) {
    Contagem c;
    QString atual = PROCOD(QStringLiteral("1"));
    for (int n = 1; std::chrono::steady_clock::now() + std::chrono::seconds(10) < fim; ++n) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const QString novo = PROCOD(QStringLiteral("1%1").arg(n));
        OPEN_FILES({QStringLiteral("PRO")});
        ++c.salvamentos;
        if (GRAVANOVOCODPRO(atual, novo, semTela))
            atual = novo;
        else
            ++c.recusados;
        CLOSE_ALL();
    }
    const bool ok = ::write(saida, &c, sizeof c) == ssize_t(sizeof c);
    ::_exit(ok ? 0 : 1);
}

// Stock movements under a code no product has.
int movimentosSemProduto() {
    auto mmc = ABRE_AVULSA(QStringLiteral("MMC"));
    auto pro = ABRE_AVULSA(QStringLiteral("PRO"));
    pro->setOrder(1);
    int n = 0;
    for (mmc->goTop(); !mmc->eof(); mmc->skip())
        if (!pro->seek(mmc->str(QStringLiteral("MMC_CodPro")))) ++n;
    return n;
}

// One run: its cashiers started together, each a process of its own.
Contagem roda(const Rodada& r, double& duracao) {
    AMB().AMB_BAIXARPROVB = QString::fromLatin1(r.baixa);
    CLOSE_ALL();  // no cashier inherits a handle or a lock
    int canal[2];
    if (::pipe(canal) != 0) std::abort();
    const auto inicio = std::chrono::steady_clock::now();
    const auto fim = inicio + std::chrono::seconds(segundos());
    std::vector<pid_t> pids;
    for (int i = 0; i < r.caixas; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(canal[0]);
            caixa(i, r, fim, canal[1]);
        }
        pids.push_back(pid);
    }
    if (r.trocaCodigos) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(canal[0]);
            trocaCodigos(fim, canal[1]);
        }
        pids.push_back(pid);
    }
    ::close(canal[1]);
    Contagem total;
    for (size_t i = 0; i < pids.size(); ++i) {
        Contagem c;
        if (::read(canal[0], &c, sizeof c) != ssize_t(sizeof c)) {
            std::fprintf(stderr, "a cashier ended without its counts\n");
            continue;
        }
        total.salvamentos += c.salvamentos;
        total.recusados += c.recusados;
        total.finalizadas += c.finalizadas;
    }
    for (const pid_t p : pids) ::waitpid(p, nullptr, 0);
    ::close(canal[0]);
    duracao = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    return total;
}

std::string nomeDe(int caixas, const char* baixa, Ordem ordem, bool trocaCodigos = false) {
    return std::to_string(caixas) + "_cashiers_" + baixa +
           (caixas == 1              ? ""
            : ordem == Ordem::Oposta ? "_opposite"
                                     : "_random") +
           (trocaCodigos ? "_code_changes" : "");
}

void caixas(benchmark::State& state, int n, const char* baixa, Ordem ordem, bool trocaCodigos = false) {
    // A code change rewrites every row of the product's history: measured
    // on the history of its own run, not on every run's.
    preparaPasta(trocaCodigos);
    for (auto _ : state) {
        Rodada r{n, baixa, ordem, {}, 0, trocaCodigos};
        r.c = roda(r, r.segundos);
        state.SetIterationTime(r.segundos);
        state.counters["saves"] = double(r.c.salvamentos);
        state.counters["refused"] = double(r.c.recusados);
        state.counters["finalisations"] = double(r.c.finalizadas);
        g_rodadas[nomeDe(n, baixa, ordem, trocaCodigos)] = r;
    }
}

#define RODADA(nome, ...) \
    BENCHMARK_CAPTURE(caixas, nome, __VA_ARGS__)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond)
RODADA(um_N, 1, "N", Ordem::Oposta);
RODADA(um_S, 1, "S", Ordem::Oposta);
RODADA(quatro_N_oposta, 4, "N", Ordem::Oposta);
RODADA(quatro_N_aleatoria, 4, "N", Ordem::Aleatoria);
RODADA(quatro_S_oposta, 4, "S", Ordem::Oposta);
RODADA(quatro_S_aleatoria, 4, "S", Ordem::Aleatoria);
RODADA(oito_N_oposta, 8, "N", Ordem::Oposta);
RODADA(oito_N_aleatoria, 8, "N", Ordem::Aleatoria);
RODADA(oito_S_oposta, 8, "S", Ordem::Oposta);
RODADA(oito_S_aleatoria, 8, "S", Ordem::Aleatoria);
RODADA(oito_N_aleatoria_trocando_codigos, 8, "N", Ordem::Aleatoria, true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);  // the code change's words are logged, not shown
    const QString anterior = QDir::currentPath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CLOSE_ALL();
    const int semProduto = g_pasta ? movimentosSemProduto() : 0;
    CLOSE_ALL();
    QDir::setCurrent(anterior);
    long salvamentos = 0, recusados = 0;
    for (const auto& [nome, r] : g_rodadas) {
        if (r.trocaCodigos) continue;  // told on its own line
        salvamentos += r.c.salvamentos;
        recusados += r.c.recusados;
    }
    if (salvamentos > 0)
        std::printf("ratio refused_per_1000_saves %.3f 0\n", 1000.0 * recusados / salvamentos);
    for (const auto& [nome, r] : g_rodadas) {
        if (r.c.salvamentos > 0)
            std::printf("ratio refused_per_1000_saves_%s %.3f 0\n", nome.c_str(),
                        1000.0 * r.c.recusados / r.c.salvamentos);
        if (r.trocaCodigos) continue;
        const auto um = g_rodadas.find(nomeDe(1, r.baixa, Ordem::Oposta));
        if (r.caixas == 1 || um == g_rodadas.end() || um->second.c.finalizadas == 0) continue;
        const double porMinuto = 60.0 * r.c.finalizadas / r.segundos;
        const double sozinho = 60.0 * um->second.c.finalizadas / um->second.segundos;
        std::printf("ratio finalisations_per_minute_vs_one_cashier_%s %.3f 1\n", nome.c_str(),
                    porMinuto / sozinho);
    }
    if (g_pasta) std::printf("ratio movements_under_codes_no_product_has %d 0\n", semProduto);
    return 0;
}
