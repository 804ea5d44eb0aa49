// Temporary bodies so that screens can link while the kit is written.
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/errordialog.h"
#include "kit/filedialog.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/mainwindow.h"
#include "kit/msg.h"
#include "kit/pagejob.h"
#include "kit/pictures.h"
#include "kit/textjob.h"

#include <QAbstractItemModel>
#include <list>

namespace kit {





// Answers the menu, window, print job and dialog calls at once with fixed or empty values, so
// nothing is drawn, printed or written. Arguments are mostly dropped; the two job constructors
// keep a few, which their accessors hand back. No call depends on an earlier one, apart from
// needing a constructed object.
struct Menu::Impl { QString caption; };
// Returning the same menu keeps chained calls valid; a chain through submenu() stays on this
// object too, as no child menu is made.
Menu& Menu::item(const QString&, Action, bool) { return *this; }
Menu& Menu::submenu(const QString&) { return *this; }
Menu& Menu::separator() { return *this; }
const QString& Menu::caption() const { return d->caption; }
QStringList Menu::captions() const { return {}; }
// `m` must stay declared before `menu`: members are built in that order, and `menu` takes the
// address of `m`.
struct MainWindow::Impl { Menu::Impl m; Menu menu{&m}; };
MainWindow::MainWindow(const QString&) : d(new Impl) {}
MainWindow::~MainWindow() = default;
void MainWindow::setIcon(const QString&) {}
// Whatever caption is asked for, the caller gets the window's single menu, so the reference is
// valid as long as the window lives.
Menu& MainWindow::menu(const QString&) { return d->menu; }
void MainWindow::menuBarItem(const QString&, Action) {}
void MainWindow::toolButton(const QString&, const QString&, const QString&, Action) {}
void MainWindow::setStatusMessage(const QString&) {}
QString MainWindow::statusMessage() const { return {}; }
void MainWindow::bodyText(int, int, const QString&, const QFont&, int, int) {}
void MainWindow::bodyPicture(const QString&, int, int, int, int) {}
// Returns without running an event loop, so code after run() continues immediately.
int MainWindow::run() { return 0; }
void MainWindow::showMaximized() {}
void MainWindow::close() {}
bool MainWindow::isClosed() const { return true; }
QStringList MainWindow::menuCaptions(const QStringList&) const { return {}; }
bool MainWindow::triggerMenu(const QStringList&) { return false; }
QStringList MainWindow::toolCaptions() const { return {}; }
QString MainWindow::toolTip(const QString&) const { return {}; }
bool MainWindow::pressTool(const QString&) { return false; }
QStringList MainWindow::bodyTexts() const { return {}; }
QMainWindow* MainWindow::window() const { return nullptr; }
MainWindow* mainWindow() { return nullptr; }

// The constructor fills this as an aggregate, so the field order must match its initialiser list.
struct PageJob::Impl { QString title; PageTarget target; bool landscape; QList<PageItem> items; };
PageJob::PageJob(const QString& t, PageTarget tg, bool l, const QString&) : d(new Impl{t, tg, l, {}}) {}
PageJob::~PageJob() = default;
double PageJob::dpiX() const { return 600; }
double PageJob::dpiY() const { return 600; }
// At 600 dpi, 4800 units are 8 inches.
double PageJob::pageWidth() const { return 4800; }
double PageJob::pageHeight() const { return 6800; }
void PageJob::startPage() {}
void PageJob::endPage() {}
void PageJob::say(double, double, const QString&, const PrintFont&, const QColor&) {}
double PageJob::textWidth(const QString&, const PrintFont&) const { return 0; }
// Same height for any font: 100 units at 600 dpi are 12 points.
double PageJob::lineHeight(const PrintFont&) const { return 100; }
void PageJob::line(double, double, double, double, double) {}
void PageJob::box(double, double, double, double, double) {}
void PageJob::fill(double, double, double, double, const QColor&) {}
// False is the header's answer for a picture that can't be read, and nothing is recorded.
bool PageJob::picture(double, double, double, double, const QString&) { return false; }
// True means no delivery failure, so callers carry on as after a delivered job.
bool PageJob::finish() { return true; }
bool PageJob::finished() const { return false; }
QString PageJob::title() const { return d->title; }
PageTarget PageJob::target() const { return d->target; }
bool PageJob::landscape() const { return d->landscape; }
int PageJob::pageCount() const { return 0; }
// Returns a reference, so the list has to live in Impl; no drawing call adds to it, and it stays
// empty.
const QList<PageItem>& PageJob::items() const { return d->items; }
QStringList PageJob::pageTexts(int) const { return {}; }

struct TextJob::Impl { QString path; };
TextJob::TextJob(const QString& p) : d(new Impl{p}) {}
TextJob::~TextJob() = default;
void TextJob::startPage() {}
void TextJob::say(int, int, const QByteArray&) {}
void TextJob::endPage(bool) {}
void TextJob::close() {}
int TextJob::row() const { return 0; }
QByteArray TextJob::pageText() const { return {}; }
QString TextJob::path() const { return d->path; }
bool printRaw(const QString&, const QString&) { return false; }
QString defaultPrinter() { return {}; }

QString getOpenFile(const QString&, const QString&, const QString&) { return {}; }
// An empty path reads as no file chosen: the preview's PDF button saves nothing on it.
QString getSaveFile(const QString&, const QString&, const QString&) { return {}; }
QString getFolder(const QString&, const QString&) { return {}; }
ErrorChoice showErrorBox(const ErrorBox&) { return ErrorChoice::Quit; }

}  // namespace kit
