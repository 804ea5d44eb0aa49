// Message boxes, questions and wait boxes.
#include "kit/msg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "engine/unitofwork.h"
#include "kit/boxcount.h"
#include "kit/headless.h"
#include "kit/keyorder.h"
#include "kit/kit.h"
#include "kit/mainwindow.h"

namespace kit {
namespace {

// Shows messages, questions and wait boxes, or hands them to the current Script in headless mode.
// The public message functions fill in a default title and go through show() or ask(), which count
// the box and check for an open unit of work before they look at the mode. Real message boxes
// block in exec(), and the activation then returns to the window found before they opened. A
// WaitBox does not block: its caller goes on working, so it processes events itself whenever it
// changes.
QWidget* parentWindow() {
    // An open modal dialog comes first, so a box raised from its code is stacked over it rather
    // than over the window below.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (MainWindow* m = mainWindow()) return m->window();
    return nullptr;
}

QString orDefault(const QString& title, const char* fallback) {
    return title.isEmpty() ? QString::fromLatin1(fallback) : title;
}

// A text taller than two thirds of the screen (a whole error.log) scrolls
// inside the box, so its buttons stay on a 768-pixel screen.
void fitScreen(QMessageBox& box) {
    // The name is the one Qt gives the text label inside QMessageBox; if it is not found, the box
    // keeps its normal layout.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!label || !screen || !box.layout()) return;
    const QRect avail = screen->availableGeometry();
    // On a free area of 1024 by 768 this gives a room of 512 and a width of 640; on one 900 wide
    // the width is 600.
    const int room = avail.height() * 2 / 3;
    const int width = std::min(640, avail.width() * 2 / 3);
    // The very tall rectangle lets the wrapped text take the height it needs, so the comparison
    // below sees its full size.
    const QRect need = label->fontMetrics().boundingRect(
        QRect(0, 0, width, 1 << 20), int(Qt::TextWordWrap | Qt::TextExpandTabs), label->text());
    if (need.height() <= room) return;
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("qt_msgbox_scroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // replaceWidget() hands back the layout item that held the label, which the caller must
    // delete. The label itself survives and moves into the scroll area below.
    delete box.layout()->replaceWidget(label, area);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setWidget(label);
    // The scroll bar's width is added so that the text keeps about the width it was measured with.
    area->setFixedSize(width + area->verticalScrollBar()->sizeHint().width() + 4, room);
}

// A box answered by a button's letter ("s" for "&Sim") closes at once, while
// the key is handled, as after Return: QMessageBox's animated click closed it
// 100 ms later, and the keys typed right behind the letter reached the box
// instead of the window under it (kit/keyorder.h). The keys
// QMessageBox::keyPressEvent takes: a mnemonic letter without Alt, Ctrl or
// Meta.
class LetterPressesAtOnce : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
        // The cast holds because this filter is installed only on message boxes, by
        // lettersPressAtOnce().
        for (QAbstractButton* button : static_cast<QMessageBox*>(watched)->buttons()) {
            const QKeySequence shortcut = button->shortcut();
            // Only the key is compared: the shortcut made from "&Sim" is Alt+S, while the event
            // here is a bare S. A button without a mnemonic has an empty shortcut and is passed
            // over.
            if (!shortcut.isEmpty() && shortcut[0].key() == key->key()) {
                button->click();
                // Swallows the key so that QMessageBox does not click the button a second time.
                return true;
            }
        }
        return false;
    }
};

void lettersPressAtOnce(QMessageBox& box) { box.installEventFilter(new LetterPressesAtOnce(&box)); }

// The one counter behind boxesShown() and countBoxShown(), handed out by reference so the latter
// can raise it.
int& shownSoFar() {
    static int n = 0;
    return n;
}

void show(const char* kind, QMessageBox::Icon icon, const QString& text, const QString& title) {
    // Counting and checking come before the mode is looked at, so headless runs get both as well.
    countBoxShown();
    checkNoUnitOpen(QStringLiteral("%1 box \"%2\": %3").arg(QLatin1String(kind), title, text));
    if (headless()) {
        if (Script* s = Script::current()) s->logMessage({QString::fromLatin1(kind), title, text});
        return;
    }
    applyLook();
    // Guarded, because exec() runs an event loop in which the parent may be destroyed.
    QPointer<QWidget> parent = parentWindow();
    {
        // The inner block destroys the box before the activation is given back.
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("msg_%1").arg(QLatin1String(kind)));
        fitScreen(box);
        lettersPressAtOnce(box);
        box.exec();
    }
    giveActivationBack(parent);
}

// Every question's default button is "Não": what Return (and Escape) answer.
constexpr bool kDefaultAnswer = false;

bool ask(const QString& text, const QString& title) {
    const char* kind = "yesno";
    countBoxShown();
    checkNoUnitOpen(QStringLiteral("question \"%1\": %2").arg(title, text));
    if (headless()) {
        if (Script* s = Script::current())
            return s->takeAnswer({QString::fromLatin1(kind), title, text}, kDefaultAnswer);
        // Without a script a headless question answers No, as Return does on screen.
        return kDefaultAnswer;
    }
    applyLook();
    QPointer<QWidget> parent = parentWindow();
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("msg_%1").arg(QLatin1String(kind)));
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // Makes Escape count as a click on No, so clickedButton() is `yes` only after a real Sim.
    box.setEscapeButton(no);
    fitScreen(box);
    lettersPressAtOnce(box);
    box.exec();
    const bool answer = box.clickedButton() == yes;
    // The box lives until the function returns, so it is hidden explicitly before its parent gets
    // the activation.
    box.hide();
    giveActivationBack(parent);
    return answer;
}

}  // namespace

int boxesShown() { return shownSoFar(); }
void countBoxShown() { ++shownSoFar(); }

void checkNoUnitOpen(const QString& what) {
    if (!engine::UnitOfWork::current()) return;
    const QString fault = QStringLiteral("shown while a unit of work is open: ") + what;
    if (headless()) {
        Script::programFault(fault);
        return;
    }
    static bool told = false;
    // The text is passed as an argument to "%s" because a box text may contain percent signs,
    // which qWarning would otherwise read as formats.
    if (!told) qWarning("%s", qUtf8Printable(fault));
    told = true;
}

void MsgInfo(const QString& text, const QString& title) {
    show("info", QMessageBox::Information, text, orDefault(title, "Information"));
}

void MsgAlert(const QString& text, const QString& title) {
    show("alert", QMessageBox::Warning, text, orDefault(title, "Alert"));
}

// Shares its default title with MsgAlert; the kind "stop" keeps the two apart in the script's log
// and in the object name.
void MsgStop(const QString& text, const QString& title) {
    show("stop", QMessageBox::Critical, text, orDefault(title, "Alert"));
}

bool MsgYesNo(const QString& text, const QString& title) {
    return ask(text, orDefault(title, "Select an option"));
}

// A null `box` marks the headless case, and the methods test it before touching a widget. The
// label and the bar are children of the box and are deleted with it.
struct WaitBox::Impl {
    QDialog* box = nullptr;
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
};

WaitBox::WaitBox(const QString& title, const QString& text) : d(new Impl) {
    if (headless()) {
        if (Script* s = Script::current()) s->logWait(text);
        return;
    }
    applyLook();
    d->box = new QDialog(parentWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->box->setObjectName(QStringLiteral("waitBox"));
    d->box->setWindowTitle(title);
    auto* lay = new QVBoxLayout(d->box);
    d->label = new QLabel(text, d->box);
    d->label->setMinimumWidth(300);
    d->bar = new QProgressBar(d->box);
    d->bar->setVisible(false);
    lay->addWidget(d->label);
    lay->addWidget(d->bar);
    // Must precede show(), since Qt does not apply a change of modality to a window already
    // visible.
    d->box->setModal(true);
    dropKeysTypedAt(d->box);
    d->box->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // show() only queues the painting, and the caller's work does not return to the event loop, so
    // the box is painted from here.
    QApplication::processEvents();
}

WaitBox::~WaitBox() {
    if (d->box) {
        // Takes back the one cursor pushed by the constructor; Qt keeps these as a stack, so the
        // calls must pair up.
        QApplication::restoreOverrideCursor();
        // Read before the box is deleted, as it can no longer be asked afterwards.
        QPointer<QWidget> parent = d->box->parentWidget();
        delete d->box;
        giveActivationBack(parent);
    }
    delete d;
}

// Headless, each new text is logged as a further wait entry, after the one from the constructor.
void WaitBox::setText(const QString& text) {
    if (!d->box) {
        if (headless())
            if (Script* s = Script::current()) s->logWait(text);
        return;
    }
    d->label->setText(text);
    QApplication::processEvents();
}

void WaitBox::setProgress(int value, int total) {
    if (!d->box) return;
    d->bar->setVisible(true);
    // A total of zero or less sets the range 0 to 0, which Qt draws as a busy bar. With a real
    // total, 30 of 120 shows 25%, and a value beyond the total is ignored by QProgressBar.
    d->bar->setRange(0, total > 0 ? total : 0);
    d->bar->setValue(value);
    QApplication::processEvents();
}

// The box is a local, so when `work` throws something caught further up, such as ProgramEnd,
// unwinding still closes it and restores the cursor.
void MsgRun(const QString& title, const QString& text, const std::function<void(WaitBox&)>& work) {
    WaitBox box(title, text);
    work(box);
}

}  // namespace kit
