// The text job and raw printing through CUPS.
#include "kit/textjob.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <stdexcept>

#include "engine/osfile.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/msg.h"

#ifdef KIT_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace kit {

// Builds a text report one page at a time in memory and appends each finished page to a new file,
// which takes its final name only on close. say() fills the page buffer, endPage() writes it at
// the running offset and clears it, and close() flushes what is left. File errors leave TextJob as
// std::runtime_error, while the free functions below show a message and return false.
struct TextJob::Impl {
    QString path;
    std::optional<engine::os::NewFile> file;  // empty once named (or never made)
    int64_t written = 0;
    QByteArray page;
    int row = 0;
    int lineStart = 0;  // offset in `page` where the current line begins

    [[noreturn]] void fail(const char* what, const engine::Error& e) const {
        // The three-argument arg() substitutes in one pass, so a "%1" inside the path is left
        // alone.
        throw std::runtime_error(QStringLiteral("Não foi possível %1 o arquivo %2: %3")
                                     .arg(QLatin1String(what), path, e.reason())
                                     .toStdString());
    }
};

TextJob::TextJob(const QString& path) : d(new Impl) {
    d->path = path;
    try {
        d->file.emplace(path, engine::os::NewFile::InPlaceOf{});
    } catch (const engine::Error& e) {
        d->fail("criar", e);
    }
}

// A destructor must not throw, so errors are swallowed here; callers that need to know of a
// failure call close() themselves.
TextJob::~TextJob() {
    try {
        close();
    } catch (...) {
    }
}

void TextJob::startPage() {
    d->page.clear();
    d->row = 0;
    d->lineStart = 0;
}

// Moves only forward: a row above the current one, or a column already passed, just appends to the
// current line. On a fresh page, say(2, 5, "AB") adds two line ends, five blanks, then AB. One
// byte counts as one column.
void TextJob::say(int row, int col, const QByteArray& bytes) {
    while (d->row < row) {
        d->page += "\r\n";
        d->row++;
        d->lineStart = d->page.size();
    }
    const int len = d->page.size() - d->lineStart;
    if (col > len) d->page += QByteArray(col - len, ' ');
    d->page += bytes;
}

void TextJob::endPage(bool formFeed) {
    if (!d->file) return;
    // The form feed goes on a copy, so a failed write leaves the page unchanged for another try at
    // the same offset.
    QByteArray out = d->page;
    if (formFeed) out += '\x0C';
    try {
        d->file->file().writeAt(out.constData(), size_t(out.size()), d->written);
    } catch (const engine::Error& e) {
        d->fail("gravar", e);
    }
    d->written += out.size();
    startPage();
}

void TextJob::close() {
    if (!d->file) return;
    // Text still waiting is written without a form feed.
    if (!d->page.isEmpty()) endPage(false);
    try {
        d->file->nameOver();
    } catch (const engine::Error& e) {
        // Dropped before throwing, so the destructor's close() finds no file and doesn't try
        // again.
        d->file.reset();
        d->fail("gravar", e);
    }
    d->file.reset();
}

bool writeWorkFile(const QString& path, const QByteArray& bytes) {
    // On a server the program folder is the data folder.
    try {
        engine::os::writeNewFile(path, bytes, true);
    } catch (const engine::Error& e) {
        MsgStop(
            QStringLiteral("Não foi possível gravar o arquivo ") + path + QStringLiteral(": ") + e.reason(),
            QStringLiteral("Erro de Impressão"));
        return false;
    }
    return true;
}

QString defaultPrinter() {
#ifdef KIT_HAVE_CUPS
    if (const char* dest = cupsGetDefault()) return QString::fromLocal8Bit(dest);
#endif
    return QString();
}

bool printRaw(const QString& file, const QString& title) {
    static const QString caption = QStringLiteral("Erro de Impressão");
    QByteArray bytes;
    // Read up front to report an unreadable file before looking for a printer; the bytes
    // themselves go only to the script, as CUPS gets the path.
    if (!engine::os::readWhole(file, bytes)) {
        MsgStop(QStringLiteral("O arquivo %1 não pode ser lido; nada foi impresso.").arg(file), caption);
        return false;
    }
    if (headless()) {
        QString error;
        Script* s = Script::current();
        if (s && !s->logRawPrint({title, bytes}, &error)) {
            MsgStop(QStringLiteral("A impressão não foi feita: %1").arg(error), caption);
            return false;
        }
        return true;
    }
#ifdef KIT_HAVE_CUPS
    const char* dest = cupsGetDefault();
    if (!dest) {
        MsgStop(QStringLiteral("Nenhuma impressora padrão está configurada; nada foi impresso."), caption);
        return false;
    }
    cups_option_t* options = nullptr;
    // The raw option makes CUPS pass the bytes on unfiltered.
    const int n = cupsAddOption("raw", "true", 0, &options);
    const QByteArray path = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const QByteArray name = title.toUtf8();
    const int job = cupsPrintFile(dest, path.constData(), name.constData(), n, options);
    // Freed before the result is checked, so both outcomes release the options.
    cupsFreeOptions(n, options);
    if (job == 0) {
        MsgStop(QStringLiteral("A impressora %1 recusou a impressão: %2")
                    .arg(QString::fromLocal8Bit(dest), QString::fromUtf8(cupsLastErrorString())),
                caption);
        return false;
    }
    return true;
#else
    MsgStop(QStringLiteral("Este programa foi gerado sem suporte a impressão direta; nada foi impresso."),
            caption);
    return false;
#endif
}

}  // namespace kit
