// The main window with its menu bar, toolbar, status bar and body.
#include "kit/mainwindow.h"

#include <dlfcn.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <vector>

#include "kit/images.h"
#include "kit/kit.h"

namespace kit {

namespace {
// Builds the main window and keeps, beside the Qt widgets, a plain record of menus, bar items,
// tool buttons, status text and body lines. The constructor decides once, from headless(), whether
// widgets exist, so the mode must be set before it runs. Builder calls store their data in the
// record and add a widget only where its pointer is not null. Listing and triggering read the
// record alone and so work alike with or without a window. Clicks on real widgets first ask
// beneathModal(), while triggerMenu() and pressTool() run the stored action directly.
QString plain(const QString& caption) { return plainCaption(caption); }
// Not owned: the constructor sets it and the destructor clears it, so the window built last is the
// one mainWindow() returns.
MainWindow* g_main = nullptr;

// Gives every entry of a menu (or of the menu bar) a unique Alt+letter
// mnemonic; the caption as given is kept on the action and the text shown
// only gains the '&'.
void mnemonics(QWidget* menu) {
    if (!menu) return;
    QList<QAction*> acts;
    QStringList caps;
    for (QAction* a : menu->actions()) {
        // Separators take no letter. Skipping them in both lists keeps acts[i] and caps[i] the
        // same entry, which the loop below relies on.
        if (a->isSeparator()) continue;
        // Stored on the first pass only. This function runs again after each added entry, and by
        // then text() may hold an '&' given by an earlier pass, which withMnemonics() would keep
        // as if the caller had chosen it.
        if (!a->property("kitCaption").isValid()) a->setProperty("kitCaption", a->text());
        acts << a;
        caps << a->property("kitCaption").toString();
    }
    const QStringList shown = withMnemonics(caps);
    for (qsizetype i = 0; i < acts.size(); ++i)
        if (acts[i]->text() != shown[i]) acts[i]->setText(shown[i]);
}
}  // namespace

// Declared ahead because a menu owns its items and an item may own a nested menu.
struct MenuItem;

// The record of one menu. `qmenu` stays null without a window, and turns null by itself once Qt
// deletes the menu along with its window.
struct Menu::Impl {
    QString caption;
    std::vector<std::unique_ptr<MenuItem>> items;
    QPointer<QMenu> qmenu;
};

// One entry in one of three forms: a separator, a submenu (`sub` set), or a plain item with its
// action. `subFront` points into `sub` and is declared after it, so it is destroyed first.
struct MenuItem {
    QString caption;
    Action action;
    bool enabled = true;
    bool separator = false;
    std::unique_ptr<Menu::Impl> sub;
    std::unique_ptr<Menu> subFront;
};

// Stores the entry and, when the menu is on screen, adds a QAction and deals out the letters of
// the whole menu again, so an earlier entry's underlined letter may change as items are added.
Menu& Menu::item(const QString& caption, Action action, bool enabled) {
    auto it = std::make_unique<MenuItem>();
    it->caption = caption;
    it->action = std::move(action);
    it->enabled = enabled;
    if (d->qmenu) {
        QAction* a = d->qmenu->addAction(caption);
        a->setEnabled(enabled);
        a->setObjectName(plain(caption));
        // Stays valid after the move into `items`: moving the unique_ptr, or growing the vector,
        // does not move the MenuItem it owns.
        MenuItem* raw = it.get();
        QObject::connect(a, &QAction::triggered, a, [raw, menu = d->qmenu] {
            if (raw->action && !beneathModal(menu)) raw->action();
        });
        mnemonics(d->qmenu);
    }
    d->items.push_back(std::move(it));
    return *this;
}

// The nested menu gets a QMenu only if its parent has one, so below a menu without widgets the
// whole tree is record only. The returned reference holds as long as the parent's record, however
// many entries follow.
Menu& Menu::submenu(const QString& caption) {
    auto it = std::make_unique<MenuItem>();
    it->caption = caption;
    it->sub = std::make_unique<Menu::Impl>();
    it->sub->caption = caption;
    if (d->qmenu) {
        it->sub->qmenu = d->qmenu->addMenu(caption);
        it->sub->qmenu->setObjectName(plain(caption));
        mnemonics(d->qmenu);
    }
    it->subFront = std::make_unique<Menu>(it->sub.get());
    // Taken before `it` is moved from; afterwards the front could no longer be reached through it.
    Menu& front = *it->subFront;
    d->items.push_back(std::move(it));
    return front;
}

Menu& Menu::separator() {
    auto it = std::make_unique<MenuItem>();
    it->separator = true;
    if (d->qmenu) d->qmenu->addSeparator();
    d->items.push_back(std::move(it));
    return *this;
}

namespace {

struct Tool {
    QString caption, picture, tip;
    Action action;
};

// Reports its closing through a pointer to MainWindow::Impl::closed, so that flag must outlive
// this window; the destructor of MainWindow deletes the window before its Impl goes.
class KitMainWindow : public QMainWindow {
public:
    explicit KitMainWindow(bool* closed) : closed(closed) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        // A refused close leaves the flag alone, so isClosed() does not turn true from this event.
        if (beneathModal(this)) {
            e->ignore();
            return;
        }
        *closed = true;
        QMainWindow::closeEvent(e);
    }

private:
    bool* closed;
};

// Caps Lock and Num Lock as the X server's keyboard indicators say (bits 0
// and 1); unknown (false, false returned as not known) elsewhere. libX11 is
// looked up at run time: the xcb platform has it loaded already.
bool lockState(bool& caps, bool& num) {
#if QT_CONFIG(xcb)
    using GetIndicatorState = int (*)(void*, unsigned int, unsigned int*);
    // Resolved once, on the first call, and kept for the life of the process. The library handle
    // is never closed because the function pointer needs it loaded.
    static GetIndicatorState get = [] {
        // RTLD_NOLOAD only yields a handle to a library already in the process; the next line
        // loads it if that fails.
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) lib = dlopen("libX11.so.6", RTLD_LAZY);
        return lib ? reinterpret_cast<GetIndicatorState>(dlsym(lib, "XkbGetIndicatorState")) : nullptr;
    }();
    // Null when the application runs on another platform than X11, which leads to the "not known"
    // result below.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (get && x11 && x11->display()) {
        unsigned int state = 0;
        // Zero is Xlib's Success here. A state of 2, for example, gives caps false and num true; 3
        // gives both true.
        if (get(x11->display(), 0x0100 /* XkbUseCoreKbd */, &state) == 0) {
            caps = state & 1u;
            num = state & 2u;
            return true;
        }
    }
#endif
    caps = num = false;
    return false;
}

// The keyboard pane of the status bar: Caps Lock, Num Lock and the insert mode.
class KeyboardPane : public QObject {
public:
    // Being a child of the label, the filter dies with it, and Qt then drops it from the
    // application's filters.
    explicit KeyboardPane(QLabel* label) : QObject(label), label(label) { update(); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // As an application filter this sees the events of every object, and one key release can
        // be delivered to several of them, such as the window and parent widgets. Counting only
        // the focus widget's keeps one press of Insert from toggling the mode more than once.
        if (e->type() == QEvent::KeyRelease && o == static_cast<QObject*>(QApplication::focusWidget())) {
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Insert) insert = !insert;
            update();
        }
        // The key is only watched, so it goes on to the widget it was meant for.
        return false;
    }
    // A lock that is off leaves blanks as wide as its word, so the fields keep their columns: with
    // only Caps Lock on, CAPS is followed by five blanks and then INS. When the lock state is not
    // known, only the insert mode is shown.
    void update() {
        bool caps = false, num = false;
        QStringList parts;
        if (lockState(caps, num)) {
            parts << (caps ? QStringLiteral("CAPS") : QStringLiteral("    "));
            parts << (num ? QStringLiteral("NUM") : QStringLiteral("   "));
        }
        parts << (insert ? QStringLiteral("INS") : QStringLiteral("SOB"));
        label->setText(parts.join(QLatin1Char(' ')));
    }

private:
    QLabel* label;
    bool insert = true;
};

}  // namespace

// The fronts point at the records in `menus`, each in its own heap block, so growing either vector
// breaks no reference handed out. The QPointers are null in headless mode and after the window is
// deleted.
struct MainWindow::Impl {
    QString title;
    std::vector<std::unique_ptr<Menu::Impl>> menus;
    std::vector<std::unique_ptr<Menu>> menuFronts;
    QList<QPair<QString, Action>> barItems;
    QList<Tool> tools;
    QString status;
    QStringList body;
    bool closed = false;

    QPointer<KitMainWindow> w;
    QPointer<QToolBar> toolbar;
    QPointer<QLabel> statusLabel;
    QPointer<QWidget> bodyWidget;

    // Walks the path one caption per level, comparing without '&' and outer blanks. Only submenus
    // are followed, so a path that names a plain item gives null, as do an empty path and an
    // unknown caption. Among equal captions on one level the last one wins, since the loops do not
    // stop at a match.
    Menu::Impl* findMenu(const QStringList& path) {
        if (path.isEmpty()) return nullptr;
        Menu::Impl* m = nullptr;
        for (auto& top : menus)
            if (plain(top->caption) == plain(path.first())) m = top.get();
        for (int i = 1; m && i < path.size(); ++i) {
            Menu::Impl* next = nullptr;
            for (auto& it : m->items)
                if (it->sub && plain(it->caption) == plain(path[i])) next = it->sub.get();
            m = next;
        }
        return m;
    }
};

MainWindow::MainWindow(const QString& title) : d(new Impl) {
    d->title = title;
    // Set before the headless return, so mainWindow() finds the object in both modes.
    g_main = this;
    if (headless()) return;
    applyLook();
    d->w = new KitMainWindow(&d->closed);
    d->w->setObjectName(QStringLiteral("OWND"));
    d->w->setWindowTitle(title);
    d->w->setAccessibleName(title);
    // Closing only hides the window; it is deleted in the destructor.
    d->w->setAttribute(Qt::WA_DeleteOnClose, false);
    d->toolbar = d->w->addToolBar(QStringLiteral("Ferramentas"));
    d->toolbar->setObjectName(QStringLiteral("toolbar"));
    d->toolbar->setMovable(false);
    d->toolbar->setIconSize(QSize(32, 32));
    d->toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    QStatusBar* sb = d->w->statusBar();
    d->statusLabel = new QLabel(sb);
    d->statusLabel->setObjectName(QStringLiteral("statusMessage"));
    sb->addWidget(d->statusLabel, 1);
    auto* keys = new QLabel(sb);
    keys->setObjectName(QStringLiteral("statusKeys"));
    // A fixed-width font makes the blanks that KeyboardPane writes as wide as the words they stand
    // in for.
    keys->setFont(QFont(QStringLiteral("Courier New")));
    auto* keyboard = new KeyboardPane(keys);
    // Installed on the application because key events go to whichever widget has the focus, in
    // dialogs too.
    qApp->installEventFilter(keyboard);
    auto* date = new QLabel(sb);
    date->setObjectName(QStringLiteral("statusDate"));
    auto* clock = new QLabel(sb);
    clock->setObjectName(QStringLiteral("statusClock"));
    sb->addPermanentWidget(keys);
    sb->addPermanentWidget(date);
    sb->addPermanentWidget(clock);
    // The captured labels belong to the status bar, and `keyboard` to its label, so they go with
    // the window, as does the timer that calls this.
    auto tick = [date, clock, keyboard] {
        // Picks up a Caps Lock or Num Lock change made while another program had the keyboard,
        // within about a second.
        keyboard->update();
        date->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    };
    // Fills the labels now; the timer's first timeout comes a second later.
    tick();
    auto* timer = new QTimer(d->w);
    QObject::connect(timer, &QTimer::timeout, timer, tick);
    timer->start(1000);

    d->bodyWidget = new QWidget(d->w);
    d->bodyWidget->setObjectName(QStringLiteral("body"));
    // Without this a child widget does not paint its own background, and the white set below would
    // not show.
    d->bodyWidget->setAutoFillBackground(true);
    QPalette pal = d->bodyWidget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    d->bodyWidget->setPalette(pal);
    d->w->setCentralWidget(d->bodyWidget);
}

MainWindow::~MainWindow() {
    // A window built later may have taken the pointer over; it must then stay.
    if (g_main == this) g_main = nullptr;
    // Done while Impl is still alive, because the window holds a pointer to its `closed` flag. In
    // headless mode the pointer is null and delete does nothing.
    delete d->w.data();
}

void MainWindow::setIcon(const QString& resourceName) {
    const QPixmap pm = resourcePicture(resourceName);
    // An unknown picture leaves the present icon in place.
    if (pm.isNull()) return;
    if (d->w) d->w->setWindowIcon(QIcon(pm));
    if (qApp && !headless()) QApplication::setWindowIcon(QIcon(pm));
}

Menu& MainWindow::menu(const QString& caption) {
    auto m = std::make_unique<Menu::Impl>();
    m->caption = caption;
    if (d->w) {
        m->qmenu = d->w->menuBar()->addMenu(caption);
        m->qmenu->setObjectName(plain(caption));
        mnemonics(d->w->menuBar());
    }
    d->menus.push_back(std::move(m));
    // Built from the stored record, so the push above has to come first. The returned reference
    // lasts as long as this MainWindow.
    d->menuFronts.push_back(std::make_unique<Menu>(d->menus.back().get()));
    return *d->menuFronts.back();
}

void MainWindow::menuBarItem(const QString& caption, Action action) {
    d->barItems.append({caption, action});
    if (d->w) {
        QAction* a = d->w->menuBar()->addAction(caption);
        a->setObjectName(plain(caption));
        mnemonics(d->w->menuBar());
        // The handler holds its own copy of the action, since `barItems` keeps its pairs by value
        // and may move them as it grows.
        QObject::connect(a, &QAction::triggered, a, [action, w = d->w] {
            if (action && !beneathModal(w)) action();
        });
    }
}

void MainWindow::toolButton(const QString& caption, const QString& picture, const QString& tooltip,
                            Action action) {
    d->tools.append({caption, picture, tooltip, action});
    if (!d->toolbar) return;
    // The new button is already counted, so the first gets no separator and the second gets one in
    // front of it.
    if (d->tools.size() > 1) d->toolbar->addSeparator();
    auto* b = new QToolButton(d->toolbar);
    b->setObjectName(caption);
    b->setText(caption);
    b->setAccessibleName(caption);
    b->setToolTip(tooltip);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(50, 50);
    const QPixmap pm = resourcePicture(picture);
    if (!pm.isNull()) b->setIcon(QIcon(pm));
    QObject::connect(b, &QToolButton::clicked, b, [action, b] {
        if (action && !beneathModal(b)) action();
    });
    d->toolbar->addWidget(b);
}

void MainWindow::setStatusMessage(const QString& text) {
    d->status = text;
    if (d->statusLabel) d->statusLabel->setText(text);
}

QString MainWindow::statusMessage() const { return d->status; }

void MainWindow::bodyText(int row, int col, const QString& text, const QFont& font, int widthPx,
                          int heightPx) {
    // Recorded before the widget check, so bodyTexts() also lists the lines in headless mode.
    d->body << text;
    if (!d->bodyWidget) return;
    const QFontMetrics fm(font);
    auto* l = new QLabel(text, d->bodyWidget);
    l->setFont(font);
    // The size already counts this line, so numbering starts at bodyLine1.
    l->setObjectName(QStringLiteral("bodyLine%1").arg(d->body.size()));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Text cells become pixels by the font's average width and its line height: at 8 by 20 pixels,
    // row 3 and column 5 land at x 40, y 60.
    l->move(col * fm.averageCharWidth(), row * fm.height());
    // A width or height of zero or less means measured from the text, with 4 pixels to spare.
    l->resize(widthPx > 0 ? widthPx : fm.horizontalAdvance(text) + 4,
              heightPx > 0 ? heightPx : fm.height() + 4);
    // Needed for lines added after the window is on screen: Qt keeps a new child of a visible
    // parent hidden until it is shown.
    l->show();
}

void MainWindow::bodyPicture(const QString& path, int top, int left, int width, int height) {
    if (!d->bodyWidget) return;
    const QImage img = detail::loadImage(path);
    if (img.isNull()) return;
    auto* l = new QLabel(d->bodyWidget);
    l->setObjectName(QStringLiteral("bodyPicture"));
    // Each side falls back to the image's own on its own, without keeping proportions: a 400 by
    // 300 image with width 200 and height 0 is drawn 200 by 300.
    const QSize size(width > 0 ? width : img.width(), height > 0 ? height : img.height());
    l->setPixmap(QPixmap::fromImage(img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    l->setGeometry(left, top, size.width(), size.height());
    l->show();
}

int MainWindow::run() {
    if (!d->w) return 0;
    d->w->showMaximized();
    // Nothing here calls quit: the loop's end rests on Qt's default of quitting when the last
    // visible window closes.
    return QApplication::exec();
}

void MainWindow::showMaximized() {
    if (d->w) d->w->showMaximized();
}

void MainWindow::close() {
    d->closed = true;
    if (d->w) d->w->close();
}

bool MainWindow::isClosed() const { return d->closed; }

// Gives captions as they were passed in, '&' included. For an empty path the menus come first and
// then the bar items, whatever order they were created in. An unknown path gives an empty list,
// just as an empty menu does.
QStringList MainWindow::menuCaptions(const QStringList& path) const {
    if (path.isEmpty()) {
        QStringList out;
        for (const auto& m : d->menus) out << m->caption;
        for (const auto& b : d->barItems) out << b.first;
        return out;
    }
    Menu::Impl* m = d->findMenu(path);
    if (!m) return {};
    QStringList out;
    for (const auto& it : m->items)
        if (!it->separator) out << it->caption;
    return out;
}

bool MainWindow::triggerMenu(const QStringList& path) {
    if (path.isEmpty()) return false;
    // A single caption can only mean a plain bar item; a top-level menu of that name is not opened
    // and gives false.
    if (path.size() == 1) {
        for (const auto& b : d->barItems) {
            if (plain(b.first) == plain(path.first())) {
                if (b.second) b.second();
                return true;
            }
        }
        return false;
    }
    Menu::Impl* m = d->findMenu(path.mid(0, path.size() - 1));
    if (!m) return false;
    for (const auto& it : m->items) {
        // Submenus and separators cannot be triggered. A disabled item gives false like a missing
        // one, while an enabled item without an action still gives true.
        if (!it->separator && !it->sub && plain(it->caption) == plain(path.last())) {
            if (!it->enabled) return false;
            if (it->action) it->action();
            return true;
        }
    }
    return false;
}

QStringList MainWindow::toolCaptions() const {
    QStringList out;
    for (const auto& t : d->tools) out << t.caption;
    return out;
}

QString MainWindow::toolTip(const QString& caption) const {
    // Compares the caption exactly as it was given to toolButton(), '&' included; an unknown one
    // gives an empty string.
    for (const auto& t : d->tools)
        if (t.caption == caption) return t.tip;
    return {};
}

bool MainWindow::pressTool(const QString& caption) {
    for (const auto& t : d->tools) {
        if (plain(t.caption) == plain(caption)) {
            if (t.action) t.action();
            return true;
        }
    }
    return false;
}

QStringList MainWindow::bodyTexts() const { return d->body; }
QMainWindow* MainWindow::window() const { return d->w; }
MainWindow* mainWindow() { return g_main; }

}  // namespace kit
