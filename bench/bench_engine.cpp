// The table engine against SQLite on the same generated rows, keys and
// operations. Run a Release build; CORVANE_BENCH_ROWS sets the row count
// (default 1,000,000), CORVANE_BENCH_DIR the folder for the files.
//
// Both sides write each row through before the next (the engine: pwrite of
// the row; SQLite: one autocommit transaction per statement, WAL,
// synchronous=NORMAL), and both keep byte-order keys: code, UPPER(name),
// date text + code.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/table.h"
#include "engine/unitofwork.h"

namespace {

// Falls back to 1,000,000 rows when the variable is unset, zero, negative or not a number, since
// atoi gives 0 for text it can't read.
int rowCount() {
    const char* v = std::getenv("CORVANE_BENCH_ROWS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 1000000;
}

// Set during static initialisation, before main runs. kOpenSizes further down copies this value,
// so it must stay declared after kRows in this same file.
const int kRows = rowCount();
const int kSeeks = 100000;
const int kChanges = 10000;
constexpr int kDays = 1000;  // dates spread over this many days
const int kWalks = 50;       // scoped walks, each over 1% of the rows
const int kReps = 3;         // seeks, walks and changes: best of three
const QDate kFirstDay(2014, 1, 1);

// Deterministic rows, generated on the fly so no copy of the data sits in memory.
uint64_t mix(uint64_t x) {
    // Unsigned arithmetic wraps, so the result is fully defined and the same i gives the same 64
    // bits on every call. That lets both sides regenerate identical rows without storing them.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// makeRow picks from this table and kLast with % 16 and from kCities with % 12. Change an array's
// length and its modulus together, or the index runs past the end or leaves entries unused.
const char* kFirst[] = {"Ana",   "João",  "Maria", "José",   "Antônio", "Francisca", "Carlos", "Paulo",
                        "Lúcia", "Pedro", "Luiz",  "Márcia", "Rafael",  "Juliana",   "Sérgio", "Cláudia"};
const char* kLast[] = {"Silva",    "Santos",    "Oliveira", "Souza",  "Conceição", "Pereira",
                       "Lima",     "Gonçalves", "Ferreira", "Araújo", "Ribeiro",   "Almeida",
                       "Carvalho", "Gomes",     "Barbosa",  "Rocha"};
const char* kCities[] = {"São Paulo", "Curitiba", "Belo Horizonte", "Porto Alegre",
                         "Salvador",  "Recife",   "Goiânia",        "Londrina",
                         "Maringá",   "Cascavel", "Joinville",      "Florianópolis"};

// One generated row, handed to both sides. The date is held twice because the engine takes a QDate
// while SQLite stores the YYYYMMDD text, whose byte order is also date order.
struct Row {
    std::string code, name, city, date;  // UTF-8; date as YYYYMMDD
    QDate qdate;
    double amount;
};
// Builds row i from its number alone. The code counts up with i (i = 41 gives "000042"), while the
// other fields come from the hash, so names and dates arrive in scattered order and their index
// keys are inserted all over the index.
Row makeRow(int i) {
    // Each field below reads the hash from a different shift, so that one column does not simply
    // repeat the pattern of another.
    const uint64_t h = mix(uint64_t(i));
    Row r;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", i + 1);
    r.code = buf;
    // The longest name these tables can give is "Francisca Gonçalves Gonçalves 99999", 35
    // characters, which fits the engine's NAME field of 50.
    r.name = std::string(kFirst[h % 16]) + " " + kLast[(h >> 4) % 16] + " " + kLast[(h >> 8) % 16] + " " +
             std::to_string((h >> 12) % 100000);
    r.city = kCities[(h >> 30) % 12];
    // The offset is 0 to 999 days, the range that the scoped walks choose their spans from.
    r.qdate = kFirstDay.addDays(qint64((h >> 40) % kDays));
    r.date = r.qdate.toString("yyyyMMdd").toStdString();
    // Whole cents from 0 to 9,999,999 divided by 100 give 0.00 to 99999.99, within the two
    // decimals of the AMOUNT field.
    r.amount = double((h >> 20) % 10000000) / 100.0;
    return r;
}
// Picks a code in the range makeRow numbers its rows with, 1 to kRows. It takes exactly one number
// from rng, so two loops that start from the same seed ask for the same codes in the same order.
std::string randomCode(std::mt19937& rng) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", int(rng() % uint32_t(kRows)) + 1);
    return buf;
}

// The static directory is made on the first call and shared by every later one, so all tables and
// databases of a run sit together. QTemporaryDir deletes it with its contents at exit, which is
// why main closes the open tables and the database first.
QString folder() {
    const char* env = std::getenv("CORVANE_BENCH_DIR");
    static QTemporaryDir tmp((env ? QString::fromLocal8Bit(env) : QDir::tempPath()) +
                             "/corvane-bench-XXXXXX");
    return tmp.path();
}
// E_Append creates this table and the other benchmarks on it open what E_Append left behind.
QString tablePath() { return folder() + "/CUST.DBF"; }
std::string sqlitePath() { return (folder() + "/cust.sqlite").toStdString(); }

// An entry is the best time of a whole body, for instance all 100,000 seeks together. Ratios
// between the two maps hold because both sides do the same number of steps under a name.
std::map<std::string, double> g_engine, g_sqlite;  // seconds per operation
// Taken at the end of E_Change and printed by main; stays 0 if that benchmark did not run.
long g_enginePeakKiB = 0;

// Peak resident memory since the last reset (VmHWM); other benchmarks of
// this binary may run before ours, so the engine's phase resets it first.
long statusKiB(const char* key) {
    // Reads one figure from Linux's status file. A line such as "VmHWM:   5120 kB" loses its key,
    // then the padding, and the part before the next space gives 5120. An unreadable file or an
    // absent key gives 0.
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}
long peakKiB() { return statusKiB("VmHWM:"); }
// Resident memory at the moment of the reset, printed by main beside the peak so that memory
// already held before the engine's phase can be told apart from it.
long g_baseKiB = 0;
// Writing 5 to clear_refs makes Linux restart the peak from the current resident size. If the file
// can't be opened, the peak still counts from the start of the process. VmRSS is a current figure,
// so the reset does not alter it.
void resetPeak() {
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    g_baseKiB = statusKiB("VmRSS:");
}

// Runs body `reps` times and keeps the best time: the machine may be busy
// with other work, and the best run is the one least disturbed by it.
template <class F>
void timed(benchmark::State& state, std::map<std::string, double>& into, const char* name, F&& body,
           int reps = 1) {
    // The benchmarks are registered with one iteration, so the repeats happen in the inner loop.
    // Whatever the caller does before calling timed, such as opening a table or preparing a
    // statement, stays out of the measured time.
    for (auto _ : state) {
        double best = 0;
        for (int r = 0; r < reps; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            body();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // The first run sets the value; taking the minimum against the initial 0 would keep 0
            // for good.
            best = r == 0 ? s : std::min(best, s);
        }
        // The registrations use manual time, so the library reports this figure and not the total
        // of all repeats.
        state.SetIterationTime(best);
        into[name] = best;
    }
    // The peak is reset in E_Append alone, so this counter is cumulative: a later benchmark shows
    // at least the peak of those that ran since then.
    state.counters["peak_MiB"] = double(peakKiB()) / 1024.0;
}

// The position in this list matters: the seeks and changes choose order 1 for the code and the
// walks choose order 3 for date plus code. DTOS turns the date into text so that it can be joined
// with the code in one key.
QList<engine::OrderDef> engineOrders() {
    return {{"CUST01", "CODE", "", false},
            {"CUST02", "UPPER(NAME)", "", false},
            {"CUST03", "DTOS(DATE)+CODE", "", false}};
}

// Engine ---------------------------------------------------------------------

void E_Append(benchmark::State& state) {
    // Comes before the first engine work, so that the peak read at the end of E_Change covers the
    // engine's phase from here on.
    resetPeak();
    timed(state, g_engine, "append", [] {
        // The table and its index file both go, so that the run starts from nothing.
        QFile::remove(tablePath());
        QFile::remove(folder() + "/CUST.CDX");
        engine::Table::create(tablePath(), {{"CODE", engine::FieldType::Character, 6, 0},
                                            {"NAME", engine::FieldType::Character, 50, 0},
                                            {"CITY", engine::FieldType::Character, 25, 0},
                                            {"DATE", engine::FieldType::Date, 8, 0},
                                            {"AMOUNT", engine::FieldType::Numeric, 14, 2}});
        auto t = engine::Table::open(tablePath(), engine::OpenMode::Exclusive);
        // The orders are made while the table is empty, so every append below also pays for
        // updating three of them. S_Append creates its indexes before the rows for the same
        // reason.
        t->createIndex(engineOrders());
        // Positions are looked up once, which keeps a search by field name out of the loop that
        // runs once per row.
        const int code = t->fieldPos("CODE"), name = t->fieldPos("NAME"), city = t->fieldPos("CITY"),
                  date = t->fieldPos("DATE"), amount = t->fieldPos("AMOUNT");
        for (int i = 0; i < kRows; ++i) {
            const Row r = makeRow(i);
            t->append();
            t->setValue(code, QString::fromStdString(r.code));
            t->setValue(name, QString::fromStdString(r.name));
            t->setValue(city, QString::fromStdString(r.city));
            t->setValue(date, r.qdate);
            t->setValue(amount, r.amount);
            // Committing inside the loop writes each row before the next begins, the counterpart
            // of SQLite's one transaction per INSERT. A single commit after the loop would make
            // the comparison unequal.
            t->commit();
        }
        t->unlock();
    });
}

// Works on the rows E_Append wrote, so it must run after it. Opening the table is part of the
// measured time.
void E_BuildOrders(benchmark::State& state) {
    timed(state, g_engine, "build_orders", [] {
        auto t = engine::Table::open(tablePath(), engine::OpenMode::Exclusive);
        t->createIndex(engineOrders());
    });
}

// Workstations open tables shared: every step then looks for other
// processes' changes, so both modes are measured.
void seekIn(benchmark::State& state, engine::OpenMode mode, const char* name) {
    // Opened once, outside the timed body, so the figure holds the seeks and not the opening;
    // E_OpenShared measures that apart.
    auto t = engine::Table::open(tablePath(), mode);
    t->setOrder(1);
    timed(
        state, g_engine, name,
        [&] {
            // The generator is made anew in every repeat, and S_Seek uses the same seed, so all
            // repeats on both sides look for the same codes.
            std::mt19937 rng(7);
            size_t sink = 0;
            for (int i = 0; i < kSeeks; ++i) {
                // The codes come from the range that was loaded, so a miss means the data or the
                // index is wrong and the timing would be worthless; the program stops.
                if (!t->seek(QString::fromStdString(randomCode(rng)))) std::abort();
                // Reading a field makes each seek deliver row data, as the SELECT does, and the
                // sum passed to DoNotOptimize keeps the compiler from dropping the reads.
                sink += size_t(t->str("NAME").size());
            }
            benchmark::DoNotOptimize(sink);
        },
        kReps);
}

// Sums the amounts of 50 date ranges in date and code order. With 1000 days the span is 10 days,
// so at 1,000,000 rows each walk visits about 10,000 of them.
void walkIn(benchmark::State& state, engine::OpenMode mode, const char* name) {
    auto t = engine::Table::open(tablePath(), mode);
    t->setOrder(3);
    timed(
        state, g_engine, name,
        [&] {
            std::mt19937 rng(11);
            double sum = 0;
            const int span = std::max(1, kDays / 100);
            const int amount = t->fieldPos("AMOUNT");
            for (int w = 0; w < kWalks; ++w) {
                // With a span of 10 there are 991 possible starts, offsets 0 to 990. The last one
                // ends at offset 999, so a range never reaches past the generated dates.
                const QDate from = kFirstDay.addDays(qint64(rng() % uint32_t(kDays - span + 1)));
                const QDate to = from.addDays(span - 1);
                // The bounds are the date text that leads each key of order 3, without the code.
                // The scope has to be in place before goTop, which then starts the loop at the
                // first row inside it.
                t->setScope(from.toString("yyyyMMdd"), to.toString("yyyyMMdd"));
                for (t->goTop(); !t->eof(); t->skip()) sum += t->value(amount).toDouble();
            }
            // Leaves the table without a scope when the body ends, so each repeat starts from the
            // same state.
            t->clearScope();
            benchmark::DoNotOptimize(sum);
        },
        kReps);
}

// The name passed here is the key main looks up in its list of ratios, so the two must be changed
// together. The shared variants get names of their own but are compared with the same SQLite
// figure.
void E_Seek(benchmark::State& state) { seekIn(state, engine::OpenMode::Exclusive, "seek"); }
void E_SeekShared(benchmark::State& state) { seekIn(state, engine::OpenMode::Shared, "seek_shared"); }
void E_ScopedWalk(benchmark::State& state) { walkIn(state, engine::OpenMode::Exclusive, "scoped_walk"); }
void E_ScopedWalkShared(benchmark::State& state) {
    walkIn(state, engine::OpenMode::Shared, "scoped_walk_shared");
}

// Opens the table shared, so each row is locked before it is changed. Changing NAME also moves the
// row's key in the second order, while the code order used to find rows is not disturbed.
void E_Change(benchmark::State& state) {
    auto t = engine::Table::open(tablePath(), engine::OpenMode::Shared);
    t->setOrder(1);
    const int name = t->fieldPos("NAME");
    timed(
        state, g_engine, "change",
        [&] {
            std::mt19937 rng(13);
            for (int i = 0; i < kChanges; ++i) {
                // The order matters: the seek makes the wanted row current and the lock is then
                // taken on it. A failure of either ends the program.
                if (!t->seek(QString::fromStdString(randomCode(rng))) || !t->lock()) std::abort();
                t->setValue(name, QStringLiteral("Mudado %1").arg(i));
                t->commit();
                t->unlock();
            }
        },
        kReps);
    // Read here because this is the last registered benchmark on the main engine table; the unit,
    // opening and SQLite benchmarks that follow would raise the peak.
    g_enginePeakKiB = peakKiB();
}

// Units of work: eight rows in five shared tables (three changes, then an
// append in each table), with and without a unit around them. The unit's
// own work (before-images, journal writes) is measured with the flushes to
// disk off; the flushes are measured apart, against SQLite (see
// UnitDurableAlternated).
constexpr int kUnitTables = 5;
// Units per timed run. The durable benchmark does a tenth of this, 200, for each of its two
// variants.
constexpr int kUnits = 2000;
// Opened once and kept open for all the unit benchmarks. main clears the list, since the temporary
// folder would otherwise be deleted at exit while these tables are still open.
std::vector<std::unique_ptr<engine::Table>> g_unitTables;
std::map<std::string, double> g_units;  // seconds per unit

// Does its work on the first call only, so each unit benchmark can call it and still run alone.
// Rows appended by one benchmark stay there for the next.
void prepareUnitTables() {
    if (!g_unitTables.empty()) return;
    for (int k = 0; k < kUnitTables; ++k) {
        const QString p = folder() + QStringLiteral("/UOW%1.DBF").arg(k);
        engine::Table::create(p, {{"CODE", engine::FieldType::Character, 6, 0},
                                  {"NAME", engine::FieldType::Character, 50, 0},
                                  {"AMOUNT", engine::FieldType::Numeric, 14, 2}});
        {
            // The inner block ends the exclusive opening before the same file is opened shared
            // below.
            auto t = engine::Table::open(p, engine::OpenMode::Exclusive);
            t->createIndex({{"UOW1", "CODE", "", false}, {"UOW2", "UPPER(NAME)", "", false}});
            // Codes 000000 to 004999, exactly the range unitWrites draws from with rng() % 5000.
            for (int i = 0; i < 5000; ++i) {
                t->append();
                t->setValue("CODE", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
                t->setValue("NAME", QStringLiteral("Linha %1").arg(i));
            }
            // One commit for all the rows is enough here because this filling is not timed.
            t->commit();
        }
        g_unitTables.push_back(engine::Table::open(p, engine::OpenMode::Shared));
        g_unitTables.back()->setOrder(1);
    }
}

// The eight writes; `uow` null: plain locks released after each row.
// Without `appends` all eight are changes of rows found by code.
void unitWrites(int i, engine::UnitOfWork* uow, bool appends = true) {
    // Seeding with the unit's number makes unit i touch the same rows with or without a unit of
    // work, and in SqliteUnits::unit as well.
    std::mt19937 rng{uint32_t(i)};
    for (int w = 0; w < 8; ++w) {
        // The eight writes visit tables 0, 1, 2, 3, 4, 0, 1, 2. With appends, the first three are
        // changes in tables 0 to 2 and the other five are one append in each table.
        engine::Table& t = *g_unitTables[size_t(w % kUnitTables)];
        if (w < 3 || !appends) {
            if (!t.seek(QStringLiteral("%1").arg(rng() % 5000, 6, 10, QLatin1Char('0')))) std::abort();
            // Inside a unit the lock is taken through the unit, and this function does not release
            // it; without one, the row is locked here and unlocked at the end of the step.
            if (uow)
                uow->lock(t);
            else if (!t.lock())
                std::abort();
            t.setValue("AMOUNT", t.num("AMOUNT") + 1);
            t.setValue("NAME", QStringLiteral("Mudada %1").arg(i));
        } else {
            if (uow)
                uow->append(t);
            else if (!t.append())
                std::abort();
            // The leading N keeps appended codes apart from the all-digit codes that seeks look
            // for, and % 100000 holds the number to five digits, so the code fills the field's six
            // characters.
            t.setValue("CODE", QStringLiteral("N%1").arg(i % 100000, 5, 10, QLatin1Char('0')));
            t.setValue("NAME", QStringLiteral("Nova %1").arg(i));
        }
        t.commit();
        if (!uow) t.unlock();
    }
}

void unitBench(benchmark::State& state, const char* name, bool unit) {
    prepareUnitTables();
    // A static setting, so it applies to every unit made afterwards. It is turned on again at the
    // end so that the durable benchmark and any later unit do flush.
    engine::UnitOfWork::setDurable(false);
    timed(
        state, g_units, name,
        [&] {
            for (int i = 0; i < kUnits; ++i) {
                if (!unit) {
                    unitWrites(i, nullptr);
                } else {
                    // A new unit for each pass: built, filled, committed and destroyed inside the
                    // loop, so all of that counts in the time.
                    engine::UnitOfWork uow(folder());
                    unitWrites(i, &uow);
                    uow.commit();
                }
            }
        },
        kReps);
    // timed stored the time of all 2000 units; this turns it into seconds per unit. A run of 0.1 s
    // becomes 50 microseconds.
    g_units[name] /= kUnits;
    engine::UnitOfWork::setDurable(true);
}
void U_Plain(benchmark::State& state) { unitBench(state, "plain", false); }
void U_Unit(benchmark::State& state) { unitBench(state, "unit", true); }

// Opening a shared table, as the ledger, stock and document layers do for
// every operation: open, seek one row, close. The same table shape at three
// sizes; the cost must not grow with the table. The mid size sits where the
// index file is a few MiB, the large one is the run's row count.
constexpr int kOpens = 2000;
// main takes the first size as the base and compares the second and third with it, so the order
// matters. If CORVANE_BENCH_ROWS equals one of the fixed sizes, the two share a file and an entry
// in g_opens.
const int kOpenSizes[] = {1000, 50000, kRows};
// Ordered by row count, so main prints the sizes from smallest to largest.
std::map<int, double> g_opens;  // seconds per open+seek+close, by rows

QString openTablePath(int rows) { return folder() + QStringLiteral("/OPEN%1.DBF").arg(rows); }

// Builds the table for one size outside any timing. An existing file is taken as complete and
// reused.
void makeOpenTable(int rows) {
    const QString p = openTablePath(rows);
    if (QFile::exists(p)) return;
    engine::Table::create(p, {{"CODE", engine::FieldType::Character, 6, 0},
                              {"NAME", engine::FieldType::Character, 50, 0},
                              {"DATE", engine::FieldType::Date, 8, 0},
                              {"AMOUNT", engine::FieldType::Numeric, 14, 2}});
    auto t = engine::Table::open(p, engine::OpenMode::Exclusive);
    t->createIndex({{"OPEN1", "CODE", "", false},
                    {"OPEN2", "UPPER(NAME)", "", false},
                    {"OPEN3", "DTOS(DATE)+CODE", "", false}});
    const int code = t->fieldPos("CODE"), name = t->fieldPos("NAME"), date = t->fieldPos("DATE"),
              amount = t->fieldPos("AMOUNT");
    for (int i = 0; i < rows; ++i) {
        const Row r = makeRow(i);
        t->append();
        t->setValue(code, QString::fromStdString(r.code));
        t->setValue(name, QString::fromStdString(r.name));
        t->setValue(date, r.qdate);
        t->setValue(amount, r.amount);
        t->commit();
    }
    t->unlock();
}

void E_OpenShared(benchmark::State& state) {
    const int rows = int(state.range(0));
    makeOpenTable(rows);
    const QString p = openTablePath(rows);
    // A local map, because timed files its result under a name that is the same for all three
    // sizes; the figure then goes to g_opens under the row count.
    std::map<std::string, double> one;
    timed(
        state, one, "open",
        [&] {
            std::mt19937 rng(5);
            size_t sink = 0;
            for (int i = 0; i < kOpens; ++i) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%06d", int(rng() % uint32_t(rows)) + 1);
                // The table is a local of the loop body, so it is closed at the end of every pass
                // and the closing is timed too.
                auto t = engine::Table::open(p, engine::OpenMode::Shared);
                t->setOrder(1);
                if (!t->seek(QString::fromLatin1(buf))) std::abort();
                sink += size_t(t->str("NAME").size());
            }
            benchmark::DoNotOptimize(sink);
        },
        kReps);
    // Divides the best run by its 2000 openings; a run of 0.1 s shows as 50 in us_per_open.
    g_opens[rows] = one["open"] / kOpens;
    state.counters["us_per_open"] = g_opens[rows] * 1e6;
}

// SQLite ---------------------------------------------------------------------

sqlite3* g_db = nullptr;

// Runs on whatever connection g_db points to at the time, as prepare does. An error ends the
// program, because timings taken after a failed statement would mean nothing.
void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(g_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err);
        std::abort();
    }
}
// The caller owns the statement and must finalize it before its connection is closed;
// sqlite3_close refuses to close while statements remain.
sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(g_db, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
}
// The counterparts of the engine's three orders: code, upper-case name, and date followed by code.
void createSqliteIndexes() {
    exec("CREATE INDEX cust_code ON cust(code)");
    exec("CREATE INDEX cust_name ON cust(upper(name))");
    exec("CREATE INDEX cust_date ON cust(date, code)");
}

// Leaves g_db open on the filled database, which the other benchmarks on the cust table use, so it
// has to run before them.
void S_Append(benchmark::State& state) {
    timed(state, g_sqlite, "append", [] {
        if (g_db) sqlite3_close(g_db);
        std::remove(sqlitePath().c_str());
        sqlite3_open(sqlitePath().c_str(), &g_db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE cust(code TEXT, name TEXT, city TEXT, date TEXT, amount REAL)");
        createSqliteIndexes();
        sqlite3_stmt* ins = prepare("INSERT INTO cust VALUES(?,?,?,?,?)");
        for (int i = 0; i < kRows; ++i) {
            const Row r = makeRow(i);
            // SQLITE_TRANSIENT makes SQLite copy the text at once, so the statement holds no
            // pointer into r, which is gone after each pass.
            sqlite3_bind_text(ins, 1, r.code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, r.city.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, r.date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 5, r.amount);
            if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
            // A statement has to be reset before it can be bound and run again.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
    });
}

// Dropping the old indexes is part of the measured time. They must exist, since a failed DROP ends
// the program.
void S_BuildOrders(benchmark::State& state) {
    timed(state, g_sqlite, "build_orders", [] {
        exec("DROP INDEX cust_code");
        exec("DROP INDEX cust_name");
        exec("DROP INDEX cust_date");
        createSqliteIndexes();
    });
}

void S_Seek(benchmark::State& state) {
    // Asks for the first row with the code and no more, which is what a seek in the engine's code
    // order gives.
    sqlite3_stmt* q = prepare("SELECT name FROM cust WHERE code = ? ORDER BY code LIMIT 1");
    timed(
        state, g_sqlite, "seek",
        [&] {
            std::mt19937 rng(7);
            size_t sink = 0;
            for (int i = 0; i < kSeeks; ++i) {
                const std::string c = randomCode(rng);
                sqlite3_bind_text(q, 1, c.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(q) != SQLITE_ROW) std::abort();
                sink += size_t(sqlite3_column_bytes(q, 0));
                sqlite3_reset(q);
            }
            benchmark::DoNotOptimize(sink);
        },
        kReps);
    sqlite3_finalize(q);
}

void S_ScopedWalk(benchmark::State& state) {
    // BETWEEN includes both end days, and the ordering is that of the cust_date index, which can
    // therefore deliver the rows without a sort.
    sqlite3_stmt* q = prepare("SELECT amount FROM cust WHERE date BETWEEN ? AND ? ORDER BY date, code");
    timed(
        state, g_sqlite, "scoped_walk",
        [&] {
            // The seed and the range arithmetic are those of walkIn, so both sides walk the same
            // 50 ranges. A change in one must be made in the other.
            std::mt19937 rng(11);
            double sum = 0;
            const int span = std::max(1, kDays / 100);
            for (int w = 0; w < kWalks; ++w) {
                const QDate from = kFirstDay.addDays(qint64(rng() % uint32_t(kDays - span + 1)));
                const QDate to = from.addDays(span - 1);
                const std::string a = from.toString("yyyyMMdd").toStdString(),
                                  b = to.toString("yyyyMMdd").toStdString();
                sqlite3_bind_text(q, 1, a.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(q, 2, b.c_str(), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(q) == SQLITE_ROW) sum += sqlite3_column_double(q, 0);
                sqlite3_reset(q);
            }
            benchmark::DoNotOptimize(sum);
        },
        kReps);
    sqlite3_finalize(q);
}

void S_Change(benchmark::State& state) {
    sqlite3_stmt* q = prepare("UPDATE cust SET name = ? WHERE code = ?");
    timed(
        state, g_sqlite, "change",
        [&] {
            std::mt19937 rng(13);
            for (int i = 0; i < kChanges; ++i) {
                const std::string c = randomCode(rng);
                const std::string n = "Mudado " + std::to_string(i);
                sqlite3_bind_text(q, 1, n.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(q, 2, c.c_str(), -1, SQLITE_TRANSIENT);
                // An UPDATE that matches no row still ends with SQLITE_DONE, so the count of
                // changed rows is checked as well; it plays the part of the failed seek in
                // E_Change.
                if (sqlite3_step(q) != SQLITE_DONE || sqlite3_changes(g_db) != 1) std::abort();
                sqlite3_reset(q);
            }
        },
        kReps);
    sqlite3_finalize(q);
}

// The engine's side runs first so that the process's peak after it is the engine's.

// A durable unit against its peer: the same rows in five SQLite tables of
// the same shape, one transaction each, with the rollback journal (DELETE)
// and synchronous=EXTRA, SQLite's setting that also survives a power cut
// right after the commit. Flushes to disk cost what the disk and the rest of
// the machine allow at that moment, so the two sides take turns unit by unit
// (which goes first alternating too) and the ratio is that of the medians.
struct SqliteUnits {
    // Prepared statements by table number: upd[k] and ins[k] both work on table u<k>.
    std::vector<sqlite3_stmt*> upd, ins;

    SqliteUnits() {
        const std::string path = (folder() + "/uow.sqlite").toStdString();
        std::remove(path.c_str());
        // Points g_db at this database because exec and prepare use that global. The caller must
        // save the earlier pointer and put it back once this object is destroyed.
        sqlite3_open(path.c_str(), &g_db);
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=EXTRA");
        exec("BEGIN");
        for (int k = 0; k < kUnitTables; ++k) {
            const std::string t = "u" + std::to_string(k);
            exec(("CREATE TABLE " + t + "(code TEXT, name TEXT, amount REAL)").c_str());
            exec(("CREATE INDEX " + t + "_code ON " + t + "(code)").c_str());
            exec(("CREATE INDEX " + t + "_name ON " + t + "(upper(name))").c_str());
            sqlite3_stmt* in = prepare(("INSERT INTO " + t + " VALUES(?,?,0)").c_str());
            for (int i = 0; i < 5000; ++i) {
                const QByteArray code = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')).toLatin1();
                const QByteArray name = QStringLiteral("Linha %1").arg(i).toLatin1();
                sqlite3_bind_text(in, 1, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(in, 2, name.constData(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(in) != SQLITE_DONE) std::abort();
                sqlite3_reset(in);
            }
            sqlite3_finalize(in);
        }
        exec("COMMIT");
        for (int k = 0; k < kUnitTables; ++k) {
            const std::string t = "u" + std::to_string(k);
            upd.push_back(prepare(("UPDATE " + t + " SET amount=amount+1, name=? WHERE code=?").c_str()));
            ins.push_back(prepare(("INSERT INTO " + t + " VALUES(?,?,0)").c_str()));
        }
    }
    // Finalizing comes first, since sqlite3_close would otherwise fail and leave the connection
    // open.
    ~SqliteUnits() {
        for (sqlite3_stmt* st : upd) sqlite3_finalize(st);
        for (sqlite3_stmt* st : ins) sqlite3_finalize(st);
        sqlite3_close(g_db);
    }
    // The rows of unitWrites(i, ..., appends), in one transaction.
    void unit(int i, bool appends) {
        // One number is drawn per change and none per append, in the same order as unitWrites, so
        // the codes match the engine's.
        std::mt19937 rng{uint32_t(i)};
        exec("BEGIN");
        for (int w = 0; w < 8; ++w) {
            const size_t k = size_t(w % kUnitTables);
            const bool change = w < 3 || !appends;
            sqlite3_stmt* st = change ? upd[k] : ins[k];
            const QByteArray name =
                (change ? QStringLiteral("Mudada %1") : QStringLiteral("Nova %1")).arg(i).toLatin1();
            const QByteArray code =
                change ? QStringLiteral("%1").arg(rng() % 5000, 6, 10, QLatin1Char('0')).toLatin1()
                       : QStringLiteral("N%1").arg(i % 100000, 5, 10, QLatin1Char('0')).toLatin1();
            // The two statements number their parameters differently: the UPDATE takes the name
            // first and the code second, the INSERT the other way round.
            sqlite3_bind_text(st, change ? 2 : 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, change ? 1 : 2, name.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE) std::abort();
            sqlite3_reset(st);
        }
        exec("COMMIT");
    }
};

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty. With the
// 200 times of the durable benchmark, the result is the mean of the sorted values at positions 99
// and 100.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Medians in seconds per unit, by variant ("updates", "appends") and side.
std::map<std::string, std::pair<double, double>> g_durable;

void UnitDurableAlternated(benchmark::State& state) {
    prepareUnitTables();
    engine::UnitOfWork::setDurable(true);
    // SqliteUnits replaces g_db and closes its own connection, so the earlier pointer is kept
    // here.
    sqlite3* keep = g_db;
    const int n = kUnits / 10;
    for (auto _ : state) {
        SqliteUnits peer;
        double total = 0;
        for (const bool appends : {false, true}) {
            std::vector<double> engineTimes, sqliteTimes;
            for (int i = 0; i < n; ++i) {
                auto engineUnit = [&] {
                    // The clock covers making the unit, its eight writes and the commit with its
                    // flushes. The time is recorded before the unit's destructor runs.
                    const auto t0 = std::chrono::steady_clock::now();
                    engine::UnitOfWork uow(folder());
                    unitWrites(i, &uow, appends);
                    uow.commit();
                    engineTimes.push_back(
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                };
                auto sqliteUnit = [&] {
                    const auto t0 = std::chrono::steady_clock::now();
                    peer.unit(i, appends);
                    sqliteTimes.push_back(
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                };
                // Even units start with the engine and odd ones with SQLite, so neither side is
                // regularly the one that follows the other's disk work.
                if (i % 2 == 0) {
                    engineUnit();
                    sqliteUnit();
                } else {
                    sqliteUnit();
                    engineUnit();
                }
                total += engineTimes.back() + sqliteTimes.back();
            }
            g_durable[appends ? "appends" : "updates"] = {median(engineTimes), median(sqliteTimes)};
        }
        // The library's own figure for this benchmark is the time of both sides and both variants
        // together; the separate medians are in g_durable.
        state.SetIterationTime(total);
    }
    // By now peer has been destroyed and its connection closed. Without this line, S_Append and
    // main would close that same connection a second time.
    g_db = keep;
    // The same rows as U_Unit's, for the flush cost line.
    g_units["unit_durable"] = g_durable["appends"].first;
}

// A single iteration, because the bodies build files that later benchmarks need and do their own
// repeats. Manual time makes the library show what timed or the benchmark itself recorded.
#define ONCE(f) BENCHMARK(f)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
// Benchmarks run in the order registered here, and the order counts: E_Append creates the table
// that the engine benchmarks below read.
ONCE(E_Append);
ONCE(E_BuildOrders);
ONCE(E_Seek);
ONCE(E_SeekShared);
ONCE(E_ScopedWalk);
ONCE(E_ScopedWalkShared);
ONCE(E_Change);
ONCE(U_Plain);
ONCE(U_Unit);
ONCE(UnitDurableAlternated);
BENCHMARK(E_OpenShared)
    ->Arg(kOpenSizes[0])
    ->Arg(kOpenSizes[1])
    ->Arg(kOpenSizes[2])
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Opens the database for the four registrations after it.
ONCE(S_Append);
ONCE(S_BuildOrders);
ONCE(S_Seek);
ONCE(S_ScopedWalk);
ONCE(S_Change);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both this and the clearing of the unit tables come before main returns, because the
    // temporary folder is deleted after that.
    if (g_db) sqlite3_close(g_db);
    g_unitTables.clear();
    std::printf("rows %d\n", kRows);
    // name, engine operation, SQLite operation, target (engine time / SQLite
    // time; 1 where none is set: as fast as SQLite)
    struct Line {
        // The label to print, then the key in g_engine and the key in g_sqlite. The keys are
        // separate because the shared runs use SQLite's plain figure.
        const char *name, *engine, *sqlite;
        double target;
    };
    const Line lines[] = {{"append", "append", "append", 1.0},
                          {"build_orders", "build_orders", "build_orders", 1.0},
                          {"seek", "seek", "seek", 0.5},
                          {"seek_shared", "seek_shared", "seek", 0.5},
                          {"scoped_walk", "scoped_walk", "scoped_walk", 0.5},
                          {"scoped_walk_shared", "scoped_walk_shared", "scoped_walk", 0.5},
                          {"change", "change", "change", 1.0}};
    // A filter on the command line can leave benchmarks out, so both keys are checked before use;
    // a ratio is printed when both sides ran. Each line gives the label, the measured ratio and
    // the target: 0.4 s against 1 s of seeks prints "ratio seek 0.400 0.500".
    for (const Line& l : lines)
        if (g_engine.count(l.engine) && g_sqlite.count(l.sqlite) && g_sqlite[l.sqlite] > 0)
            std::printf("ratio %s %.3f %.3f\n", l.name, g_engine[l.engine] / g_sqlite[l.sqlite], l.target);
    // Compares the engine with itself, the unit against the same writes under plain locks. The
    // 3.000 in the line is the target, in the same place as in the lines above.
    if (g_units.count("plain") && g_units.count("unit") && g_units["plain"] > 0) {
        std::printf("ratio unit_of_work %.3f 3.000\n", g_units["unit"] / g_units["plain"]);
        std::printf("unit of work of 8 rows in 5 tables: %.1f us without a unit, %.1f us in one",
                    g_units["plain"] * 1e6, g_units["unit"] * 1e6);
        // The flush cost is the durable time less the time with flushes off, so 250 against 50
        // microseconds shows as 200. The durable figure is a median and the other an average from
        // the best run.
        if (g_units.count("unit_durable"))
            std::printf(", %.1f us with the flushes to disk (flush cost %.1f us per unit)",
                        g_units["unit_durable"] * 1e6, (g_units["unit_durable"] - g_units["unit"]) * 1e6);
        std::printf("\n");
    }
    // Each pair holds the engine's median first and SQLite's second.
    if (g_durable.count("updates") && g_durable.count("appends")) {
        const auto [eu, su] = g_durable["updates"];
        const auto [ea, sa] = g_durable["appends"];
        std::printf(
            "durable unit, medians of %d taking turns with SQLite: 8 updates in 5 tables %.0f us (SQLite "
            "%.0f "
            "us); 3 updates and 5 appends %.0f us (SQLite %.0f us)\n",
            kUnits / 10, eu * 1e6, su * 1e6, ea * 1e6, sa * 1e6);
        std::printf("ratio unit_of_work_durable %.3f 1.000\n", eu / su);
        std::printf("ratio unit_of_work_durable_appends %.3f 1.000\n", ea / sa);
    }
    // The smallest size is the divisor for the other two, so without it none of these figures are
    // printed.
    if (g_opens.count(kOpenSizes[0]) && g_opens[kOpenSizes[0]] > 0) {
        const double small = g_opens[kOpenSizes[0]];
        for (const auto& [rows, s] : g_opens)
            std::printf("open+seek+close of a shared table of %d rows: %.1f us\n", rows, s * 1e6);
        if (g_opens.count(kOpenSizes[1]))
            std::printf("ratio open_shared_mid_vs_small %.3f 1.500\n", g_opens[kOpenSizes[1]] / small);
        if (g_opens.count(kOpenSizes[2]))
            std::printf("ratio open_shared_large_vs_small %.3f 1.500\n", g_opens[kOpenSizes[2]] / small);
    }
    std::printf("engine peak memory %.1f MiB (resident before the engine's phase: %.1f MiB)\n",
                double(g_enginePeakKiB) / 1024.0, double(g_baseKiB) / 1024.0);
    return 0;
}
