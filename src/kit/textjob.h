// The text job of narrow receipt printers: lines of bytes (the caller has
// already converted them to the printer's code page) collected by row and
// column into a file, and raw printing of a file to the default printer.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace kit {

class TextJob {
public:
    // Makes the file that is to replace `path` (engine::os::NewFile: with
    // the rights of the file it replaces, or of the tables beside it), or
    // throws std::runtime_error naming it (as where this user may not write
    // the file there); the text is written to it at endPage(), and it takes
    // the name `path` at close().
    explicit TextJob(const QString& path);
    ~TextJob();
    TextJob(const TextJob&) = delete;
    TextJob& operator=(const TextJob&) = delete;

    void startPage();
    // Writes `bytes` at row `row` (0-based) and column `col`: the current
    // line is ended with CR LF as often as needed to reach the row, then
    // blanks pad up to the column. A row above the current one writes on the
    // current row.
    void say(int row, int col, const QByteArray& bytes);
    // Appends the page's text to the file, optionally ending with a form
    // feed (byte 12). Throws std::runtime_error when the file cannot be written.
    void endPage(bool formFeed = false);
    // Ends the last page and names the file. Throws as endPage.
    void close();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Writes the work file `path` whole, in place of the last one (as a text
// job's file: with the rights of the file it replaces); a file that cannot
// be written is told in an error box ("Erro de Impressão"): false.
bool writeWorkFile(const QString& path, const QByteArray& bytes);

// Sends the bytes of `file` unchanged to the default printer as one raw job
// named `title`. A missing printer, unreadable file or refused job shows a
// clear error box and returns false. Headless: recorded by the script.
bool printRaw(const QString& file, const QString& title);
// The default printer's name; empty when there is none.
QString defaultPrinter();

}  // namespace kit
