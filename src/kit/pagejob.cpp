// The page job: records every call, then renders the pages to the preview,
// the default printer or a PDF file (or hands them to the headless script).
#include "kit/pagejob.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QSaveFile>
#include <QScreen>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "kit/filedialog.h"
#include "kit/headless.h"
#include "kit/images.h"
#include "kit/kit.h"
#include "kit/msg.h"

namespace kit {

namespace {

constexpr double kRecordDpi = 600;
constexpr double kMarginMm = 5;

QFont makeFont(const PrintFont& f, double dpiY) {
    QFont font(f.family);
    if (f.family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, qRound(f.points * dpiY / 72.0)));
    font.setBold(f.bold);
    return font;
}

QPageLayout a4Layout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// A font as drawn on one device, with the glyphs of a fixed-pitch face
// shaped once per character. Report lines are nearly all distinct, so
// caching whole texts gains nothing; for a fixed-pitch face each character
// always maps to the same glyph and the same advance, so a line is placed
// without running the text shaper on it.
struct Face {
    PrintFont key;
    QFont font;
    double ascent = 0;
    bool fixedPitch = false;
    bool calibrated = false;
    QRawFont raw;        // the face the shaper picked for plain characters
    double advance = 0;  // the advance every character of the face has
    struct Glyph {
        quint32 index = 0;
        bool usable = false;
    };
    QHash<char16_t, Glyph> glyphs;
};

// The glyph of `c` as the shaper gives it on `device`; unusable when the
// character is drawn from another face, by several glyphs, or with an
// advance of its own.
Face::Glyph shapeOne(Face& face, QChar c, QPaintDevice* device) {
    Face::Glyph g;
    QTextLayout layout(QString(c), face.font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) return g;
    const QGlyphRun& run = runs[0];
    const QList<QPointF> pos = run.positions();
    const double adv = layout.lineAt(0).naturalTextWidth();
    if (!face.calibrated) {
        face.calibrated = true;
        face.raw = run.rawFont();
        face.advance = adv;
    }
    if (!(run.rawFont() == face.raw) || adv != face.advance || pos.size() != 1 || pos[0].x() != 0) return g;
    g.index = run.glyphIndexes()[0];
    g.usable = true;
    return g;
}

// Draws the pages of a job one after the other on a device whose resolution
// may differ from the one the job was laid out for. Each font is built once.
// On a PDF engine (PDF file, printer) fixed-pitch text goes as pre-shaped
// glyph runs, consecutive lines of one face and colour in a single run (the
// engine then opens a text object and sets its state once per run, not once
// per line); other engines (the preview) get the texts as they are.
class PageRenderer {
public:
    PageRenderer(QPagedPaintDevice* device, double layoutDpi, double deviceDpi)
        : device(device), p(device), layoutDpi(layoutDpi), scale(deviceDpi / layoutDpi) {
        glyphRuns = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf;
    }

    void page(const QList<const PageItem*>& items, const std::function<QImage(const QString&)>& image) {
        if (!first) device->newPage();
        first = false;
        p.resetTransform();
        p.scale(scale, scale);
        for (const PageItem* item : items) {
            const PageItem& it = *item;
            if (it.kind == PageItem::Text) {
                Face& face = faceOf(it.font);
                const QColor color = it.color.isValid() ? it.color : QColor(Qt::black);
                const QPointF baseline(it.left, it.top + face.ascent);
                if (face.fixedPitch && addFixed(face, color, baseline, it.text)) continue;
                flush();
                p.setFont(face.font);
                p.setPen(color);
                p.drawText(baseline, it.text);
                continue;
            }
            flush();
            switch (it.kind) {
                case PageItem::Text:
                    break;
                case PageItem::Line:
                    p.setPen(QPen(Qt::black, it.pen));
                    p.drawLine(QPointF(it.left, it.top), QPointF(it.right, it.bottom));
                    break;
                case PageItem::Fill:
                    p.fillRect(QRectF(QPointF(it.left, it.top), QPointF(it.right, it.bottom)), it.color);
                    break;
                case PageItem::Picture: {
                    const QImage img = image(it.text);
                    if (!img.isNull())
                        p.drawImage(QRectF(QPointF(it.left, it.top), QPointF(it.right, it.bottom)), img);
                    break;
                }
            }
        }
        flush();
    }

    bool end() { return p.end(); }

private:
    Face& faceOf(const PrintFont& f) {
        for (auto& face : faces)
            if (face.key == f) return face;
        Face face;
        face.key = f;
        face.font = makeFont(f, layoutDpi);
        face.ascent = QFontMetricsF(face.font).ascent();
        face.fixedPitch = glyphRuns && QFontInfo(face.font).fixedPitch();
        faces.push_back(std::move(face));
        return faces.back();
    }

    // Adds `text`, its baseline at `baseline`, to the run being gathered,
    // blanks left out; false (run unchanged) when some character needs the
    // shaper.
    bool addFixed(Face& face, const QColor& color, const QPointF& baseline, const QString& text) {
        for (const QChar c : text) {
            if (c.isSurrogate()) return false;
            auto it = face.glyphs.constFind(c.unicode());
            if (it == face.glyphs.constEnd()) it = face.glyphs.insert(c.unicode(), shapeOne(face, c, device));
            if (!it->usable) return false;
        }
        if (runFace != &face || runColor != color) {
            flush();
            runFace = &face;
            runColor = color;
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A blank draws nothing but costs the PDF engine as much as a
            // letter (every glyph is placed on its own); report lines are
            // about half padding.
            if (text[i] == u' ') continue;
            indexes << face.glyphs.value(text[i].unicode()).index;
            positions << QPointF(baseline.x() + i * face.advance, baseline.y());
        }
        return true;
    }

    void flush() {
        if (!indexes.isEmpty()) {
            p.setPen(runColor);
            QGlyphRun run;
            run.setRawFont(runFace->raw);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            p.drawGlyphRun(QPointF(), run);
            indexes.clear();
            positions.clear();
        }
        runFace = nullptr;
    }

    QPagedPaintDevice* device;
    QPainter p;
    double layoutDpi, scale;
    bool glyphRuns = false;
    bool first = true;
    std::list<Face> faces;  // stable addresses
    Face* runFace = nullptr;
    QColor runColor;
    QList<quint32> indexes;
    QList<QPointF> positions;
};

// Writes a PDF file on a worker thread, page by page as they are pushed.
// The file is replaced only when the whole document was written: a job
// dropped half way (an error in the report) leaves an earlier file as it was.
class PdfPipeline {
public:
    PdfPipeline(const QString& path, const QString& title, double dpi, bool landscape)
        : path(path), title(title), dpi(dpi), landscape(landscape) {
        worker = std::thread([this] { run(); });
    }

    ~PdfPipeline() {
        {
            std::lock_guard lock(m);
            cancelled = closing = true;
        }
        cv.notify_one();
        if (worker.joinable()) worker.join();
    }

    void push(QList<PageItem> items, QHash<QString, QImage> pictures) {
        {
            std::lock_guard lock(m);
            if (failed) return;
            queue.push_back({std::move(items), std::move(pictures)});
        }
        cv.notify_one();
    }

    // Waits for the pages pushed so far; true when the file was written.
    bool finish() {
        {
            std::lock_guard lock(m);
            closing = true;
        }
        cv.notify_one();
        if (worker.joinable()) worker.join();
        return written;
    }

private:
    struct Page {
        QList<PageItem> items;
        QHash<QString, QImage> pictures;
    };

    void run() {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::lock_guard lock(m);
            failed = true;
            queue.clear();
            return;
        }
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setResolution(static_cast<int>(dpi));
        writer.setPageLayout(a4Layout(landscape));
        PageRenderer renderer(&writer, dpi, dpi);
        bool any = false;
        for (;;) {
            Page page;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [this] { return !queue.empty() || closing; });
                if (cancelled || queue.empty()) break;
                page = std::move(queue.front());
                queue.pop_front();
            }
            QList<const PageItem*> items;
            items.reserve(page.items.size());
            for (const PageItem& it : page.items) items << &it;
            renderer.page(items, [&page](const QString& p) { return page.pictures.value(p); });
            any = true;
        }
        const bool ended = renderer.end();
        std::lock_guard lock(m);
        written = !cancelled && any && ended && file.commit();
    }

    const QString path, title;
    const double dpi;
    const bool landscape;
    std::mutex m;
    std::condition_variable cv;
    std::deque<Page> queue;
    bool closing = false, cancelled = false, failed = false;
    bool written = false;
    std::thread worker;
};

}  // namespace

struct PageJob::Impl {
    QString title;
    PageTarget target;
    bool landscape = false;
    QString pdfPath;
    QString printerName;  // chosen in the printer dialog; empty = the default printer
    QString printerFile;
    double dpiX = kRecordDpi, dpiY = kRecordDpi;
    QList<PageItem> items;
    int pages = 0;
    bool pageOpen = false;
    bool finished = false;
    // Pictures decoded once per file: a logo drawn on every page of a long
    // report is read a single time.
    mutable QHash<QString, QImage> images;
    const QImage& image(const QString& path) const {
        auto it = images.constFind(path);
        if (it == images.constEnd()) it = images.insert(path, detail::loadImage(path));
        return *it;
    }

    void ensurePage(PageJob* self) {
        if (!pageOpen) self->startPage();
    }

    // Draws the recorded pages on `device`, whose resolution may differ
    // from the one the job was laid out for. Items are taken page by page in
    // one pass, so long reports render in linear time.
    void render(QPagedPaintDevice* device, double deviceDpi) const {
        const int pageTotal = std::max(1, pages);
        QList<QList<const PageItem*>> byPage(pageTotal);
        for (const auto& it : items)
            if (it.page >= 1 && it.page <= pageTotal) byPage[it.page - 1] << &it;
        PageRenderer r(device, dpiY, deviceDpi);
        for (const auto& page : byPage) r.page(page, [this](const QString& path) { return image(path); });
    }

    // The PDF is drawn on a worker thread while the report lays out the
    // following pages: each page goes to it when the next one starts.
    std::unique_ptr<PdfPipeline> pipeline;
    qsizetype handedItems = 0;  // items already sent to the pipeline
    int handedPages = 0;

    void startPipeline() {
        if (pipeline || pages > 0 || target != PageTarget::Pdf || headless()) return;
        pipeline = std::make_unique<PdfPipeline>(pdfPath, title, dpiY, landscape);
    }

    // Sends the pages up to `last` to the pipeline.
    void handOff(int last) {
        while (handedPages < last) {
            ++handedPages;
            QList<PageItem> page;
            QHash<QString, QImage> pictures;
            while (handedItems < items.size() && items[handedItems].page <= handedPages) {
                const PageItem& it = items[handedItems++];
                if (it.page != handedPages) continue;
                if (it.kind == PageItem::Picture) pictures.insert(it.text, image(it.text));
                page << it;
            }
            pipeline->push(std::move(page), std::move(pictures));
        }
    }

    bool finishPipeline() {
        handOff(std::max(1, pages));
        const bool ok = pipeline->finish();
        pipeline.reset();
        return ok;
    }

    bool toPdf(const QString& path) const {
        PdfPipeline out(path, title, dpiY, landscape);
        const int pageTotal = std::max(1, pages);
        QList<QList<PageItem>> byPage(pageTotal);
        for (const auto& it : items)
            if (it.page >= 1 && it.page <= pageTotal) byPage[it.page - 1] << it;
        for (auto& page : byPage) {
            QHash<QString, QImage> pictures;
            for (const auto& it : page)
                if (it.kind == PageItem::Picture) pictures.insert(it.text, image(it.text));
            out.push(std::move(page), std::move(pictures));
        }
        return out.finish();
    }
};

PageJob::PageJob(const QString& title, PageTarget target, bool landscape, const QString& pdfPath)
    : d(new Impl) {
    d->title = title;
    d->target = target;
    d->landscape = landscape;
    d->pdfPath = pdfPath;
    if (!headless() && target != PageTarget::Pdf && !QPrinterInfo::defaultPrinter().isNull()) {
        QPrinter printer(QPrinter::HighResolution);
        d->dpiX = d->dpiY = printer.resolution();
    }
}

PageJob::~PageJob() = default;

double PageJob::dpiX() const { return d->dpiX; }
double PageJob::dpiY() const { return d->dpiY; }

double PageJob::pageHeight() const {
    const QRectF r = a4Layout(d->landscape).paintRect(QPageLayout::Inch);
    return r.height() * d->dpiY;
}

void PageJob::startPage() {
    d->startPipeline();
    if (d->pipeline) d->handOff(d->pages);
    d->pages++;
    d->pageOpen = true;
}

void PageJob::endPage() { d->pageOpen = false; }

void PageJob::say(double top, double left, const QString& text, const PrintFont& font, const QColor& color) {
    d->ensurePage(this);
    PageItem it;
    it.kind = PageItem::Text;
    it.page = d->pages;
    it.top = top;
    it.left = left;
    it.text = text;
    it.font = font;
    it.color = color;
    d->items << it;
}

double PageJob::textWidth(const QString& text, const PrintFont& font) const {
    return QFontMetricsF(makeFont(font, d->dpiY)).horizontalAdvance(text);
}

static PageItem shape(PageItem::Kind kind, int page, double top, double left, double bottom, double right) {
    PageItem it;
    it.kind = kind;
    it.page = page;
    it.top = top;
    it.left = left;
    it.bottom = bottom;
    it.right = right;
    return it;
}

void PageJob::line(double top, double left, double bottom, double right, double pen) {
    d->ensurePage(this);
    PageItem it = shape(PageItem::Line, d->pages, top, left, bottom, right);
    it.pen = pen;
    d->items << it;
}

void PageJob::fill(double top, double left, double bottom, double right, const QColor& color) {
    d->ensurePage(this);
    PageItem it = shape(PageItem::Fill, d->pages, top, left, bottom, right);
    it.color = color;
    d->items << it;
}

bool PageJob::picture(double top, double left, double bottom, double right, const QString& path) {
    if (d->image(path).isNull()) return false;
    d->ensurePage(this);
    PageItem it = shape(PageItem::Picture, d->pages, top, left, bottom, right);
    it.text = path;
    d->items << it;
    return true;
}

bool PageJob::finish() {
    if (d->finished) return true;
    d->pageOpen = false;
    d->finished = true;
    if (d->target == PageTarget::Preview) checkNoUnitOpen(QStringLiteral("preview \"%1\"").arg(d->title));
    if (Script* s = Script::current()) {
        RecordedPageJob rec;
        rec.title = d->title;
        rec.target = d->target;
        rec.landscape = d->landscape;
        rec.pages = d->pages;
        rec.items = d->items;
        s->logPageJob(rec);
    }
    if (headless()) return true;

    switch (d->target) {
        case PageTarget::Pdf:
            if (!(d->pipeline ? d->finishPipeline() : d->toPdf(d->pdfPath))) {
                MsgStop(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(d->pdfPath),
                        QStringLiteral("Erro de Impressão"));
                return false;
            }
            return true;
        case PageTarget::Printer: {
            const bool chosen = !d->printerName.isEmpty() || !d->printerFile.isEmpty();
            if (!chosen && QPrinterInfo::defaultPrinter().isNull()) {
                MsgStop(QStringLiteral(
                            "Nenhuma impressora padrão está configurada; o relatório não foi impresso."),
                        QStringLiteral("Erro de Impressão"));
                return false;
            }
            QPrinter printer(QPrinter::HighResolution);
            if (!d->printerFile.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(d->printerFile);
            } else if (!d->printerName.isEmpty()) {
                printer.setPrinterName(d->printerName);
            }
            printer.setDocName(d->title);
            printer.setPageLayout(a4Layout(d->landscape));
            d->render(&printer, printer.resolution());
            if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
                MsgStop(QStringLiteral("A impressora recusou o relatório."),
                        QStringLiteral("Erro de Impressão"));
                return false;
            }
            return true;
        }
        case PageTarget::Preview: {
            QPrinter printer(QPrinter::HighResolution);
            if (QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setDocName(d->title);
            printer.setPageLayout(a4Layout(d->landscape));
            applyLook();
            QPrintPreviewDialog preview(&printer);
            preview.setObjectName(QStringLiteral("pagePreview"));
            preview.setWindowTitle(d->title);
            QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                             [this](QPrinter* p) { d->render(p, p->resolution()); });
            if (auto* bar = preview.findChild<QToolBar*>()) {
                QAction* save = bar->addAction(QStringLiteral("Salvar PDF"));
                save->setObjectName(QStringLiteral("savePdf"));
                save->setToolTip(QStringLiteral("Salvar como PDF"));
                if (const QPixmap pm = resourcePicture(QStringLiteral("bmpgravar")); !pm.isNull())
                    save->setIcon(QIcon(pm));
                QObject::connect(save, &QAction::triggered, &preview, [this, &preview] {
                    const QString path =
                        getSaveFile(QStringLiteral("Salvar como PDF"), QStringLiteral("PDF (*.pdf)"),
                                    d->title + QStringLiteral(".pdf"));
                    if (!path.isEmpty() && !d->toPdf(path))
                        MsgStop(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path),
                                QStringLiteral("Erro de Impressão"));
                });
            }
            // Maximised; sized to the screen as well for desktops that ignore the state.
            if (QScreen* screen = QGuiApplication::primaryScreen())
                preview.resize(screen->availableGeometry().size());
            preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
            preview.exec();
            return true;
        }
    }
    return true;
}

void PageJob::setPrinter(const QString& printerName, const QString& outputFile) {
    d->printerName = printerName;
    d->printerFile = outputFile;
}

PrinterChoice choosePrinter(const QString& title) {
    PrinterChoice c;
    checkNoUnitOpen(QStringLiteral("printer chooser \"%1\"").arg(title));
    if (headless()) {
        if (Script* s = Script::current()) {
            c.printerName = s->takeFile(FileChooser{.kind = QStringLiteral("printer"),
                                                    .title = title,
                                                    .filter = QString(),
                                                    .startDir = QString()});
            c.accepted = !c.printerName.isEmpty();
        }
        return c;
    }
    applyLook();
    QPrinter printer(QPrinter::HighResolution);
    QPointer<QWidget> parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    giveActivationBack(parent);
    if (!accepted) return c;
    c.accepted = true;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        c.outputFile = printer.outputFileName();
    else
        c.printerName = printer.printerName();
    return c;
}

PageTarget PageJob::target() const { return d->target; }
bool PageJob::landscape() const { return d->landscape; }
const QList<PageItem>& PageJob::items() const { return d->items; }

QStringList PageJob::pageTexts(int page) const {
    QList<const PageItem*> texts;
    for (const auto& it : d->items)
        if (it.page == page && it.kind == PageItem::Text) texts << &it;
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        return a->top != b->top ? a->top < b->top : a->left < b->left;
    });
    QStringList out;
    for (const auto* t : texts) out << t->text;
    return out;
}

}  // namespace kit
