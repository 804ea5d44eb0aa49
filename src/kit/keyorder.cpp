// Composed letters in their place among queued keys (kit/keyorder.h).
#include "kit/keyorder.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "kit/kit.h"

namespace kit {

static_assert(sizeof(xcb_key_press_event_t) == sizeof(RawKey));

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

std::vector<RawKey> ComposedOrder::takeUndelivered(std::optional<uint32_t> since) {
    std::vector<RawKey> out;
    std::optional<uint64_t> first;
    for (auto it = keys_.begin(); it != keys_.end();) {
        // Server times wrap after 49 days: "at or after" within half of that.
        const bool after = !since || int32_t(it->time - *since) >= 0;
        if (after && !(it->seen & (Press | Release))) {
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

void KeyGate::opening(std::vector<RawKey> undelivered) {
    waiting_ = true;
    kept_.insert(kept_.begin() + std::ptrdiff_t(backAt_), undelivered.begin(), undelivered.end());
    backAt_ += undelivered.size();
}

bool KeyGate::read(const RawKey& key, bool back) {
    if (back) {
        if (onTheWay_ > 0) --onTheWay_;
        // Kept again (a modal window opened meanwhile): before the keys read
        // while it was on its way, after those of its batch kept already.
        if (!waiting_ && backAt_ == 0) return false;
        kept_.insert(kept_.begin() + std::ptrdiff_t(backAt_++), key);
        return true;
    }
    if (!holding()) return false;
    kept_.push_back(key);
    return true;
}

std::vector<RawKey> KeyGate::release(bool focusTakesKeys) {
    if (!focusTakesKeys) return {};
    waiting_ = false;
    if (onTheWay_ > 0 || kept_.empty()) return {};
    std::vector<RawKey> out(kept_.begin(), kept_.end());
    kept_.clear();
    backAt_ = 0;
    onTheWay_ = out.size();
    return out;
}

bool KeyGate::holding() const { return waiting_ || onTheWay_ > 0 || !kept_.empty(); }

namespace {

// Sees our X connection's keys before Qt reads them and every key event Qt
// delivers; holds composed letters in between, and keeps the keys typed while
// a modal window opens (KeyGate), sending them back through the server to a
// window of its own once a window that takes keys has the focus.
class KeyOrderFilter : public QObject, public QAbstractNativeEventFilter {
public:
    KeyOrderFilter(xcb_connection_t* connection, QObject* parent) : QObject(parent), connection_(connection) {
        if (!connection_) return;
        // Never mapped: only the keys sent back come to it.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection_);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { sendBack(); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        RawKey raw;
        std::memcpy(raw.data(), key, raw.size());
        const bool back = window_ && key->event == window_;
        QWindow* focus = QGuiApplication::focusWindow();
        // Back while no window takes keys (a modal window opened meanwhile): kept again.
        if (back && !takesKeys(focus)) gate_.opening({});
        const bool kept = gate_.read(raw, back);
        if (back) sendBack();  // the last of a batch back lets the keys kept behind it go
        if (kept) return true;
        // Qt hands a key to the window it knows has the focus; the window a
        // key was sent to must be one of its own.
        if (back) key->event = xcb_window_t(focus->winId());
        order_.read(key->time, key->detail, kind == XCB_KEY_PRESS, raw);
        return false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::KeyRelease: {
                const auto* k = static_cast<const QKeyEvent*>(event);
                const auto kind = event->type() == QEvent::KeyPress           ? ComposedOrder::Press
                                  : event->type() == QEvent::ShortcutOverride ? ComposedOrder::Override
                                                                              : ComposedOrder::Release;
                if (kind != ComposedOrder::Override && event->spontaneous()) input(uint32_t(k->timestamp()));
                send(order_.delivered(uint32_t(k->timestamp()), k->nativeScanCode(), kind, event));
                return false;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                if (event->spontaneous())
                    input(uint32_t(static_cast<const QInputEvent*>(event)->timestamp()));
                return false;
            case QEvent::Show:
                // Shown modal: whatever it blocks drops its keys from now on.
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
                    static_cast<QWidget*>(watched)->windowModality() == Qt::ApplicationModal)
                    opening();
                return false;
            case QEvent::WindowUnblocked:
                if (gate_.holding()) sendBackLater();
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
        if (event->type() != flushType()) return;
        posted_ = false;
        send(order_.takeAll());
    }

private:
    static QEvent::Type flushType() {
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

    // The latest click or key delivered: keys read before it are not typed
    // behind what opens a modal window.
    void input(uint32_t time) {
        if (!since_ || int32_t(time - *since_) > 0) since_ = time;
    }

    // A modal window shows, from the click or key just delivered: the keys
    // read after it are still to come, in Qt's queue (where they would be
    // dropped) or consumed by the compose context, which starts over.
    void opening() {
        if (!window_) return;
        std::vector<RawKey> keys = order_.takeUndelivered(since_);
        if (!keys.empty()) QGuiApplication::inputMethod()->reset();
        gate_.opening(std::move(keys));
        sendBackLater();
    }

    static bool takesKeys(QWindow* window) {
        if (!window) return false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return !beneathModal(w);
        return true;
    }

    // Once the window events at hand are handled: a modal window shown or
    // closed has its windows blocked or unblocked by then.
    void sendBackLater() {
        QTimer::singleShot(0, this, [this] { sendBack(); });
    }

    void sendBack() {
        const std::vector<RawKey> keys = gate_.release(takesKeys(QGuiApplication::focusWindow()));
        for (const RawKey& raw : keys) {
            xcb_key_press_event_t key;
            std::memcpy(&key, raw.data(), sizeof key);
            key.response_type &= 0x7f;
            key.event = window_;
            xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&key));
        }
        if (!keys.empty()) xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    ComposedOrder order_;
    KeyGate gate_;
    std::optional<uint32_t> since_;
    bool sending_ = false;
    bool posted_ = false;
};

}  // namespace

void installKeyOrder() {
    static bool installed = false;
    if (installed || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    installed = true;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    auto* filter = new KeyOrderFilter(x11 ? x11->connection() : nullptr, qApp);
    qApp->installNativeEventFilter(filter);
    qApp->installEventFilter(filter);
}

}  // namespace kit
