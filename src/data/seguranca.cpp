#include "data/seguranca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include "engine/table.h"
#include "kit/encrypt.h"

namespace {
constexpr int kLarguraCampo = 10;

QString caminho(const QString& pasta, const QString& nome) {
    return pasta.isEmpty() ? nome : QDir(pasta).filePath(nome);
}
}  // namespace

QString ARQUIVO_FRASE() { return QStringLiteral("C000.KEY"); }

QString FRASE_PADRAO() { return QStringLiteral("CorvaneGC-16"); }

QString FRASE_CHAVE(const QString& pasta) {
    const QString nome = engine::Table::resolvePath(caminho(pasta, ARQUIVO_FRASE()));
    QFile f(nome);
    if (f.open(QIODevice::ReadOnly)) {
        // The phrase is the first line as written; only the line end is dropped.
        QByteArray linha = f.readLine();
        while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
        return QString::fromUtf8(linha);
    }
    if (!QFileInfo::exists(nome)) {
        QSaveFile out(nome);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(FRASE_PADRAO().toUtf8() + '\n');
            out.commit();
        }
    }
    return FRASE_PADRAO();
}

QString CIFRA_CHAVE(const QString& palavra, const QString& frase) {
    return kit::ENCRYPT(palavra, frase).leftJustified(kLarguraCampo, QLatin1Char(' '), true);
}

QString DECIFRA_CHAVE(const QString& campo, const QString& frase) {
    // The scrambling depends on the length written, which the blank padding
    // hides when the last scrambled bytes are blanks: try the trimmed length
    // first, then each blank added back, and take the one that reads as a
    // switch word.
    static const QStringList palavras = {"No", "Nao", "Yes", "Sim", "Si"};
    QString cortado = campo;
    while (cortado.endsWith(QLatin1Char(' '))) cortado.chop(1);
    for (qsizetype n = cortado.size(); n <= qMax<qsizetype>(campo.size(), kLarguraCampo); ++n) {
        const QString tentativa = kit::DECRYPT(campo.left(n).leftJustified(n, QLatin1Char(' ')), frase);
        if (palavras.contains(tentativa)) return tentativa;
    }
    return kit::DECRYPT(cortado, frase);
}
