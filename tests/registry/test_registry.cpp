// Every routine the program's tables name (the menu, the "Relatórios"
// entries, the toolbar, the report keys) is registered by some area, or is
// listed in pendentes.txt (routines not built yet). The list only
// shrinks: a name on it that is now registered, or that nothing names any
// more, fails too, so it is taken off when its routine lands.
#include <gtest/gtest.h>

#include <QProcess>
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

// Every name the code of src/ calls by name (as scripts/calls-by-name reads
// the code, through the preprocessor with this build's flags) is registered:
// a misspelt registration or one left out would leave a button that reaches
// nothing. A name the code only begins ("PREFIX*", a literal followed by
// something else) must begin some registered name.
TEST(Registro, EveryNameTheCodeCallsByNameIsRegistered) {
    REGISTRA_AREAS();
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(CORVANE_SOURCE_DIR "/scripts/calls-by-name"),
                                        QStringLiteral("--build"), QStringLiteral(CORVANE_BINARY_DIR),
                                        QStringLiteral("--list")});
    ASSERT_TRUE(p.waitForFinished(240000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList registradas = ROTINAS_REGISTRADAS();
    QStringList chamadas, faltam;
    for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString nome = linha.section(u'\t', 0, 0), onde = linha.section(u'\t', 1);
        chamadas << nome;
        const bool ok = nome.endsWith(u'*') ? std::any_of(registradas.begin(), registradas.end(),
                                                          [&](const QString& r) { return r.startsWith(nome.chopped(1)); })
                                            : EXISTE_ROTINA(nome);
        if (!ok) faltam << nome + QStringLiteral(" (") + onde + u')';
    }
    // The code's own calls are seen: the payables' "new group" button and the error handler's.
    EXPECT_TRUE(chamadas.contains(QStringLiteral("DADOS_GPA"))) << chamadas.join(u' ').toStdString();
    EXPECT_TRUE(chamadas.contains(QStringLiteral("ENVIARLOGDEERRO")));
    EXPECT_TRUE(faltam.isEmpty()) << "called by name but registered by no area:\n"
                                  << faltam.join(u'\n').toStdString();
}
