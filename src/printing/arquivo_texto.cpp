#include "printing/arquivo_texto.h"

#include <QIODevice>

#include "kit/textjob.h"

bool WINPRINT(const QString&, const QString& arquivo, const QString& titulo) {
    return kit::printRaw(arquivo, titulo.isEmpty() ? QStringLiteral("Corvane") : titulo);
}

bool GFREADLINE(QByteArray& linha, QIODevice& arquivo) {
    linha.clear();
    for (;;) {
        const qint64 inicio = arquivo.pos();
        const QByteArray bloco = arquivo.read(255);
        if (bloco.isEmpty()) return false;
        // A CR at the end of a block may pair with an LF at the start of the next.
        const QByteArray junto = linha.endsWith('\r') ? QByteArray("\r") + bloco : bloco;
        const qsizetype fim = junto.indexOf("\r\n");
        if (fim >= 0) {
            const qsizetype noBloco = fim - (junto.size() - bloco.size());
            if (noBloco < 0) {
                linha.chop(1);
            } else {
                linha += bloco.left(noBloco);
            }
            arquivo.seek(inicio + noBloco + 2);
            return true;
        }
        linha += bloco;
    }
}
