// Maintenance against the standard tools on the same files: backup against
// `zip -9`, restore against `unzip`, and the upgrade of an older VB00
// against the engine's plain copy of the same rows. Prints one
// "ratio <name> <value> <target>" line per comparison.
// CORVANE_BENCH_SCALE (default 1) scales the data set: 100,000 sales,
// 300,000 sale items and 300,000 cash-book rows for backup and restore,
// 1,000,000 sales for the upgrade.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/chaves.h"
#include "engine/table.h"
#include "maintenance/atualiza.h"
#include "maintenance/backup.h"

#include "apoio.h"

namespace {

using apoio::escala;

// Best times in seconds, keyed by a short name. Each benchmark body stores its own entry, and main
// divides pairs of them after the run, so a benchmark left out by a command-line filter leaves no
// key and its ratio line is not printed.
std::map<std::string, double> g_tempo;

// Returns the fastest of `vezes` runs in seconds, since other work on the machine can only make a
// run slower. Whatever `f` does is timed, including any cleanup it starts with.
template <class F>
double melhor(int vezes, F f) {
    double m = 1e99;
    for (int i = 0; i < vezes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        m = std::min(m, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return m;
}

// Appends `linhas` rows to an existing table, numbered from 1, and commits each one before the
// next append. `arquivo` is the full file path, and the table is opened exclusively, so no other
// handle may hold it.
void preenche(const QString& arquivo, int linhas, const std::function<void(engine::Table&, int)>& campos) {
    auto t = engine::Table::open(arquivo, engine::OpenMode::Exclusive);
    for (int i = 1; i <= linhas; ++i) {
        t->append();
        campos(*t, i);
        t->commit();
    }
    t->unlock();
}

// Fills one sale purely from its number, so every run gets the same data. Row 5001 gets code
// 0000005001, client 000001, the date 2001 days after 2010-01-01, value 1.50, payment X because
// 5001 divides by 3, and VB_VS V because it does not divide by 4.
void vendas(engine::Table& t, int i) {
    t.setValue("VB_Codigo", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
    t.setValue("VB_CodCli", QStringLiteral("%1").arg(i % 5000, 6, 10, QLatin1Char('0')));
    t.setValue("VB_Data", QDate(2010, 1, 1).addDays(i % 3000));
    t.setValue("VB_ValorT", double(i % 1000) + 0.5);
    t.setValue("VB_Situ", "F");
    t.setValue("VB_FormaP", i % 3 ? "V" : "X");
    t.setValue("VB_VS", i % 4 ? "V" : "S");
    t.setValue("VB_ValorP", double(i % 1000) + 0.5);
    t.setValue("VB_Campo1", QStringLiteral("OBSERVACAO %1").arg(i % 77));
}

// The data folder of a working installation, with large sales, items and cash book.
const QString& conjunto() {
    // Static, so the four backup and restore benchmarks share one folder: it is filled on the
    // first call and removed when the program ends.
    static QTemporaryDir dir;
    static bool pronto = false;
    static const QString p = dir.path();  // returned by reference: kept with the folder
    if (pronto) return p;
    pronto = true;
    const QString anterior = QDir::currentPath();
    // The tables are created in the current directory, so it is moved to the folder first and put
    // back once the rows are in.
    QDir::setCurrent(p);
    CRIA_ARQUIVOS(nullptr);
    // The backup list names CONFIG.INI, so the folder needs one beside the tables.
    QFile ini(QDir(p).filePath("config.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[DADOS]\r\nPATH=\r\n");
    ini.close();
    const double s = escala();
    preenche(QDir(p).filePath("VB00.DBF"), int(100000 * s), vendas);
    // Integer division groups the items by sale: items 3, 4 and 5 belong to sale 1, while items 1
    // and 2 get code 0, which no sale has.
    preenche(QDir(p).filePath("IVB00.DBF"), int(300000 * s), [](engine::Table& t, int i) {
        t.setValue("IVB_CodVB", QStringLiteral("%1").arg(i / 3, 10, 10, QLatin1Char('0')));
        t.setValue("IVB_CodPro", QStringLiteral("%1").arg(i % 9000, 10));
        t.setValue("IVB_Quant", double(i % 7));
        t.setValue("IVB_Valor", double(i % 500) / 3);
        t.setValue("IVB_Tipo", "P");
        t.setValue("IVB_VS", "V");
    });
    preenche(QDir(p).filePath("FLU00.DBF"), int(300000 * s), [](engine::Table& t, int i) {
        t.setValue("FLU_Data", QDate(2012, 1, 1).addDays(i % 2000));
        t.setValue("FLU_Valor", double(i % 900) + 0.25);
        t.setValue("FLU_DC", i % 2 ? "C" : "D");
        t.setValue("FLU_Refer", QStringLiteral("Venda a Vista: %1").arg(i, 10, 10, QLatin1Char('0')));
        t.setValue("FLU_Tipo", "V");
    });
    QDir::setCurrent(anterior);
    return p;
}

QStringList arquivosDoBackup(const QString& p) {
    QStringList l;
    // The list spells the name in capitals but the file on disk is in lower case, which matters on
    // a case-sensitive file system. Every other name is used as listed.
    for (const QString& n : manut::ARQUIVOS_BACKUP())
        l << (n == "CONFIG.INI" ? QDir(p).filePath("config.ini") : QDir(p).filePath(n));
    return l;
}

void B_Backup(benchmark::State& state) {
    const QString p = conjunto();
    for (auto _ : state) {
        const QString z = QDir(p).filePath("nosso.zip");
        // The old archive is deleted within the timed run, so each of the three writes a new file.
        // The last one stays in the folder for B_Restaura to read.
        g_tempo["backup"] = melhor(3, [&] {
            QFile::remove(z);
            const QString falha = manut::GRAVA_BACKUP(z, p, p);
            if (!falha.isEmpty()) state.SkipWithError(falha.toStdString().c_str());
        });
        // Reports the best run as the iteration's time, in place of the whole loop; this works
        // only with UseManualTime, which UMA sets.
        state.SetIterationTime(g_tempo["backup"]);
    }
}

void B_Zip9(benchmark::State& state) {
    const QString p = conjunto();
    for (auto _ : state) {
        const QString z = QDir(p).filePath("zip9.zip");
        g_tempo["zip"] = melhor(3, [&] {
            // Given an existing archive, zip would update it instead of building a new one, so it
            // has to go before each run.
            QFile::remove(z);
            // The time includes starting the zip process. -j stores the files without their folder
            // paths.
            QProcess::execute("zip", QStringList{"-9", "-q", "-j", z} + arquivosDoBackup(p));
        });
        state.SetIterationTime(g_tempo["zip"]);
    }
}

void B_Restaura(benchmark::State& state) {
    const QString p = conjunto();
    for (auto _ : state) {
        // One destination serves all five runs, so the later ones write over the files of the
        // first.
        QTemporaryDir destino;
        g_tempo["restore"] = melhor(5, [&] {
            const QString falha =
                manut::RESTAURA_ARQUIVOS(QDir(p).filePath("nosso.zip"), destino.path(), destino.path(), true);
            if (!falha.isEmpty()) state.SkipWithError(falha.toStdString().c_str());
        });
        state.SetIterationTime(g_tempo["restore"]);
    }
}

void B_Unzip(benchmark::State& state) {
    const QString p = conjunto();
    for (auto _ : state) {
        QTemporaryDir destino;
        g_tempo["unzip"] = melhor(5, [&] {
            // -o overwrites without asking; without it the second run would stop at a prompt for
            // files that already exist. The archive is the one B_Zip9 left behind.
            QProcess::execute("unzip", {"-q", "-o", QDir(p).filePath("zip9.zip"), "-d", destino.path()});
        });
        state.SetIterationTime(g_tempo["unzip"]);
    }
}

// A data folder at "2.2.2-30112010" whose VB00 holds the rows: its upgrade
// rebuilds VB00 once (the field VB_HoraF) and runs the later steps.
void B_Atualiza(benchmark::State& state) {
    const int linhas = int(1000000 * escala());
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString p = dir.path();
        // The version's position in the list selects the table layouts below. A table with an
        // empty layout at that position is not created.
        const int idx = manut::VERSOES_ANTIGAS().indexOf("2.2.2-30112010");
        for (const DefTabela& t : CATALOGO()) {
            if (t.folder != Pasta::Dados) continue;
            const auto campos = manut::LAYOUT_NA_VERSAO(t.file, idx);
            if (!campos.isEmpty()) engine::Table::create(QDir(p).filePath(t.dbfName()), campos);
        }
        engine::Table::create(QDir(p).filePath("VERSAO.DBF"),
                              {{"VERSAO", engine::FieldType::Character, 30, 0}});
        {
            // The single row tells the upgrade which version the folder is at. The inner block
            // closes this exclusive handle before the upgrade opens the folder.
            auto v = engine::Table::open(QDir(p).filePath("VERSAO.DBF"), engine::OpenMode::Exclusive);
            v->append();
            v->setValue("VERSAO", "2.2.2-30112010");
            v->commit();
        }
        preenche(QDir(p).filePath("VB00.DBF"), linhas, vendas);

        // The engine's plain copy of the same rows, field by field.
        const double copia = melhor(1, [&] {
            const QString alvo = QDir(p).filePath("COPIA.DBF");
            auto de = engine::Table::open(QDir(p).filePath("VB00.DBF"), engine::OpenMode::Exclusive);
            // The copy takes its structure from the source, so field numbers match on both sides
            // and values can be moved by position.
            QList<engine::FieldDef> campos;
            for (int i = 0; i < de->fieldCount(); ++i) campos << de->fieldDef(i);
            engine::Table::create(alvo, campos);
            auto para = engine::Table::open(alvo, engine::OpenMode::Exclusive);
            for (de->goTop(); !de->eof(); de->skip()) {
                para->append();
                for (int i = 0; i < de->fieldCount(); ++i) para->setValue(i, de->value(i));
                para->commit();
            }
        });
        // Removed so that the upgrade sees only the folder's own tables.
        QFile::remove(QDir(p).filePath("COPIA.DBF"));
        // Timed once, because the upgrade changes the folder in place and a second run would find
        // it already done. It also has to follow the plain copy, which reads VB00 in its old
        // layout.
        const double atualiza = melhor(1, [&] { manut::ATUALIZA_PASTA(p, manut::Parte::Dados, QString()); });
        g_tempo["plain_copy"] = copia;
        g_tempo["upgrade"] = atualiza;
        state.SetIterationTime(atualiza);
    }
}

// One iteration is enough, since the bodies repeat the work themselves. Benchmarks run in the
// order registered, and that order matters: B_Restaura needs the archive from B_Backup, and
// B_Unzip the one from B_Zip9.
#define UMA(f) BENCHMARK(f)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
UMA(B_Backup);
UMA(B_Zip9);
UMA(B_Restaura);
UMA(B_Unzip);
UMA(B_Atualiza);

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the ratios need the times of several
// benchmarks. The index functions are registered before any benchmark creates or opens a table.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    REGISTRA_FUNCOES_INDICE();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Prints time `a` over time `b`, so lower is better: 1.5 s against 1.0 s gives 1.50. The
    // target is only printed beside it, and a missing or zero time prints nothing.
    auto razao = [](const char* nome, const char* a, const char* b, double alvo) {
        if (g_tempo.count(a) && g_tempo.count(b) && g_tempo[b] > 0)
            std::printf("ratio %s %.2f %.1f\n", nome, g_tempo[a] / g_tempo[b], alvo);
    };
    razao("backup_vs_zip9", "backup", "zip", 1.2);
    razao("restore_vs_unzip", "restore", "unzip", 1.2);
    razao("upgrade_vs_plain_copy", "upgrade", "plain_copy", 2.0);
    return 0;
}
