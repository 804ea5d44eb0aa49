// Keys on X11: composed letters in their place, keys typed ahead to their window (kit/keyorder.h).
#include "kit/keyorder.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "kit/dialog.h"
#include "kit/kit.h"

namespace kit {

static_assert(sizeof(xcb_key_press_event_t) == sizeof(RawKey));

namespace {
// Server times wrap after 49 days: "at or after" within half of that.
bool atOrAfter(uint32_t time, uint32_t since) { return int32_t(time - since) >= 0; }

xcb_key_press_event_t asEvent(const RawKey& raw) {
    xcb_key_press_event_t key;
    std::memcpy(&key, raw.data(), sizeof key);
    return key;
}

// The same key event, as sent and as the server sends it back (to a window
// of its own, with the mark of a sent event).
bool sameKey(const RawKey& a, const RawKey& b) {
    const xcb_key_press_event_t x = asEvent(a), y = asEvent(b);
    return (x.response_type & 0x7f) == (y.response_type & 0x7f) && x.detail == y.detail && x.time == y.time &&
           x.state == y.state;
}

// Kept in order, the keys typed at or after `since`; `older` counts the first ones.
void keepSince(std::deque<RawKey>& keys, size_t& older, uint32_t since) {
    std::deque<RawKey> kept;
    size_t stay = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!atOrAfter(keyTime(keys[i]), since)) continue;
        kept.push_back(keys[i]);
        if (i < older) ++stay;
    }
    keys = std::move(kept);
    older = stay;
}
}  // namespace

void ComposedOrder::read(uint32_t time, uint32_t code, bool press, const RawKey& raw) {
    // Keys never delivered (no window had the focus) leave with the oldest,
    // but none while a letter is held: a busy program reads more keys in one
    // go than the cap, all still to be delivered, and a key dropped then
    // would hold its letter back behind later keys, or be taken when it
    // comes for a later key of its millisecond and let a letter out early.
    // Held letters are all out by the end of the round. A millisecond's keys
    // leave together, so none delivered late is taken for another.
    while (keys_.size() >= kMaxKeys && held_.empty()) {
        const uint32_t oldest = keys_.front().time;
        while (!keys_.empty() && keys_.front().time == oldest) keys_.pop_front();
    }
    keys_.push_back({++serial_, time, code, press, 0, raw});
}

bool ComposedOrder::hold(const QInputMethodEvent& letter) {
    if (keys_.empty() || keys_.back().seen) return false;
    held_.push_back({keys_.back().serial, std::unique_ptr<QInputMethodEvent>(letter.clone())});
    return true;
}

ComposedOrder::Letters ComposedOrder::delivered(uint32_t time, uint32_t code, Kind kind, const void* event) {
    Letters out;
    const Last now{.event = event, .kind = kind, .time = time, .code = code};
    if (now == last_) return out;  // the same event on its way to another object
    last_ = now;
    // The same key twice in one millisecond: the first not yet delivered so.
    const bool press = kind != Release;
    const auto it = std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) {
        return k.time == time && k.code == code && k.press == press && !(k.seen & kind);
    });
    if (it == keys_.end()) return out;  // not read from the server: made by the program
    it->seen |= kind;
    const uint64_t serial = it->serial;
    keys_.erase(keys_.begin(), it);
    while (!held_.empty() && held_.front().after <= serial) {
        out.push_back(std::move(held_.front().letter));
        held_.pop_front();
    }
    return out;
}

ComposedOrder::Letters ComposedOrder::takeAll() {
    Letters out;
    for (Held& h : held_) out.push_back(std::move(h.letter));
    held_.clear();
    return out;
}

std::vector<RawKey> ComposedOrder::takeUndelivered(std::optional<uint32_t> since,
                                                   std::optional<uint32_t> to) {
    std::vector<RawKey> out;
    std::optional<uint64_t> first;
    for (auto it = keys_.begin(); it != keys_.end();) {
        const bool after = !since || atOrAfter(it->time, *since);
        if (after && !it->seen && (!to || asEvent(it->raw).event == *to)) {
            if (!first) first = it->serial;
            out.push_back(it->raw);
            it = keys_.erase(it);
        } else {
            ++it;
        }
    }
    if (first)
        held_.erase(
            std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.after >= *first; }),
            held_.end());
    return out;
}

uint32_t keyTime(const RawKey& key) { return asEvent(key).time; }

void KeyGate::dropKept() {
    kept_.clear();
    backAt_ = 0;
}

void KeyGate::opened(Window window, uint32_t since, const std::vector<RawKey>& undelivered) {
    // Keys typed before the click or key were for the window under it.
    keepSince(kept_, backAt_, since);
    for (Out& o : out_) o.verdict = atOrAfter(keyTime(o.key), since) ? Keep : Drop;
    // Read before the keys now on their way back or kept: typed before them.
    kept_.insert(kept_.begin(), undelivered.begin(), undelivered.end());
    backAt_ += undelivered.size();
    for_ = For::Window;
    window_ = window;
    fresh_ = nullptr;
}

void KeyGate::shownByWork(Window window) {
    dropKept();
    for (Out& o : out_) o.verdict = Drop;
    for_ = For::None;
    window_ = nullptr;
    fresh_ = window;
    floorWindow_ = nullptr;
    forgetStamps(window);  // asked for a window closed since, at the same address
}

void KeyGate::forgetStamps(Window window) {
    if (window) std::replace(stamps_.begin(), stamps_.end(), window, Window{});
}

bool KeyGate::tookKeyboard(Window window) {
    if (!window || window != fresh_ || std::find(stamps_.begin(), stamps_.end(), window) != stamps_.end())
        return false;
    stamps_.push_back(window);
    return true;
}

void KeyGate::stamped(uint32_t time) {
    if (stamps_.empty()) return;
    const Window window = stamps_.front();
    stamps_.pop_front();
    if (!window || window != fresh_) return;  // closed, or another shown since
    fresh_ = nullptr;
    floorWindow_ = window;
    // A key of the same millisecond may have been typed before: it is not taken.
    floor_ = time + 1;
    // The keys it was sent meanwhile: those typed once it showed are its own.
    keepSince(kept_, backAt_, floor_);
    if (kept_.empty()) return;
    for_ = For::Window;
    window_ = window;
}

void KeyGate::waitBegins() {
    shownByWork(nullptr);
    ++waits_;
}

void KeyGate::waitEnds() {
    if (waits_ == 0) return;
    --waits_;
    ++marks_;
}

void KeyGate::markBack() {
    if (marks_ > 0) --marks_;
}

void KeyGate::closed(Window window, std::optional<uint32_t> since, const std::vector<RawKey>& undelivered) {
    if (fresh_ == window) {
        fresh_ = nullptr;
        dropKept();  // typed to it before it was known to have shown
    }
    if (floorWindow_ == window) floorWindow_ = nullptr;
    forgetStamps(window);
    // Keys typed for it (kept for it, or behind those on their way to it) go
    // with it, but those typed since the user's click or key that closed it:
    // those go to the window with the keyboard next.
    if ((for_ == For::Window && window_ == window) || (for_ == For::None && sentTo_ == window)) {
        if (since)
            keepSince(kept_, backAt_, *since);
        else
            dropKept();
        window_ = nullptr;
        for_ = For::None;
    }
    if (sentTo_ == window)
        for (Out& o : out_)
            if (o.verdict == Pass) o.verdict = since && atOrAfter(keyTime(o.key), *since) ? Keep : Drop;
    if (since) moved(undelivered);
}

void KeyGate::moved(const std::vector<RawKey>& undelivered) {
    if (fresh_ || waits_ > 0 || marks_ > 0) return;  // none of those goes anywhere
    // Read before the keys kept and those on their way: typed before them.
    kept_.insert(kept_.begin(), undelivered.begin(), undelivered.end());
    backAt_ += undelivered.size();
    if (for_ == For::None) for_ = For::Next;
}

KeyGate::Verdict KeyGate::read(const RawKey& key, bool back, Window to, bool takesKeys) {
    if (back && isBack(key)) {
        // Those sent before it and not back never come: gone with their window.
        while (!sameKey(out_.front().key, key)) out_.pop_front();
        const Out o = out_.front();
        out_.pop_front();
        if (waits_ > 0 || marks_ > 0 || o.verdict == Drop) return Drop;
        // Not while keys typed before it are kept (taken back from Qt).
        if (o.verdict == Pass && to && to == sentTo_ && takesKeys && backAt_ == 0) return Pass;
        // Kept again: after the keys typed before it, before those typed while it was on its way.
        kept_.insert(kept_.begin() + std::ptrdiff_t(backAt_++), key);
        if (for_ == For::None) for_ = For::Next;
        return Keep;
    }
    if (waits_ > 0 || marks_ > 0) return Drop;
    if (fresh_) {
        if (to != fresh_) return Drop;
        // Judged by its time once the window's is known (stamped).
        kept_.push_back(key);
        return Keep;
    }
    if (to && to == floorWindow_ && !atOrAfter(keyTime(key), floor_)) return Drop;
    if (holding()) {
        kept_.push_back(key);
        return Keep;
    }
    if (!to) {
        // Typed to a window just closed: for the one that has the keyboard next.
        for_ = For::Next;
        kept_.push_back(key);
        return Keep;
    }
    return takesKeys ? Pass : Drop;
}

std::vector<RawKey> KeyGate::release(Window focus, bool takesKeys) {
    if (!focus || !takesKeys || !out_.empty() || fresh_) return {};
    if (for_ == For::Window && window_ != focus) return {};
    return sendAll(focus);
}

std::vector<RawKey> KeyGate::giveUp(Window focus, bool takesKeys) {
    if (fresh_) {
        fresh_ = nullptr;
        dropKept();
    }
    out_.clear();
    if (!focus || !takesKeys) dropKept();
    return sendAll(focus);
}

std::vector<RawKey> KeyGate::sendAll(Window focus) {
    for_ = For::None;
    window_ = nullptr;
    std::vector<RawKey> keys(kept_.begin(), kept_.end());
    for (const RawKey& k : keys) out_.push_back({k, Pass});
    dropKept();
    sentTo_ = focus;
    return keys;
}

bool KeyGate::holding() const { return !kept_.empty() || !out_.empty() || for_ != For::None; }

KeyGate::Window KeyGate::awaited() const { return fresh_ ? fresh_ : for_ == For::Window ? window_ : nullptr; }

bool KeyGate::isBack(const RawKey& key) const {
    return std::any_of(out_.begin(), out_.end(), [&](const Out& o) { return sameKey(o.key, key); });
}

namespace {

// How a modal window takes keys typed before it has the keyboard, when its
// kind does not tell (dropKeysTypedAt, onlyKeysTypedOnceShown).
constexpr char kTypedAhead[] = "kitTypedAhead";

// Sees our X connection's keys before Qt reads them and every key event Qt
// delivers; holds composed letters in between (ComposedOrder), and tells the
// gate (KeyGate) what each key read is and which windows open and close,
// sending the keys it keeps back through the server once their window has
// the keyboard.
//
// What this counts on from Qt on X11 (6.4), each held by a test in
// tests/kit/test_keys.cpp that fails without it:
// - A delivered key event carries the server's time and keycode
//   (QKeyEvent::timestamp, nativeScanCode): ComposedOrder matches it to the
//   key read so (TypedKeys.DeliveredKeysCarryTheServersTimeAndKeycode).
// - The compose input context takes a key as Qt reads it and commits the
//   letter at once, while the key events wait in Qt's queue, handled in the
//   order read (TypedKeys.ComposedLettersKeepTheirPlaceOnABusyMachine).
// - A key a shortcut takes (a button's Alt+letter) reaches its window as a
//   shortcut override only, a spontaneous one, and reaches the button as a
//   shortcut event (TypedKeys.KeysTypedBehindWhatOpensADialogReachIt, the
//   Alt+letter rows).
// - A modal window's show event comes while what opens it is handled,
//   before its window is mapped, and a hide event when it closes or is
//   deleted (the same test and TypedKeys.KeysTypedAtAWaitBoxOrBehindABoxGo-
//   WhereTheyWereTypedFor).
// - A key sent through the server (SendEvent) to one of Qt's windows is read
//   as if typed there, with the modifiers of its state, and reaches the
//   window with the keyboard (both tests: capital and composed letters, a
//   Tab).
// - A popup grabs the keyboard, so the server sends the keys to it, and Qt
//   hands the keys sent to the window under it to the popup while it is
//   open (TypedKeys.APathTypedIntoAFileChooserArrivesWhole).
// - A focus move within a window is told (QApplication::focusChanged) while
//   the click or key that makes it is handled, before the keys read behind
//   it are delivered, and the compose context passes a dead key by when the
//   focus takes no input method (TypedKeys.LettersTypedBehindACheckBoxThat-
//   ShowsAnotherPageKeepTheirAccents, read in one go).
// - A window is painted as its expose event is handled, and Qt makes it the
//   focus window only after that; the server may send it keys before then
//   (TypedKeys.KeysTypedBehindAnAnswerReachTheFieldItMovesTo, the question
//   painted slowly).
// Keys Qt queued for a window a modal window now blocks are taken back at
// its opening and eaten if Qt hands them on after all: this does not count
// on Qt dropping them. Keys taken back from a window that keeps the keyboard
// (the focus moved within it) are eaten by their time and keycode.
class KeyOrderFilter : public QObject, public QAbstractNativeEventFilter {
public:
    KeyOrderFilter(xcb_connection_t* connection, QObject* parent) : QObject(parent), connection_(connection) {
        if (!connection_) return;
        // Never mapped: only the marks sent to it and its own property's
        // changes (the server's time, stamp()) come to it.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        static constexpr char name[] = "_KIT_KEY_STAMP";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom) stampAtom_ = atom->atom;
        free(atom);
        xcb_flush(connection_);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            focusWindow_ = w;
            stampWhenShown();
            sendBack();
        });
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now) return;
            const bool composes = now->testAttribute(Qt::WA_InputMethodEnabled);
            if (composes && !composed_) focusMoved(false);
            composed_ = composes;
        });
        bound_.setInterval(kBoundTick);
        connect(&bound_, &QTimer::timeout, this, [this] { boundTick(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window_) return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            if (static_cast<const xcb_client_message_event_t*>(message)->window != window_) return false;
            gate_.markBack();
            sendBack();
            return true;
        }
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
            if (p->window != window_) return false;
            gate_.stamped(p->time);
            ++progress_;
            sendBack();
            return true;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        RawKey raw;
        std::memcpy(raw.data(), key, raw.size());
        const bool back = (ev->response_type & 0x80) && gate_.isBack(raw);
        if (back) ++progress_;
        QWindow* to = windowOf(key->event);
        const KeyGate::Verdict verdict = gate_.read(raw, back, to, takesKeys(to));
        // A key kept may go at once; the last of a batch back lets the keys kept behind it go.
        if (verdict == KeyGate::Keep || back) sendBack();
        if (verdict != KeyGate::Pass) return true;
        order_.read(key->time, key->detail, kind == XCB_KEY_PRESS, raw);
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::KeyRelease: {
                // A window a modal window blocks, or one closed, has no keys:
                // Qt's own modality, made sure of. Not a popup: one that
                // closed as the key came hands it on to the field it served
                // (a completer's list), as Qt does.
                if (event->spontaneous() && eaten(watched, *static_cast<QKeyEvent*>(event))) return true;
                if (event->spontaneous() && watched->isWindowType() &&
                    static_cast<QWindow*>(watched)->type() != Qt::Popup &&
                    !takesKeys(static_cast<QWindow*>(watched)))
                    return true;
                const auto* k = static_cast<const QKeyEvent*>(event);
                const auto kind = event->type() == QEvent::KeyPress           ? ComposedOrder::Press
                                  : event->type() == QEvent::ShortcutOverride ? ComposedOrder::Override
                                                                              : ComposedOrder::Release;
                if (event->spontaneous()) input(uint32_t(k->timestamp()));
                send(order_.delivered(uint32_t(k->timestamp()), k->nativeScanCode(), kind, event));
                return false;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                if (event->spontaneous())
                    input(uint32_t(static_cast<const QInputEvent*>(event)->timestamp()));
                return false;
            case QEvent::Shortcut:
                // A button's Alt+letter presses it at once, as Enter and
                // Space do: Qt's animated click would open its window 100 ms
                // later, the keys typed meanwhile going to the window under it.
                // A message box's plain letter does the same (kit/msg.cpp).
                if (auto* button = qobject_cast<QPushButton*>(watched);
                    button && !button->isCheckable() && button->isEnabled() &&
                    !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
                    button->click();
                    return true;
                }
                return false;
            case QEvent::Show:
            case QEvent::Hide:
                if (QWidget* w = modalWindow(watched)) event->type() == QEvent::Show ? shown(w) : hidden(w);
                return false;
            case QEvent::WindowUnblocked:
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) sendBackLater();
                return false;
            case QEvent::Expose:
                // Painted as it is exposed: a window shown by work is on the screen.
                if (watched->isWindowType()) QTimer::singleShot(0, this, [this] { stampWhenShown(); });
                return false;
            case QEvent::InputMethod: {
                const auto* im = static_cast<const QInputMethodEvent*>(event);
                if (sending_ || im->commitString().isEmpty() || !im->preeditString().isEmpty() ||
                    !order_.hold(*im))
                    return false;
                // Window system events queued with the letter go out before
                // posted events: the rest follow them.
                if (!posted_) QCoreApplication::postEvent(this, new QEvent(flushType()));
                posted_ = true;
                return true;
            }
            default:
                return false;
        }
    }

protected:
    void customEvent(QEvent* event) override {
        if (event->type() == flushType()) {
            posted_ = false;
            send(order_.takeAll());
        } else if (event->type() == handledType()) {
            opening_ = false;
            sendBackLater();
        }
    }

public:
    // A focus move put off while the user's click or key is handled: the
    // keys typed behind it wait for it (focusMoved).
    void focusMoveDeferred(const QWidget* window) {
        if (opening_ && window && window->windowHandle() == QGuiApplication::focusWindow()) focusMoved(true);
    }
    void movesSettled() { sendBackLater(); }

private:
    static QEvent::Type flushType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    static QEvent::Type handledType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    // Each letter goes to whatever has the focus once the keys before it are in.
    void send(const ComposedOrder::Letters& letters) {
        for (const auto& letter : letters) {
            QObject* focus = QGuiApplication::focusObject();
            if (!focus) continue;
            sending_ = true;
            QCoreApplication::sendEvent(focus, letter.get());
            sending_ = false;
        }
    }

    // A click or key delivered, at server time `time`: keys read before it
    // are not typed behind it. Until the event loop comes back for posted
    // events, a window that shows is shown by it.
    void input(uint32_t time) {
        if (!since_ || int32_t(time - *since_) > 0) since_ = time;
        if (!opening_) QCoreApplication::postEvent(this, new QEvent(handledType()));
        opening_ = true;
    }

    static QWidget* modalWindow(QObject* o) {
        if (!o->isWidgetType()) return nullptr;
        auto* w = static_cast<QWidget*>(o);
        return w->isWindow() && w->windowModality() == Qt::ApplicationModal ? w : nullptr;
    }

    void shown(QWidget* w) {
        const QVariant how = w->property(kTypedAhead);
        if (how == QLatin1String("drop")) {
            gate_.waitBegins();
        } else if (!opening_ || how.isValid() || qobject_cast<QMessageBox*>(w)) {
            gate_.shownByWork(w->windowHandle());
        } else {
            // The keys read behind the click or key are in Qt's queue, for
            // the window under this one, or fed to the compose context,
            // which starts over.
            const std::vector<RawKey> keys = order_.takeUndelivered(since_);
            if (!keys.empty()) QGuiApplication::inputMethod()->reset();
            gate_.opened(w->windowHandle(), *since_, keys);
        }
        sendBackLater();
    }

    void hidden(QWidget* w) {
        if (w->property(kTypedAhead) == QLatin1String("drop")) {
            gate_.waitEnds();
            // Keys typed before it closed are read before the mark.
            xcb_client_message_event_t mark{};
            mark.response_type = XCB_CLIENT_MESSAGE;
            mark.format = 32;
            mark.window = window_;
            xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&mark));
            xcb_flush(connection_);
        } else if (opening_) {
            const std::vector<RawKey> keys = order_.takeUndelivered(since_, uint32_t(w->winId()));
            if (!keys.empty()) QGuiApplication::inputMethod()->reset();
            gate_.closed(w->windowHandle(), since_, keys);
        } else {
            gate_.closed(w->windowHandle(), {}, {});
        }
        sendBackLater();
    }

    // The window the server sent a key to; null when it is gone or hidden.
    static QWindow* windowOf(xcb_window_t id) {
        QWidget* w = QWidget::find(WId(id));
        if (w) w = w->window();
        return w && w->isVisible() ? w->windowHandle() : nullptr;
    }

    static bool takesKeys(QWindow* window) {
        if (!window || !window->isVisible()) return false;
        // A popup (a completer's or a combo's list, a menu) is never blocked:
        // Qt hands it the keys, whatever window it stands over.
        if (window->type() == Qt::Popup) return true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return w->isVisible() && !beneathModal(w);
        return true;
    }

    // Once the events at hand are handled: the keyboard may have moved by then.
    void sendBackLater() {
        QTimer::singleShot(0, this, [this] { sendBack(); });
    }

    // Keys go back once the user's click or key has been handled and the
    // screen has settled, so that they reach the field it puts in front of
    // them: the focus an answer, a check or a page change moves.
    void sendBack() {
        watch();
        if (opening_ || !settled()) return;
        QWindow* focus = QGuiApplication::focusWindow();
        sendKeys(focus, gate_.release(focus, takesKeys(focus)));
    }

    void sendKeys(QWindow* focus, const std::vector<RawKey>& keys) {
        for (const RawKey& raw : keys) {
            xcb_key_press_event_t key = asEvent(raw);
            key.response_type &= 0x7f;
            key.event = xcb_window_t(focus->winId());
            xcb_send_event(connection_, 0, key.event, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
        }
        if (keys.empty()) return;
        xcb_flush(connection_);
        ++progress_;
        watch();
    }

    // The focus moved within the window with the keyboard: from a widget
    // that takes no dead keys (a check box whose change shows another page)
    // to a field that does, or by a move put off while the user's click or
    // key is handled (`deferred`: a check or an answer that sends the user
    // elsewhere). The keys read since the user's last click or key and not
    // delivered were read for the widget it left (the compose context passed
    // their dead keys by) or would reach it before the move: they are taken
    // back, to be typed again once the screen has settled; with a move put
    // off, the keys typed later wait for it too.
    void focusMoved(bool deferred) {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || focus != focusWindow_ || !since_) return;
        const std::vector<RawKey> keys = order_.takeUndelivered(since_, uint32_t(focus->winId()));
        if (keys.empty() && !deferred) return;
        if (!keys.empty()) QGuiApplication::inputMethod()->reset();
        for (const RawKey& k : keys) {
            const xcb_key_press_event_t e = asEvent(k);
            eaten_.push_back({e.event, e.time, e.detail, (e.response_type & 0x7f) == XCB_KEY_PRESS});
        }
        while (eaten_.size() > ComposedOrder::kMaxKeys) eaten_.pop_front();
        gate_.moved(keys);
        sendBackLater();
    }

    // A key event Qt hands on to the window it was taken back from: eaten,
    // once delivered (the copy sent back goes to the window that has the
    // keyboard then). Its shortcut override is eaten as handled by the
    // focus, so that no shortcut takes it.
    bool eaten(QObject* to, QKeyEvent& k) {
        if (eaten_.empty()) return false;
        const QWindow* window = to->isWindowType()   ? static_cast<QWindow*>(to)
                                : to->isWidgetType() ? static_cast<QWidget*>(to)->window()->windowHandle()
                                                     : nullptr;
        if (!window) return false;
        const auto id = uint32_t(window->winId());
        const bool press = k.type() != QEvent::KeyRelease;
        const auto it = std::find_if(eaten_.begin(), eaten_.end(), [&](const Eaten& e) {
            return e.window == id && e.time == uint32_t(k.timestamp()) && e.code == k.nativeScanCode() &&
                   e.press == press;
        });
        if (it == eaten_.end()) return false;
        if (k.type() == QEvent::ShortcutOverride)
            k.accept();
        else
            eaten_.erase(it);
        return true;
    }

    // A window shown by work has the keyboard and is on the screen: the
    // server's time now tells the keys typed once it showed (KeyGate::stamped).
    // A zero-length append to a property of our own window is answered with
    // the server's time, after every request the program made before it.
    void stampWhenShown() {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || !focus->isExposed() || !gate_.tookKeyboard(focus)) return;
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, stampAtom_, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(connection_);
        watch();
    }

    // Keys held for a window that never takes them, or for a screen that
    // never settles, go where Qt would have sent them once the program has
    // run its event loop this long without any of them moving on, the window
    // they wait for on the screen (a busy machine may take long to show it).
    static constexpr int kBoundTick = 100;
    static constexpr int kBoundTicks = 10;
    void watch() {
        if (gate_.holding() && !bound_.isActive()) {
            ticks_ = 0;
            seen_ = progress_;
            bound_.start();
        }
    }
    void boundTick() {
        if (!gate_.holding()) return bound_.stop();
        const QList<QWindow*> windows = QGuiApplication::allWindows();
        const auto awaited = std::find(windows.begin(), windows.end(), gate_.awaited());
        if (seen_ != progress_ || (awaited != windows.end() && !(*awaited)->isExposed())) {
            seen_ = progress_;
            ticks_ = 0;
            return;
        }
        if (++ticks_ < kBoundTicks) return;
        ticks_ = 0;
        QWindow* focus = QGuiApplication::focusWindow();
        sendKeys(focus, gate_.giveUp(focus, takesKeys(focus)));
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_atom_t stampAtom_ = XCB_ATOM_NONE;
    ComposedOrder order_;
    KeyGate gate_;
    std::optional<uint32_t> since_;
    bool opening_ = false;
    bool sending_ = false;
    bool posted_ = false;
    QWindow* focusWindow_ = nullptr;  // as Qt last said; a move within it is no change of window
    bool composed_ = true;            // the last widget with the focus took dead keys
    struct Eaten {
        uint32_t window, time, code;
        bool press;
    };
    std::deque<Eaten> eaten_;
    QTimer bound_;
    int ticks_ = 0;
    uint64_t progress_ = 0, seen_ = 0;
};

KeyOrderFilter* filterInstalled = nullptr;

}  // namespace

void focusMoveDeferred(const QWidget* window) {
    if (filterInstalled) filterInstalled->focusMoveDeferred(window);
}

void movesSettled() {
    if (filterInstalled) filterInstalled->movesSettled();
}

void dropKeysTypedAt(QWidget* waitBox) {
    if (waitBox) waitBox->setProperty(kTypedAhead, QStringLiteral("drop"));
}

void onlyKeysTypedOnceShown(QWidget* window) {
    if (window) window->setProperty(kTypedAhead, QStringLiteral("fresh"));
}

void installKeyOrder() {
    static bool installed = false;
    if (installed || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    installed = true;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    auto* filter = new KeyOrderFilter(x11 ? x11->connection() : nullptr, qApp);
    qApp->installNativeEventFilter(filter);
    qApp->installEventFilter(filter);
    filterInstalled = filter;
}

}  // namespace kit
