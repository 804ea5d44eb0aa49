#include "common/routines.h"

#include <QHash>

namespace {
QHash<QString, Routine>& table() {
    static QHash<QString, Routine> t;
    return t;
}
}  // namespace

void REGISTRA_ROTINA(const QString& name, Routine fn) { table().insert(name.toUpper(), std::move(fn)); }

bool EXISTE_ROTINA(const QString& name) { return table().contains(name.toUpper()); }

RotinaDesconhecida::RotinaDesconhecida(const QString& nome)
    : std::runtime_error("Undefined function: " + nome.toStdString()), nome(nome) {}

QVariant CHAMA_ROTINA(const QString& name, const QVariantList& args) {
    auto it = table().constFind(name.toUpper());
    if (it == table().constEnd()) throw RotinaDesconhecida(name);
    if (!*it) return {};
    return (*it)(args);
}

QStringList ROTINAS_REGISTRADAS() {
    QStringList l = table().keys();
    l.sort();
    return l;
}
