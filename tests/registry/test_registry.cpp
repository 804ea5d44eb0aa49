// Names called by name are declared once (common/nomes_rotinas.h) and both
// the registration and the call take the declared name, so the compiler
// stops a misspelt or undeclared name. What it cannot see is a declared name
// that no area registers: that is checked here, as is every routine the
// program's tables name (the menu, the "Relatórios" entries, the toolbar,
// the report keys).
#include <gtest/gtest.h>

#include "common/routines.h"
#include "main.h"
#include "rotinas_nomeadas.h"

TEST(Registro, EveryDeclaredNameIsRegisteredByAnArea) {
    REGISTRA_AREAS();
    QStringList faltam;
    for (NomeRotina n : ROTINAS_DECLARADAS())
        if (!EXISTE_ROTINA(n)) faltam << n.texto();
    EXPECT_TRUE(faltam.isEmpty()) << "declared in common/nomes_rotinas.h, registered by no area:\n"
                                  << faltam.join(u'\n').toStdString();
}

TEST(Registro, EveryNamedRoutineIsRegistered) {
    REGISTRA_AREAS();
    const QMap<QString, QString> nomes = rotinasNomeadas();
    ASSERT_FALSE(nomes.isEmpty());
    const QStringList registradas = ROTINAS_REGISTRADAS();
    QStringList faltam;
    for (auto it = nomes.begin(); it != nomes.end(); ++it)
        if (!registradas.contains(it.key())) faltam << it.key() + " (" + it.value() + ")";
    EXPECT_TRUE(faltam.isEmpty()) << "named but not registered:\n" << faltam.join('\n').toStdString();
}
