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

void registra(const QString& nome, std::function<void(const QVariantList&)> fn) {
    if (!nomes().contains(nome)) nomes() << nome;
    REGISTRA_ROTINA(nome, [fn = std::move(fn)](const QVariantList& a) {
        fn(a);
        return QVariant();
    });
}

QStringList registradas() { return nomes(); }

}  // namespace relrep

void REGISTRA_ROTINAS_RELATORIO() {
    relrep::registraCaixa();
    relrep::registraBancos();
    relrep::registraListagens();
    relrep::registraPrecos();
    relrep::registraVisitas();
}

QStringList ROTINAS_DESTA_AREA() { return relrep::registradas(); }
