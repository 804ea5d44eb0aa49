// Keys read with the keysyms of their moment. Tools that type a letter
// missing from the layout (xdotool, some on-screen keyboards) map a spare
// keycode to it, press it and undo the mapping a few milliseconds later. Qt
// fetches the whole map again only when its GUI thread reaches the change
// event; on a busy machine the map is undone by then and the key reads as
// nothing or as the next letter. A small thread with a connection of its own
// records, through the record extension, only the requests that change the
// keyboard map (their new keysyms, never a key typed), in the server's order;
// our own event stream says how many of them came before each key.
#include "kit/keymap.h"

#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit".
#define explicit explicit_
#include <xcb/record.h>
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace kit {
namespace keymap {

void Moments::record(Recorded r) {
    if (log_.size() >= kMaxBacklog) {
        // Nobody reads: the changes of the moment are lost, start over.
        log_.clear();
        overflow_ = true;
    }
    log_.push_back(std::move(r));
}

void Moments::anchored(uint32_t markerSeq) {
    marker_ = markerSeq;
    markerFound_ = false;
    pastMarker_ = false;
    wantsAnchor_ = false;
    overflow_ = false;
    notices_.clear();
    changed_.reset();
}

bool Moments::beforeMarker(uint16_t seq) {
    if (pastMarker_) return false;
    // Events arrive in order: the first one sent after the marker was
    // carried out ends the events from before it.
    if (int16_t(uint16_t(seq - uint16_t(marker_))) < 0) return true;
    pastMarker_ = true;
    return false;
}

void Moments::pair() {
    if (overflow_) {
        overflow_ = false;
        wantsAnchor_ = true;
        return;
    }
    while (!markerFound_ && !log_.empty()) {
        // Changes before the marker are in the map Qt and we start from.
        markerFound_ = log_.front().kind == Recorded::Marker && log_.front().seq == marker_;
        log_.pop_front();
    }
    if (!markerFound_) return;
    while (!notices_.empty() && !log_.empty()) {
        const Recorded& r = log_.front();
        if (r.kind == Recorded::Marker) {  // someone else's query of the map
            log_.pop_front();
            continue;
        }
        const Notice n = notices_.front();
        if (r.kind != Recorded::Change || r.first != n.first || r.keys.size() != n.count) {
            // An XKB change, or a change event we cannot account for: the
            // count no longer tells the map; start over from a new marker.
            wantsAnchor_ = true;
            return;
        }
        for (size_t i = 0; i < r.keys.size(); ++i) {
            syms_[r.first + i] = r.keys[i];
            changed_.set(r.first + i);
        }
        log_.pop_front();
        notices_.pop_front();
    }
}

void Moments::mapChanged(uint16_t seq, uint8_t first, uint8_t count) {
    if (wantsAnchor_ || beforeMarker(seq)) return;
    notices_.push_back({first, count});
    pair();
}

Moments::Verdict Moments::keyPressed(uint16_t seq, uint8_t code, Syms* syms) {
    if (wantsAnchor_ || beforeMarker(seq)) return Verdict::Qt;
    pair();
    if (wantsAnchor_) return Verdict::Qt;
    if (!notices_.empty()) return Verdict::Wait;
    if (!changed_.test(code)) return Verdict::Qt;
    *syms = syms_[code];
    return Verdict::Moment;
}

uint32_t keysymOf(const Syms& syms, uint16_t state) {
    // Control, Alt, Mod3-5 (AltGr, Super) and other groups stay with Qt.
    constexpr uint16_t others = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                XCB_MOD_MASK_5 | 0x6000;
    if (state & others) return XKB_KEY_NoSymbol;
    const uint32_t s0 = syms.size() > 0 ? syms[0] : XKB_KEY_NoSymbol;
    const uint32_t s1 = syms.size() > 1 ? syms[1] : XKB_KEY_NoSymbol;
    // Keypad keys, read by Num Lock, are left to Qt.
    for (uint32_t s : {s0, s1})
        if (s >= XKB_KEY_KP_Space && s <= XKB_KEY_KP_Equal) return XKB_KEY_NoSymbol;
    const bool shift = state & XCB_MOD_MASK_SHIFT;
    const bool lock = state & XCB_MOD_MASK_LOCK;
    // The server gives a core key one of three XKB types: a lone keysym that
    // has two cases becomes a letter with both; a lower and an upper case
    // pair is a letter; anything else has two levels chosen by Shift, and
    // Lock capitalizes what it chose.
    uint32_t sym;
    if (s1 == XKB_KEY_NoSymbol && xkb_keysym_to_lower(s0) != xkb_keysym_to_upper(s0))
        sym = shift != lock ? xkb_keysym_to_upper(s0) : xkb_keysym_to_lower(s0);
    else if (s1 != XKB_KEY_NoSymbol && xkb_keysym_to_upper(s0) != s0 && xkb_keysym_to_lower(s1) != s1)
        sym = shift != lock ? s1 : s0;
    else {
        sym = shift && s1 != XKB_KEY_NoSymbol ? s1 : s0;
        if (lock) sym = xkb_keysym_to_upper(sym);
    }
    return sym;
}

QString textOf(const Syms& syms, uint16_t state) {
    const uint32_t sym = keysymOf(syms, state);
    char buf[16] = {};
    if (xkb_keysym_to_utf8(sym, buf, sizeof buf) <= 0) return {};
    const QString text = QString::fromUtf8(buf);
    for (QChar c : text)
        if (!c.isPrint()) return {};
    return text;
}

}  // namespace keymap

namespace {

using keymap::Moments;
using keymap::Recorded;

// Shared by the recorder thread and the GUI thread.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Moments moments;
    bool recording = false;
    bool gone = false;  // the recorder's connection ended
};

Shared& shared() {
    static Shared* s = new Shared;  // the recorder outlives static destruction
    return *s;
}

constexpr uint8_t kChangeKeyboardMapping = 100;
constexpr uint8_t kGetKeyboardMapping = 101;

// One recorded request of a client, with the client-sequence header the
// context asks for. Returns the bytes it took, 0 when malformed.
size_t readRequest(const uint8_t* p, const uint8_t* end, uint32_t ourBase, uint32_t clientBase, bool swapped,
                   uint8_t xkbMajor, const xcb_setup_t* setup) {
    if (end - p < 8) return 0;
    uint32_t seq;
    memcpy(&seq, p, 4);
    const uint8_t* req = p + 4;
    uint16_t words16;
    memcpy(&words16, req + 2, 2);
    size_t size = size_t(words16) * 4;
    if (words16 == 0) {  // a big request: the length follows
        if (end - req < 8) return 0;
        uint32_t words32;
        memcpy(&words32, req + 4, 4);
        size = size_t(words32) * 4;
    }
    if (size < 4 || size > size_t(end - req)) return 0;
    Recorded r;
    if (req[0] == kGetKeyboardMapping) {
        if (clientBase != ourBase) return 4 + size;  // someone else's query: changes nothing
        r.kind = Recorded::Marker;
        r.seq = seq;
    } else if (req[0] == kChangeKeyboardMapping && !swapped && size >= 8) {
        const int count = req[1], first = req[4], per = req[5];
        // The server refuses what it cannot carry out; such a request sends
        // no change event, so it is no change here either.
        if (size != 8 + size_t(count) * size_t(per) * 4 || per == 0 || count == 0 || first < setup->min_keycode ||
            first + count - 1 > setup->max_keycode)
            return 4 + size;
        r.kind = Recorded::Change;
        r.first = uint8_t(first);
        r.keys.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            r.keys[size_t(i)].resize(size_t(per));
            memcpy(r.keys[size_t(i)].data(), req + 8 + size_t(i) * size_t(per) * 4, size_t(per) * 4);
        }
    } else if (req[0] == xkbMajor || req[0] == kChangeKeyboardMapping) {
        r.kind = Recorded::Other;
    } else {
        return 4 + size;
    }
    std::lock_guard lock(shared().mutex);
    shared().moments.record(std::move(r));
    shared().changed.notify_all();
    return 4 + size;
}

// The recorder's thread: hands over each keyboard map change request of any
// client, and our own markers, as the server carries them out.
void record(xcb_connection_t* control, xcb_connection_t* data, uint32_t ourBase, uint8_t xkbMajor) {
    const xcb_setup_t* setup = xcb_get_setup(control);
    const xcb_record_context_t context = xcb_generate_id(control);
    xcb_record_range_t core{};
    core.core_requests = {kChangeKeyboardMapping, kGetKeyboardMapping};
    xcb_record_range_t setMap{};
    setMap.ext_requests.major = {xkbMajor, xkbMajor};
    setMap.ext_requests.minor = {XCB_XKB_SET_MAP, XCB_XKB_SET_MAP};
    xcb_record_range_t byName = setMap;
    byName.ext_requests.minor = {XCB_XKB_GET_KBD_BY_NAME, XCB_XKB_GET_KBD_BY_NAME};
    const xcb_record_range_t ranges[] = {core, setMap, byName};
    const xcb_record_client_spec_t all = XCB_RECORD_CS_ALL_CLIENTS;
    xcb_generic_error_t* err = xcb_request_check(
        control, xcb_record_create_context_checked(control, context, XCB_RECORD_H_TYPE_FROM_CLIENT_SEQUENCE, 1,
                                                   3, &all, ranges));
    const xcb_record_enable_context_cookie_t cookie =
        err ? xcb_record_enable_context_cookie_t{} : xcb_record_enable_context(data, context);
    free(err);
    for (xcb_record_enable_context_reply_t* r;
         cookie.sequence && (r = xcb_record_enable_context_reply(data, cookie, nullptr)); free(r)) {
        if (r->category == 4) {  // start of data: recording from now on
            std::lock_guard lock(shared().mutex);
            shared().recording = true;
            shared().changed.notify_all();
            continue;
        }
        if (r->category != 1) continue;  // only requests from clients
        const uint8_t* p = xcb_record_enable_context_data(r);
        const uint8_t* end = p + xcb_record_enable_context_data_length(r);
        while (p < end) {
            const size_t used = readRequest(p, end, ourBase, r->xid_base, r->client_swapped, xkbMajor, setup);
            if (!used) break;
            p += used;
        }
    }
    std::lock_guard lock(shared().mutex);
    shared().gone = true;
    shared().changed.notify_all();
}

// In the GUI thread: sees each event of our connection before Qt does, in
// the order the server sent them.
class KeyFilter : public QObject, public QAbstractNativeEventFilter {
public:
    KeyFilter(xcb_connection_t* c, uint8_t xkbEvent, uint16_t coreKeyboard)
        : c_(c), xkbEvent_(xkbEvent), coreKeyboard_(coreKeyboard) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7f;
        if (kind == xkbEvent_ && ev->pad0 == XCB_XKB_MAP_NOTIFY) {
            auto* n = reinterpret_cast<xcb_xkb_map_notify_event_t*>(ev);
            // Each slave keyboard gets the change too; ours is the core one.
            if (n->deviceID != coreKeyboard_ || !(n->changed & XCB_XKB_MAP_PART_KEY_SYMS)) return false;
            std::lock_guard lock(shared().mutex);
            shared().moments.mapChanged(n->sequence, n->firstKeySym, n->nKeySyms);
            anchorIfWanted();
            return false;
        }
        if (kind != XCB_KEY_PRESS) return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        keymap::Syms syms;
        {
            std::unique_lock lock(shared().mutex);
            // The recorder is one hop behind the server at most; past the
            // limit the key is left to Qt.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            Moments::Verdict v;
            while ((v = shared().moments.keyPressed(key->sequence, key->detail, &syms)) == Moments::Verdict::Wait &&
                   !shared().gone && shared().changed.wait_until(lock, limit) != std::cv_status::timeout) {
            }
            if (v == Moments::Verdict::Wait) shared().moments.gaveUp();
            anchorIfWanted();
            if (v != Moments::Verdict::Moment) return false;
        }
        const uint32_t sym = keymap::keysymOf(syms, key->state);
        if (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek) {
            // A dead key makes no text: the compose input context takes it
            // now, as Qt would have had it read the keysym of its moment.
            QPlatformInputContext* ic = QGuiApplicationPrivate::platformIntegration()->inputContext();
            if (!ic) return false;
            QKeyEvent dead(QEvent::KeyPress, 0, Qt::NoModifier, key->detail, sym, key->state, QString(), false, 0);
            dead.setTimestamp(key->time);
            return ic->filterEvent(&dead);
        }
        const QString text = keymap::textOf(syms, key->state);
        if (text.isEmpty()) return false;
        // Qt makes its key event of this one later; if it reads otherwise,
        // the right text goes in its place.
        fixes_.push_back({key->time, key->detail, text});
        if (fixes_.size() > 64) fixes_.pop_front();
        return false;
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || fixes_.empty()) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        const auto it = std::find_if(fixes_.begin(), fixes_.end(), [&](const Fix& f) {
            return f.time == uint32_t(k->timestamp()) && f.code == k->nativeScanCode();
        });
        if (it == fixes_.end()) return false;
        const QString text = it->text;
        fixes_.erase(fixes_.begin(), it + 1);
        if (k->text() == text) return false;
        const int qtKey = text.size() == 1 ? int(text.at(0).toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent right(QEvent::KeyPress, qtKey, k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                        k->nativeModifiers(), text, k->isAutoRepeat(), k->count());
        right.setTimestamp(k->timestamp());
        QCoreApplication::sendEvent(receiver, &right);
        return true;
    }

    // Asks the server for one keycode's keysyms on our own connection: the
    // request is recorded, and our events after it carry its number or a
    // later one. Called with the lock held.
    void anchorIfWanted() {
        if (!shared().moments.wantsAnchor() || shared().gone) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const xcb_get_keyboard_mapping_cookie_t cookie = xcb_get_keyboard_mapping(c_, setup->min_keycode, 1);
        xcb_discard_reply(c_, cookie.sequence);
        xcb_flush(c_);
        shared().moments.anchored(cookie.sequence);
    }

private:
    struct Fix {
        uint32_t time;
        quint32 code;
        QString text;
    };
    std::deque<Fix> fixes_;
    xcb_connection_t* c_;
    uint8_t xkbEvent_;
    uint16_t coreKeyboard_;
};

// Qt hands each key to the compose input context (dead keys) as soon as it
// reads it from the X connection, and the context sends the composed letter
// at once, while plain keys wait in Qt's queue of window system events. On a
// busy machine many keys are read in one go, and "x", dead tilde, "a" reached
// the field as "ãx". Keys still queued go first; the letter then goes to
// whatever has the focus after them.
class CommitOrder : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::InputMethod || flushing_ || !QWindowSystemInterface::windowSystemEventsQueued())
            return false;
        const auto* im = static_cast<QInputMethodEvent*>(event);
        if (im->commitString().isEmpty() || !im->preeditString().isEmpty()) return false;
        QInputMethodEvent later(im->preeditString(), im->attributes());
        later.setCommitString(im->commitString(), im->replacementStart(), im->replacementLength());
        flushing_ = true;
        QWindowSystemInterface::flushWindowSystemEvents();
        flushing_ = false;
        if (QPointer<QObject> focus = QGuiApplication::focusObject()) QCoreApplication::sendEvent(focus, &later);
        return true;
    }

private:
    bool flushing_ = false;
};

}  // namespace

void installKeymapWatch() {
    static bool installed = false;
    if (installed || !qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    installed = true;
    qApp->installEventFilter(new CommitOrder(qApp));
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* qtConn = x11 ? x11->connection() : nullptr;
    if (!qtConn) return;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(qtConn, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    xcb_xkb_get_device_info_reply_t* info = xcb_xkb_get_device_info_reply(
        qtConn, xcb_xkb_get_device_info(qtConn, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0), nullptr);
    if (!info) return;
    const uint16_t coreKeyboard = info->deviceID;
    free(info);

    xcb_connection_t* control = xcb_connect(nullptr, nullptr);
    xcb_connection_t* data = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* rec =
        xcb_connection_has_error(control) ? nullptr : xcb_get_extension_data(control, &xcb_record_id);
    if (xcb_connection_has_error(data) || !rec || !rec->present) {
        xcb_disconnect(control);
        xcb_disconnect(data);
        return;
    }
    std::thread(record, control, data, xcb_get_setup(qtConn)->resource_id_base, xkb->major_opcode).detach();
    {
        // Our marker must be recorded: wait for the recording to start.
        std::unique_lock lock(shared().mutex);
        if (!shared().changed.wait_for(lock, std::chrono::seconds(2),
                                       [] { return shared().recording || shared().gone; }) ||
            shared().gone)
            return;
    }
    auto* filter = new KeyFilter(qtConn, xkb->first_event, coreKeyboard);
    filter->setParent(qApp);
    {
        std::lock_guard lock(shared().mutex);
        filter->anchorIfWanted();
    }
    qApp->installNativeEventFilter(filter);
    qApp->installEventFilter(filter);
}

}  // namespace kit
