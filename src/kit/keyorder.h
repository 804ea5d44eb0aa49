// Letters composed from dead keys keep their place among the keys typed
// around them, also when a busy program reads many keys in one go.
#pragma once

#include <QInputMethodEvent>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kit {

// On the xcb platform, installs the ordering below on the application. Does
// nothing elsewhere. Called once the real GUI starts.
void installKeyOrder();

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

    // A key event as read from the server, in the server's order.
    void read(uint32_t time, uint32_t code, bool press);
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

    // Keys read and not yet delivered kept at most while no letter is held.
    static constexpr size_t kMaxKeys = 256;

private:
    struct Key {
        uint64_t serial;
        uint32_t time, code;
        bool press;
        uint8_t seen;  // the kinds delivered so far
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

}  // namespace kit
