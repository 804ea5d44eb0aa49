#include "common/routines.h"
#include "sales/orcamentos.h"
#include "sales/orcamentos_telas.h"

void REGISTRA_ORCAMENTOS() {
    REGISTRA_ROTINA(QStringLiteral("MANUT_ORC"), [](const QVariantList&) {
        MANUT_ORC();
        return QVariant();
    });
    REGISTRA_ROTINA(QStringLiteral("MANUT_VCO"), [](const QVariantList&) {
        MANUT_VCO();
        return QVariant();
    });
    // Printouts of the router, called with the key's argument list.
    using Comp = void (*)(const QString&, const QString&, const QString&, int);
    const QList<std::pair<const char*, Comp>> rotinas = {{"COMPROVANTE_ORCAMENTO80", COMPROVANTE_ORCAMENTO80},
                                                         {"COMPROVANTE_ORCAMENTO48", COMPROVANTE_ORCAMENTO48},
                                                         {"COMPROVANTE_ORCAMENTO40", COMPROVANTE_ORCAMENTO40},
                                                         {"COMPROVANTEVCO80", COMPROVANTEVCO80},
                                                         {"COMPROVANTEVCO48", COMPROVANTEVCO48},
                                                         {"COMPROVANTEVCO40", COMPROVANTEVCO40}};
    for (const auto& [nome, f] : rotinas)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
              a.value(3).isValid() ? std::max(1, a.value(3).toInt()) : 1);
            return QVariant();
        });
}
