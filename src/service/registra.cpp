#include "service/registra.h"

#include "common/routines.h"
#include "service/comprovantes.h"
#include "service/servicos.h"

void REGISTRA_SERVICOS() {
    REGISTRA_ROTINA(QStringLiteral("MANUT_OS"), [](const QVariantList&) {
        MANUT_OS();
        return QVariant();
    });
    REGISTRA_ROTINA(QStringLiteral("MANUT_ORS"), [](const QVariantList&) {
        MANUT_ORS();
        return QVariant();
    });
    using Comp = void (*)(const QString&, const QString&, const QString&, int);
    const QList<std::pair<const char*, Comp>> comprovantes = {
        {"COMPROVANTE_OS80", COMPROVANTE_OS80},   {"COMPROVANTE_OS48", COMPROVANTE_OS48},
        {"COMPROVANTE_OS40", COMPROVANTE_OS40},   {"COMPROVANTE_ORS80", COMPROVANTE_ORS80},
        {"COMPROVANTE_ORS48", COMPROVANTE_ORS48}, {"COMPROVANTE_ORS40", COMPROVANTE_ORS40}};
    for (const auto& [nome, f] : comprovantes)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
              a.value(3).isValid() ? std::max(1, a.value(3).toInt()) : 1);
            return QVariant();
        });
    using Carne = void (*)(const QString&, const QString&, const QString&);
    const QList<std::pair<const char*, Carne>> carnes = {
        {"CARNEOS80", CARNEOS80}, {"CARNEOS48", CARNEOS48}, {"CARNEOS40", CARNEOS40}};
    for (const auto& [nome, f] : carnes)
        REGISTRA_ROTINA(QString::fromLatin1(nome), [f](const QVariantList& a) {
            f(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
            return QVariant();
        });
}
