/*
 * Keeps open tables under aliases, in one list for the whole process. A table enters through open,
 * is owned by the list, and is reached by area until close or closeAll destroys it. The list takes
 * no lock, so threads must not share it unguarded.
 */
#include <vector>

#include "engine/table.h"

namespace engine {

namespace {
// Leading blanks count: "orc  " gives "ORC", but " orc" is another alias.
QString aliasKey(const QString& alias) {
    qsizetype n = alias.size();
    while (n > 0 && alias[n - 1].isSpace()) --n;
    return alias.left(n).toUpper();
}
}  // namespace

struct Areas::Impl {
    struct Area {
        QString alias;  // as given, trailing blanks removed
        QString key;
        std::unique_ptr<Table> table;
    };
    std::vector<Area> areas;  // opening order

    // The pointer is good only until the list next grows or shrinks.
    Area* find(const QString& alias) {
        const QString k = aliasKey(alias);
        for (Area& a : areas)
            if (a.key == k) return &a;
        return nullptr;
    }
};

Areas::Areas() : d(std::make_unique<Impl>()) {}
Areas::~Areas() { closeAll(); }

Table& Areas::open(const QString& alias, const QString& path, OpenMode mode) {
    if (aliasKey(alias).isEmpty()) throw Error(Error::Kind::Usage, path, QStringLiteral("empty alias"));
    // Checked before the file is touched.
    if (d->find(alias))
        throw Error(Error::Kind::Usage, path, QStringLiteral("alias %1 is already open").arg(alias));
    std::unique_ptr<Table> t = Table::open(path, mode);
    // Taken before the move empties t; the table itself stays put when the vector grows, so
    // earlier references hold.
    Table& ref = *t;
    d->areas.push_back({aliasKey(alias), aliasKey(alias), std::move(t)});
    return ref;
}

bool Areas::isOpen(const QString& alias) const { return d->find(alias) != nullptr; }

Table& Areas::area(const QString& alias) {
    Impl::Area* a = d->find(alias);
    if (!a)
        throw Error(Error::Kind::Usage, alias, QStringLiteral("no work area under the alias %1").arg(alias));
    return *a->table;
}

// An unknown alias is ignored here, whereas area throws.
void Areas::close(const QString& alias) {
    const QString k = aliasKey(alias);
    for (auto it = d->areas.begin(); it != d->areas.end(); ++it)
        if (it->key == k) {
            d->areas.erase(it);
            return;
        }
}

void Areas::closeAll() {
    // Latest first, the way they were stacked.
    while (!d->areas.empty()) d->areas.pop_back();
}

QStringList Areas::aliases() const {
    QStringList out;
    for (const auto& a : d->areas) out << a.alias;
    return out;
}

Areas& areas() {
    static Areas instance;
    return instance;
}

}  // namespace engine
