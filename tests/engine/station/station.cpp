// Another workstation for the engine tests, as a program of its own: the
// tests run it with a library preloaded (clock_ahead.cpp), which a forked
// process cannot take. Driven by lines on its standard input, in the data
// folder given as its argument, on the customer tables A.DBF and D.DBF:
//   go      opens a unit, changes row 3 of A (the unit's first lock, which
//           makes its journal and looks for dead units), answers
//           "ready <its wall clock's seconds>";
//   commit  locks row 1 of A and of D, adds 1 to A's value, commits and
//           answers "read <A's value as read under the lock>";
//   drop    ends without committing.
// A unit whose new journal was taken away answers "taken" and ends (3).
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>

#include "engine/table.h"
#include "engine/unitofwork.h"

namespace {

bool next(const char* word) {
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) return false;
    line[std::strcspn(line, "\n")] = 0;
    return std::strcmp(line, word) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    try {
        using namespace engine;
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        auto a = Table::open(folder.filePath("A.DBF"), OpenMode::Shared);
        auto d = Table::open(folder.filePath("D.DBF"), OpenMode::Shared);
        if (!next("go")) return 0;
        UnitOfWork uow(folder.path());
        a->goTo(3);
        uow.lock(*a);
        a->setValue("CLI_Nome", "por cima");
        a->commit();
        std::printf("ready %lld\n", static_cast<long long>(std::time(nullptr)));
        std::fflush(stdout);
        if (!next("commit")) return 0;
        a->goTo(1);
        uow.lock(*a);
        d->goTo(1);
        uow.lock(*d);
        const double read = a->num("CLI_Valor");
        a->setValue("CLI_Valor", read + 1);
        a->commit();
        uow.commit();
        std::printf("read %g\n", read);
        std::fflush(stdout);
        return 0;
    } catch (const engine::JournalTaken&) {
        std::printf("taken\n");
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "station: %s\n", e.what());
        return 1;
    }
}
