/*
 * Holds the settings file in memory as a list of lines, each with its raw text beside the section,
 * key and value parsed from it. Lookups use the parsed parts while saving joins the raw texts, so
 * lines that were not set keep their wording. The free functions build on that object to create
 * the file from the table of defaults, load it into the settings variables, or change one key.
 * Each call parses the file again, so no parsed copy is shared between them.
 */
#include "data/configini.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "engine/cp1252.h"
#include "engine/osfile.h"

using namespace Qt::Literals::StringLiterals;

namespace {
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A line "[NAME]" (blanks around allowed); the name without brackets.
bool ehSecao(const QString& linha, QString* nome) {
    const QString t = linha.trimmed();
    if (!t.startsWith(u'[')) return false;
    // Text after the closing bracket is ignored, so "[A] x" opens section A. Without a "]" the
    // line is no header and goes on to the key test.
    const qsizetype fim = t.indexOf(u']');
    if (fim < 0) return false;
    *nome = t.mid(1, fim - 1).trimmed();
    return true;
}
}  // namespace

ArquivoIni::ArquivoIni(const QString& caminho) : caminho_(caminho) {
    QByteArray bytes;
    if (!engine::os::readWhole(caminho, bytes)) return;
    // One CR LF anywhere is enough to save the whole file with CR LF, since the reading below cuts
    // the CR from each line. Only a file with bare LF throughout keeps LF.
    if (!bytes.contains("\r\n") && bytes.contains('\n')) crlf_ = false;

    // Written by this program (or Windows) in Windows-1252; a file saved by an
    // editor in UTF-8 is read and written back as UTF-8.
    QString texto;
    bool ascii = true;
    for (char c : bytes)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    // Plain ASCII reads the same in both encodings and leaves utf8_ false, so an accent written to
    // such a file later is saved in Windows-1252.
    if (!ascii) {
        QStringDecoder dec(QStringDecoder::Utf8);
        QString t = dec.decode(bytes);
        if (!dec.hasError()) {
            utf8_ = true;
            texto = t;
        }
    }
    if (!utf8_) texto = engine::fromCp1252(bytes);
    bom_ = utf8_ && bytes.startsWith("\xEF\xBB\xBF");
    // A mark left in the text would stand before a "[" on the first line, and that section would
    // not be recognised.
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);

    QStringList partes = texto.split(u'\n');
    // The final line break leaves an empty last part. Kept, it would add one blank line to the
    // file at every save.
    if (!partes.isEmpty() && partes.last().isEmpty()) partes.removeLast();
    QString secao;
    for (QString l : partes) {
        if (l.endsWith(u'\r')) l.chop(1);
        Linha linha;
        linha.bruta = l;
        QString nome;
        const QString t = l.trimmed();
        if (ehSecao(l, &nome)) {
            secao = nome;
            linha.secao = nome;
            linha.cabecalho = true;
        } else {
            linha.secao = secao;
            const qsizetype igualPos = l.indexOf(u'=');
            // The first "=" divides the line: "A=b=c" gives key "A" and value "b=c". A line with
            // nothing before the "=" keeps an empty key, which acha skips, and survives only as
            // raw text.
            if (!t.startsWith(u';') && !t.startsWith(u'#') && igualPos > 0 &&
                !l.left(igualPos).trimmed().isEmpty()) {
                linha.chave = l.left(igualPos).trimmed();
                linha.valor = l.mid(igualPos + 1).trimmed();
            }
        }
        linhas_.append(linha);
    }
}

int ArquivoIni::acha(const QString& secao, const QString& chave) const {
    for (int i = 0; i < linhas_.size(); ++i) {
        const Linha& l = linhas_[i];
        if (!l.cabecalho && !l.chave.isEmpty() && igual(l.secao, secao) && igual(l.chave, chave)) return i;
    }
    return -1;
}

QString ArquivoIni::ler(const QString& secao, const QString& chave, bool* achou) const {
    const int i = acha(secao.trimmed(), chave.trimmed());
    if (achou) *achou = i >= 0;
    return i >= 0 ? linhas_[i].valor : QString();
}

void ArquivoIni::escrever(const QString& secaoDada, const QString& chaveDada, const QString& valor) {
    const QString secao = secaoDada.trimmed();
    const QString chave = chaveDada.trimmed();
    const int i = acha(secao, chave);
    if (i >= 0) {
        Linha& l = linhas_[i];
        l.valor = valor;
        // The raw line must change with the value, because texto() writes only raw lines. Blanks
        // around the "=" are lost: "Cor = 1" set to 2 becomes "Cor=2".
        l.bruta = l.chave + u'=' + valor;
        return;
    }
    Linha nova;
    nova.secao = secao;
    nova.chave = chave;
    nova.valor = valor;
    nova.bruta = chave + u'=' + valor;

    // After the last key of the section (the first section of that name),
    // else at the end of a new section.
    int cab = -1;
    for (int j = 0; j < linhas_.size(); ++j)
        if (linhas_[j].cabecalho && igual(linhas_[j].secao, secao)) {
            cab = j;
            break;
        }
    if (cab < 0) {
        Linha c;
        c.secao = secao;
        c.cabecalho = true;
        c.bruta = u'[' + secao + u']';
        linhas_.append(c);
        linhas_.append(nova);
        return;
    }
    // The new key goes right after the section's last key, ahead of trailing blanks and comments.
    // With the header at 3, a key at 4, a blank line at 5 and the next header at 6, pos is 5. A
    // section without keys gets it just below the header.
    int pos = cab + 1;
    for (int j = cab + 1; j < linhas_.size() && !linhas_[j].cabecalho; ++j)
        if (!linhas_[j].chave.isEmpty()) pos = j + 1;
    linhas_.insert(pos, nova);
}

QString ArquivoIni::texto() const {
    const QString fim = crlf_ ? u"\r\n"_s : u"\n"_s;
    QString t;
    for (const Linha& l : linhas_) t += l.bruta + fim;
    return t;
}

bool ArquivoIni::salvar(QString* motivo) const {
    const QString t = texto();
    const QByteArray bytes =
        utf8_ ? (bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + t.toUtf8() : engine::toCp1252(t);
    // Whole before it takes the old file's place, with its rights; a new
    // one on a server, where the program folder is the data folder, with the
    // rights of its tables.
    try {
        return engine::os::writeNewFile(caminho_, bytes, true);
    } catch (const engine::Error& e) {
        if (motivo) *motivo = e.reason();
        return false;
    }
}

QString PASTA_PROGRAMA() { return QDir::currentPath(); }

QString CAMINHO_INI(const QString& pasta) {
    const QDir dir(pasta);
    // Hidden and system files are listed too, so that such a file under another letter case is
    // still found where the disk tells cases apart.
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : nomes)
        if (igual(n, u"config.ini"_s)) return dir.filePath(n);
    return dir.filePath(u"config.ini"_s);
}

QString CRIAINI(const QString& pasta) {
    const QString caminho = CAMINHO_INI(pasta);
    if (QFileInfo::exists(caminho)) return {};
    ArquivoIni ini(caminho);
    for (const ChaveIni& c : CHAVES_INI()) ini.escrever(c.secao, c.chave, c.padrao);
    QString motivo;
    if (ini.salvar(&motivo)) return {};
    // A missing file reads as every key missing.
    return u"O arquivo de configurações "_s + caminho + u" não pôde ser criado ("_s + motivo +
           u"): as configurações desta estação ficam em branco até que ele possa ser gravado."_s;
}

void LERINI(Ambiente& a, const QString& pasta) {
    const ArquivoIni ini(CAMINHO_INI(pasta));
    // A missing key passes empty text to AMB_ATRIBUI, not the default in the table. Defaults enter
    // only through the file CRIAINI makes.
    for (const ChaveIni& c : CHAVES_INI())
        if (c.tipo != TipoIni::NaoLido) AMB_ATRIBUI(c.variavel, ini.ler(c.secao, c.chave), a);
}

QString GRAVARINI(const QString& secao, const QString& chave, const QString& valor, const QString& variavel,
                  Ambiente& a, const QString& pasta) {
    const QString v = valor.trimmed();
    // The file is read again just before the change, so keys written to it since the start are
    // carried into this save.
    ArquivoIni ini(CAMINHO_INI(pasta));
    ini.escrever(secao, chave, v);
    QString motivo;
    // A failed write keeps the file; the variable still changes for this run.
    const bool gravado = ini.salvar(&motivo);
    AMB_ATRIBUI(variavel, v, a);
    return gravado ? QString() : configNaoGravada(ini.caminho(), motivo);
}

QString GRAVARINI(const QString& secao, const QString& chave, const QString& valor, const QString& variavel) {
    return GRAVARINI(secao, chave, valor, variavel, AMB(), PASTA_PROGRAMA());
}

QString configNaoGravada(const QString& arquivo, const QString& motivo) {
    return u"As configurações não puderam ser gravadas no arquivo "_s + arquivo + u" ("_s + motivo +
           u"): valem nesta estação só até o programa ser fechado."_s;
}
