// First cut of units of work: locks held to the end and refusals reported;
// the rollback journal comes with the engine's multi-process work.
#include "engine/unitofwork.h"

#include <vector>

namespace engine {

LockRefused::LockRefused(const QString& file, int recno)
    : Error(Kind::InUse, file,
            recno > 0 ? QStringLiteral("registro %1 em uso por outra estação").arg(recno)
                      : QStringLiteral("tabela em uso por outra estação")),
      recno_(recno) {}

namespace {
UnitOfWork* g_current = nullptr;
int g_failAt = 0;
}  // namespace

struct UnitOfWork::Impl {
    QString folder;
    bool open = true;
    bool outer = false;
    std::vector<Table*> locked;
};

UnitOfWork::UnitOfWork(const QString& folder) : d(std::make_unique<Impl>()) {
    d->folder = folder;
    if (!g_current) {
        g_current = this;
        d->outer = true;
    }
}

UnitOfWork::~UnitOfWork() {
    if (d->open) {
        try {
            rollback();
        } catch (...) {
        }
    }
    if (g_current == this) g_current = nullptr;
}

void UnitOfWork::lock(Table& t) {
    if (t.isLocked()) return;
    if (!t.lock()) throw LockRefused(t.path(), t.recNo());
    d->locked.push_back(&t);
}

void UnitOfWork::append(Table& t) {
    if (!t.append()) throw LockRefused(t.path(), 0);
    d->locked.push_back(&t);
}

void UnitOfWork::commit() {
    if (!d->open) return;
    d->open = false;
    if (!d->outer) return;
    for (Table* t : d->locked) t->unlock();
    d->locked.clear();
}

void UnitOfWork::rollback() {
    if (!d->open) return;
    d->open = false;
    for (Table* t : d->locked) t->unlock();
    d->locked.clear();
}

bool UnitOfWork::isOpen() const { return d->open; }

UnitOfWork* UnitOfWork::current() { return g_current; }

void injectWriteFailure(int nthWrite) { g_failAt = nthWrite; }

}  // namespace engine
