// Every routine the menu or a report key names is registered by some area,
// or is listed in pendentes.txt (routines not built yet). The list only
// shrinks: a name on it that is now registered, or that nothing names any
// more, fails too, so it is taken off when its routine lands.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "common/routines.h"
#include "registro_tudo.h"

namespace {

QStringList pendentes() {
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/registry/pendentes.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList l;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QString s = QString::fromUtf8(linha).trimmed();
        if (!s.isEmpty() && !s.startsWith(QLatin1Char('#'))) l << s;
    }
    return l;
}

}  // namespace

TEST(Registro, EveryNamedRoutineIsRegisteredOrPending) {
    registraTudo();
    const QMap<QString, QString> nomes = rotinasNomeadas();
    ASSERT_FALSE(nomes.isEmpty());
    const QStringList lista = pendentes();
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
