// Every routine the program's tables name (the menu, the "Relatórios"
// entries, the toolbar, the report keys) is registered by some area, or is
// listed in pendentes.txt (routines not built yet). The list only
// shrinks: a name on it that is now registered, or that nothing names any
// more, fails too, so it is taken off when its routine lands.
#include <gtest/gtest.h>

#include <QSet>

#include "common/routines.h"
#include "main.h"
#include "rotinas_nomeadas.h"

TEST(Registro, EveryNamedRoutineIsRegisteredOrPending) {
    REGISTRA_AREAS();
    const QMap<QString, QString> nomes = rotinasNomeadas();
    ASSERT_FALSE(nomes.isEmpty());
    const QStringList lista = rotinasPendentes();
    const QSet<QString> pend(lista.begin(), lista.end());
    EXPECT_EQ(pend.size(), lista.size()) << "a name is listed twice in pendentes.txt";

    QStringList faltam;
    for (auto it = nomes.begin(); it != nomes.end(); ++it)
        if (!EXISTE_ROTINA(it.key()) && !pend.contains(it.key()))
            faltam << it.key() + " (" + it.value() + ")";
    EXPECT_TRUE(faltam.isEmpty()) << "named but neither registered nor pending:\n"
                                  << faltam.join('\n').toStdString();

    QStringList prontas, soltas;
    for (const QString& p : lista) {
        if (EXISTE_ROTINA(p)) prontas << p;
        if (!nomes.contains(p)) soltas << p;
    }
    EXPECT_TRUE(prontas.isEmpty()) << "registered now, take them off pendentes.txt:\n"
                                   << prontas.join('\n').toStdString();
    EXPECT_TRUE(soltas.isEmpty()) << "named by nothing, take them off pendentes.txt:\n"
                                  << soltas.join('\n').toStdString();
}
