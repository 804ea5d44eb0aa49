// Letters composed from dead keys keep their place among the keys typed
// around them, also when a busy program reads many keys in one go; keys
// typed while a modal window opens reach it.
#pragma once

#include <QInputMethodEvent>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

// On the xcb platform, installs the ordering and the gate below on the
// application. Does nothing elsewhere. Called once the real GUI starts.
void installKeyOrder();

// A key event as the X server sent it, whole (an xcb key event's 32 bytes).
using RawKey = std::array<uint8_t, 32>;

// Qt hands each key to the compose input context (dead keys) as soon as it
// reads it from the X connection, and the context sends the composed letter
// at once, while plain keys wait in Qt's queue of window system events: read
// in one go, "x", dead tilde, "a" reached the field as "ãx". The keys as read
// and the key events as delivered tell where a letter belongs; it is held
// until the first key read after it is delivered, or until the keys read with
// it are all out. Never waits; not thread-safe (the GUI thread's alone).
class ComposedOrder {
public:
    using Letters = std::vector<std::unique_ptr<QInputMethodEvent>>;

    // A key event as read from the server, in the server's order; `raw` is
    // kept for takeUndelivered.
    void read(uint32_t time, uint32_t code, bool press, const RawKey& raw = {});
    // A letter committed now. True when it is held: a key read just before it
    // has not been delivered yet, so keys queued before it may still be.
    bool hold(const QInputMethodEvent& letter);
    // A key event delivered: the held letters that go before it, in order.
    // One event reaches several objects in a row (the window, the widget and
    // its parents), and a press comes as a shortcut override first; `event`
    // tells one event object from the next.
    enum Kind : uint8_t { Override = 1, Press = 2, Release = 4 };
    Letters delivered(uint32_t time, uint32_t code, Kind kind, const void* event);
    // Every held letter, in order: the keys read with them are out.
    Letters takeAll();
    // The keys read at or after `since` (a server time; every key without
    // it) that no delivered event pressed or released, in order, as read:
    // they are forgotten, and so are the letters held that they composed.
    std::vector<RawKey> takeUndelivered(std::optional<uint32_t> since);

    // Keys read and not yet delivered kept at most while no letter is held.
    static constexpr size_t kMaxKeys = 256;

private:
    struct Key {
        uint64_t serial;
        uint32_t time, code;
        bool press;
        uint8_t seen;  // the kinds delivered so far
        RawKey raw;
    };
    struct Held {
        uint64_t after;  // serial of the key read last before the letter
        std::unique_ptr<QInputMethodEvent> letter;
    };
    std::deque<Key> keys_;
    std::deque<Held> held_;
    uint64_t serial_ = 0;
    struct Last {
        const void* event;
        Kind kind;
        uint32_t time, code;
        bool operator==(const Last&) const = default;
    } last_{};
};

// Qt drops the keys that reach a window a modal window blocks. Without a
// window manager, and on a busy machine with one, the keys typed after the
// click or key that opens a modal dialog reach the window under it until the
// dialog's window is mapped and given the focus: Qt would drop them, and a
// dead key could go to one window and its letter to the other. The gate keeps
// them: from the moment a modal window shows, the keys read and not yet
// delivered and every key read after them are kept, as the server sent them,
// until a window that takes keys has the focus; then they are sent back to
// the program through the server, in order, to be read again as if typed
// then (composed there, Tab moving the focus). Keys read while some are on
// their way back are kept behind them. Pure bookkeeping: the program sends
// and reads the keys (kit/keyorder.cpp).
class KeyGate {
public:
    // A modal window shows: `undelivered` (keys read before, to be delivered
    // again) go first, and keys wait for a window that takes them.
    void opening(std::vector<RawKey> undelivered);
    // A key read from the server; `back` when it is one the gate sent. True
    // when the gate keeps it (the program must not handle it now).
    bool read(const RawKey& key, bool back);
    // The keys to send back now, when the window with the focus takes keys
    // and none is on its way back; they count as on their way.
    std::vector<RawKey> release(bool focusTakesKeys);
    // Keys are kept or on their way back.
    bool holding() const;

private:
    std::deque<RawKey> kept_;
    size_t backAt_ = 0;     // where in kept_ a key coming back is kept: after those kept before it
    size_t onTheWay_ = 0;   // sent back, not read yet
    bool waiting_ = false;  // for a window that takes keys
};

}  // namespace kit
