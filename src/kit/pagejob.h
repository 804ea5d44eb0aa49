// A page print job in device units: text, rules, boxes and pictures placed
// by position, pages started and ended by the caller. The job records every
// call; finish() sends the pages to the chosen target: the modal preview
// (print and save as PDF from it), the default printer without a dialog, or
// a PDF file. In headless mode every target only records, and the finished
// job is handed to the kit::Script (kit/headless.h) for the test to read.
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

namespace kit {

enum class PageTarget { Preview, Printer, Pdf };

struct PrintFont {
    QString family = QStringLiteral("Courier New");
    double points = 10;
    bool bold = false;
    bool operator==(const PrintFont&) const = default;
};

// One recorded call. Positions and sizes in device units.
struct PageItem {
    enum Kind { Text, Line, Fill, Picture };
    Kind kind = Text;
    int page = 1;                                     // 1-based
    double top = 0, left = 0, bottom = 0, right = 0;  // Text: top/left only
    QString text;                                     // Text: the text; Picture: the file path
    PrintFont font;                                   // Text
    QColor color;                                     // Fill / Text colour
    double pen = 1;                                   // Line width in device units
};

class PageJob {
public:
    // `title` is the document name; `pdfPath` is used with PageTarget::Pdf.
    PageJob(const QString& title, PageTarget target, bool landscape = false,
            const QString& pdfPath = QString());
    ~PageJob();
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    // Device geometry (the default printer's resolution; 600 dpi when there
    // is no printer or in headless mode). The printable area is A4 less the
    // device margins, origin at its top-left corner.
    double dpiX() const;
    double dpiY() const;
    double pageHeight() const;

    void startPage();  // the first call starts page 1
    void endPage();
    // Text with its top-left corner at (top, left).
    void say(double top, double left, const QString& text, const PrintFont& font,
             const QColor& color = Qt::black);
    double textWidth(const QString& text, const PrintFont& font) const;
    void line(double top, double left, double bottom, double right, double pen = 1);
    void fill(double top, double left, double bottom, double right, const QColor& color);
    // BMP read directly; other formats (JPG, PNG, GIF...) through FreeImage.
    // A missing or unreadable file draws nothing and returns false.
    bool picture(double top, double left, double bottom, double right, const QString& path);

    // PageTarget::Printer: the printer (or the file, when the user chose to
    // print to a file) picked in the printer dialog, instead of the default.
    void setPrinter(const QString& printerName, const QString& outputFile = QString());

    // Ends the open page and delivers the job. Preview: modal until closed.
    // False when delivery failed (a message was shown).
    bool finish();

    PageTarget target() const;
    bool landscape() const;
    const QList<PageItem>& items() const;
    QStringList pageTexts(int page) const;  // the texts of one page, top to bottom, left to right

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The platform's printer dialog. Accepted: true, with the chosen printer's
// name (or the file of "print to file") for PageJob::setPrinter. Headless:
// answered from the script's chooseFile() queue as a chooser of kind
// "printer" ("" = cancelled; any other text is taken as the printer's name).
struct PrinterChoice {
    bool accepted = false;
    QString printerName;
    QString outputFile;
};
PrinterChoice choosePrinter(const QString& title);

}  // namespace kit
