/*
 * Signs users in against the USU table and upgrades how their passwords are stored. TELA_LOGIN
 * passes what was typed to CHECA_LOGIN, which finds the active user and checks the hash, or the
 * plain password of an older row, which it then replaces by a hash. ATUALIZA_USU00 prepares for
 * this by adding the hash field to an older table; its rows arrive with that field blank, which is
 * how CHECA_LOGIN recognises them. Hashing and checking share one normalisation and one stored
 * format, so the two sides must change together.
 */
#include "commonscreens/login.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include "common/abertura.h"
#include "common/gera_log.h"
#include "common/routines.h"
#include "commonscreens/config_seg.h"
#include "commonscreens/consulta_log.h"
#include "commonscreens/per_usu.h"
#include "commonscreens/permissoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/trava.h"
#include "engine/osfile.h"
#include "engine/table.h"
#include "kit/dialog.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kLarguraSenha = 10;
// Must stay a multiple of 4, because HASH_SENHA fills the salt in 32-bit words: 16 / 4 = 4 words.
constexpr int kBytesSal = 16;
constexpr int kBytesHash = 32;
// Bounds on a stored iteration count: a damaged or hostile row must neither
// match trivially nor stall the sign-in.
constexpr int kMinIteracoes = 1;
constexpr int kMaxIteracoes = 10'000'000;
const QString kPrefixo = u"pbkdf2-sha256"_s;

// Affects new hashes only; CONFERE_SENHA takes the count from the stored text.
int& iteracoes() {
    static int n = 310'000;
    return n;
}

// Normalises first, so a password typed with trailing blanks gives the same hash as one without
// them.
QByteArray deriva(const QString& senha, const QByteArray& sal, int n) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, SENHA_NORMAL(senha).toUtf8(), sal,
                                              n, kBytesHash);
}

// Compares without stopping at the first difference.
bool iguais(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char dif = 0;
    // Differing bits pile up in `dif`, which stays 0 only when all the bytes match.
    for (qsizetype i = 0; i < a.size(); ++i) dif |= static_cast<unsigned char>(a[i] ^ b[i]);
    return dif == 0;
}

QString semBrancosFinais(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

}  // namespace

// The cut comes before the trimming: "123456789 x" becomes "123456789 " and then "123456789". The
// other order would leave a blank at the end.
QString SENHA_NORMAL(const QString& senha) { return semBrancosFinais(senha.left(kLarguraSenha)); }

void DEFINE_ITERACOES_SENHA(int n) { iteracoes() = qBound(kMinIteracoes, n, kMaxIteracoes); }

QString CAMPO_HASH() { return u"USU_Hash"_s; }

QString HASH_SENHA(const QString& senha) {
    QByteArray sal(kBytesSal, Qt::Uninitialized);
    // Overwrites the whole uninitialised buffer.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sal.data()), kBytesSal / 4);
    // Read once, so the count written into the text is the one the hash was made with.
    const int n = iteracoes();
    return kPrefixo + u'$' + QString::number(n) + u'$' + QString::fromLatin1(sal.toBase64()) + u'$' +
           QString::fromLatin1(deriva(senha, sal, n).toBase64());
}

bool CONFERE_SENHA(const QString& senha, const QString& armazenado) {
    // Base64 has no '$', so a well-formed value splits into exactly four parts; trimming drops the
    // padding of the table field.
    const QStringList partes = armazenado.trimmed().split(u'$');
    if (partes.size() != 4 || partes[0] != kPrefixo) return false;
    bool ok = false;
    const int n = partes[1].toInt(&ok);
    if (!ok || n < kMinIteracoes || n > kMaxIteracoes) return false;
    const auto sal =
        QByteArray::fromBase64Encoding(partes[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash =
        QByteArray::fromBase64Encoding(partes[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A hash of another length could never equal the derived one, so it is refused before the slow
    // derivation.
    if (!sal || !hash || sal.decoded.isEmpty() || hash.decoded.size() != kBytesHash) return false;
    return iguais(deriva(senha, sal.decoded, n), hash.decoded);
}

QString SENHA_BLOQUEADA() { return QString(10, QChar(0x01)); }

// Leaves the table in the order it found, and sets AMB_CODUSU only on success, so a failed attempt
// keeps the previous value.
bool CHECA_LOGIN(const QString& login, const QString& senha) {
    AbreSeFechada abertas({u"USU"_s});
    if (!ISOPEN(u"USU"_s)) return false;
    engine::Table& t = engine::areas().area(u"USU"_s);
    const int ordemAntes = t.order();
    t.setOrder(3);
    // The login is padded to the full key width, so "ana" does not find the row of "anabela".
    const bool achou = t.seek(login.left(10).leftJustified(10));
    bool ok = false;
    if (achou && t.str(u"USU_AI"_s) == u"A"_s) {
        const bool temCampo = t.fieldExists(CAMPO_HASH());
        const QString hash = temCampo ? t.str(CAMPO_HASH()).trimmed() : QString();
        if (!hash.isEmpty()) {
            ok = CONFERE_SENHA(senha, hash);
        } else {
            // Written by an older release: the password as typed.
            ok = semBrancosFinais(t.str(u"USU_Senha"_s)) == SENHA_NORMAL(senha);
            // Rewritten hashed at once; a row locked elsewhere waits for the next sign-in,
            // and one whose password another station changed meanwhile keeps it.
            if (ok && temCampo) {
                // The tests are repeated under the lock, since the row may have changed after the
                // first reading.
                TravaLinha trava(t);
                if (trava && t.str(CAMPO_HASH()).trimmed().isEmpty() &&
                    semBrancosFinais(t.str(u"USU_Senha"_s)) == SENHA_NORMAL(senha)) {
                    t.setValue(CAMPO_HASH(), HASH_SENHA(senha));
                    // Replaced in the same commit as the hash, so the typed password does not stay
                    // beside it.
                    t.setValue(u"USU_Senha"_s, SENHA_BLOQUEADA());
                    t.commit();
                }
            }
        }
        if (ok) AMB().AMB_CODUSU = t.str(u"USU_Codigo"_s);
    }
    t.setOrder(ordemAntes);
    return ok;
}

void FQUIT() {
    CLOSE_ALL();
    kit::endProgram(0);
}

void TELA_LOGIN() {
    OPEN_FILES({u"USU"_s});
    kit::Dialog d(u"fLogin"_s, u"Identifique-se"_s);
    d.field(u"Login"_s, u"Login"_s).width(10);
    d.field(u"Senha"_s, u"Senha"_s, kit::FieldKind::Password).width(10);
    d.button(u"Confirmar"_s, u"&Confirmar"_s).isDefault().action([](kit::Dialog& d) {
        if (CHECA_LOGIN(d.text(u"Login"_s), d.text(u"Senha"_s))) {
            d.close(1);
            return;
        }
        kit::MsgAlert(u"Login ou Senha Incorretos"_s, u"Informação"_s);
    });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    d.onInit([](kit::Dialog& d) { d.setFocusNow(u"Login"_s); });
    const int r = d.exec();
    // Only Confirmar with a correct password closes with 1. A wrong one leaves the dialog open for
    // another try.
    if (r != 1) FQUIT();
    CLOSE_ALL();
}

// Copies the rows into a new file with the current structure, then swaps the files by renaming and
// rebuilds the index. The old table is kept as USU00.OLD until the index is done.
bool ATUALIZA_USU00(const QString& pasta) {
    const DefTabela* tdef = tabelaPorAlias(u"USU"_s);
    if (!tdef) return true;
    const QDir dir(pasta.isEmpty() ? QDir::currentPath() : pasta);
    const QString antigo = engine::Table::resolvePath(dir.filePath(tdef->dbfName()));
    if (!QFileInfo::exists(antigo)) return true;

    const QString novo = dir.filePath(u"USU00NEW.DBF"_s);
    const QString reserva = dir.filePath(u"USU00.OLD"_s);
    try {
        {
            // Exclusive, so no other station can write rows while they are copied; if the table is
            // in use, the error ends in the catch below and gives false.
            auto velha = engine::Table::open(antigo, engine::OpenMode::Exclusive);
            if (velha->fieldExists(CAMPO_HASH())) return true;
            // A copy left by an interrupted run would be in the way.
            QFile::remove(novo);
            engine::Table::create(novo, tdef->fields);
            auto nova = engine::Table::open(novo, engine::OpenMode::Exclusive);
            QStringList comuns;
            // Only fields that both structures have are copied, matched by name and not by
            // position.
            for (int i = 0; i < velha->fieldCount(); ++i)
                if (nova->fieldExists(velha->fieldDef(i).name)) comuns << velha->fieldDef(i).name;
            velha->setOrder(0);
            for (velha->goTop(); !velha->eof(); velha->skip()) {
                if (!nova->append()) throw engine::Error(engine::Error::Kind::InUse, novo, u"append"_s);
                for (const QString& c : comuns) nova->setValue(c, velha->value(c));
                nova->commit();
            }
            // Both tables go out of scope at the end of this block, before their files are
            // renamed.
            nova->unlock();
        }
        // Swap the files; the old table comes back when the swap fails half way.
        const auto troca = [](const QString& de, const QString& para) {
            // An error becomes false here, so that the caller can undo the first rename instead of
            // jumping to the outer catch.
            try {
                engine::os::rename(de, para);
                return true;
            } catch (const engine::Error&) {
                return false;
            }
        };
        QFile::remove(reserva);
        if (!troca(antigo, reserva)) {
            QFile::remove(novo);
            return false;
        }
        if (!troca(novo, dir.filePath(tdef->dbfName()))) {
            troca(reserva, antigo);
            QFile::remove(novo);
            return false;
        }
        const QString cdx = engine::Table::resolvePath(dir.filePath(tdef->cdxName()));
        // The old index belongs to the replaced file, so it goes before the new one is built.
        QFile::remove(cdx);
        CRIA_INDICE(*tdef, pasta);
        QFile::remove(reserva);
        return true;
    } catch (const engine::Error&) {
        QFile::remove(novo);
        return false;
    }
}

void REGISTRA_ACESSO() {
    registraTela(Rotina::MANUT_PER, MANUT_PER);
    registraTela(Rotina::CONFIG_LOGIN, CONFIG_LOGIN);
    registraTela(Rotina::CONFIG_LOG, CONFIG_LOG);
    registraTela(Rotina::CONFIG_PER, CONFIG_PER);
    registraTela(Rotina::CONSULTA_LOG, CONSULTA_LOG);
}
