/*
 * Copies, links, replaces and flushes files so that a name refers to either the whole old content
 * or the whole new one, and copies rows between tables of different layouts. New bytes are flushed
 * before they take a name, and the folder is flushed after a link or rename so that the name
 * itself lasts. Folder flushes swallow their errors, while copies and renames throw.
 */
#include "maintenance/arquivos_seguros.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

#include "engine/osfile.h"

using namespace Qt::Literals::StringLiterals;

namespace manut {

void copiaDuravel(const QString& de, const QString& para, const QStringList& direitos) {
    namespace os = engine::os;
    const os::File origem = os::File::open(de, os::Existing::Read);
    os::NewFile destino(para, direitos.isEmpty() ? QStringList{de} : direitos);
    std::vector<char> buf(1 << 20);
    for (int64_t feito = 0;;) {
        const size_t n = origem.readAt(buf.data(), buf.size(), feito);
        if (n == 0) break;
        destino.file().writeAt(buf.data(), n, feito);
        feito += int64_t(n);
    }
    // The bytes must reach the disk before the name moves to them; in the other order a crash
    // could leave `para` naming a file with missing content.
    destino.file().syncData();
    destino.nameOver();
}

// Flushes are asked quietly: what one leaves undone, the next look mends.
void sincroniza(const QString& arquivo) {
    try {
        engine::os::File::open(arquivo, engine::os::Existing::Read).syncAll();
    } catch (const engine::Error&) {
    }
}

bool ligaOuCopia(const QString& de, const QString& para) {
    if (engine::os::linkQuietly(de, para)) {
        sincronizaPasta(QFileInfo(para).absolutePath());
        return true;
    }
    // The copy may take the file's place again: it has its rights.
    copiaDuravel(de, para);
    sincronizaPasta(QFileInfo(para).absolutePath());
    return false;
}

void substitui(const QString& de, const QString& para, bool sincronizar) {
    try {
        engine::os::rename(de, para);
    } catch (const engine::Error& e) {
        // The error is rebuilt around `para`, so the message names the file the user knows and not
        // the temporary one.
        throw engine::os::errorFor(e.systemError(), para, u"não foi possível substituir o arquivo"_s);
    }
    if (sincronizar) sincronizaPasta(QFileInfo(para).absolutePath());
}

void sincronizaPasta(const QString& pasta) {
    try {
        engine::os::syncFolder(pasta);
    } catch (const engine::Error&) {
    }
}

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
    // Order 0 reads the rows as they lie in the file, without an index, so the new table keeps
    // their sequence.
    de.setOrder(0);
    de.goTop();
    while (!de.eof()) {
        if (!para.append()) throw engine::Error(engine::Error::Kind::InUse, para.path(), u"append"_s);
        for (const Par& p : pares) para.setValue(p.destino, de.value(p.origem));
        for (int z : zeros) para.setValue(z, 0.0);
        // Runs after the copy and the zeros, so what the caller sets here wins over both.
        if (ajuste) ajuste(de, para);
        para.commit();
        de.skip();
    }
}

}  // namespace manut
