// Keys typed while the keyboard map changes under a busy program.
#pragma once

#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <vector>

namespace kit {

// On the xcb platform, reads each key with the keysyms its keycode had when
// the X server delivered it, not the ones Qt fetched later. Does nothing on
// other platforms or where the X server lacks the record extension. Called
// once the real GUI starts.
void installKeymapWatch();

namespace keymap {

using Syms = std::vector<uint32_t>;

// A request that changed (or may have changed) the keyboard map, as the
// record extension hands it over, in the order the server carried them out.
struct Recorded {
    enum Kind : uint8_t {
        Change,  // core ChangeKeyboardMapping: `keys` from keycode `first` on
        Marker,  // our own map query with sequence number `seq`: where we start
        Other,   // an XKB map change: what it did is not known here
    } kind = Other;
    uint32_t seq = 0;
    uint8_t first = 0;
    std::vector<Syms> keys;
};

// Which keysyms a key had at its moment. The server sends us one map-change
// event per core ChangeKeyboardMapping, and sends it before any key that
// follows the change, so the Nth change event on our connection after the
// marker is the Nth change recorded after it: the map of a key's moment is
// the marker's map with every change counted before the key. No clock is
// read. Not thread-safe: the caller holds one lock for both sides.
class Moments {
public:
    // The recorder's side.
    void record(Recorded r);

    // Our connection's side, in the order its events arrive. `seq` is the
    // event's 16-bit sequence number: the last request of ours the server
    // had carried out when it sent the event.
    void anchored(uint32_t markerSeq);  // the marker request has just been sent
    bool wantsAnchor() const { return wantsAnchor_; }
    void mapChanged(uint16_t seq, uint8_t first, uint8_t count);  // XKB map notify, keysyms
    enum class Verdict {
        Qt,      // no change of ours touched the key since the marker: Qt reads it right
        Wait,    // the recorder has not handed over every change before the key yet
        Moment,  // `syms` are the keysyms at the key's moment
    };
    Verdict keyPressed(uint16_t seq, uint8_t code, Syms* syms);
    void gaveUp() { wantsAnchor_ = true; }  // the recorder was too late: start over

    static constexpr size_t kMaxBacklog = 4096;

private:
    bool beforeMarker(uint16_t seq);
    void pair();

    std::deque<Recorded> log_;  // recorded, not yet matched with a change event
    bool overflow_ = false;
    bool wantsAnchor_ = true;
    uint32_t marker_ = 0;
    bool markerFound_ = false;
    bool pastMarker_ = false;
    struct Notice {
        uint8_t first, count;
    };
    std::deque<Notice> notices_;  // change events not yet matched with a recorded change
    std::array<Syms, 256> syms_;
    std::bitset<256> changed_;
};

// The keysym a key with these core keysyms reads under the modifier
// `state`, as the X server's XKB reads a map set through the core protocol
// (first group, Shift and Lock); NoSymbol where other modifiers are down or
// on the keypad (left to Qt).
uint32_t keysymOf(const Syms& syms, uint16_t state);

// The text of a key with these core keysyms under the modifier `state`, read
// as the X server's XKB reads a map set through the core protocol (first
// group, Shift and Lock); empty where that text is not plain printable text
// or where other modifiers are down (left to Qt).
QString textOf(const Syms& syms, uint16_t state);

}  // namespace keymap
}  // namespace kit
