/*
 * Opens the tables its caller lacks and closes just those on destruction, leaving alone the ones
 * that were already open.
 */
#include "common/abertura.h"

#include "data/arquivos.h"

AbreSeFechada::AbreSeFechada(const QStringList& aliases) {
    QStringList faltam;
    for (const QString& a : aliases)
        if (!ISOPEN(a) && !faltam.contains(a)) faltam << a;
    if (faltam.isEmpty()) return;
    OPEN_FILES(faltam);
    // Asks again after OPEN_FILES, so an alias that is still closed is not recorded.
    for (const QString& a : faltam)
        if (ISOPEN(a)) abertas_ << a;
}

AbreSeFechada::~AbreSeFechada() {
    for (const QString& a : abertas_) {
        try {
            engine::areas().close(a);
        } catch (...) {
            // closing never throws past a destructor
        }
    }
}
