// Prints every registered routine name, one per line, followed by where the
// program's tables call it by name ("-" when none does). Calls by name in
// the code are scripts/unused-code's to find.
#include <QApplication>
#include <cstdio>

#include "common/routines.h"
#include "kit/kit.h"
#include "main.h"
#include "rotinas_nomeadas.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::setHeadless(true);
    REGISTRA_AREAS();
    const QMap<QString, QString> nomes = rotinasNomeadas();
    for (const QString& r : ROTINAS_REGISTRADAS())
        std::printf("%s\t%s\n", qPrintable(r), qPrintable(nomes.value(r, QStringLiteral("-"))));
    return 0;
}
