// Composed letters in their place among queued keys (kit/keyorder.h).
#include "kit/keyorder.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

namespace kit {

void ComposedOrder::read(uint32_t time, uint32_t code, bool press) {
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
    keys_.push_back({++serial_, time, code, press, 0});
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

namespace {

// Sees our X connection's keys before Qt reads them and every key event Qt
// delivers; holds composed letters in between.
class KeyOrderFilter : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
            const auto* key = static_cast<const xcb_key_press_event_t*>(message);
            order_.read(key->time, key->detail, kind == XCB_KEY_PRESS);
        }
        return false;
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::KeyRelease: {
                const auto* k = static_cast<const QKeyEvent*>(event);
                const auto kind = event->type() == QEvent::KeyPress           ? ComposedOrder::Press
                                  : event->type() == QEvent::ShortcutOverride ? ComposedOrder::Override
                                                                              : ComposedOrder::Release;
                send(order_.delivered(uint32_t(k->timestamp()), k->nativeScanCode(), kind, event));
                return false;
            }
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

    ComposedOrder order_;
    bool sending_ = false;
    bool posted_ = false;
};

}  // namespace

void installKeyOrder() {
    static bool installed = false;
    if (installed || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    installed = true;
    auto* filter = new KeyOrderFilter(qApp);
    qApp->installNativeEventFilter(filter);
    qApp->installEventFilter(filter);
}

}  // namespace kit
