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



struct Field::Impl { QString id; };
Field& Field::picture(const QString&) { return *this; }
Field& Field::width(int) { return *this; }
Field& Field::items(const QStringList&) { return *this; }
Field& Field::range(double, double) { return *this; }
Field& Field::value(const QVariant&) { return *this; }
Field& Field::valid(ValidFn) { return *this; }
Field& Field::onChange(DialogFn) { return *this; }
Field& Field::hotKey(int, DialogFn) { return *this; }
Field& Field::sideButton(const QString&, const QString&, DialogFn) { return *this; }
Field& Field::enabled(bool) { return *this; }
Field& Field::visible(bool) { return *this; }
Field& Field::readOnly(bool) { return *this; }
Field& Field::font(const QFont&) { return *this; }
Field& Field::sameRow() { return *this; }
Field& Field::lines(int) { return *this; }
const QString& Field::id() const { return d->id; }
struct Button::Impl { QString id; };
Button& Button::picture(const QString&) { return *this; }
Button& Button::hotKey(int) { return *this; }
Button& Button::action(DialogFn) { return *this; }
Button& Button::enabled(bool) { return *this; }
Button& Button::visible(bool) { return *this; }
Button& Button::cancel(bool) { return *this; }
Button& Button::tooltip(const QString&) { return *this; }
Button& Button::isDefault(bool) { return *this; }
const QString& Button::id() const { return d->id; }

struct Dialog::Impl {
    QString name, title;
    std::list<Field::Impl> f;
    std::list<Button::Impl> b;
    std::list<Field> ff;
    std::list<Button> bb;
    std::list<std::unique_ptr<Browse>> g;
};
Dialog::Dialog(const QString& n, const QString& t) : d(new Impl) { d->name = n; d->title = t; }
Dialog::~Dialog() = default;
Dialog& Dialog::heading(const QString&) { return *this; }
Dialog& Dialog::page(const QString&) { return *this; }
Dialog& Dialog::group(const QString&) { return *this; }
Field& Dialog::field(const QString& id, const QString&, FieldKind) {
    d->f.push_back({id});
    d->ff.emplace_back(&d->f.back());
    return d->ff.back();
}
Button& Dialog::button(const QString& id, const QString&) {
    d->b.push_back({id});
    d->bb.emplace_back(&d->b.back());
    return d->bb.back();
}
Browse& Dialog::grid(const QString&, engine::Table& t) {
    d->g.push_back(std::make_unique<Browse>(t));
    return *d->g.back();
}
Dialog& Dialog::hotKey(int, DialogFn) { return *this; }
Dialog& Dialog::onInit(DialogFn) { return *this; }
Dialog& Dialog::canClose(std::function<bool(Dialog&)>) { return *this; }
Dialog& Dialog::size(int, int) { return *this; }
int Dialog::exec() { return 0; }
void Dialog::close(int) {}
bool Dialog::isOpen() const { return false; }
QVariant Dialog::value(const QString&) const { return {}; }
QString Dialog::text(const QString&) const { return {}; }
double Dialog::num(const QString&) const { return 0; }
QDate Dialog::date(const QString&) const { return {}; }
bool Dialog::checked(const QString&) const { return false; }
int Dialog::option(const QString&) const { return 0; }
void Dialog::setValue(const QString&, const QVariant&) {}
void Dialog::setItems(const QString&, const QStringList&) {}
void Dialog::setCaption(const QString&, const QString&) {}
QString Dialog::caption(const QString&) const { return {}; }
void Dialog::setEnabled(const QString&, bool) {}
bool Dialog::isEnabled(const QString&) const { return true; }
void Dialog::setVisible(const QString&, bool) {}
bool Dialog::isVisible(const QString&) const { return true; }
void Dialog::setReadOnly(const QString&, bool) {}
void Dialog::setTitle(const QString& t) { d->title = t; }
QString Dialog::title() const { return d->title; }
const QString& Dialog::name() const { return d->name; }
bool Dialog::has(const QString&) const { return false; }
bool Dialog::setFocus(const QString&) { return true; }
void Dialog::setFocusNow(const QString&) {}
QString Dialog::focused() const { return {}; }
int Dialog::currentPage() const { return 0; }
void Dialog::setPage(int) {}
Browse& Dialog::browse(const QString&) { return *d->g.front(); }
void Dialog::refresh() {}
bool Dialog::enter(const QString&, const QVariant&) { return true; }
bool Dialog::press(const QString&) { return false; }
bool Dialog::key(int) { return false; }
bool Dialog::next() { return true; }
QWidget* Dialog::widget() const { return nullptr; }
QWidget* Dialog::fieldWidget(const QString&) const { return nullptr; }


struct Menu::Impl { QString caption; };
Menu& Menu::item(const QString&, Action, bool) { return *this; }
Menu& Menu::submenu(const QString&) { return *this; }
Menu& Menu::separator() { return *this; }
const QString& Menu::caption() const { return d->caption; }
QStringList Menu::captions() const { return {}; }
struct MainWindow::Impl { Menu::Impl m; Menu menu{&m}; };
MainWindow::MainWindow(const QString&) : d(new Impl) {}
MainWindow::~MainWindow() = default;
void MainWindow::setIcon(const QString&) {}
Menu& MainWindow::menu(const QString&) { return d->menu; }
void MainWindow::menuBarItem(const QString&, Action) {}
void MainWindow::toolButton(const QString&, const QString&, const QString&, Action) {}
void MainWindow::setStatusMessage(const QString&) {}
QString MainWindow::statusMessage() const { return {}; }
void MainWindow::bodyText(int, int, const QString&, const QFont&, int, int) {}
void MainWindow::bodyPicture(const QString&, int, int, int, int) {}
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

struct PageJob::Impl { QString title; PageTarget target; bool landscape; QList<PageItem> items; };
PageJob::PageJob(const QString& t, PageTarget tg, bool l, const QString&) : d(new Impl{t, tg, l, {}}) {}
PageJob::~PageJob() = default;
double PageJob::dpiX() const { return 600; }
double PageJob::dpiY() const { return 600; }
double PageJob::pageWidth() const { return 4800; }
double PageJob::pageHeight() const { return 6800; }
void PageJob::startPage() {}
void PageJob::endPage() {}
void PageJob::say(double, double, const QString&, const PrintFont&, const QColor&) {}
double PageJob::textWidth(const QString&, const PrintFont&) const { return 0; }
double PageJob::lineHeight(const PrintFont&) const { return 100; }
void PageJob::line(double, double, double, double, double) {}
void PageJob::box(double, double, double, double, double) {}
void PageJob::fill(double, double, double, double, const QColor&) {}
bool PageJob::picture(double, double, double, double, const QString&) { return false; }
bool PageJob::finish() { return true; }
bool PageJob::finished() const { return false; }
QString PageJob::title() const { return d->title; }
PageTarget PageJob::target() const { return d->target; }
bool PageJob::landscape() const { return d->landscape; }
int PageJob::pageCount() const { return 0; }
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
QString getSaveFile(const QString&, const QString&, const QString&) { return {}; }
QString getFolder(const QString&, const QString&) { return {}; }
ErrorChoice showErrorBox(const ErrorBox&) { return ErrorChoice::Quit; }

}  // namespace kit
