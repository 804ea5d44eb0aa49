// Process-wide state of the kit: headless switch, look, fonts, hot keys.
#include "kit/kit.h"

#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QSet>
#include <QWidget>

#include "kit/keyorder.h"

namespace kit {
namespace {

// Read by applyLook and beneathModal. Because applyLook returns before setting its own flag while
// this is true, switching it off later still lets the look be applied.
bool g_headless = false;

// One action per key, shared by the filter and the functions below. Being a function-local static,
// the table is built on first use, so a key can be registered before the application object
// exists.
QHash<int, std::function<void()>>& hotKeys() {
    static QHash<int, std::function<void()>> keys;
    return keys;
}

// Catches the application-wide hot keys before any widget sees them.
class HotKeyFilter : public QObject {
public:
    using QObject::QObject;
    // Sits on the application object, so it sees the events of every object. A press is acted on
    // only at the focused widget, or at the first widget offered it when none has the focus, and
    // then stops there. Auto-repeat is let through, so holding a key down runs its action once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // The keypad flag is masked out so that a key on the number pad matches the same
            // binding; with Shift, Ctrl or Alt the press is no hot key and goes on as usual.
            const auto mods = k->modifiers() & ~Qt::KeypadModifier;
            if (mods == Qt::NoModifier && !k->isAutoRepeat() && hotKeys().contains(k->key()) &&
                watched->isWidgetType()) {
                // Only once per key press: the event travels through several objects.
                if (watched == static_cast<QObject*>(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == nullptr) {
                    runAppHotKey(k->key());
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Safe to repeat: the static pointer prevents a second filter, which would run actions twice.
// Without an application it does nothing and leaves the pointer null, so a later call can still
// install.
void installHotKeyFilter() {
    static HotKeyFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new HotKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

}  // namespace

void setHeadless(bool on) { g_headless = on; }
bool headless() { return g_headless; }

void applyLook() {
    static bool applied = false;
    // These early returns come before the flag is set, so a call made too early or while headless
    // does not use up the one application of the look.
    if (applied || !qApp || g_headless) return;
    applied = true;
    // The cast gives null in a process that runs a plain QCoreApplication, which has no style
    // sheet to set.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // Focused field in light yellow; tooltips as rounded balloons; toolbar
    // buttons (main window, page preview) flat until the mouse is over them,
    // then lit with a soft gradient, as the program's older look had.
    app->setStyleSheet(QStringLiteral(
        "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QAbstractSpinBox:focus"
        " { background-color: rgb(255, 255, 215); }"
        "QToolTip { background-color: rgb(255, 255, 225); color: black;"
        " border: 1px solid rgb(118, 118, 118); border-radius: 6px; padding: 4px; }"
        "QToolBar QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }"
        "QToolBar QToolButton:hover { border-color: rgb(242, 202, 88);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(255, 252, 230),"
        " stop:1 rgb(255, 230, 150)); }"
        "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { border-color: rgb(194, 155, 41);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(255, 213, 140),"
        " stop:1 rgb(255, 189, 105)); }"
        "QToolBar QToolButton:disabled { color: rgb(150, 150, 150); }"));
    installHotKeyFilter();
    installKeyOrder();
}

// Activates `parent` only when no visible window of the program is active, so a window that
// already has the activation keeps it.
void giveActivationBack(QWidget* parent) {
    QWidget* active = QApplication::activeWindow();
    if (parent && parent->isVisible() && (!active || !active->isVisible())) parent->activateWindow();
}

// Tells whether the current modal window blocks the window `o` lives in. With box B opened from
// modal D, itself opened from main window M, and D on top: B climbs to D and is free, while M
// never meets D and is blocked if D is application-modal.
bool beneathModal(const QObject* o) {
    if (g_headless || !o || !o->isWidgetType()) return false;
    const QWidget* top = QApplication::activeModalWidget();
    if (!top) return false;
    const QWidget* own = static_cast<const QWidget*>(o)->window();
    // The modal itself, or a window opened from it, is above it.
    for (const QWidget* w = own; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == top) return false;
    // Any modality other than window-modal blocks every window that is not above the modal,
    // related to it or not.
    if (top->windowModality() != Qt::WindowModal) return true;
    // A window-modal dialog blocks only the windows it was opened from.
    for (const QWidget* w = top->parentWidget(); w; w = w->parentWidget())
        if (w->window() == own) return true;
    return false;
}

// Built once, on first call, which must come after the application exists since QFont needs it.
// The reference is to the shared object: a change made through it is seen by every later caller.
Fonts& fonts() {
    static Fonts f = [] {
        Fonts x;
        x.standard = QFont(QStringLiteral("Arial"));
        x.standard.setPixelSize(12);
        x.standard.setBold(true);
        x.title = QFont(QStringLiteral("Arial"));
        x.title.setPixelSize(16);
        x.title.setBold(true);
        x.gets = QFont(QStringLiteral("Courier New"));
        // If the named family is missing, the hint steers font matching to another fixed-pitch
        // one.
        x.gets.setStyleHint(QFont::Monospace);
        x.gets.setPixelSize(13);
        x.big = QFont(QStringLiteral("Arial"));
        x.big.setPixelSize(22);
        x.big.setBold(true);
        return x;
    }();
    return f;
}

// A second registration for the same key replaces the first. Before the application exists the
// action is only stored; the filter comes with a later call here or with applyLook.
void setAppHotKey(int qtKey, std::function<void()> action) {
    hotKeys().insert(qtKey, std::move(action));
    installHotKeyFilter();
}

// The filter stays installed and simply finds no bindings.
void clearAppHotKeys() { hotKeys().clear(); }

// False when the key is unbound or bound to an empty function; true says only that the action ran.
bool runAppHotKey(int qtKey) {
    auto it = hotKeys().constFind(qtKey);
    if (it == hotKeys().constEnd() || !*it) return false;
    auto action = *it;  // the action may rebind keys
    action();
    return true;
}

// "&Open " gives "Open". A caption of nothing but ampersands and spaces gives an empty string,
// which withMnemonics takes as having nothing to mark.
QString plainCaption(const QString& caption) {
    QString s = caption;
    s.remove(QLatin1Char('&'));
    return s.trimmed();
}

// Returns a null pixmap when no candidate exists or can be decoded.
QPixmap resourcePicture(const QString& name) {
    if (name.isEmpty()) return {};
    static const char* const exts[] = {".bmp", ".png", ".ico", ""};
    // Names are looked up as given, then in lower case ("bmpGravar" is bmpgravar.bmp).
    for (int i = 0; i < 8; ++i) {
        const QString base = i < 4 ? name : name.toLower();
        // Tries 0 to 3 pair the given name with each extension, 4 to 7 the lower-case name: try 5
        // is lower case with ".png". The empty extension comes last, for names that carry their
        // own.
        const QString path = QStringLiteral(":/") + base + QLatin1String(exts[i % 4]);
        if (!QFile::exists(path)) continue;
        QImage img(path);
        // A file that exists but cannot be decoded does not end the search.
        if (img.isNull()) continue;
        QPixmap pm = QPixmap::fromImage(img);
        // Pictures without an alpha channel use pure magenta as their transparent colour; those
        // with alpha keep their own transparency.
        if (img.format() != QImage::Format_ARGB32 && !img.hasAlphaChannel())
            pm.setMask(pm.createMaskFromColor(QColor(255, 0, 255)));
        return pm;
    }
    return {};
}

QString kitName() { return QStringLiteral("Corvane Kit"); }
QString kitVersion() { return QStringLiteral("1.0"); }

// Returns the upper-cased character after the first single ampersand, or a null QChar. The loop
// stops one short of the end, so a trailing ampersand marks nothing. "A&&B &c" gives C.
QChar mnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;  // "&&" is a plain ampersand
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return QChar();
}

namespace {
// Only unaccented Latin letters and digits are given out; a caption's existing mark may be any
// character, as mnemonicOf does not ask here.
bool usableMnemonic(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Where in `text` the first free mnemonic stands (first letters of words
// first, then every other letter), or -1.
qsizetype freeMnemonicAt(const QString& text, const QSet<QChar>& used) {
    // Candidate positions, best first. "Save as" gives 0 and 5 (word starts), then 1, 2, 3 and 6;
    // with S in use the answer is 5, with S and A in use it is 2. `used` must hold upper case,
    // since letters are compared that way.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (usableMnemonic(text[i]) && (i == 0 || !text[i - 1].isLetterOrNumber())) order << i;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (usableMnemonic(text[i]) && !order.contains(i)) order << i;
    for (qsizetype i : order)
        if (!used.contains(text[i].toUpper())) return i;
    return -1;
}
}  // namespace

QStringList withMnemonics(const QStringList& captions) {
    QList<QChar> keys;
    return withMnemonics(captions, {}, keys);
}

// Marks made by the captions themselves are gathered before any is given out, so an earlier
// caption cannot take a later one's letter: "Save", "&Send" becomes "S&ave", "&Send" with keys A
// and S. Marks already present are kept, even when two captions share one.
QStringList withMnemonics(const QStringList& captions, const QStringList& hints, QList<QChar>& keys) {
    QSet<QChar> used;
    for (const QString& c : captions)
        if (const QChar m = mnemonicOf(c); !m.isNull()) used.insert(m);
    static const QString anyKey = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QStringList out = captions;
    // Whatever the caller had in `keys` is replaced by one null entry per caption; an entry still
    // null at the end means no key was found.
    keys = QList<QChar>(captions.size());
    for (qsizetype n = 0; n < out.size(); ++n) {
        QString& c = out[n];
        if (const QChar m = mnemonicOf(c); !m.isNull() || plainCaption(c).isEmpty()) {
            keys[n] = m;
            continue;
        }
        if (const qsizetype i = freeMnemonicAt(c, used); i >= 0) {
            // The letter is read before the insertion, which moves it one place on.
            keys[n] = c[i].toUpper();
            c.insert(i, QLatin1Char('&'));
        } else if (freeMnemonicAt(c, {}) < 0 && !hints.value(n).isEmpty()) {
            // No letter of its own: a key from the hint, or any key left.
            const QString& hint = hints[n];
            // Reached only when the caption has no usable character at all; one whose letters are
            // merely taken gets no key. The caption stays unmarked, so the key is reported in
            // `keys` alone. Hint "Next" with N in use gives E.
            const qsizetype h = freeMnemonicAt(hint, used);
            const qsizetype a = h >= 0 ? -1 : freeMnemonicAt(anyKey, used);
            if (h >= 0)
                keys[n] = hint[h].toUpper();
            else if (a >= 0)
                keys[n] = anyKey[a];
        }
        // Reserves the key against the captions that follow.
        if (!keys[n].isNull()) used.insert(keys[n]);
    }
    return out;
}

}  // namespace kit
