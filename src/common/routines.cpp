/*
 * Keeps one hash from declared name to callable, filled by REGISTRA_ROTINA or registraTela and
 * read by CHAMA_ROTINA. A name travels as its position in the declared list and becomes text only
 * for errors and listings. Registration has to run before the call that needs it.
 */
#include "common/routines.h"

#include <QHash>
#include <iterator>

namespace {
const char* const NOMES[] = {
#define CORVANE_X(nome) #nome,
    CORVANE_NOMES_ROTINAS(CORVANE_X)
#undef CORVANE_X
};
static_assert(std::size(NOMES) == Rotina::TOTAL_);

// Built on first use, so registering works however early it happens.
QHash<NomeRotina, Routine>& table() {
    static QHash<NomeRotina, Routine> t;
    return t;
}
}  // namespace

QString NomeRotina::texto() const { return QString::fromLatin1(NOMES[id_]); }

std::size_t qHash(NomeRotina n, std::size_t seed) noexcept { return ::qHash(n.id_, seed); }

// Registering a name again replaces its earlier routine.
void REGISTRA_ROTINA(NomeRotina name, Routine fn) { table().insert(name, std::move(fn)); }

bool EXISTE_ROTINA(NomeRotina name) { return table().contains(name); }

RotinaDesconhecida::RotinaDesconhecida(const QString& nome)
    : std::runtime_error("Undefined function: " + nome.toStdString()), nome(nome) {}

QVariant CHAMA_ROTINA(NomeRotina name, const QVariantList& args) {
    auto it = table().constFind(name);
    if (it == table().constEnd()) throw RotinaDesconhecida(name.texto());
    // An empty function counts as registered: the call gives an invalid QVariant and does not
    // throw.
    if (!*it) return {};
    return (*it)(args);
}

void registraTela(NomeRotina name, void (*fn)()) {
    REGISTRA_ROTINA(name, [fn](const QVariantList&) {
        fn();
        return QVariant(true);
    });
}

QStringList ROTINAS_REGISTRADAS() {
    QStringList l;
    for (auto it = table().constBegin(); it != table().constEnd(); ++it) l << it.key().texto();
    l.sort();
    return l;
}

QList<NomeRotina> ROTINAS_DECLARADAS() {
    return {
#define CORVANE_X(nome) Rotina::nome,
        CORVANE_NOMES_ROTINAS(CORVANE_X)
#undef CORVANE_X
    };
}
