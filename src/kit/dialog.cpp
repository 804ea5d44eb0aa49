// Dialogs: one state (values, focus, enabled...) shared by the real widgets
// and the headless driver, so both run the same checks and actions.
#include "kit/dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <list>
#include <optional>

#include "base/pictures.h"
#include "kit/boxcount.h"
#include "kit/browse.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/keyorder.h"
#include "kit/kit.h"
#include "kit/mainwindow.h"
#include "kit/msg.h"

namespace kit {

namespace {
QString plain(const QString& caption) { return plainCaption(caption); }

// Deferred moves scheduled and not yet started, of every dialog together.
int pendingEverywhere = 0;
int stretchMs = 0;  // test hook: every deferred move waits this much longer

// One deferred move, counted in its dialog and in all of them from when it
// is scheduled until it starts, or until its time comes with its window gone.
// It stops counting as it starts: a step that opens a box waits in the box's
// loop, and the box is at rest then.
class Pending {
public:
    explicit Pending(std::shared_ptr<int> mine) : mine_(std::move(mine)) {
        ++*mine_;
        ++pendingEverywhere;
    }
    ~Pending() {
        --*mine_;
        if (--pendingEverywhere == 0) movesSettled();
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

private:
    std::shared_ptr<int> mine_;
};

void defer(int ms, const QObject* context, const std::shared_ptr<int>& count, std::function<void()> fn) {
    QTimer::singleShot(ms + stretchMs, context,
                       [pending = std::make_shared<Pending>(count), fn = std::move(fn)]() mutable {
                           pending.reset();
                           fn();
                       });
}

// Lists may hold their texts padded to a field's width: an item is the
// value when both read the same without trailing blanks. -1 when none is.
int itemIndex(const QStringList& items, const QString& value) {
    const QString want = value.trimmed();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].trimmed() == want) return i;
    return -1;
}

// A memo's text as it is kept: without the blanks that pad a stored field
// to its width, which would otherwise fill the box and push what is typed
// past the width.
QString memoText(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    return text.left(n);
}

bool memoTooLong(int width, const QString& text) { return width > 0 && memoText(text).size() > width; }
}  // namespace

struct SideButton {
    QString id;
    QString caption;
    DialogFn fn;
    bool enabled = true;
    bool visible = true;
    QPointer<QPushButton> w;
};

struct Field::Impl {
    Dialog::Impl* dlg = nullptr;
    QString id;
    QString caption;
    FieldKind kind = FieldKind::Text;
    QString pic;
    int width = 0;
    QStringList items;
    double min = 0, max = 999999;
    QVariant value;
    ValidFn valid;
    DialogFn onChange;
    QList<QPair<int, DialogFn>> hotKeys;
    std::list<SideButton> sides;
    bool enabled = true, visible = true, readOnly = false;
    std::optional<QFont> font;
    bool sameRow = false;
    int lines = 4;
    int page = 0;
    bool validated = true;
    bool required = false;  // a date that may not be left empty
    QString name;           // the accessible name of a field without a caption
    bool bad = false;       // the text typed is no value of the field: leaving it is refused
    QString why;            // what the user is told about a bad text
    quint64 tocado = 0;     // Dialog::Impl::toques when the user last typed in or clicked within it

    QPointer<QWidget> w;
    QPointer<QLabel> label;
    QPointer<QButtonGroup> radios;

    bool editable() const {
        return enabled && visible && !readOnly && kind != FieldKind::ReadOnly && kind != FieldKind::Label;
    }
    bool focusable() const { return enabled && visible && kind != FieldKind::Label; }
};

struct Button::Impl {
    Dialog::Impl* dlg = nullptr;
    QString id, caption, pic, tip;
    int key = 0;
    DialogFn action;
    bool enabled = true, visible = true, cancel = false, isDefault = false;
    bool placed = false;  // among the fields, not in the bottom row
    QPointer<QPushButton> w;
    QString shown;  // the caption with its keyboard mnemonic, as on the widget
};

// Height (pixels) a page of fields may take in one column before it flows
// into two: with the title bar, the buttons and a task bar it still fits a
// 768-pixel display.
constexpr int kTallestPage = 600;
// Width (pixels) a dialog may take: a 1366-pixel display less the window frame.
constexpr int kWidestDialog = 1366 - 16;

struct Entry {
    enum Kind { FieldE, GridE, GroupStart, GroupEnd, ButtonE } kind;
    Entry(Kind k, int p) : kind(k), page(p) {}
    int page = 0;
    Field::Impl* field = nullptr;
    Button::Impl* button = nullptr;  // a button placed among the fields
    QString id;                      // grid id
    Browse* grid = nullptr;
    QString caption;      // group caption
    bool beside = false;  // a group to the right of the one before it
};

class KitDialog;

struct Dialog::Impl {
    Dialog* self = nullptr;
    QString name, title, heading;
    QSize size;
    std::list<Field::Impl> fields;
    std::list<Field> fieldFronts;
    std::list<Button::Impl> buttons;
    std::list<Button> buttonFronts;
    std::list<std::pair<QString, std::unique_ptr<Browse>>> grids;
    QMap<QString, int> gridPage;
    QList<QPair<int, DialogFn>> hotKeys;
    DialogFn onInit;
    std::vector<Entry> entries;
    QStringList pages;
    bool inGroup = false;
    QHash<QString, QVariant> data;  // Dialog::setData, by lower-cased id

    bool open = false;
    int result = 0;
    QString focus;
    QString pressing;  // the button whose press is checking the focused field
    int page = 0;

    QPointer<KitDialog> qd;
    QPointer<QTabWidget> tabs;
    QPointer<QLabel> headingLabel;
    bool inValid = false;
    bool syncing = false;
    bool refocusPending = false;  // focus moves are ignored until the focus is put back
    // The user's keys, composed letters and clicks within a field, counted:
    // a deferred move scheduled before the count changed stands down.
    quint64 toques = 0;
    void tocou(const QString& id) {
        ++toques;
        if (Field::Impl* f = field(id)) f->tocado = toques;
    }
    bool tocadoDesde(const Field::Impl* f, quint64 desde) const { return f && f->tocado > desde; }
    std::shared_ptr<int> pending = std::make_shared<int>(0);  // deferred moves not yet started

    int curPage() const { return pages.isEmpty() ? 0 : pages.size() - 1; }

    Field::Impl* field(const QString& id) {
        for (auto& f : fields)
            if (f.id.compare(id, Qt::CaseInsensitive) == 0) return &f;
        return nullptr;
    }
    Button::Impl* button(const QString& idOrCaption) {
        for (auto& b : buttons)
            if (b.id.compare(idOrCaption, Qt::CaseInsensitive) == 0) return &b;
        for (auto& b : buttons)
            if (plain(b.caption).compare(plain(idOrCaption), Qt::CaseInsensitive) == 0) return &b;
        return nullptr;
    }
    SideButton* side(const QString& idOrCaption) {
        for (auto& f : fields)
            for (auto& s : f.sides)
                if (s.id.compare(idOrCaption, Qt::CaseInsensitive) == 0 ||
                    plain(s.caption).compare(plain(idOrCaption), Qt::CaseInsensitive) == 0)
                    return &s;
        return nullptr;
    }
    Browse* grid(const QString& id) {
        for (auto& g : grids)
            if (g.first.compare(id, Qt::CaseInsensitive) == 0) return g.second.get();
        return nullptr;
    }
    void missing(const QString& what, const QString& id) const {
        const QString msg = QStringLiteral("dialog %1: no %2 \"%3\"").arg(name, what, id);
        if (Script* s = Script::current())
            s->addUnexpected(msg);
        else
            qWarning("%s", qPrintable(msg));
    }

    QVariant normalize(const Field::Impl& f, const QVariant& v) const;
    QString display(const Field::Impl& f) const;
    void syncWidget(Field::Impl& f);
    void fillRadios(Field::Impl& f, QWidget* box, QLayout* lay, QObject* watcher);
    // Tooltips by field, button, side button or grid id ("id#n" for option n
    // of a radio group): text and balloon title as given.
    QMap<QString, QPair<QString, QString>> tips;
    QWidget* tipWidget(const QString& key) const;
    void applyTip(const QString& key);
    void syncAll();
    void applyState(Field::Impl& f);
    void applyState(Button::Impl& b);
    bool runValid(Field::Impl& f);
    // Whether the field takes `v` as typed (a script's text or number).
    bool takes(const Field::Impl& f, const QVariant& v) const;
    // The field as the user knows it: its caption, or for a field without
    // one (the name shown beside a code) the caption of its row.
    QString fieldName(const Field::Impl& f) const;
    // What the user is told when the field does not take `typed`.
    QString refusal(const Field::Impl& f, const QVariant& typed) const;
    // Tells a refusal: a tip at the field while typing, a box when leaving
    // the field or pressing a button is refused.
    void tell(const Field::Impl& f, const QString& text, bool box);
    // A button that would act on values that are not there: the first field
    // holding a text it does not take, told and focused. False when none.
    bool holdsBadField(const Button::Impl& b);
    // setFocusNow calls made by checks (a check may send the focus back to its own field).
    int focoEnviado = 0;
    void focusWidget(const QString& id, bool later);
    bool moveFocus(const QString& target);
    void userChanged(Field::Impl& f, const QVariant& v, bool fromWidget);
    QString nextFocusable(const QString& from, int step) const;
    void closeByUser();
    void onFocusIn(const QString& id);
    // The window and its controls, in steps: the window with its heading,
    // the folder pages, every entry onto its page, pages that flow into
    // two columns, the buttons.
    void build();
    QVBoxLayout* buildWindow();
    QList<QVBoxLayout*> buildPages(QVBoxLayout* top);
    void layEntries(const QList<QVBoxLayout*>& pageLayouts);
    void addToRow(Field::Impl& f, QHBoxLayout* row, QWidget* host);  // label, field, its own buttons
    void flowPages(const QList<QVBoxLayout*>& pageLayouts);
    void buildButtons(QVBoxLayout* top);
    QPushButton* buildButton(Button::Impl& b, QWidget* parent);
    QWidget* buildField(Field::Impl& f, QWidget* parent);
    void applyMnemonics();
    // Leaves the focused field (its check first) for the next one; with
    // `sidesFirst` (Tab) its own buttons come before the next field.
    bool advance(bool sidesFirst);
    void fitScreen();
};

// The QDialog: Escape and the close box close it; F-keys go to key().
class KitDialog : public QDialog {
public:
    KitDialog(Dialog::Impl* d, QWidget* parent) : QDialog(parent), d(d) {}
    void reject() override { d->closeByUser(); }
    void finish(int r) { QDialog::done(r); }

protected:
    void closeEvent(QCloseEvent* e) override {
        if (d->open) {
            e->ignore();
            d->closeByUser();
        } else {
            e->accept();
        }
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        if ((k >= Qt::Key_F1 && k <= Qt::Key_F12) && d->self->key(k)) return;
        // Enter presses the button that has the focus (Enter on the last
        // field moves there), as Space does.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
            (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (auto* pb = qobject_cast<QPushButton*>(focusWidget()); pb && pb->isEnabled()) {
                pb->click();
                return;
            }
        }
        QDialog::keyPressEvent(e);
    }
    Dialog::Impl* d;
};

// Watches the field widgets: focus changes run the checks, Enter and Tab
// move on, F-keys reach the hot keys of the field and the dialog. It also
// watches the parts Qt hands a field's clicks and keys to (a notes field's
// or a grid's viewport, a spin box's text, a combo's list): those count as
// the user's touches of the field, nothing more. A radio group's options
// each stand for their group, and the focus passing from one to another
// stays within the field: a click on another option is a touch of it.
class FieldWatcher : public QObject {
public:
    FieldWatcher(Dialog::Impl* d, QObject* parent) : QObject(parent), d(d) {}
    // `w`, the widget of field or grid `id`, and every part of it.
    void watch(QWidget* w, const QString& id) {
        w->setProperty("kitField", id);
        w->installEventFilter(this);
        // A combo's list is made when first shown: made now, so it is watched too.
        if (auto* cb = qobject_cast<QComboBox*>(w)) cb->view();
        for (QWidget* part : w->findChildren<QWidget*>()) part->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        QObject* campo = campoDe(obj);
        if (!campo) return false;
        const QString id = campo->property("kitField").toString();
        if (id.isEmpty()) return false;
        switch (ev->type()) {
            case QEvent::FocusOut: {
                // Qt names the widget taking the focus before this one hears
                // it has lost it: one of the same field (another option of a
                // radio group) keeps the focus within the field.
                QWidget* vem = QApplication::focusWidget();
                QObject* dele = campoDe(vem);
                dentro_ = dele && dele->property("kitField").toString() == id ? vem : nullptr;
                break;
            }
            case QEvent::FocusIn: {
                // The click that brings the focus into the field is the entry,
                // not a move within; one that moves it within the field is.
                const bool dentro = dentro_ == obj;
                dentro_ = nullptr;
                if (campo == obj)
                    clicando_ = static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason && !dentro
                                    ? obj
                                    : nullptr;
                break;
            }
            case QEvent::MouseButtonPress:
                if (clicando_ != campo) d->tocou(id);
                clicando_ = nullptr;
                break;
            case QEvent::KeyPress:
            case QEvent::InputMethod:
            case QEvent::MouseButtonDblClick:
                d->tocou(id);
                break;
            default:
                break;
        }
        if (campo != obj) return false;  // a part of the field: its touches only
        if (ev->type() == QEvent::FocusIn) {
            d->onFocusIn(id);
        } else if (ev->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(ev);
            const int key = k->key();
            const bool plainKey = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            Field::Impl* f = d->field(id);
            if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return d->self->key(key);
            // Enter and Tab go through key(), as in headless mode: a field's
            // own Enter key comes first, Tab also stops on the field's buttons.
            if (f && plainKey && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                f->kind != FieldKind::Memo) {
                d->self->key(Qt::Key_Return);
                return true;
            }
            if (f && plainKey && key == Qt::Key_Tab) {
                d->self->key(Qt::Key_Tab);
                return true;
            }
        }
        return false;
    }

private:
    // The field's widget or option that `o` is or belongs to; null outside the fields.
    static QObject* campoDe(QObject* o) {
        while (o && !o->property("kitField").isValid()) o = o->parent();
        return o;
    }
    Dialog::Impl* d;
    const QObject* clicando_ = nullptr;  // took the focus by a click whose press is on its way
    const QObject* dentro_ = nullptr;    // takes the focus from another part of its own field
};

// ---------------------------------------------------------------------------

QVariant Dialog::Impl::normalize(const Field::Impl& f, const QVariant& v) const {
    switch (f.kind) {
        case FieldKind::Number:
            if (v.typeId() == QMetaType::QString)
                return typedNumber(v.toString(), f.pic).value_or(base::VAL_PICTURE(v.toString(), f.pic));
            return v.toDouble();
        case FieldKind::Spin: {
            // As the spin box itself: whole numbers within its range.
            const double n =
                v.typeId() == QMetaType::QString ? base::VAL_PICTURE(v.toString(), f.pic) : v.toDouble();
            return std::clamp(std::round(n), f.min, std::max(f.min, f.max));
        }
        case FieldKind::Date:
            if (v.typeId() == QMetaType::QString) return base::CTOD(v.toString());
            return v.toDate();
        case FieldKind::Check:
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed().toUpper();
                return s == QLatin1String("T") || s == QLatin1String("S") || s == QLatin1String("Y") ||
                       s == QLatin1String(".T.") || s == QLatin1String("TRUE");
            }
            return v.toBool();
        case FieldKind::Radio:
            return v.toInt();
        case FieldKind::Combo:
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                const int i = v.toInt();
                return (i >= 1 && i <= f.items.size()) ? f.items[i - 1] : QString();
            }
            return v.toString();
        case FieldKind::Memo:
            return memoText(v.toString());
        case FieldKind::Label:
            return v.toString();
        default: {
            QString s = v.typeId() == QMetaType::Double ? base::TRANSFORM(v, f.pic) : v.toString();
            if (f.width > 0) s = s.left(f.width).leftJustified(f.width);
            return s;
        }
    }
}

QString Dialog::Impl::display(const Field::Impl& f) const {
    switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::Spin:
            return f.pic.isEmpty() ? base::TRANSFORM(f.value, QStringLiteral("@E"))
                                   : base::TRANSFORM(f.value, f.pic);
        case FieldKind::Date:
            return base::DTOC(f.value.toDate());
        case FieldKind::Check:
            return f.value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        case FieldKind::Radio:
            return QString::number(f.value.toInt());
        default:
            return f.value.toString();
    }
}

void Dialog::Impl::applyState(Field::Impl& f) {
    if (f.w) {
        f.w->setEnabled(f.enabled &&
                        !(f.readOnly && (f.kind == FieldKind::Combo || f.kind == FieldKind::Check ||
                                         f.kind == FieldKind::Radio || f.kind == FieldKind::Spin)));
        f.w->setVisible(f.visible);
        if (auto* le = qobject_cast<QLineEdit*>(f.w))
            le->setReadOnly(f.readOnly || f.kind == FieldKind::ReadOnly);
        if (auto* pe = qobject_cast<QPlainTextEdit*>(f.w)) pe->setReadOnly(f.readOnly);
        // What cannot be typed in is out of the Tab order; a click still
        // reaches it (to copy its text).
        if (qobject_cast<QLineEdit*>(f.w) || qobject_cast<QPlainTextEdit*>(f.w))
            f.w->setFocusPolicy(f.readOnly || f.kind == FieldKind::ReadOnly ? Qt::ClickFocus
                                                                            : Qt::StrongFocus);
    }
    if (f.label) f.label->setVisible(f.visible);
    for (auto& s : f.sides) {
        if (s.w) {
            s.w->setEnabled(s.enabled);
            s.w->setVisible(s.visible && f.visible);
        }
    }
}

void Dialog::Impl::applyState(Button::Impl& b) {
    if (!b.w) return;
    b.w->setText(b.shown.isEmpty() ? b.caption : b.shown);
    b.w->setAccessibleName(plain(b.caption));
    b.w->setEnabled(b.enabled);
    b.w->setVisible(b.visible);
}

void Dialog::Impl::syncWidget(Field::Impl& f) {
    if (!f.w) return;
    const bool wasSyncing = syncing;
    syncing = true;
    switch (f.kind) {
        case FieldKind::Memo:
            // A refused text stays as typed, for the user to mend.
            if (auto* pe = qobject_cast<QPlainTextEdit*>(f.w);
                pe && !f.bad && pe->toPlainText() != f.value.toString())
                pe->setPlainText(f.value.toString());
            break;
        case FieldKind::Combo:
            if (auto* cb = qobject_cast<QComboBox*>(f.w)) {
                if (cb->count() != f.items.size()) {
                    cb->clear();
                    cb->addItems(f.items);
                }
                cb->setCurrentIndex(itemIndex(f.items, f.value.toString()));
            }
            break;
        case FieldKind::Check:
            if (auto* ch = qobject_cast<QCheckBox*>(f.w)) ch->setChecked(f.value.toBool());
            break;
        case FieldKind::Radio:
            if (f.radios) {
                if (auto* b = f.radios->button(f.value.toInt())) b->setChecked(true);
            }
            break;
        case FieldKind::Label:
            if (auto* l = qobject_cast<QLabel*>(f.w)) l->setText(f.value.toString());
            break;
        case FieldKind::Spin:
            if (auto* sp = qobject_cast<QSpinBox*>(f.w)) sp->setValue(static_cast<int>(f.value.toDouble()));
            break;
        default:
            if (auto* le = qobject_cast<QLineEdit*>(f.w); le && !f.bad) {
                QString s = display(f);
                if (f.kind == FieldKind::Text || f.kind == FieldKind::Password ||
                    f.kind == FieldKind::ReadOnly) {
                    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
                }
                if (le->text() != s) le->setText(s);
            }
            break;
    }
    syncing = wasSyncing;
}

void Dialog::Impl::syncAll() {
    for (auto& f : fields) {
        syncWidget(f);
        applyState(f);
    }
    for (auto& b : buttons) applyState(b);
}

bool Dialog::Impl::runValid(Field::Impl& f) {
    // An impossible date or a text that is no number, or an empty date the
    // row needs, keeps the user in the field before any check of the screen.
    if (f.bad) {
        tell(f, f.why, true);
        return false;
    }
    if (f.required && f.kind == FieldKind::Date && f.value.toDate().isNull()) {
        tell(f,
             QStringLiteral("O campo \"%1\" precisa de uma data válida, no formato dd/mm/aaaa.")
                 .arg(fieldName(f)),
             true);
        return false;
    }
    if (!f.valid) {
        f.validated = true;
        return true;
    }
    inValid = true;
    bool ok = false;
    try {
        ok = f.valid(*self);
    } catch (...) {
        inValid = false;
        throw;
    }
    inValid = false;
    if (ok) f.validated = true;
    return ok;
}

void Dialog::Impl::focusWidget(const QString& id, bool later) {
    if (!qd) return;
    QWidget* w = nullptr;
    int pageIdx = -1;
    if (Field::Impl* f = field(id)) {
        w = f->w;
        pageIdx = f->page;
        if (f->kind == FieldKind::Radio && f->radios) {
            if (auto* b = f->radios->checkedButton())
                w = b;
            else if (!f->radios->buttons().isEmpty())
                w = f->radios->buttons().first();
        }
    } else if (Browse* g = grid(id)) {
        w = g->widget();
        pageIdx = gridPage.value(id, 0);
    } else if (Button::Impl* b = button(id)) {
        w = b->w;
    }
    if (!w) return;
    // Numbers, dates and "@K" fields are typed over whole, as when clicked into.
    bool typedOver = false;
    if (Field::Impl* f = field(id))
        typedOver =
            f->kind == FieldKind::Number || f->kind == FieldKind::Date || f->pic.contains(QLatin1Char('K'));
    QPointer<QWidget> pw = w;
    QPointer<QTabWidget> pt = tabs;
    // What the user typed or moved in the field since stays where it is: the
    // field gets the focus back, the cursor is not moved; and once the user
    // has gone on from it (Tab, Enter), the focus stays where they went.
    const Field::Impl* fi = field(id);
    const quint64 desde = toques;
    auto apply = [this, pw, pt, pageIdx, typedOver, fi, desde, id] {
        if (tocadoDesde(fi, desde) && focus.compare(id, Qt::CaseInsensitive) != 0) {
            refocusPending = false;
            return;
        }
        if (pt && pageIdx >= 0 && pageIdx < pt->count()) pt->setCurrentIndex(pageIdx);
        if (pw) {
            // Some platforms leave no window active after a box over the dialog closes.
            QWidget* win = pw->window();
            if (!win->isActiveWindow() && QApplication::activeModalWidget() == win) win->activateWindow();
            pw->setFocus(Qt::OtherFocusReason);
            if (auto* le = qobject_cast<QLineEdit*>(pw.data()); le && !tocadoDesde(fi, desde)) {
                if (typedOver)
                    le->selectAll();
                else
                    le->setCursorPosition(0);
            }
        }
        refocusPending = false;
    };
    if (later) {
        refocusPending = true;
        focusMoveDeferred(qd.data());
        defer(10, qd.data(), pending, apply);
    } else {
        apply();
    }
}

bool Dialog::Impl::moveFocus(const QString& target) {
    if (target.compare(focus, Qt::CaseInsensitive) == 0) return true;
    Field::Impl* cur = field(focus);
    if (cur && !cur->validated) {
        const QString before = focus;
        const int enviado = focoEnviado;
        if (!runValid(*cur)) {
            syncWidget(*cur);
            focusWidget(focus, true);
            return false;
        }
        if (focus != before || focoEnviado != enviado) {  // the check sent the user elsewhere
            if (focus == before) cur->validated = false;
            focusWidget(focus, true);
            return false;
        }
    }
    if (cur) syncWidget(*cur);
    focus = target;
    if (Field::Impl* f = field(target)) {
        f->validated = false;
        page = f->page;
    } else if (gridPage.contains(target)) {
        page = gridPage.value(target);
    }
    if (qd && QApplication::focusWidget() != nullptr) {
        Field::Impl* f = field(target);
        const bool alreadyThere =
            f && f->w && (f->w->hasFocus() || f->w->isAncestorOf(QApplication::focusWidget()));
        if (!alreadyThere) focusWidget(target, false);
    } else if (qd) {
        focusWidget(target, false);
    }
    return true;
}

void Dialog::Impl::userChanged(Field::Impl& f, const QVariant& v, bool fromWidget) {
    if (fromWidget && beneathModal(qd)) {
        // Set past the modal above (an assistive tool): the field shows its value again.
        syncWidget(f);
        return;
    }
    f.bad = false;
    if (v.typeId() == QMetaType::QString) {
        const QString typed = v.toString();
        bool told = false;  // typing on may still mend a half-typed date or number
        if (f.kind == FieldKind::Date) {
            f.bad = !blankDateText(typed) && !base::CTOD(typed).isValid();
        } else if (f.kind == FieldKind::Number) {
            f.bad = !typedNumber(typed, f.pic).has_value();
        } else if (f.kind == FieldKind::Text || f.kind == FieldKind::Password || f.kind == FieldKind::Memo) {
            // Text can arrive past the keyboard's checks (an assistive tool
            // setting it): what the field holds is checked, however it came.
            QString t = f.kind == FieldKind::Memo ? typed : typedText(typed, f.pic);
            if (f.kind == FieldKind::Memo) t.remove(QRegularExpression(QStringLiteral("[\r\n\t]")));
            f.bad = !takesText(t, f.kind == FieldKind::Memo ? QString() : f.pic) ||
                    (f.kind == FieldKind::Memo && memoTooLong(f.width, typed));
            told = f.bad;
        }
        if (f.bad) {
            // The value stays the last good one; the text stays as typed.
            f.why = refusal(f, v);
            f.validated = false;
            if (told) tell(f, f.why, false);
            return;
        }
    }
    const QVariant nv = normalize(f, v);
    const bool changed = nv != f.value;
    f.value = nv;
    f.validated = false;
    if (!fromWidget) syncWidget(f);
    if (changed && f.onChange) f.onChange(*self);
}

QString Dialog::Impl::nextFocusable(const QString& from, int step) const {
    std::vector<const Field::Impl*> order;
    for (const auto& e : entries)
        if (e.kind == Entry::FieldE) order.push_back(e.field);
    int at = -1;
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
        if (order[i]->id.compare(from, Qt::CaseInsensitive) == 0) at = i;
    for (int i = at + step; i >= 0 && i < static_cast<int>(order.size()); i += step)
        if (order[i]->editable()) return order[i]->id;  // Enter and Tab pass over what cannot be typed in
    return QString();
}

void Dialog::Impl::closeByUser() {
    if (!open || beneathModal(qd)) return;
    self->close(0);
}

void Dialog::Impl::onFocusIn(const QString& id) {
    if (inValid || syncing || !open) return;
    if (id.compare(focus, Qt::CaseInsensitive) == 0) {
        refocusPending = false;
        return;
    }
    if (refocusPending) return;
    if (!moveFocus(id)) return;
    if (Field::Impl* f = field(id)) {
        if (auto* le = qobject_cast<QLineEdit*>(f->w)) {
            if (f->kind == FieldKind::Number || f->kind == FieldKind::Date ||
                f->pic.contains(QLatin1Char('K'))) {
                const quint64 desde = toques;
                defer(0, le, pending, [this, le, f, desde] {
                    if (!tocadoDesde(f, desde)) le->selectAll();
                });
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Building the widgets.

// One radio button per option, numbered from 1; the group's old buttons go.
void Dialog::Impl::fillRadios(Field::Impl& f, QWidget* box, QLayout* lay, QObject* watcher) {
    for (QAbstractButton* old : f.radios->buttons()) {
        f.radios->removeButton(old);
        delete old;
    }
    for (int i = 0; i < f.items.size(); ++i) {
        auto* rb = new QRadioButton(f.items[i], box);
        rb->setProperty("kitField", f.id);
        rb->setAccessibleName(plain(f.items[i]));
        if (watcher) rb->installEventFilter(watcher);
        f.radios->addButton(rb, i + 1);
        // Up to four options stand in one column; more go in columns of
        // three, so a long option list does not eat the window's height.
        if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
            const int perColumn = f.items.size() > 4 ? 3 : int(f.items.size());
            grid->addWidget(rb, i % perColumn, i / perColumn);
        } else {
            lay->addWidget(rb);
        }
    }
}

// Moves the tip shown for `field` where it covers no other control of its
// dialog: beside the field, above it, below it, or beside the dialog. A tip
// over the next field would take the click meant for that field.
void placeTipClear(QWidget* field, const QWidget* label) {
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    if (!tip) return;
    const QWidget* dlg = field->window();
    auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    QList<QRect> others;
    for (const QWidget* w : dlg->findChildren<QWidget*>()) {
        if (w == field || w == label || !w->isVisible() || field->isAncestorOf(w)) continue;
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
            qobject_cast<const QLabel*>(w) || qobject_cast<const QTabBar*>(w))
            others << global(w);
    }
    const QRect fr = global(field);
    const QRect win = dlg->frameGeometry();
    const QSize ts = tip->size();
    const QScreen* screen = field->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(1 << 20, 1 << 20));
    const QList<QPoint> spots = {
        {fr.right() + 4, fr.top()},               // beside the field
        {fr.left(), fr.top() - ts.height() - 2},  // above it
        {fr.right() - ts.width(), fr.top() - ts.height() - 2},
        {fr.left(), fr.bottom() + 3},  // below it
        {fr.right() - ts.width(), fr.bottom() + 3},
        {fr.left() - ts.width() - 4, fr.top()},  // on its left
        {win.right() + 4, fr.top()},             // beside the dialog
        {win.left() - ts.width() - 4, fr.top()},
        {fr.left(), win.top() - ts.height() - 2},  // above the dialog
        {fr.left(), win.bottom() + 3},             // below it
    };
    QPoint best;
    qint64 bestCover = -1;
    for (const QPoint& p : spots) {
        const QRect r(p, ts);
        if (!room.contains(r) || r.intersects(fr)) continue;
        qint64 cover = 0;
        for (const QRect& o : others) {
            const QRect i = r.intersected(o);
            cover += qint64(i.width()) * i.height();
        }
        if (bestCover < 0 || cover < bestCover) {
            best = p;
            bestCover = cover;
        }
        if (cover == 0) break;
    }
    if (bestCover >= 0) tip->move(best);
}

// Refuses, as typed or pasted, what the field does not take: characters its
// picture or the tables cannot hold, digits beyond what the picture holds.
class InputValidator : public QValidator {
public:
    InputValidator(Dialog::Impl* d, Field::Impl* f, QObject* parent) : QValidator(parent), d(d), f(f) {}
    State validate(QString& text, int&) const override {
        const bool number = f->kind == FieldKind::Number;
        if (!(number ? numberCharsFit(text, f->pic) : takesText(text, f->pic))) {
            if (!d->syncing) d->tell(*f, d->refusal(*f, text), false);
            return Invalid;
        }
        return number && !typedNumber(text, f->pic) ? Intermediate : Acceptable;
    }

private:
    Dialog::Impl* d;
    Field::Impl* f;
};

QString Dialog::Impl::fieldName(const Field::Impl& f) const {
    auto named = [](const QString& caption) {
        QString n = plain(caption);
        while (n.endsWith(QLatin1Char(':')) || n.endsWith(QLatin1Char(' '))) n.chop(1);
        return n;
    };
    if (!named(f.caption).isEmpty()) return named(f.caption);
    if (!f.name.isEmpty()) return f.name;
    // The name shown beside a code (or under it) is named after that field.
    QString before;
    for (const auto& e : entries) {
        if (e.kind != Entry::FieldE) continue;
        if (e.field == &f) break;
        if (!named(e.field->caption).isEmpty() && e.field->kind != FieldKind::Label)
            before = named(e.field->caption);
    }
    if (!before.isEmpty()) return before;
    return f.id;
}

QString Dialog::Impl::refusal(const Field::Impl& f, const QVariant& typed) const {
    const QString name = fieldName(f);
    switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::Spin:
            return QStringLiteral("O campo \"%1\" aceita %2.").arg(name, numberTakes(f.pic));
        case FieldKind::Date:
            return QStringLiteral("O campo \"%1\" aceita somente uma data válida, no formato dd/mm/aaaa.")
                .arg(name);
        default: {
            QString t = typed.toString();
            if (f.kind == FieldKind::Memo && memoTooLong(f.width, t))
                return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; tem %3.")
                    .arg(name)
                    .arg(f.width)
                    .arg(memoText(t).size());
            if (f.kind == FieldKind::Memo) t.remove(QRegularExpression(QStringLiteral("[\r\n\t]")));
            const QString why = textRefusal(f.kind == FieldKind::Memo ? t : typedText(t, f.pic),
                                            f.kind == FieldKind::Memo ? QString() : f.pic);
            return QStringLiteral("O campo \"%1\" %2.")
                .arg(name, why.isEmpty() ? QStringLiteral("não aceita esse texto") : why);
        }
    }
}

void Dialog::Impl::tell(const Field::Impl& f, const QString& text, bool box) {
    if (box) {
        MsgAlert(text, QStringLiteral("Atenção"));
        return;
    }
    if (headless()) {
        if (Script* s = Script::current()) s->logMessage({QStringLiteral("tip"), fieldName(f), text});
        return;
    }
    QApplication::beep();
    if (!f.w) return;
    QToolTip::showText(f.w->mapToGlobal(QPoint(f.w->width(), 0)), text, f.w);
    placeTipClear(f.w, f.label);
}

bool Dialog::Impl::holdsBadField(const Button::Impl& b) {
    for (auto& f : fields) {
        if (!f.bad || !f.visible || !f.enabled) continue;
        MsgAlert(f.why + QStringLiteral(" Corrija o campo antes de usar \"%1\".").arg(plain(b.caption)),
                 QStringLiteral("Atenção"));
        self->setFocusNow(f.id);
        return true;
    }
    return false;
}

bool Dialog::Impl::takes(const Field::Impl& f, const QVariant& v) const {
    const bool text = v.typeId() == QMetaType::QString;
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            return !text || takesText(typedText(v.toString(), f.pic), f.pic);
        case FieldKind::Number:
            return text ? numberCharsFit(v.toString(), f.pic) : numberFits(v.toDouble(), f.pic);
        case FieldKind::Date:
            // What the field's mask lets through.
            return !text || QRegularExpression(QStringLiteral("^[0-9/ ]*$")).match(v.toString()).hasMatch();
        default:
            return true;
    }
}

QWidget* Dialog::Impl::buildField(Field::Impl& f, QWidget* parent) {
    auto* watcher = qd->findChild<FieldWatcher*>();
    QWidget* w = nullptr;
    const QFont getsFont = f.font.value_or(fonts().gets);
    const int cw = QFontMetrics(getsFont).averageCharWidth();
    const int chars = f.width > 0 ? f.width : (base::pictureWidth(f.pic) > 0 ? base::pictureWidth(f.pic) : 0);
    Field::Impl* fp = &f;
    switch (f.kind) {
        case FieldKind::Memo: {
            auto* pe = new QPlainTextEdit(parent);
            pe->setTabChangesFocus(true);
            pe->setFont(getsFont);
            pe->setMinimumHeight(QFontMetrics(getsFont).lineSpacing() * f.lines + 10);
            if (chars > 0) pe->setMinimumWidth(std::min(chars, 80) * cw + 20);
            QObject::connect(pe, &QPlainTextEdit::textChanged, pe, [this, fp, pe] {
                if (!syncing) userChanged(*fp, pe->toPlainText(), true);
            });
            w = pe;
            break;
        }
        case FieldKind::Combo: {
            auto* cb = new QComboBox(parent);
            cb->addItems(f.items);
            cb->setFont(getsFont);
            QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this, fp, cb](int) {
                if (!syncing) userChanged(*fp, cb->currentText(), true);
            });
            w = cb;
            break;
        }
        case FieldKind::Check: {
            auto* ch = new QCheckBox(f.caption, parent);
            QObject::connect(ch, &QCheckBox::toggled, ch, [this, fp](bool on) {
                if (!syncing) userChanged(*fp, on, true);
            });
            w = ch;
            break;
        }
        case FieldKind::Radio: {
            auto* box = new QGroupBox(f.caption, parent);
            auto* lay = new QGridLayout(box);
            f.radios = new QButtonGroup(box);
            fillRadios(f, box, lay, watcher);
            // Toggled, not clicked: a screen reader's toggle action picks
            // the option without a click.
            QObject::connect(f.radios, &QButtonGroup::idToggled, box, [this, fp](int id, bool on) {
                if (on && !syncing) userChanged(*fp, id, true);
            });
            w = box;
            break;
        }
        case FieldKind::Label: {
            auto* l = new QLabel(f.value.toString(), parent);
            w = l;
            break;
        }
        case FieldKind::Spin: {
            auto* sp = new QSpinBox(parent);
            sp->setRange(static_cast<int>(f.min), static_cast<int>(f.max));
            sp->setFont(getsFont);
            QObject::connect(sp, &QSpinBox::valueChanged, sp, [this, fp](int v) {
                if (!syncing) userChanged(*fp, static_cast<double>(v), true);
            });
            w = sp;
            break;
        }
        default: {
            auto* le = new QLineEdit(parent);
            le->setFont(getsFont);
            if (f.kind == FieldKind::Password) le->setEchoMode(QLineEdit::Password);
            if (f.kind == FieldKind::Date) {
                le->setInputMask(QStringLiteral("00/00/0000"));
            }
            const int shown = chars > 0 ? chars : (f.kind == FieldKind::Date ? 10 : 20);
            le->setMinimumWidth(std::min(shown, 70) * cw + 14);
            if (chars > 0 && f.kind != FieldKind::Number) le->setMaxLength(chars);
            if (f.kind == FieldKind::Number) le->setAlignment(Qt::AlignRight);
            if (f.kind == FieldKind::Number || f.kind == FieldKind::Text || f.kind == FieldKind::Password)
                le->setValidator(new InputValidator(this, fp, le));
            // Every change the kit did not make itself is the user's: typed,
            // pasted, or set through the accessibility interface (screen
            // readers and automation tools call setText, which only emits
            // textChanged).
            QObject::connect(le, &QLineEdit::textChanged, le, [this, fp, le](const QString& t) {
                if (syncing) return;
                if (fp->kind == FieldKind::Text || fp->kind == FieldKind::Password) {
                    // Text set whole (by an assistive tool) is read as a script's
                    // is: blanks around a code fill no slot; what the field does
                    // not take stays as it came, to be refused.
                    QString in = t;
                    if (!takesText(in, fp->pic) && takesText(typedText(in, fp->pic), fp->pic))
                        in = typedText(in, fp->pic);
                    const QString fixed = takesText(in, fp->pic) ? base::applyInputPicture(in, fp->pic) : in;
                    if (fixed != t) {
                        const int pos = le->cursorPosition();
                        syncing = true;
                        le->setText(fixed);
                        le->setCursorPosition(
                            std::min<int>(pos + int(fixed.size() - t.size()), int(fixed.size())));
                        syncing = false;
                    }
                    userChanged(*fp, fixed, true);
                } else {
                    userChanged(*fp, t, true);
                }
            });
            w = le;
            break;
        }
    }
    w->setObjectName(f.id);
    // A combo box keeps Qt's own name, the item shown (on Linux Qt names it
    // so whatever it is told); its caption comes from its buddy label.
    if (f.kind != FieldKind::Combo)
        w->setAccessibleName(f.caption.isEmpty() && f.kind != FieldKind::Label ? fieldName(f)
                                                                               : plain(f.caption));
    if (f.font && f.kind != FieldKind::Check && f.kind != FieldKind::Radio) w->setFont(*f.font);
    watcher->watch(w, f.id);
    f.w = w;
    return w;
}

void Dialog::Impl::build() {
    QVBoxLayout* top = buildWindow();
    const QList<QVBoxLayout*> pageLayouts = buildPages(top);
    layEntries(pageLayouts);
    flowPages(pageLayouts);
    buildButtons(top);
    for (auto it = tips.cbegin(); it != tips.cend(); ++it) applyTip(it.key());
    if (size.isValid()) qd->resize(size);
    syncAll();
    applyMnemonics();
}

QVBoxLayout* Dialog::Impl::buildWindow() {
    QWidget* parent = nullptr;
    if (QWidget* m = QApplication::activeModalWidget())
        parent = m;
    else if (MainWindow* mw = mainWindow())
        parent = mw->window();
    qd = new KitDialog(this, parent);
    qd->setObjectName(name);
    qd->setWindowTitle(title);
    qd->setAccessibleName(title);
    qd->setFont(fonts().standard);
    new FieldWatcher(this, qd);
    auto* top = new QVBoxLayout(qd);
    if (!heading.isEmpty()) {
        headingLabel = new QLabel(heading, qd);
        headingLabel->setFont(fonts().title);
        headingLabel->setObjectName(QStringLiteral("heading"));
        top->addWidget(headingLabel);
    }
    return top;
}

QList<QVBoxLayout*> Dialog::Impl::buildPages(QVBoxLayout* top) {
    QList<QVBoxLayout*> pageLayouts;
    if (!pages.isEmpty()) {
        tabs = new QTabWidget(qd);
        tabs->setObjectName(QStringLiteral("folder"));
        for (const auto& p : pages) {
            auto* pw = new QWidget(tabs);
            auto* pl = new QVBoxLayout(pw);
            pageLayouts << pl;
            tabs->addTab(pw, p);
        }
        top->addWidget(tabs);
    } else {
        auto* body = new QWidget(qd);
        pageLayouts << new QVBoxLayout(body);
        top->addWidget(body);
    }
    return pageLayouts;
}

void Dialog::Impl::layEntries(const QList<QVBoxLayout*>& pageLayouts) {
    QVBoxLayout* groupLayout = nullptr;
    QHBoxLayout* row = nullptr;
    // Option groups side by side: a radio group standing on the page starts
    // a row that the groups (and radio groups) right after it join, so the
    // grid or the fields below get the height.
    QHBoxLayout* optionRow = nullptr;
    bool joinsOptions = false;
    bool rowStretches = false;  // a plain group in the row takes the spare width
    auto takeTrailingStretch = [](QHBoxLayout* r) {
        if (r->count() > 0 && r->itemAt(r->count() - 1)->spacerItem()) delete r->takeAt(r->count() - 1);
    };
    // A group holding only check boxes and radio groups is an option group too.
    auto optionGroup = [this](qsizetype start) {
        bool any = false;
        for (qsizetype j = start + 1; j < qsizetype(entries.size()); ++j) {
            const Entry& x = entries[j];
            if (x.kind != Entry::FieldE) break;
            if (x.field->kind != FieldKind::Check && x.field->kind != FieldKind::Radio) return false;
            any = true;
        }
        return any;
    };
    for (qsizetype ei = 0; ei < qsizetype(entries.size()); ++ei) {
        Entry& e = entries[ei];
        QVBoxLayout* pl = pageLayouts.value(e.page, pageLayouts.first());
        QVBoxLayout* target = groupLayout ? groupLayout : pl;
        QWidget* host = target->parentWidget();
        switch (e.kind) {
            case Entry::GroupStart: {
                auto* box = new QGroupBox(e.caption, host);
                box->setAccessibleName(e.caption);
                groupLayout = new QVBoxLayout(box);
                const bool options = optionGroup(ei);
                const bool afterGroup =
                    ei > 0 && entries[ei - 1].kind == Entry::GroupEnd && entries[ei - 1].page == e.page;
                if (e.beside && afterGroup && optionRow) {
                    takeTrailingStretch(optionRow);
                    optionRow->addWidget(box, 1);
                    rowStretches = true;
                    joinsOptions = false;
                } else if ((joinsOptions || (options && afterGroup)) && optionRow) {
                    takeTrailingStretch(optionRow);
                    optionRow->addWidget(box, options ? 0 : 1);
                    rowStretches |= !options;
                    if (!rowStretches) optionRow->addStretch(1);
                    // One plain group (the search) closes the row.
                    joinsOptions = options;
                } else {
                    // In a row of its own: option groups after an option
                    // group, or a radio group after any group, stand beside it.
                    optionRow = new QHBoxLayout();
                    pl->addLayout(optionRow);
                    optionRow->addWidget(box, options ? 0 : 1);
                    rowStretches = !options;
                    if (!rowStretches) optionRow->addStretch(1);
                    joinsOptions = options;
                }
                row = nullptr;
                break;
            }
            case Entry::GroupEnd:
                groupLayout = nullptr;
                row = nullptr;
                break;
            case Entry::ButtonE: {
                if (!groupLayout) joinsOptions = false;
                row = new QHBoxLayout();
                target->addLayout(row);
                row->addWidget(buildButton(*e.button, host));
                row->addStretch(1);
                row = nullptr;
                break;
            }
            case Entry::GridE: {
                joinsOptions = false;
                QWidget* gw = e.grid->widget();
                gw->setObjectName(e.id);
                gw->setAccessibleName(e.id);
                qd->findChild<FieldWatcher*>()->watch(gw, e.id);
                target->addWidget(gw, 1);
                e.grid->refresh();
                row = nullptr;
                break;
            }
            case Entry::FieldE: {
                Field::Impl& f = *e.field;
                if (f.kind == FieldKind::Radio && !groupLayout && !f.sameRow) {
                    QWidget* w = buildField(f, host);
                    // Right after a group it stands beside that group.
                    const bool afterGroup =
                        ei > 0 && entries[ei - 1].kind == Entry::GroupEnd && entries[ei - 1].page == e.page;
                    if (!((joinsOptions || afterGroup) && optionRow)) {
                        optionRow = new QHBoxLayout();
                        pl->addLayout(optionRow);
                        rowStretches = false;
                    }
                    takeTrailingStretch(optionRow);
                    optionRow->addWidget(w, 0);
                    if (!rowStretches) optionRow->addStretch(1);
                    joinsOptions = true;
                    row = nullptr;
                    break;
                }
                if (!groupLayout) joinsOptions = false;
                if (!f.sameRow || !row) {
                    row = new QHBoxLayout();
                    target->addLayout(row);
                } else if (row->count() > 0 && row->itemAt(row->count() - 1)->spacerItem()) {
                    delete row->takeAt(row->count() - 1);
                }
                addToRow(f, row, host);
                break;
            }
        }
    }
}

void Dialog::Impl::addToRow(Field::Impl& f, QHBoxLayout* row, QWidget* host) {
    if (!f.caption.isEmpty() && f.kind != FieldKind::Check && f.kind != FieldKind::Radio &&
        f.kind != FieldKind::Label) {
        f.label = new QLabel(f.caption, host);
        row->addWidget(f.label);
    }
    QWidget* w = buildField(f, host);
    if (f.label) f.label->setBuddy(w);
    row->addWidget(w, f.kind == FieldKind::Memo ? 1 : 0);
    for (auto& s : f.sides) {
        auto* b = new QPushButton(s.caption, host);
        b->setObjectName(s.id);
        b->setAccessibleName(plain(s.caption));
        b->setAutoDefault(false);
        const QString sid = s.id;
        QObject::connect(b, &QPushButton::clicked, b, [this, sid, b] {
            if (!beneathModal(b)) self->press(sid);
        });
        s.w = b;
        row->addWidget(b);
    }
    row->addStretch(1);
}

void Dialog::Impl::flowPages(const QList<QVBoxLayout*>& pageLayouts) {
    // Pages without a grid or a memo keep their fields at the top. A long
    // page of fields without a grid flows into two columns, so every form
    // fits a 1366x768 display.
    for (int i = 0; i < pageLayouts.size(); ++i) {
        bool grows = false, hasGrid = false;
        for (const auto& e : entries)
            if (e.page == i) {
                hasGrid |= e.kind == Entry::GridE;
                grows |=
                    e.kind == Entry::GridE || (e.kind == Entry::FieldE && e.field->kind == FieldKind::Memo);
            }
        QVBoxLayout* pl = pageLayouts[i];
        if (!hasGrid && pl->count() > 1 && pl->minimumSize().height() > kTallestPage) {
            QList<QLayoutItem*> items;
            while (pl->count() > 0) items << pl->takeAt(0);
            auto* columns = new QHBoxLayout();
            QVBoxLayout* halves[2] = {new QVBoxLayout(), new QVBoxLayout()};
            const qsizetype half = (items.size() + 1) / 2;
            for (qsizetype k = 0; k < items.size(); ++k) {
                QVBoxLayout* to = halves[k < half ? 0 : 1];
                if (QLayout* l = items[k]->layout()) {
                    to->addLayout(l);
                } else if (QWidget* w = items[k]->widget()) {
                    to->addWidget(w);
                    delete items[k];
                } else {
                    to->addItem(items[k]);
                }
            }
            for (QVBoxLayout* h : halves) {
                h->addStretch(1);
                columns->addLayout(h, 1);
            }
            pl->addLayout(columns, 1);
            continue;
        }
        if (!grows) pl->addStretch(1);
    }
}

void Dialog::Impl::buildButtons(QVBoxLayout* top) {
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    for (auto& b : buttons)
        if (!b.placed) buttonRow->addWidget(buildButton(b, qd));
    top->addLayout(buttonRow);
}

QPushButton* Dialog::Impl::buildButton(Button::Impl& b, QWidget* parent) {
    auto* pb = new QPushButton(b.caption, parent);
    pb->setObjectName(b.id);
    pb->setAccessibleName(plain(b.caption));
    pb->setAutoDefault(false);
    pb->setDefault(b.isDefault);
    if (!b.tip.isEmpty()) pb->setToolTip(b.tip);
    const QPixmap pm = resourcePicture(b.pic);
    if (!pm.isNull()) {
        pb->setIcon(QIcon(pm));
        pb->setIconSize(QSize(24, 24));
    }
    const QString bid = b.id;
    QObject::connect(pb, &QPushButton::clicked, pb, [this, bid, pb] {
        if (!beneathModal(pb)) self->press(bid);
    });
    b.w = pb;
    return pb;
}

// A form wider than the display: its widest edit fields and lists give up
// width (text scrolls inside a field, a list still opens as wide as its
// items) until every control is on screen.
void Dialog::Impl::fitScreen() {
    const int cw = QFontMetrics(fonts().gets).averageCharWidth();
    auto wide = [this] {
        for (QLayout* l : qd->findChildren<QLayout*>()) l->invalidate();
        return qd->sizeHint().expandedTo(qd->minimumSizeHint()).width() > kWidestDialog;
    };
    bool shrunk = false;
    for (int chars : {40, 30, 20}) {
        if (!wide()) break;
        shrunk = true;
        for (auto& f : fields) {
            if (auto* le = qobject_cast<QLineEdit*>(f.w))
                le->setMinimumWidth(std::min(le->minimumWidth(), chars * cw + 14));
            if (auto* cb = qobject_cast<QComboBox*>(f.w); cb && cb->sizeHint().width() > chars * cw + 40) {
                cb->setMaximumWidth(chars * cw + 40);
                cb->view()->setMinimumWidth(cb->view()->sizeHintForColumn(0));
            }
        }
    }
    if (!shrunk) return;
    // The window took the old widths as its minimum when its layout first ran.
    // The layout settles the new widths once the window shows.
    QPointer<QDialog> w = qd.data();
    defer(0, qd.data(), pending, [w] {
        if (w && w->width() > kWidestDialog)
            w->resize(
                w->sizeHint().boundedTo(QSize(kWidestDialog, w->height())).expandedTo(w->minimumSizeHint()));
    });
}

// Alt+letter for every button, labelled field, check box, radio option and
// folder tab of the dialog, unique within it; captions with their own hot
// key keep it. Buttons choose first, then a field's own buttons: one with
// no letter in its caption ("...") gets an Alt key of its own, from its id.
// A display field's label takes none: it has nothing to type in.
void Dialog::Impl::applyMnemonics() {
    if (!qd) return;
    QStringList caps, hints;
    QList<std::function<void(const QString&, QChar)>> sets;
    auto add = [&](const QString& caption, std::function<void(const QString&, QChar)> set,
                   const QString& hint = QString()) {
        caps << caption;
        hints << hint;
        sets << std::move(set);
    };
    for (auto& b : buttons)
        if (b.w)
            add(b.caption, [&b](const QString& t, QChar) {
                b.shown = t;
                b.w->setText(t);
            });
    for (auto& f : fields)
        for (auto& sb : f.sides)
            if (sb.w) {
                QPointer<QPushButton> w = sb.w;
                add(
                    sb.caption,
                    [w](const QString& t, QChar key) {
                        if (!w) return;
                        w->setText(t);  // sets the shortcut of a '&' in it, or none
                        if (!mnemonicOf(t).isNull() || key.isNull()) return;
                        w->setShortcut(QKeySequence(QStringLiteral("Alt+") + key));
                        // Not shown on the button: told on hover, unless it has a tip of its own.
                        const QString told = w->shortcut().toString(QKeySequence::NativeText);
                        if (w->toolTip().isEmpty() || w->property("kitKeyTip").toString() == w->toolTip()) {
                            w->setToolTip(told);
                            w->setProperty("kitKeyTip", told);
                        }
                    },
                    sb.id);
            }
    for (auto& f : fields) {
        if (f.label && f.label->buddy() && f.kind != FieldKind::ReadOnly) {
            QPointer<QLabel> l = f.label;
            add(f.caption, [l](const QString& t, QChar) {
                if (l) l->setText(t);
            });
        }
        if (auto* ch = qobject_cast<QCheckBox*>(f.w)) {
            QPointer<QCheckBox> c = ch;
            add(f.caption, [c](const QString& t, QChar) {
                if (c) c->setText(t);
            });
        }
        if (f.radios)
            for (QAbstractButton* rb : f.radios->buttons()) {
                QPointer<QAbstractButton> r = rb;
                add(f.items.value(f.radios->id(rb) - 1), [r](const QString& t, QChar) {
                    if (r) r->setText(t);
                });
            }
    }
    if (tabs)
        for (int i = 0; i < tabs->count() && i < pages.size(); ++i) {
            QPointer<QTabWidget> tw = tabs;
            add(pages[i], [tw, i](const QString& t, QChar) {
                if (tw) tw->setTabText(i, t);
            });
        }
    QList<QChar> keys;
    const QStringList shown = withMnemonics(caps, hints, keys);
    for (qsizetype i = 0; i < sets.size(); ++i) sets[i](shown[i], keys[i]);
}

QWidget* Dialog::Impl::tipWidget(const QString& key) const {
    const int hash = key.lastIndexOf(QLatin1Char('#'));
    if (hash > 0) {
        Field::Impl* f = const_cast<Impl*>(this)->field(key.left(hash));
        if (!f || !f->radios) return nullptr;
        return f->radios->button(key.mid(hash + 1).toInt());
    }
    auto* self = const_cast<Impl*>(this);
    if (Field::Impl* f = self->field(key)) return f->w;
    if (Button::Impl* b = self->button(key)) return b->w;
    if (SideButton* sb = self->side(key)) return sb->w;
    if (Browse* g = self->grid(key)) return g->widget();
    return nullptr;
}

// A tooltip with a title shows as a small balloon: the title in bold over
// the text. Line ends of the text ("\r\n") are kept.
void Dialog::Impl::applyTip(const QString& key) {
    QWidget* w = tipWidget(key);
    if (!w) return;
    const auto [text, title] = tips.value(key);
    QString plainText = text;
    plainText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (title.isEmpty() && !Qt::mightBeRichText(plainText)) {
        w->setToolTip(plainText);
        return;
    }
    QString body = plainText.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    w->setToolTip(title.isEmpty()
                      ? QStringLiteral("<qt>%1</qt>").arg(body)
                      : QStringLiteral("<qt><b>%1</b><br>%2</qt>").arg(title.toHtmlEscaped(), body));
}

// ---------------------------------------------------------------------------
// Field and Button fronts.

Field& Field::picture(const QString& pic) {
    d->pic = pic;
    return *this;
}
Field& Field::width(int chars) {
    d->width = chars;
    d->value = d->dlg->normalize(*d, d->value);
    return *this;
}
Field& Field::items(const QStringList& items) {
    d->items = items;
    if (d->kind == FieldKind::Combo && d->value.toString().isEmpty() && !items.isEmpty())
        d->value = items.first();
    return *this;
}
Field& Field::range(double min, double max) {
    d->min = min;
    d->max = max;
    return *this;
}
Field& Field::value(const QVariant& v) {
    d->value = d->dlg->normalize(*d, v);
    return *this;
}
Field& Field::valid(ValidFn fn) {
    d->valid = std::move(fn);
    return *this;
}
Field& Field::onChange(DialogFn fn) {
    d->onChange = std::move(fn);
    return *this;
}
Field& Field::hotKey(int qtKey, DialogFn fn) {
    d->hotKeys.append({qtKey, std::move(fn)});
    return *this;
}
Field& Field::sideButton(const QString& id, const QString& caption, DialogFn fn) {
    SideButton b;
    b.id = id;
    b.caption = caption;
    b.fn = std::move(fn);
    d->sides.push_back(std::move(b));
    return *this;
}
Field& Field::enabled(bool on) {
    d->enabled = on;
    return *this;
}
Field& Field::visible(bool on) {
    d->visible = on;
    return *this;
}
Field& Field::readOnly(bool on) {
    d->readOnly = on;
    return *this;
}
Field& Field::font(const QFont& f) {
    d->font = f;
    return *this;
}
Field& Field::sameRow() {
    d->sameRow = true;
    return *this;
}
Field& Field::required(bool on) {
    d->required = on;
    return *this;
}
Field& Field::lines(int n) {
    d->lines = n;
    return *this;
}
Field& Field::tooltip(const QString& text, const QString& title) {
    d->dlg->tips.insert(d->id, {text, title});
    return *this;
}
Field& Field::name(const QString& text) {
    d->name = text;
    return *this;
}

Button& Button::picture(const QString& name) {
    d->pic = name;
    return *this;
}
Button& Button::hotKey(int qtKey) {
    d->key = qtKey;
    return *this;
}
Button& Button::action(DialogFn fn) {
    d->action = std::move(fn);
    return *this;
}
Button& Button::enabled(bool on) {
    d->enabled = on;
    d->dlg->applyState(*d);
    return *this;
}
Button& Button::visible(bool on) {
    d->visible = on;
    d->dlg->applyState(*d);
    return *this;
}
Button& Button::cancel(bool on) {
    d->cancel = on;
    return *this;
}
Button& Button::tooltip(const QString& text) {
    d->tip = text;
    return *this;
}
Button& Button::isDefault(bool on) {
    d->isDefault = on;
    return *this;
}
Button& Button::amongFields() {
    if (d->placed) return *this;
    d->placed = true;
    // Only a placed button takes a place among the entries, so the layout of
    // the bottom-row buttons' neighbours stays as it was.
    Entry e{Entry::ButtonE, d->dlg->curPage()};
    e.button = d;
    d->dlg->entries.push_back(e);
    return *this;
}

// ---------------------------------------------------------------------------
// Dialog.

Dialog::Dialog(const QString& name, const QString& title) : d(new Impl) {
    d->self = this;
    d->name = name;
    d->title = title;
}

Dialog::~Dialog() {
    if (d->qd) delete d->qd.data();
}

Dialog& Dialog::heading(const QString& text) {
    d->heading = text;
    return *this;
}

Dialog& Dialog::page(const QString& caption) {
    if (d->inGroup) group(QString());
    d->pages << caption;
    return *this;
}

Dialog& Dialog::group(const QString& caption) {
    if (d->inGroup) d->entries.push_back(Entry(Entry::GroupEnd, d->curPage()));
    d->inGroup = !caption.isEmpty();
    if (d->inGroup) {
        Entry e{Entry::GroupStart, d->curPage()};
        e.caption = caption;
        d->entries.push_back(e);
    }
    return *this;
}

Dialog& Dialog::groupBeside(const QString& caption) {
    group(caption);
    if (d->inGroup) d->entries.back().beside = true;
    return *this;
}

Field& Dialog::field(const QString& id, const QString& caption, FieldKind kind) {
    Field::Impl f;
    f.dlg = d.get();
    f.id = id;
    f.caption = caption;
    f.kind = kind;
    f.page = d->curPage();
    switch (kind) {
        case FieldKind::Number:
        case FieldKind::Spin:
            f.value = 0.0;
            break;
        case FieldKind::Date:
            f.value = QDate();
            break;
        case FieldKind::Check:
            f.value = false;
            break;
        case FieldKind::Radio:
            f.value = 1;
            break;
        case FieldKind::Label:
            f.value = caption;
            break;
        default:
            f.value = QString();
    }
    d->fields.push_back(std::move(f));
    Entry e{Entry::FieldE, d->curPage()};
    e.field = &d->fields.back();
    d->entries.push_back(e);
    d->fieldFronts.emplace_back(&d->fields.back());
    return d->fieldFronts.back();
}

Button& Dialog::button(const QString& id, const QString& caption) {
    Button::Impl b;
    b.dlg = d.get();
    b.id = id;
    b.caption = caption;
    d->buttons.push_back(std::move(b));
    d->buttonFronts.emplace_back(&d->buttons.back());
    return d->buttonFronts.back();
}

Browse& Dialog::grid(const QString& id, engine::Table& table) {
    d->grids.emplace_back(id, std::make_unique<Browse>(table));
    Entry e{Entry::GridE, d->curPage()};
    e.id = id;
    e.grid = d->grids.back().second.get();
    d->entries.push_back(e);
    d->gridPage.insert(id, d->curPage());
    return *d->grids.back().second;
}

Dialog& Dialog::hotKey(int qtKey, DialogFn fn) {
    d->hotKeys.append({qtKey, std::move(fn)});
    return *this;
}
Dialog& Dialog::onInit(DialogFn fn) {
    d->onInit = std::move(fn);
    return *this;
}
Dialog& Dialog::size(int width, int height) {
    d->size = QSize(width, height);
    return *this;
}

int Dialog::exec() {
    if (d->open) return 0;
    countBoxShown();
    checkNoUnitOpen(QStringLiteral("dialog %1 \"%2\"").arg(d->name, d->title));
    if (d->inGroup) group(QString());
    d->open = true;
    d->result = 0;
    d->refocusPending = false;
    for (auto& f : d->fields) f.validated = true;
    if (d->focus.isEmpty() || !d->field(d->focus)) d->focus = d->nextFocusable(QString(), 1);
    if (Field::Impl* f = d->field(d->focus)) {
        f->validated = false;
        d->page = f->page;
    }
    struct Done {
        Dialog* self;
        ~Done() {
            Impl* d = self->d.get();
            d->open = false;
            if (Script* s = Script::current()) {
                DialogRun run{.name = d->name, .title = d->title, .result = d->result, .values = {}};
                for (const auto& f : d->fields) run.values.insert(f.id, f.value);
                s->logDialog(run);
            }
            if (d->qd) {
                QPointer<QWidget> back = d->qd->parentWidget() ? d->qd->parentWidget()->window() : nullptr;
                d->qd->hide();
                delete d->qd.data();
                // Without a window manager nothing is active once the dialog
                // is gone and the keyboard reaches no window: hand the
                // activation back to the window it was shown over.
                if (back && back->isVisible() && !QApplication::activeWindow()) back->activateWindow();
            }
        }
    } done{this};

    if (headless()) {
        for (auto& g : d->grids) g.second->refresh();
        if (d->onInit) d->onInit(*this);
        if (d->open) {
            if (Script* s = Script::current()) s->runDialog(*this);
        }
        if (d->open) {
            d->open = false;  // left open by the script: closed as by its close box
            d->result = 0;
        }
        return d->result;
    }
    applyLook();
    d->build();
    if (d->onInit) d->onInit(*this);
    if (!d->open) return d->result;
    d->syncAll();
    d->fitScreen();
    if (d->tabs) d->tabs->setCurrentIndex(d->page);
    d->focusWidget(d->focus, true);
    d->qd->exec();
    return d->result;
}

void Dialog::close(int result) {
    if (!d->open) return;
    d->result = result;
    d->open = false;
    if (d->qd) d->qd->finish(result);
}

bool Dialog::isOpen() const { return d->open; }

QVariant Dialog::value(const QString& id) const {
    if (Field::Impl* f = d->field(id)) return f->value;
    d->missing(QStringLiteral("field"), id);
    return {};
}

QString Dialog::text(const QString& id) const {
    if (Field::Impl* f = d->field(id)) return d->display(*f);
    d->missing(QStringLiteral("field"), id);
    return {};
}

double Dialog::num(const QString& id) const { return value(id).toDouble(); }
QDate Dialog::date(const QString& id) const { return value(id).toDate(); }
bool Dialog::checked(const QString& id) const { return value(id).toBool(); }
int Dialog::option(const QString& id) const { return value(id).toInt(); }

void Dialog::setValue(const QString& id, const QVariant& v) {
    Field::Impl* f = d->field(id);
    if (!f) return d->missing(QStringLiteral("field"), id);
    const QVariant nv = d->normalize(*f, v);
    const bool changed = nv != f->value;
    f->value = nv;
    f->bad = false;
    d->syncWidget(*f);
    if (changed && f->onChange) f->onChange(*this);
}

void Dialog::setItems(const QString& id, const QStringList& items) {
    Field::Impl* f = d->field(id);
    if (!f) return d->missing(QStringLiteral("field"), id);
    f->items = items;
    if (f->kind == FieldKind::Combo && itemIndex(items, f->value.toString()) < 0)
        f->value = items.isEmpty() ? QString() : items.first();
    // The chosen option stays when the new list still has it.
    if (f->kind == FieldKind::Radio && (f->value.toInt() < 1 || f->value.toInt() > items.size()))
        f->value = items.isEmpty() ? 0 : 1;
    if (f->w) {
        d->syncing = true;
        if (auto* cb = qobject_cast<QComboBox*>(f->w)) {
            cb->clear();
            cb->addItems(items);
        }
        if (f->radios && f->w->layout()) {
            d->fillRadios(*f, f->w, f->w->layout(), d->qd ? d->qd->findChild<FieldWatcher*>() : nullptr);
            for (int i = 1; i <= items.size(); ++i) d->applyTip(QStringLiteral("%1#%2").arg(id).arg(i));
            d->applyMnemonics();
        }
        d->syncing = false;
        d->syncWidget(*f);
    }
}

void Dialog::setWidth(const QString& id, int chars) {
    Field::Impl* f = d->field(id);
    if (!f) return d->missing(QStringLiteral("field"), id);
    f->width = std::max(0, chars);
    f->value = d->normalize(*f, f->value);
    if (auto* le = qobject_cast<QLineEdit*>(f->w); le && f->kind != FieldKind::Number)
        le->setMaxLength(f->width > 0 ? f->width : 32767);
    d->syncWidget(*f);
}

void Dialog::setPicture(const QString& id, const QString& picture) {
    Field::Impl* f = d->field(id);
    if (!f) return d->missing(QStringLiteral("field"), id);
    f->pic = picture;
    d->syncWidget(*f);
}

void Dialog::setCaption(const QString& id, const QString& caption) {
    if (Field::Impl* f = d->field(id)) {
        f->caption = caption;
        if (f->kind == FieldKind::Label) {
            f->value = caption;
            d->syncWidget(*f);
        }
        if (f->label) f->label->setText(caption);
        if (auto* ch = qobject_cast<QCheckBox*>(f->w)) ch->setText(caption);
        if (auto* gb = qobject_cast<QGroupBox*>(f->w)) gb->setTitle(caption);
        if (f->w && f->kind != FieldKind::Combo) f->w->setAccessibleName(plain(caption));
        d->applyMnemonics();
        return;
    }
    if (Button::Impl* b = d->button(id)) {
        b->caption = caption;
        b->shown.clear();
        d->applyState(*b);
        d->applyMnemonics();
        return;
    }
    if (SideButton* s = d->side(id)) {
        s->caption = caption;
        if (s->w) {
            s->w->setText(caption);
            s->w->setAccessibleName(plain(caption));
        }
        d->applyMnemonics();
        return;
    }
    d->missing(QStringLiteral("field or button"), id);
}

QString Dialog::caption(const QString& id) const {
    if (Field::Impl* f = d->field(id)) return f->caption;
    if (Button::Impl* b = d->button(id)) return b->caption;
    if (SideButton* s = d->side(id)) return s->caption;
    d->missing(QStringLiteral("field or button"), id);
    return {};
}

void Dialog::setToolTip(const QString& id, const QString& text, const QString& title) {
    if (!d->field(id) && !d->button(id) && !d->side(id) && !d->grid(id))
        return d->missing(QStringLiteral("field or button"), id);
    if (Button::Impl* b = d->button(id)) b->tip = text;
    d->tips.insert(id, {text, title});
    d->applyTip(id);
}

void Dialog::setOptionToolTip(const QString& id, int option, const QString& text, const QString& title) {
    Field::Impl* f = d->field(id);
    if (!f || f->kind != FieldKind::Radio || option < 1 || option > f->items.size())
        return d->missing(QStringLiteral("option of a radio group"),
                          QStringLiteral("%1 #%2").arg(id).arg(option));
    const QString key = QStringLiteral("%1#%2").arg(id).arg(option);
    d->tips.insert(key, {text, title});
    d->applyTip(key);
}

QString Dialog::toolTip(const QString& id, int option) const {
    const QString key = option > 0 ? QStringLiteral("%1#%2").arg(id).arg(option) : id;
    if (d->tips.contains(key)) return d->tips.value(key).first;
    if (Button::Impl* b = d->button(id)) return b->tip;
    return {};
}

void Dialog::setEnabled(const QString& id, bool on) {
    if (Field::Impl* f = d->field(id)) {
        f->enabled = on;
        d->applyState(*f);
    } else if (Button::Impl* b = d->button(id)) {
        b->enabled = on;
        d->applyState(*b);
    } else if (SideButton* s = d->side(id)) {
        s->enabled = on;
        if (s->w) s->w->setEnabled(on);
    } else if (Browse* g = d->grid(id)) {
        g->setEnabled(on);
    } else {
        d->missing(QStringLiteral("control"), id);
    }
}

bool Dialog::isEnabled(const QString& id) const {
    if (Field::Impl* f = d->field(id)) return f->enabled;
    if (Button::Impl* b = d->button(id)) return b->enabled;
    if (SideButton* s = d->side(id)) return s->enabled;
    if (Browse* g = d->grid(id)) return g->isEnabled();
    d->missing(QStringLiteral("control"), id);
    return false;
}

void Dialog::setVisible(const QString& id, bool on) {
    if (Field::Impl* f = d->field(id)) {
        f->visible = on;
        d->applyState(*f);
    } else if (Button::Impl* b = d->button(id)) {
        b->visible = on;
        d->applyState(*b);
    } else if (SideButton* s = d->side(id)) {
        s->visible = on;
        if (s->w) s->w->setVisible(on);
    } else if (Browse* g = d->grid(id)) {
        if (QWidget* w = headless() ? nullptr : g->widget()) w->setVisible(on);
    } else {
        d->missing(QStringLiteral("control"), id);
    }
}

bool Dialog::isVisible(const QString& id) const {
    if (Field::Impl* f = d->field(id)) return f->visible;
    if (Button::Impl* b = d->button(id)) return b->visible;
    if (SideButton* s = d->side(id)) return s->visible;
    if (d->grid(id)) return true;
    d->missing(QStringLiteral("control"), id);
    return false;
}

void Dialog::setReadOnly(const QString& id, bool on) {
    Field::Impl* f = d->field(id);
    if (!f) return d->missing(QStringLiteral("field"), id);
    f->readOnly = on;
    d->applyState(*f);
}

QString Dialog::title() const { return d->title; }
const QString& Dialog::name() const { return d->name; }

bool Dialog::has(const QString& id) const {
    return d->field(id) || d->button(id) || d->side(id) || d->grid(id);
}

QStringList Dialog::shownIds() const {
    QStringList ids;
    for (const Entry& e : d->entries) {
        if (e.kind == Entry::FieldE) ids << e.field->id;
        if (e.kind == Entry::ButtonE) ids << e.button->id;
    }
    return ids;
}

QString Dialog::groupOf(const QString& id) const {
    QString group;
    for (const Entry& e : d->entries) {
        if (e.kind == Entry::GroupStart) group = e.caption;
        if (e.kind == Entry::GroupEnd) group.clear();
        if (e.kind == Entry::FieldE && e.field->id.compare(id, Qt::CaseInsensitive) == 0) return group;
        if (e.kind == Entry::ButtonE && e.button->id.compare(id, Qt::CaseInsensitive) == 0) return group;
    }
    if (!d->field(id) && !d->button(id)) d->missing(QStringLiteral("field"), id);
    return {};
}

bool Dialog::setFocus(const QString& id) {
    Field::Impl* f = d->field(id);
    if (f && !f->focusable()) return false;
    if (!f && !d->grid(id) && !d->button(id)) {
        d->missing(QStringLiteral("field"), id);
        return false;
    }
    if (!d->open) {
        d->focus = id;
        return true;
    }
    return d->moveFocus(id);
}

void Dialog::setFocusNow(const QString& id) {
    if (!d->field(id) && !d->grid(id) && !d->button(id)) return d->missing(QStringLiteral("field"), id);
    if (d->inValid) ++d->focoEnviado;
    d->focus = id;
    if (Field::Impl* f = d->field(id)) {
        f->validated = false;
        d->page = f->page;
    }
    if (d->open) d->focusWidget(id, true);
}

QString Dialog::pressing() const { return d->pressing; }

QString Dialog::focused() const { return d->focus; }
int Dialog::currentPage() const { return d->page; }

void Dialog::setPage(int index) {
    if (index < 0 || index >= std::max<int>(1, d->pages.size())) return;
    d->page = index;
    if (d->tabs) d->tabs->setCurrentIndex(index);
}

Browse& Dialog::browse(const QString& id) {
    Browse* g = d->grid(id);
    if (!g) {
        d->missing(QStringLiteral("grid"), id);
        if (d->grids.empty()) throw std::logic_error("dialog has no grid");
        return *d->grids.front().second;
    }
    return *g;
}

void Dialog::refresh() {
    d->syncAll();
    for (auto& g : d->grids) g.second->refresh();
}

bool Dialog::enter(const QString& id, const QVariant& v) {
    if (!d->open) return false;
    Field::Impl* f = d->field(id);
    if (!f) {
        d->missing(QStringLiteral("field"), id);
        return false;
    }
    if (!f->editable()) return false;
    // A user can only pick what the list offers.
    if (f->kind == FieldKind::Combo && v.typeId() == QMetaType::QString &&
        itemIndex(f->items, v.toString()) < 0) {
        d->missing(QStringLiteral("item of %1").arg(f->id), v.toString());
        return false;
    }
    if (f->kind == FieldKind::Radio && (v.toInt() < 1 || v.toInt() > f->items.size())) {
        d->missing(QStringLiteral("option of %1").arg(f->id), v.toString());
        return false;
    }
    if (!d->moveFocus(f->id)) return false;
    if (!d->takes(*f, v)) {
        d->tell(*f, d->refusal(*f, v), false);
        return false;
    }
    QVariant typed = v;
    // A pick from the list gives the item as listed, as the real list does.
    if (f->kind == FieldKind::Combo && v.typeId() == QMetaType::QString)
        typed = f->items[itemIndex(f->items, v.toString())];
    if ((f->kind == FieldKind::Text || f->kind == FieldKind::Password) && v.typeId() == QMetaType::QString)
        typed = base::applyInputPicture(typedText(v.toString(), f->pic), f->pic);
    d->userChanged(*f, typed, false);
    return true;
}

bool Dialog::press(const QString& idOrCaption) {
    if (!d->open) return false;
    if (SideButton* s = d->side(idOrCaption)) {
        if (!s->enabled || !s->visible) return false;
        if (s->fn) s->fn(*this);
        return true;
    }
    Button::Impl* b = d->button(idOrCaption);
    if (!b) {
        d->missing(QStringLiteral("button"), idOrCaption);
        return false;
    }
    if (!b->enabled || !b->visible) return false;
    if (!b->cancel) {
        if (Field::Impl* f = d->field(d->focus); f && !f->validated) {
            const QString before = d->focus;
            const int shown = boxesShown();
            d->pressing = b->id;
            const bool passed = d->runValid(*f);
            d->pressing.clear();
            if (!passed || d->focus != before) {
                // A check that refused without a word: the button says why it did nothing.
                if (d->focus == before && boxesShown() == shown)
                    MsgAlert(QStringLiteral("O valor do campo \"%1\" não foi aceito. Corrija o campo antes "
                                            "de usar \"%2\".")
                                 .arg(d->fieldName(*f), plain(b->caption)),
                             QStringLiteral("Atenção"));
                d->syncWidget(*f);
                d->focusWidget(d->focus, true);
                return false;
            }
            d->syncWidget(*f);
        }
        if (d->holdsBadField(*b)) return false;
    }
    if (b->action) b->action(*this);
    return true;
}

bool Dialog::key(int qtKey) {
    if (!d->open) return false;
    if (qtKey == Qt::Key_Enter) qtKey = Qt::Key_Return;
    if (Field::Impl* f = d->field(d->focus)) {
        for (const auto& hk : f->hotKeys) {
            if (hk.first == qtKey) {
                auto fn = hk.second;
                fn(*this);
                return true;
            }
        }
    }
    for (const auto& hk : d->hotKeys) {
        if (hk.first == qtKey) {
            auto fn = hk.second;
            fn(*this);
            return true;
        }
    }
    for (auto& b : d->buttons) {
        if (b.key == qtKey && b.key != 0) return press(b.id) || true;
    }
    switch (qtKey) {
        case Qt::Key_Return:
            // On a grid Enter chooses the row, as a double click does.
            if (Browse* g = d->grid(d->focus)) {
                g->activate();
                return true;
            }
            return next();
        case Qt::Key_Tab:
            return d->advance(true);
        case Qt::Key_Escape:
            d->closeByUser();
            return true;
        default:
            break;
    }
    return runAppHotKey(qtKey);
}

bool Dialog::next() { return d->open && d->advance(false); }

bool Dialog::Impl::advance(bool sidesFirst) {
    Field::Impl* cur = field(focus);
    if (cur && !cur->validated) {
        const QString before = focus;
        const int enviado = focoEnviado;
        if (!runValid(*cur)) {
            syncWidget(*cur);
            focusWidget(focus, true);
            return false;
        }
        if (focus != before || focoEnviado != enviado) {
            if (focus == before) cur->validated = false;
            syncWidget(*cur);
            focusWidget(focus, true);
            return false;
        }
    }
    if (cur) syncWidget(*cur);
    const QString nxt = nextFocusable(focus, 1);
    // Tab stops on the field's own buttons ("...", "Gerar") before the next
    // field; Enter passes them, except past the last field, where the
    // field's own button (a search field's "Buscar") comes first, then the
    // dialog's buttons.
    if (cur && (sidesFirst || nxt.isEmpty())) {
        for (auto& s : cur->sides) {
            if (s.enabled && s.visible) {
                focus = QString();
                if (s.w) s.w->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    if (nxt.isEmpty()) {
        for (auto& b : buttons) {
            if (b.enabled && b.visible) {
                focus = QString();
                if (b.w) b.w->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return true;
    }
    return moveFocus(nxt);
}

namespace {
// Selects the whole text once the focus has settled in the field, so typing
// replaces what was there. The kit places the cursor when it moves the focus,
// sometimes a moment later, so the selection is made again shortly after,
// unless the user has already typed or clicked inside the field.
class SelecionaTudo : public QObject {
public:
    SelecionaTudo(QLineEdit* le, std::shared_ptr<int> pending) : QObject(le), pending_(std::move(pending)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* le = qobject_cast<QLineEdit*>(o);
        if (!le) return false;
        switch (e->type()) {
            case QEvent::FocusIn: {
                mexeu_ = false;
                QPointer<QLineEdit> p = le;
                auto seleciona = [this, p] {
                    if (p && p->hasFocus() && !mexeu_) p->selectAll();
                };
                defer(0, this, pending_, seleciona);
                defer(60, this, pending_, seleciona);
                break;
            }
            case QEvent::KeyPress:
            case QEvent::InputMethod:  // a letter composed from a dead key
                mexeu_ = true;
                break;
            case QEvent::MouseButtonPress:
                if (le->hasFocus()) mexeu_ = true;
                break;
            default:
                break;
        }
        return false;
    }

private:
    std::shared_ptr<int> pending_;
    bool mexeu_ = false;
};
}  // namespace

void Dialog::selectOnEntry(const QString& id) {
    auto* le = qobject_cast<QLineEdit*>(fieldWidget(id));
    // A mark on the widget, not findChild: the filter has no meta-object of
    // its own, so findChild would take any child of the line edit for it.
    if (!le || le->property("kitSelectOnEntry").toBool()) return;
    le->setProperty("kitSelectOnEntry", true);
    le->installEventFilter(new SelecionaTudo(le, d->pending));
}

void Dialog::afterEvent(std::function<void()> fn) {
    QWidget* w = widget();
    if (!w) return;
    const quint64 desde = d->toques;
    Impl* impl = d.get();
    defer(0, w, d->pending, [impl, desde, fn = std::move(fn)] {
        if (impl->toques == desde) fn();
    });
}

bool Dialog::settled() const { return *d->pending == 0; }

bool settled() { return pendingEverywhere == 0; }

void stretchDeferredMoves(int ms) { stretchMs = std::max(0, ms); }

QWidget* Dialog::widget() const { return d->qd; }

QWidget* Dialog::fieldWidget(const QString& id) const {
    if (Field::Impl* f = d->field(id)) return f->w;
    if (Button::Impl* b = d->button(id)) return b->w;
    if (SideButton* s = d->side(id)) return s->w;
    return nullptr;
}

void Dialog::setData(const QString& id, const QVariant& v) {
    if (v.isValid())
        d->data.insert(id.toLower(), v);
    else
        d->data.remove(id.toLower());
}

QVariant Dialog::data(const QString& id) const { return d->data.value(id.toLower()); }

}  // namespace kit
