#include "data/seguranca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "base/encrypt.h"
#include "engine/osfile.h"
#include "engine/table.h"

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
    if (QByteArray texto; engine::os::readWhole(nome, texto)) {
        // The phrase is the first line as written; only the line end is dropped.
        QByteArray linha = texto.left(texto.indexOf('\n') + 1);
        if (linha.isEmpty()) linha = texto;
        while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
        return QString::fromUtf8(linha);
    }
    if (!QFileInfo::exists(nome)) {
        // Whole, and with the rights of the tables beside it, before it has its name.
        try {
            engine::os::writeNewFile(nome, FRASE_PADRAO().toUtf8() + '\n', false);
        } catch (const engine::Error&) {
        }
    }
    return FRASE_PADRAO();
}

QString CIFRA_CHAVE(const QString& palavra, const QString& frase) {
    return base::ENCRYPT(palavra, frase).leftJustified(kLarguraCampo, QLatin1Char(' '), true);
}

QString DECIFRA_CHAVE(const QString& campo, const QString& frase) {
    // The scrambling depends on the length written, which the blank padding
    // hides when the last scrambled bytes are blanks (and a caller that
    // trims both ends hides leading ones too): try the bare length first,
    // then each blank added back, and take the one that reads as a word.
    static const QStringList palavras = {"No", "Nao", "Yes", "Sim", "Si"};
    const QLatin1Char branco(' ');
    QString miolo = campo;
    while (miolo.endsWith(branco)) miolo.chop(1);
    qsizetype inicio = 0;
    while (inicio < miolo.size() && miolo[inicio] == branco) ++inicio;
    const QString nucleo = miolo.mid(inicio);
    const qsizetype limite = qMax<qsizetype>(campo.size(), kLarguraCampo);
    for (qsizetype n = nucleo.size(); n <= limite; ++n) {
        for (qsizetype antes = 0; antes <= n - nucleo.size(); ++antes) {
            const QString tentativa =
                QString(antes, branco) + nucleo + QString(n - nucleo.size() - antes, branco);
            const QString palavra = base::DECRYPT(tentativa, frase);
            if (palavras.contains(palavra)) return palavra;
        }
    }
    return base::DECRYPT(miolo, frase);
}
