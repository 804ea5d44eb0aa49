#include "maintenance/arquivos_seguros.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace manut {

namespace {
[[noreturn]] void falha(const QString& arquivo, const QString& detalhe) {
    throw engine::Error(engine::Error::Kind::Io, arquivo, detalhe);
}

void sincronizaFd(const QString& caminho, int flags) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), flags);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

void copiaDuravel(const QString& de, const QString& para) {
    QFile origem(de);
    if (!origem.open(QIODevice::ReadOnly)) falha(de, origem.errorString());
    QFile destino(para);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) falha(para, destino.errorString());
    std::vector<char> buf(1 << 20);
    for (;;) {
        const qint64 n = origem.read(buf.data(), qint64(buf.size()));
        if (n < 0) falha(de, origem.errorString());
        if (n == 0) break;
        if (destino.write(buf.data(), n) != n) falha(para, destino.errorString());
    }
    if (!destino.flush() || ::fsync(destino.handle()) != 0)
        falha(para, u"não foi possível gravar no disco"_s);
}

void sincroniza(const QString& arquivo) { sincronizaFd(arquivo, O_RDONLY); }

void ligaOuCopia(const QString& de, const QString& para) {
    if (::link(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0) {
        sincronizaFd(QFileInfo(para).absolutePath(), O_RDONLY | O_DIRECTORY);
        return;
    }
    const QString tmp = para + u".tmp"_s;
    copiaDuravel(de, tmp);
    substitui(tmp, para);
}

void substitui(const QString& de, const QString& para, bool sincronizar) {
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0)
        falha(para, u"não foi possível substituir o arquivo"_s);
    if (sincronizar) sincronizaPasta(QFileInfo(para).absolutePath());
}

void sincronizaPasta(const QString& pasta) { sincronizaFd(pasta, O_RDONLY | O_DIRECTORY); }

void copiaLinhas(engine::Table& de, engine::Table& para,
                 const std::function<void(engine::Table&, engine::Table&)>& ajuste) {
    struct Par {
        int origem;
        int destino;
    };
    std::vector<Par> pares;
    std::vector<int> zeros;
    for (int i = 0; i < para.fieldCount(); ++i) {
        const engine::FieldDef& f = para.fieldDef(i);
        const int j = de.fieldPos(f.name);
        if (j >= 0)
            pares.push_back({j, i});
        else if (f.type == engine::FieldType::Numeric)
            zeros.push_back(i);
    }
    de.setOrder(0);
    de.goTop();
    while (!de.eof()) {
        if (!para.append()) throw engine::Error(engine::Error::Kind::InUse, para.path(), u"append"_s);
        for (const Par& p : pares) para.setValue(p.destino, de.value(p.origem));
        for (int z : zeros) para.setValue(z, 0.0);
        if (ajuste) ajuste(de, para);
        para.commit();
        de.skip();
    }
}

}  // namespace manut
