// Letters composed from dead keys keep their place among the keys typed
// around them, also when a busy program reads many keys in one go; keys
// typed ahead reach the window they were typed for, and only it.
#pragma once

#include <QInputMethodEvent>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kit {

// On the xcb platform, installs the ordering and the gate below on the
// application. Does nothing elsewhere. Called once the real GUI starts.
void installKeyOrder();

// Modal windows the gate (below) does not tell by their kind: a wait box,
// whose work reads no keys (keys typed while it is up are dropped), and a
// window shown by work that answers keys (the run-time error box: it takes
// only keys typed once it has the keyboard, as a message box does).
void dropKeysTypedAt(QWidget* waitBox);
void onlyKeysTypedOnceShown(QWidget* window);

// What the dialogs tell the gate of their deferred moves (kit/dialog.cpp): a
// focus move put off in `window` (the keys typed behind the user's click or
// key that put it off wait for it), and every deferred move started
// (kit::settled).
void focusMoveDeferred(const QWidget* window);
void movesSettled();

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
    // it), sent by the server to window `to` (any without it), that no
    // delivered event reached, in order, as read: they are forgotten, and so
    // are the letters held that they composed. A key a shortcut took reached
    // its window as a shortcut override only: it was delivered.
    std::vector<RawKey> takeUndelivered(std::optional<uint32_t> since, std::optional<uint32_t> to = {});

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

// Where the keys typed ahead go. Without a window manager, and on a busy
// machine with one, the keys typed behind the click or key that opens a
// modal window reach the window under it until the new window is mapped and
// given the focus, and Qt drops them there (that window is blocked); keys
// typed after a key that closes a window reach the closed window the same
// way. The gate decides, key by key as read from the server, in the order
// typed:
// - a window the user opens (shown while the user's click or key is
//   handled: a click, Enter or Space on a button, its Alt+letter, a menu
//   entry, a function key) takes the keys typed since that click or key;
// - a window shown by work (a question, a message box, an error box, any
//   window the program shows of itself) takes only the keys typed once it
//   has the keyboard: nothing typed before it showed answers it;
// - keys typed while a wait box is up are dropped (its work reads none), up
//   to the moment it closes;
// - keys typed after the user's click or key that closes a window go to the
//   window that takes the keyboard next, unless a window shown by work
//   comes first;
// - keys typed after the user's click or key that moves the focus within a
//   window go where the focus is once the screen has settled.
// Keys kept are sent back to the program through the server, in order, once
// the window they are for has the keyboard (and the screen has settled: the
// program decides when to ask), to be read again there as if typed then.
// Each key goes once, to one window. Pure bookkeeping: the program reads,
// sends and shows (kit/keyorder.cpp); a window is an opaque pointer, valid
// until `closed`.
class KeyGate {
public:
    using Window = const void*;

    // `window` opened by the user's click or key at server time `since`:
    // the keys typed since then are for it, `undelivered` (read before and
    // not delivered) first.
    void opened(Window window, uint32_t since, const std::vector<RawKey>& undelivered);
    // `window` shown by work: none of the keys kept is for it, nor any key
    // typed for another window until it has had the keyboard, nor any key
    // typed before the server time the program learns once it has.
    void shownByWork(Window window);
    // `window` has the keyboard, on the screen. True when the program is to
    // learn the server's time now and hand it to `stamped` (`window` is shown
    // by work and has not been stamped): keys typed before that time, or in
    // its millisecond, were typed before it showed, wherever the server sent
    // them. Until then the keys typed to it are kept.
    bool tookKeyboard(Window window);
    // The server's time asked for by the oldest `tookKeyboard` not stamped yet.
    void stamped(uint32_t time);
    // A wait box shows: every key read is dropped until it closes and the
    // mark the program then sends through the server is back.
    void waitBegins();
    void waitEnds();
    void markBack();
    // `window` closed; by the user's click or key at `since` when given: the
    // keys typed since then, `undelivered` (read for the closed window and
    // not delivered) first, go to the window that takes the keyboard next.
    void closed(Window window, std::optional<uint32_t> since, const std::vector<RawKey>& undelivered);
    // The user's click or key moved the focus within the window with the
    // keyboard: the keys typed behind it, `undelivered` (taken back from Qt,
    // read before any key kept) first, go where the focus is once released.
    void moved(const std::vector<RawKey>& undelivered);

    // What to do with a key read from the server.
    enum Verdict : uint8_t { Pass, Keep, Drop };
    // A key read; `back` when it is one the gate sent. `to` is the window
    // the server sent it to: null when that window is gone or hidden;
    // `takesKeys` when it may have keys (not beneath a modal window).
    Verdict read(const RawKey& key, bool back, Window to, bool takesKeys);
    // The keys to send now to `focus`, the window with the keyboard (null
    // for none), when it takes keys; they count as on their way to it.
    std::vector<RawKey> release(Window focus, bool takesKeys);
    // The window the keys are held for never took them within the program's
    // bound: they go where Qt would have sent them, to `focus` when it takes
    // keys, else nowhere; those on their way are forgotten. Keys held for a
    // window shown by work whose time never came are dropped.
    std::vector<RawKey> giveUp(Window focus, bool takesKeys);
    // Keys are kept, on their way back, or awaited by an opened window.
    bool holding() const;
    // The window the keys kept wait for: one opened, or one shown by work
    // not stamped yet; null for none (they go to whichever has the keyboard).
    Window awaited() const;
    // `key`, read with the mark of a sent event, is one of those on their
    // way back (not one another client sent).
    bool isBack(const RawKey& key) const;

private:
    struct Out {
        RawKey key;
        Verdict verdict;  // when back: Pass to the window it was sent to, Keep again, Drop
    };
    enum class For : uint8_t { None, Window, Next };
    void dropKept();
    std::vector<RawKey> sendAll(Window focus);  // every key kept, on its way to `focus`
    void forgetStamps(Window window);           // its times asked for, come when they may
    std::deque<RawKey> kept_;
    size_t backAt_ = 0;    // where in kept_ a key coming back is kept: after those kept before it
    std::deque<Out> out_;  // sent back, not read yet
    Window sentTo_ = nullptr;
    For for_ = For::None;
    Window window_ = nullptr;       // For::Window: the window opened
    Window fresh_ = nullptr;        // shown by work, not stamped yet: keys typed to it are kept
    std::deque<Window> stamps_;     // windows whose server time was asked for, in order
    Window floorWindow_ = nullptr;  // keys typed to it before `floor_` were typed before it showed
    uint32_t floor_ = 0;
    int waits_ = 0, marks_ = 0;
};

// Server time and keycode of a raw key.
uint32_t keyTime(const RawKey& key);

}  // namespace kit
