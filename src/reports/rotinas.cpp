/*
 * Hands report functions to the common routine registry and keeps their names in one shared list,
 * from which the area's own names are then picked out.
 */
#include "reports/rotinas.h"

#include "common/routines.h"
#include "reports/comum.h"

namespace relrep {

namespace {
QStringList& nomes() {
    static QStringList n;
    return n;
}
}  // namespace

void registra(NomeRotina nome, std::function<void(const QVariantList&)> fn) {
    if (!nomes().contains(nome.texto())) nomes() << nome.texto();
    // Report functions return nothing, so the wrapper gives the registry an empty QVariant as
    // their result.
    REGISTRA_ROTINA(nome, [fn = std::move(fn)](const QVariantList& a) {
        fn(a);
        return QVariant();
    });
}

QStringList registradas() { return nomes(); }

}  // namespace relrep

namespace {
// The names this file's families register (other report files register theirs
// through the same helper).
QStringList& destaArea() {
    static QStringList n;
    return n;
}
}  // namespace

void REGISTRA_ROTINAS_RELATORIO() {
    // New names go to the end of the shared list, so those past the old count come from the five
    // calls below; a name listed earlier is not picked up.
    const auto antes = relrep::registradas().size();
    relrep::registraCaixa();
    relrep::registraBancos();
    relrep::registraListagens();
    relrep::registraPrecos();
    relrep::registraVisitas();
    for (const QString& n : relrep::registradas().mid(antes))
        if (!destaArea().contains(n)) destaArea() << n;
}

QStringList ROTINAS_DESTA_AREA() { return destaArea(); }
