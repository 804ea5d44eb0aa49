/*
 * Makes DADOS_EMP callable by name; callers get an empty QVariant back.
 */
#include "common/registro.h"

#include "common/empresa.h"
#include "common/routines.h"

void REGISTRA_ROTINAS_COMUNS()
{
    REGISTRA_ROTINA(QStringLiteral("DADOS_EMP"), [](const QVariantList&) {
        DADOS_EMP();
        return QVariant();
    });
}
