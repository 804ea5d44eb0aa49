// Keys typed on a busy machine reach the window they were typed for, in the
// order they were typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <cstring>
#include <optional>

#include "kit/dialog.h"
#include "kit/filedialog.h"
#include "kit/keyorder.h"
#include "kit/kit.h"
#include "kit/msg.h"
#include "kit/pagejob.h"

namespace {

using Kind = kit::ComposedOrder::Kind;
constexpr Kind kOverride = kit::ComposedOrder::Override, kPress = kit::ComposedOrder::Press,
               kRelease = kit::ComposedOrder::Release;

// One step: a key read from the server, a letter committed, a key event
// delivered (`event` tells one event object from another), or the end of the
// round; `want` is what must be sent then.
struct OrderStep {
    enum Op { Read, Commit, Deliver, End } op;
    uint32_t time = 0, code = 0;
    Kind kind = kPress;
    int event = 0;
    const char* want = "";  // Commit: the letter when held, "" when it goes at once
};

OrderStep readKey(uint32_t time, uint32_t code, Kind kind = kPress) {
    return {OrderStep::Read, time, code, kind};
}
OrderStep commit(const char* letter) { return {OrderStep::Commit, 0, 0, kPress, 0, letter}; }
OrderStep deliver(int event, uint32_t time, uint32_t code, Kind kind = kPress, const char* want = "") {
    return {OrderStep::Deliver, time, code, kind, event, want};
}
OrderStep end(const char* want) { return {OrderStep::End, 0, 0, kPress, 0, want}; }

QString sentText(const kit::ComposedOrder::Letters& letters) {
    QString s;
    for (const auto& l : letters) s += l->commitString();
    return s;
}

}  // namespace

TEST(ComposedOrder, LettersGoAfterTheKeysReadBeforeThem) {
    constexpr uint32_t x = 53, dead = 48, a = 38, y = 29, o = 32;
    // More keys read in one go than are kept of keys never delivered, as a
    // busy program reads a fast typist's, the same key twice in the first
    // millisecond: each letter still goes in its place.
    const std::vector<OrderStep> longBurst = [&] {
        std::vector<OrderStep> s{readKey(1, x), readKey(1, a), commit("ã"),
                                 readKey(1, x), readKey(2, a), commit("õ")};
        constexpr uint32_t keys = kit::ComposedOrder::kMaxKeys + 40;
        for (uint32_t t = 3; t < 3 + keys; ++t) s.push_back(readKey(t, y, t % 2 ? kPress : kRelease));
        s.insert(s.end(), {deliver(1, 1, x), deliver(2, 1, x, kPress, "ã"), deliver(3, 3, y, kPress, "õ"),
                           deliver(4, 4, y, kRelease), end("")});
        return s;
    }();
    const struct {
        const char* name;
        std::vector<OrderStep> steps;
    } cases[] = {
        {"x, dead tilde, a, y read in one go: the letter goes between x and y",
         {readKey(1, x), readKey(2, x, kRelease), readKey(3, dead), readKey(4, dead, kRelease), readKey(5, a),
          commit("ã"), readKey(6, a, kRelease), readKey(7, y), deliver(1, 1, x, kOverride), deliver(2, 1, x),
          deliver(3, 2, x, kRelease), deliver(4, 4, dead, kRelease), deliver(5, 6, a, kRelease, "ã"),
          deliver(6, 7, y, kOverride), deliver(7, 7, y), end("")}},
        {"no key after the letter: it goes at the end of the round",
         {readKey(1, x), readKey(3, a), commit("ã"), deliver(1, 1, x), end("ã")}},
        {"two letters keep their order, each before the keys read after it",
         {readKey(1, a), commit("ã"), readKey(2, o), commit("õ"), readKey(3, y),
          deliver(1, 3, y, kPress, "ãõ"), end("")}},
        {"one event on its way through several objects: the letter goes before the next key's",
         {readKey(1, x), readKey(2, a), commit("ã"), readKey(3, y), deliver(1, 1, x, kOverride),
          deliver(1, 1, x, kOverride), deliver(2, 1, x), deliver(2, 1, x), deliver(3, 3, y, kOverride, "ã"),
          deliver(3, 3, y, kOverride), deliver(4, 3, y), end("")}},
        {"the same key twice in one millisecond: the second is a key of its own",
         {readKey(5, x), readKey(5, x, kRelease), readKey(5, a), commit("ã"), readKey(5, x), deliver(1, 5, x),
          deliver(2, 5, x, kRelease), deliver(1, 5, x, kPress, "ã"), end("")}},
        {"keys made by the program and releases of other keys move nothing",
         {readKey(1, a), commit("ã"), readKey(2, y), deliver(1, 0, y), deliver(2, 2, y, kRelease), end("ã")}},
        {"nothing read, or all read delivered: the letter goes at once",
         {commit(""), readKey(1, x), deliver(1, 1, x), commit(""), end("")}},
        {"a burst longer than the keys kept: each letter before the key read after it", longBurst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ComposedOrder order;
        int n = 0;
        for (const OrderStep& s : c.steps) {
            ++n;
            switch (s.op) {
                case OrderStep::Read:
                    order.read(s.time, s.code, s.kind != kRelease);
                    break;
                case OrderStep::Commit: {
                    QInputMethodEvent letter;
                    letter.setCommitString(*s.want ? QString::fromUtf8(s.want) : QStringLiteral("?"));
                    EXPECT_EQ(order.hold(letter), *s.want != 0) << "step " << n;
                    break;
                }
                case OrderStep::Deliver: {
                    static const int objects[8] = {};  // one address per event object
                    const auto sent = order.delivered(s.time, s.code, s.kind, &objects[s.event]);
                    EXPECT_EQ(sentText(sent).toStdString(), s.want) << "step " << n;
                    break;
                }
                case OrderStep::End:
                    EXPECT_EQ(sentText(order.takeAll()).toStdString(), s.want) << "step " << n;
                    break;
            }
        }
    }
}

// The keys read behind the click or key that opens a modal window and not
// delivered yet are taken, to be typed again there, and no letter they
// composed is left behind; keys read before the click stay, with their letters.
TEST(ComposedOrder, KeysNotDeliveredBehindAnOpeningAreTakenWithTheirLetters) {
    constexpr uint32_t x = 53, dead = 48, a = 38, o = 32, y = 29;
    const auto raw = [](uint32_t code) {
        kit::RawKey r{};
        r[1] = uint8_t(code);
        return r;
    };
    const auto codes = [](const std::vector<kit::RawKey>& keys) {
        std::vector<int> out;
        for (const kit::RawKey& k : keys) out.push_back(k[1]);
        return out;
    };
    static const int events[2] = {};
    kit::ComposedOrder order;
    const auto hold = [&order](const char* letter) {
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf8(letter));
        return order.hold(e);
    };
    for (const auto& [time, code] : {std::pair{1u, x}, {2u, dead}, {3u, a}})
        order.read(time, code, true, raw(code));
    EXPECT_TRUE(hold("ã"));
    EXPECT_EQ(sentText(order.delivered(1, x, kPress, &events[0])), "");
    // The click at 10.
    for (const auto& [time, code] : {std::pair{10u, x}, {11u, dead}, {12u, o}})
        order.read(time, code, true, raw(code));
    EXPECT_TRUE(hold("õ"));
    order.read(13, y, true, raw(y));
    EXPECT_EQ(codes(order.takeUndelivered(10)), (std::vector<int>{x, dead, o, y}));
    EXPECT_EQ(sentText(order.takeAll()).toStdString(), "ã");
    EXPECT_EQ(codes(order.takeUndelivered(std::nullopt)), (std::vector<int>{dead, a}));
    // A key a shortcut took reached its window as a shortcut override only:
    // it was delivered.
    order.read(20, y, true, raw(y));
    EXPECT_EQ(sentText(order.delivered(20, y, kOverride, &events[1])), "");
    EXPECT_EQ(codes(order.takeUndelivered(std::nullopt)), std::vector<int>{});
    // Keys sent to another window than the one asked for stay.
    kit::RawKey toOther = raw(x), toIt = raw(o);
    toOther[12] = 7;
    toIt[12] = 9;
    order.read(30, x, true, toOther);
    order.read(31, o, true, toIt);
    EXPECT_EQ(codes(order.takeUndelivered(30, 9)), (std::vector<int>{o}));
    EXPECT_EQ(codes(order.takeUndelivered(30)), (std::vector<int>{x}));
}

// Where each key read goes: to the window opened by the click or key typed
// before it, only to a window shown by work once that window has the
// keyboard and only if typed after the server time the program learnt then,
// nowhere while a wait box is up, to the window with the keyboard next once
// the user closed the one it was typed to or moved the focus within it;
// each once, in order.
TEST(KeyGate, EachKeyGoesOnceToTheWindowItWasTypedFor) {
    // Windows: S the screen, D a dialog the user opens, Q a question shown
    // by work, W a wait box; '-' none (gone or hidden). Key 'a' is typed at
    // server time 10, 'b' at 20, and so on.
    // Open, Work, Close, CloseByWork: `window` opens or closes; Open and
    // Close at the time of key `since`, with `keys` undelivered. Read, Back:
    // key `keys` typed, or back, sent to `window`, whose verdict is `verdict`
    // ('p' pass, 'k' keep, 'd' drop; 'b' sent to a blocked window, dropped).
    // Release: `keys` sent to the focus `window` ('b': blocked). Took:
    // `window` has the keyboard; 'p' when the program is to stamp the time,
    // 'd' when not. Stamp: the server's time is that of key `since`. Moved:
    // the focus moved within the window, `keys` undelivered. GiveUp: the
    // bound passed, `keys` sent to the focus `window` ('b': blocked).
    // Awaits: the keys kept wait for `window`.
    struct Step {
        enum Op {
            Open,
            Work,
            WaitBegins,
            WaitEnds,
            Mark,
            Close,
            CloseByWork,
            Read,
            Back,
            Release,
            Took,
            Stamp,
            Moved,
            GiveUp,
            Awaits
        } op;
        char window = '-';
        const char* keys = "";
        char since = 0;
        char verdict = 'p';
    };
    using S = Step;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"keys typed behind the click wait for the window it opens, the undelivered first; keys typed "
         "while they come back follow them",
         {{S::Open, 'D', "cd", 'c'},
          {S::Read, 'S', "e", 0, 'k'},
          {S::Release, 'S', "", 0, 'b'},
          {S::Release, 'D', "cde"},
          {S::Read, 'D', "f", 0, 'k'},
          {S::Back, 'D', "c"},
          {S::Back, 'D', "d"},
          {S::Release, 'D', ""},
          {S::Back, 'D', "e"},
          {S::Release, 'D', "f"},
          {S::Back, 'D', "f"},
          {S::Read, 'D', "g"}}},
        {"the window taking the keyboard before the rest of a batch kept again is back: it stays behind "
         "them",
         {{S::Open, 'D', "", 'a'},
          {S::Read, 'S', "a", 0, 'k'},
          {S::Read, 'S', "b", 0, 'k'},
          {S::Release, 'D', "ab"},
          {S::Open, 'E', "", 'a'},
          {S::Back, 'D', "a", 0, 'k'},
          {S::Release, 'E', ""},
          {S::Back, 'D', "b", 0, 'k'},
          {S::Read, 'E', "c", 0, 'k'},
          {S::Release, 'E', "abc"}}},
        {"keys typed before the opening click stay out of the window it opens",
         {{S::Close, 'Q', "ab", 'a'}, {S::Open, 'D', "cd", 'c'}, {S::Release, 'D', "cd"}}},
        {"a window opening while keys come back: the ones back and undelivered first, then the rest of "
         "their batch typed after its click, then the keys typed meanwhile",
         {{S::Open, 'D', "", 'a'},
          {S::Read, 'S', "a", 0, 'k'},
          {S::Read, 'S', "b", 0, 'k'},
          {S::Read, 'S', "c", 0, 'k'},
          {S::Read, 'S', "d", 0, 'k'},
          {S::Release, 'D', "abcd"},
          {S::Read, 'D', "x", 0, 'k'},
          {S::Back, 'D', "a"},
          {S::Back, 'D', "b"},
          {S::Open, 'E', "b", 'b'},
          {S::Back, 'D', "c", 0, 'k'},
          {S::Release, 'D', "", 0, 'b'},
          {S::Back, 'D', "d", 0, 'k'},
          {S::Read, 'D', "y", 0, 'k'},
          {S::Release, 'E', "bcdxy"}}},
        {"a window shown by work takes none of the keys typed before it had the keyboard",
         {{S::Open, 'D', "cd", 'c'},
          {S::Release, 'D', "cd"},
          {S::Read, 'D', "e", 0, 'k'},
          {S::Work, 'Q'},
          {S::Back, 'D', "c", 0, 'd'},
          {S::Back, 'D', "d", 0, 'd'},
          {S::Read, 'D', "f", 0, 'd'},
          {S::Read, '-', "g", 0, 'd'},
          {S::Release, 'Q', ""},
          {S::Took, 'Q'},
          {S::Stamp, '-', "", 'g'},
          {S::Read, 'Q', "h"},
          {S::Read, 'Q', "i"}}},
        {"keys the server sent to a question before the program knew it showed, or in that "
         "millisecond, do not answer it; those after wait for the time, then go to it",
         {{S::Work, 'Q'},
          {S::Read, 'S', "a", 0, 'd'},
          {S::Read, 'Q', "b", 0, 'k'},
          {S::Took, 'S', "", 0, 'd'},
          {S::Took, 'Q'},
          {S::Took, 'Q', "", 0, 'd'},
          {S::Read, 'Q', "c", 0, 'k'},
          {S::Read, 'Q', "d", 0, 'k'},
          {S::Release, 'Q', ""},
          {S::Stamp, '-', "", 'c'},
          {S::Read, 'Q', "c", 0, 'd'},
          {S::Release, 'Q', "d"},
          {S::Back, 'Q', "d"},
          {S::Read, 'Q', "e"}}},
        {"a time asked for a question closed meanwhile moves nothing for the next one, even at the "
         "same address",
         {{S::Work, 'Q'},
          {S::Took, 'Q'},
          {S::CloseByWork, 'Q'},
          {S::Work, 'R'},
          {S::Took, 'R'},
          {S::Read, 'R', "b", 0, 'k'},
          {S::Stamp, '-', "", 'a'},
          {S::Read, 'R', "c", 0, 'k'},
          {S::Stamp, '-', "", 'b'},
          {S::Release, 'R', "c"},
          {S::Back, 'R', "c"},
          {S::Took, 'R', "", 0, 'd'},
          {S::CloseByWork, 'R'},
          {S::Work, 'Q'},
          {S::Took, 'Q'},
          {S::CloseByWork, 'Q'},
          {S::Work, 'Q'},
          {S::Took, 'Q'},
          {S::Read, 'Q', "d", 0, 'k'},
          {S::Stamp, '-', "", 'a'},
          {S::Read, 'Q', "e", 0, 'k'},
          {S::Stamp, '-', "", 'd'},
          {S::Release, 'Q', "e"}}},
        {"the focus moved within the window: keys taken back from Qt go before those on their way, "
         "and the keys typed meanwhile after them",
         {{S::Close, 'Q', "ab", 'a'},
          {S::Release, 'D', "ab"},
          {S::Back, 'D', "a"},
          {S::Moved, '-', "a"},
          {S::Back, 'D', "b", 0, 'k'},
          {S::Read, 'D', "c", 0, 'k'},
          {S::Release, 'D', "abc"},
          {S::Back, 'D', "a"},
          {S::Back, 'D', "b"},
          {S::Back, 'D', "c"},
          {S::Read, 'D', "d"}}},
        {"the focus moved with nothing undelivered: the keys typed behind wait for the screen",
         {{S::Moved, '-', ""}, {S::Read, 'D', "a", 0, 'k'}, {S::Release, 'D', "a"}, {S::Back, 'D', "a"}}},
        {"the focus moved at a wait box or before a question had the keyboard: nothing is kept",
         {{S::WaitBegins},
          {S::Moved, '-', "a"},
          {S::WaitEnds},
          {S::Mark},
          {S::Work, 'Q'},
          {S::Moved, '-', "b"},
          {S::Release, 'Q', ""}}},
        {"keys held for a window that never takes the keyboard go, at the bound, where Qt would send "
         "them",
         {{S::Open, 'D', "", 'a'},
          {S::Awaits, 'D'},
          {S::Read, 'S', "a", 0, 'k'},
          {S::Release, 'S', ""},
          {S::GiveUp, 'S', "a"},
          {S::Awaits, '-'},
          {S::Back, 'S', "a"},
          {S::Read, 'S', "b"},
          {S::Open, 'E', "", 'c'},
          {S::Read, 'S', "c", 0, 'k'},
          {S::GiveUp, 'S', "", 0, 'b'},
          {S::Read, 'S', "d"}}},
        {"at the bound, keys sent back and lost hold nothing, and keys kept for a question whose time "
         "never came are dropped",
         {{S::Close, 'Q', "ab", 'a'},
          {S::Awaits, '-'},
          {S::Release, 'D', "ab"},
          {S::Read, 'D', "c", 0, 'k'},
          {S::GiveUp, 'D', "c"},
          {S::Back, 'D', "c"},
          {S::Work, 'R'},
          {S::Awaits, 'R'},
          {S::Read, 'R', "d", 0, 'k'},
          {S::GiveUp, 'R', ""},
          {S::Read, 'R', "e"}}},
        {"keys typed while a wait box is up are dropped, up to the mark sent as it closes",
         {{S::Open, 'D', "ab", 'a'},
          {S::WaitBegins},
          {S::Read, 'W', "c", 0, 'd'},
          {S::Release, 'W', ""},
          {S::WaitEnds},
          {S::Read, 'S', "d", 0, 'd'},
          {S::Mark},
          {S::Read, 'S', "e"}}},
        {"keys typed after the user's key closed a window go to the window with the keyboard next",
         {{S::Close, 'Q', "st", 's'},
          {S::Read, '-', "u", 0, 'k'},
          {S::Release, 'D', "stu"},
          {S::Back, 'D', "s"},
          {S::Back, 'D', "t"},
          {S::Back, 'D', "u"},
          {S::Read, 'D', "v"}}},
        {"a key typed to a window gone, closed by work: for the window with the keyboard next",
         {{S::CloseByWork, 'Q'}, {S::Read, '-', "a", 0, 'k'}, {S::Release, 'D', "a"}}},
        {"the same, with nothing typed behind the closing key yet: the next key typed to the closed window",
         {{S::Close, 'Q', "", 's'},
          {S::Release, '-', ""},
          {S::Read, '-', "t", 0, 'k'},
          {S::Release, 'D', "t"}}},
        {"keys typed for a window closed by the user before it had the keyboard: those typed since the "
         "closing click go to the next window",
         {{S::Open, 'D', "ab", 'a'},
          {S::Read, 'S', "c", 0, 'k'},
          {S::Close, 'D', "", 'c'},
          {S::Read, 'S', "d", 0, 'k'},
          {S::Release, 'S', "cd"}}},
        {"keys typed for a window closed by work go nowhere: kept, on their way, or typed behind those",
         {{S::Open, 'D', "ab", 'a'},
          {S::Release, 'D', "ab"},
          {S::Read, 'D', "c", 0, 'k'},
          {S::CloseByWork, 'D'},
          {S::Back, '-', "a", 0, 'd'},
          {S::Back, '-', "b", 0, 'd'},
          {S::Release, 'S', ""},
          {S::Read, 'S', "d"}}},
        {"a key sent back that never comes holds none of those behind it",
         {{S::Close, 'Q', "ab", 'a'}, {S::Release, 'D', "ab"}, {S::Back, 'D', "b"}, {S::Read, 'D', "c"}}},
        {"no window opening: keys pass, none to a blocked window",
         {{S::Read, 'S', "a"}, {S::Read, 'S', "b", 0, 'b'}, {S::Release, 'S', ""}}},
    };
    const auto time = [](char key) { return uint32_t(key - 'a' + 1) * 10; };
    const auto raw = [&](char key) {
        kit::RawKey r{};
        r[0] = 2;  // a press
        r[1] = uint8_t(key);
        const uint32_t t = time(key);
        std::memcpy(&r[4], &t, sizeof t);
        return r;
    };
    const auto rawKeys = [&](const char* keys) {
        std::vector<kit::RawKey> out;
        for (const char* k = keys; *k; ++k) out.push_back(raw(*k));
        return out;
    };
    static const char windows[128] = {};
    const auto window = [](char w) -> kit::KeyGate::Window { return w == '-' ? nullptr : &windows[int(w)]; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::KeyGate gate;
        int n = 0;
        for (const Step& s : c.steps) {
            ++n;
            switch (s.op) {
                case S::Open:
                    gate.opened(window(s.window), time(s.since), rawKeys(s.keys));
                    break;
                case S::Work:
                    gate.shownByWork(window(s.window));
                    break;
                case S::WaitBegins:
                    gate.waitBegins();
                    break;
                case S::WaitEnds:
                    gate.waitEnds();
                    break;
                case S::Mark:
                    gate.markBack();
                    break;
                case S::Close:
                    gate.closed(window(s.window), time(s.since), rawKeys(s.keys));
                    break;
                case S::CloseByWork:
                    gate.closed(window(s.window), std::nullopt, {});
                    break;
                case S::Read:
                case S::Back: {
                    const kit::RawKey k = raw(*s.keys);
                    if (s.op == S::Back) {
                        EXPECT_TRUE(gate.isBack(k)) << "step " << n;
                    }
                    const auto verdict = gate.read(k, s.op == S::Back, window(s.window), s.verdict != 'b');
                    const auto want = s.verdict == 'k'                       ? kit::KeyGate::Keep
                                      : s.verdict == 'd' || s.verdict == 'b' ? kit::KeyGate::Drop
                                                                             : kit::KeyGate::Pass;
                    EXPECT_EQ(verdict, want) << "step " << n;
                    break;
                }
                case S::Release:
                case S::GiveUp: {
                    std::string sent;
                    const bool takes = s.verdict != 'b';
                    for (const kit::RawKey& k : s.op == S::Release ? gate.release(window(s.window), takes)
                                                                   : gate.giveUp(window(s.window), takes))
                        sent += char(k[1]);
                    EXPECT_EQ(sent, s.keys) << "step " << n;
                    break;
                }
                case S::Took:
                    EXPECT_EQ(gate.tookKeyboard(window(s.window)), s.verdict == 'p') << "step " << n;
                    break;
                case S::Stamp:
                    gate.stamped(time(s.since));
                    break;
                case S::Moved:
                    gate.moved(rawKeys(s.keys));
                    break;
                case S::Awaits:
                    EXPECT_EQ(gate.awaited(), window(s.window)) << "step " << n;
                    break;
            }
        }
    }
}

namespace {

const QString kPhrase = QStringLiteral("Ação Estação Ótica João ");
constexpr int kTimes = 6;
const QString kEnd = QStringLiteral("FIM");

// An X server of our own on a free display, chosen by the server itself; it
// keeps the layout it is given when the client that set it leaves.
struct Xvfb {
    pid_t pid = -1;
    QString display;
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "800x600x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char ch = 0;
        // A deadline only: on a machine busy beyond the test's own load the server takes long to start.
        while (poll(&p, 1, 120000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (number.isEmpty()) return false;
        display = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Keeps every core busy while it lives: one spinning process per core.
struct BusyMachine {
    std::vector<pid_t> pids;
    BusyMachine() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long x = 0;
                for (;;) x = x + 1;
            }
            if (pid > 0) pids.push_back(pid);
        }
    }
    ~BusyMachine() {
        for (pid_t pid : pids) kill(pid, SIGKILL);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
};

// Writes to `file` "same" while every key event delivered to a window
// carries the server time and keycode of a key read from the server after
// the one matched before, or the first event that does not: what
// kit/keyorder.cpp counts on to tell where a delivered key was read.
class KeysAsReadAndDelivered : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeysAsReadAndDelivered(QString file) : file_(std::move(file)) {
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        write();
    }
    ~KeysAsReadAndDelivered() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        const uint8_t kind = key->response_type & 0x7f;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)
            read_.push_back({key->time, key->detail, kind == XCB_KEY_PRESS});
        return false;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && watched->isWindowType() &&
            event->spontaneous()) {
            const auto* k = static_cast<const QKeyEvent*>(event);
            const Key got{uint32_t(k->timestamp()), k->nativeScanCode(), t == QEvent::KeyPress};
            const auto it = std::find(read_.begin() + std::ptrdiff_t(matched_), read_.end(), got);
            if (it == read_.end() && result_ == "same")
                result_ = QStringLiteral("not read: %1 %2 at %3")
                              .arg(got.press ? "press" : "release")
                              .arg(got.code)
                              .arg(got.time);
            else if (it != read_.end())
                matched_ = size_t(it - read_.begin()) + 1;
            write();
        }
        return false;
    }

private:
    struct Key {
        uint32_t time, code;
        bool press;
        bool operator==(const Key&) const = default;
    };
    void write() {
        QFile f(file_);
        if (f.open(QIODevice::WriteOnly)) f.write(result_.toUtf8());
    }
    QString file_;
    QString result_ = QStringLiteral("same");
    std::vector<Key> read_;
    size_t matched_ = 0;
};

}  // namespace

namespace {

// Each message box's first paint takes `ms` longer (none with 0).
class SlowFirstPaint : public QObject {
public:
    explicit SlowFirstPaint(int ms) : ms_(ms) {
        if (ms_ > 0) qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QMessageBox*>(watched) && painted_ != watched) {
            painted_ = static_cast<QWidget*>(watched);
            QThread::msleep(ulong(ms_));
        }
        return false;
    }

private:
    int ms_;
    QPointer<QWidget> painted_;
};

const QString kNameOnFile = QStringLiteral("Ana Souza");
const QDate kRegistered{2026, 12, 18};

// The program's file choosers, as the backup (`kind` "save"), the restore
// ("open"), the preview's "Salvar PDF" ("pdf": a page to preview, saved as
// `target` by the user) and the label sheet's printer dialog ("print", to a
// file) show them: the path chosen, "-" for none.
QString choose(const QString& kind, const QString& folder, const QString& target) {
    QString chosen;
    if (kind == QLatin1String("save")) {
        chosen = kit::getSaveFile(QStringLiteral("Escolha um local para salvar o backup"),
                                  QStringLiteral("*.zip"), folder, false);
    } else if (kind == QLatin1String("open")) {
        chosen = kit::getOpenFile(QStringLiteral("Escolha o arquivo onde o backup foi gravado"),
                                  QStringLiteral("*.zip"), folder);
    } else if (kind == QLatin1String("pdf")) {
        kit::PageJob job(QStringLiteral("Etiquetas"), kit::PageTarget::Preview);
        job.startPage();
        job.say(100, 100, QStringLiteral("Etiqueta"), kit::PrintFont{});
        job.finish();
        if (QFileInfo(target).size() > 0) chosen = target;
    } else {
        chosen = kit::choosePrinter(QStringLiteral("Impressão de Etiquetas")).outputFile;
    }
    return chosen.isEmpty() ? QStringLiteral("-") : chosen;
}

}  // namespace

// The child's side, on the X display, as the environment tells:
// KIT_TYPING_CHILD the file it writes what the fields hold whenever it
// changes; KIT_TYPING_STRETCH how much later its deferred moves come (as on
// a loaded machine). It says on its standard output where it stands:
// - Without KIT_TYPING_OPENER: a kit dialog with one name field. "ready" once
//   the field has the keyboard and the dialog has settled (with
//   KIT_TYPING_AHEAD, as soon as the field has the keyboard, then "early"
//   when the first letter came before the dialog settled, and "settled").
//   It writes the field's text and closes once the end mark arrives.
// - With KIT_TYPING_OPENER: the screen "Clientes" (field "Nome/R.Social",
//   buttons "Novo" and "Sair", F12, and a menu "Cadastros" with "Novo
//   Cliente"), whose opener runs what KIT_TYPING_AFTER names: the dialog
//   "Teclas" (fields "NOME", "OBS"; F2 shows a one-button box, F3 a
//   question whose answer it writes) when empty or "box"; a wait box whose
//   work reads no events until a line comes on the standard input ("wait"),
//   then a question ("wait question"); a question ("question"). "ready X Y"
//   once the button "Novo" (for the openers Return and space) or the search
//   field has the keyboard, with the button's middle on the screen; "typing"
//   once the dialog has it and has settled; "waiting" once the wait box's
//   work runs; "asking" once a message box has the keyboard; "back" once the
//   search field has it again after the wait or the question. It writes
//   "search|NOME|OBS|answer" and closes once the end mark arrives in a field.
//   With "name" the dialog also has a date, "D.Cadastramento", after the
//   name, which asks when left holding a name on file (kNameOnFile): "Sim"
//   goes on to the date, "Não" empties the name; with "page", on a first
//   page, a check box whose ticking shows the second page and focuses its
//   field "EMP", and it says "checking" once the box has the keyboard; the
//   date or EMP is written after the answer. With "save", "open", "pdf" and
//   "print" the opener runs that file chooser (choose()), starting in
//   KIT_TYPING_FOLDER, and writes the path chosen as the answer; it says
//   "choosing" once a file or printer dialog has the keyboard, "previewing
//   X Y" once the preview has it, with the middle of its "Salvar PDF", and
//   "written" once KIT_TYPING_PATH is written. With KIT_TYPING_SLOW_BOX each
//   message box's first paint takes that many milliseconds longer.
// With KIT_TYPING_EVENTS it also writes, to the file named with ".events"
// added, "same" while every key event delivered to a window carries the time
// and keycode of a key read from the server, in order, or the first that
// does not.
int typingChild() {
    const QString out = qEnvironmentVariable("KIT_TYPING_CHILD");
    const bool ahead = qEnvironmentVariableIsSet("KIT_TYPING_AHEAD");
    const QString opener = qEnvironmentVariable("KIT_TYPING_OPENER");
    const QString after = qEnvironmentVariable("KIT_TYPING_AFTER");
    kit::setHeadless(false);
    kit::stretchDeferredMoves(qEnvironmentVariableIntValue("KIT_TYPING_STRETCH"));
    auto say = [](const QByteArray& what) {
        fputs(what.constData(), stdout);
        fputc('\n', stdout);
        fflush(stdout);
    };
    std::optional<KeysAsReadAndDelivered> events;
    if (qEnvironmentVariableIsSet("KIT_TYPING_EVENTS")) events.emplace(out + QStringLiteral(".events"));

    const QString folder = qEnvironmentVariable("KIT_TYPING_FOLDER");
    const QString target = qEnvironmentVariable("KIT_TYPING_PATH");
    const bool byName = after == QLatin1String("name"), byPage = after == QLatin1String("page");
    kit::Dialog* typing = nullptr;
    QString name, obs, extra, answer = QStringLiteral("-");
    const auto openTyping = [&] {
        kit::Dialog d{"fTeclas", "Teclas"};
        if (byPage) d.page(QStringLiteral("Dados Cadastrais"));
        kit::Field& nome = d.field("NOME", "Nome/Razão Social").width(int(kPhrase.size()) * kTimes + 10);
        if (byName) {
            // As a register's name check: a name on file asks; "Sim" goes on
            // to the date, "Não" empties the name and stays there.
            nome.valid([&answer](kit::Dialog& dd) {
                if (dd.text("NOME").trimmed() != kNameOnFile) return true;
                const bool sim =
                    kit::MsgYesNo(QStringLiteral("Já Existe um Cliente com este Nome/Razão Social, "
                                                 "deseja cadastrar outro com o mesmo Nome/Razão Social ?"),
                                  QStringLiteral("Confirmação"));
                answer = sim ? QStringLiteral("Sim") : QStringLiteral("Não");
                if (!sim) dd.setValue("NOME", QString());
                dd.setFocusNow(sim ? QStringLiteral("DATA") : QStringLiteral("NOME"));
                return true;
            });
            d.field("DATA", "D.Cadastramento", kit::FieldKind::Date).value(kRegistered).sameRow();
        }
        if (!opener.isEmpty()) {
            d.field("OBS", "Observações").width(60);
            d.hotKey(Qt::Key_F2, [](kit::Dialog&) {
                kit::MsgInfo(QStringLiteral("Conferido"), QStringLiteral("Aviso"));
            });
            d.hotKey(Qt::Key_F3, [&answer](kit::Dialog&) {
                answer = kit::MsgYesNo(QStringLiteral("Confere ?"), QStringLiteral("Confirme"))
                             ? QStringLiteral("Sim")
                             : QStringLiteral("Não");
            });
        }
        if (byPage) {
            // As the billing address's box: ticked, it shows another page and
            // focuses a field there.
            d.field("CHK", "Mesmo Endereço dos Dados Cadastrais", kit::FieldKind::Check)
                .onChange([](kit::Dialog& dd) {
                    if (!dd.checked("CHK")) return;
                    dd.setPage(1);
                    dd.setFocusNow(QStringLiteral("EMP"));
                });
            d.page(QStringLiteral("Emprego"));
            d.field("EMP", "Local onde Trabalha").width(60);
        }
        d.button("Fechar", "&Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
        typing = &d;
        d.exec();
        typing = nullptr;
    };
    // A question painted slowly, as on a loaded machine: it has the keyboard
    // before it shows.
    SlowFirstPaint slowBox(qEnvironmentVariableIntValue("KIT_TYPING_SLOW_BOX"));
    kit::Dialog screen{"fTela", "Clientes"};
    bool returned = false;
    const auto open = [&] {
        if (after.isEmpty() || after == QLatin1String("box") || byName || byPage) return openTyping();
        if (after == QLatin1String("save") || after == QLatin1String("open") ||
            after == QLatin1String("pdf") || after == QLatin1String("print")) {
            answer = choose(after, folder, target);
            returned = true;
            return;
        }
        // Where letters typed ahead would land, were they not dropped.
        screen.fieldWidget("BUSCA")->setFocus();
        if (after.startsWith(QLatin1String("wait")))
            kit::MsgRun(QStringLiteral("Aguarde"), QStringLiteral("Processando... Aguarde !"),
                        [&](kit::WaitBox&) {
                            say("waiting");
                            char line[16];
                            if (!fgets(line, sizeof line, stdin)) return;
                        });
        if (after.endsWith(QLatin1String("question")))
            answer = kit::MsgYesNo(QStringLiteral("Confirma a operação ?"), QStringLiteral("Confirme"))
                         ? QStringLiteral("Sim")
                         : QStringLiteral("Não");
        returned = true;
    };
    screen.field("BUSCA", "Nome/R.Social").width(20);
    screen.button("Novo", "&Novo").action([&](kit::Dialog&) { open(); });
    screen.button("Sair", "&Sair").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    screen.onInit([&](kit::Dialog& dlg) {
        auto* bar = new QMenuBar(dlg.widget());
        bar->addMenu(QStringLiteral("&Cadastros"))->addAction(QStringLiteral("&Novo Cliente"), open);
        dlg.widget()->layout()->setMenuBar(bar);
    });
    if (!opener.isEmpty()) kit::setAppHotKey(Qt::Key_F12, open);
    const bool onButton = opener == QLatin1String("Return") || opener == QLatin1String("space");
    bool ready = false, settled = false, done = false;
    QPointer<QWidget> typingSaid, askingSaid, checkingSaid, choosingSaid, previewingSaid;
    bool written = false;
    QString last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!opener.isEmpty() && !ready) {
            QWidget* w = screen.widget();
            QWidget* novo = w ? w->findChild<QWidget*>("Novo") : nullptr;
            QWidget* start = onButton ? novo : screen.fieldWidget("BUSCA");
            if (!novo || !start || !w->isActiveWindow() || !kit::settled()) return;
            if (!start->hasFocus()) return start->setFocus();
            ready = true;
            const QPoint middle = novo->mapToGlobal(novo->rect().center());
            return say("ready " + QByteArray::number(middle.x()) + ' ' + QByteArray::number(middle.y()));
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isActiveWindow() && askingSaid != box) {
            askingSaid = box;
            say("asking");
        }
        QWidget* modal = QApplication::activeModalWidget();
        if ((qobject_cast<QFileDialog*>(modal) || qobject_cast<QPrintDialog*>(modal)) &&
            modal->isActiveWindow() && kit::settled() && choosingSaid != modal) {
            choosingSaid = modal;
            say("choosing");
        }
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            preview && preview->isActiveWindow() && kit::settled() && previewingSaid != preview) {
            auto* bar = preview->findChild<QToolBar*>();
            auto* save = preview->findChild<QAction*>(QStringLiteral("savePdf"));
            if (QWidget* button = bar && save ? bar->widgetForAction(save) : nullptr) {
                previewingSaid = preview;
                const QPoint middle = button->mapToGlobal(button->rect().center());
                say("previewing " + QByteArray::number(middle.x()) + ' ' + QByteArray::number(middle.y()));
            }
        }
        if (!written && !target.isEmpty() && QFileInfo(target).size() > 0) {
            written = true;
            say("written");
        }
        if (returned && screen.widget() && screen.widget()->isActiveWindow() &&
            screen.fieldWidget("BUSCA")->hasFocus() && kit::settled()) {
            returned = false;
            say("back");
        }
        if (typing) {
            QWidget* field = typing->fieldWidget("NOME");
            if (!ready && field && field->hasFocus() && field->window()->isActiveWindow() &&
                (ahead || typing->settled())) {
                ready = true;
                say("ready");
            }
            if (!opener.isEmpty() && typingSaid != typing->widget() && typing->widget() &&
                typing->widget()->isActiveWindow() && typing->settled()) {
                typingSaid = typing->widget();
                say("typing");
            }
            if (byPage && checkingSaid != typing->widget() && typing->widget() &&
                typing->fieldWidget("CHK")->hasFocus() && typing->settled()) {
                checkingSaid = typing->widget();
                say("checking");
            }
            name = typing->text("NOME").trimmed();
            if (!opener.isEmpty()) obs = typing->text("OBS").trimmed();
            if (byName || byPage) extra = typing->text(byName ? "DATA" : "EMP").trimmed();
        }
        const QString search = screen.isOpen() ? screen.text("BUSCA").trimmed() : QString();
        QStringList shown{search, name, obs, answer};
        if (byName || byPage) shown << extra;
        const QString text = opener.isEmpty() ? name : shown.join(QLatin1Char('|'));
        if (ahead && last.isEmpty() && !text.isEmpty()) say(settled ? "late" : "early");
        if (typing && ready && !settled && typing->settled()) {
            settled = true;
            say("settled");
        }
        if (text != last) {
            last = text;
            QFile f(out);
            if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
        }
        if (!done &&
            (name.endsWith(kEnd) || obs.endsWith(kEnd) || search.endsWith(kEnd) || extra.endsWith(kEnd))) {
            done = true;
            if (typing) typing->close();
            if (opener.isEmpty()) QCoreApplication::quit();
            screen.close();
        }
    });
    poll.start(50);
    if (opener.isEmpty())
        openTyping();
    else
        screen.exec();
    return 0;
}

namespace {

// Turns the server's key repeat off, and says whether it is: a typing tool
// descheduled between a key's press and its release must not type it twice.
const QString kRepeatOff = QStringLiteral("xset r off && xset q | grep -q 'auto repeat: *off'");

// One step of what the test does once the child runs: when the child has
// said `after` (since the step before), xdotool runs with `keys`, if any,
// first clicking where the child said with `after` (`clickThere`: "previewing
// 120 340"; `stopped`: while the child reads nothing, so that it reads them
// in one go); then, with `go`, the child's wait box is let go.
struct Step {
    QByteArray after;
    QStringList keys;
    bool go = false;
    bool stopped = false;
    bool clickThere = false;
};

// The child (typingChild) on its own X server, its key repeat off; `prepare`
// runs there first (a shell command, $DISPLAY set). While every core is kept
// busy, runs xdotool with each argument list of `runs` in turn, then the
// steps of `then`, then types the end mark (once the child said `endAfter`,
// when given); returns what the fields hold, or fails the test and returns
// nothing. The dialog's deferred moves are stretched (see typingChild); with
// `ahead` the runs start while the dialog is still opening, and the end mark
// waits until it has settled. With an `opener` (xdotool key names, or
// "click" on "Novo"), the first run follows at once, in the same xdotool
// call, what opens the dialog (or what `after` names) from the screen;
// `busy` false leaves the machine at rest, and `stopped` keeps the program
// from reading anything while that run is typed.
struct Opening {
    int stretchMs = 60;
    bool ahead = false;
    QString opener = {};
    QString after = {};
    std::vector<Step> then = {};
    QByteArray endAfter = {};
    bool busy = true;
    bool stopped = false;
    bool events = false;
    QString folder = {};  // where the file choosers start
    QString path = {};    // the file the preview is to be saved as
    int slowBoxMs = 0;    // how much longer a message box's first paint takes
};
std::optional<QString> typedUnderLoad(const std::vector<QStringList>& runs, const QString& prepare,
                                      Opening opening = {}) {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    Xvfb x;
    if (!x.start()) {
        ADD_FAILURE() << "Xvfb could not start";
        return {};
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("typed.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KIT_TYPING_CHILD"), out);
    env.insert(QStringLiteral("KIT_TYPING_STRETCH"), QString::number(opening.stretchMs));
    if (opening.ahead) env.insert(QStringLiteral("KIT_TYPING_AHEAD"), QStringLiteral("1"));
    if (opening.events) env.insert(QStringLiteral("KIT_TYPING_EVENTS"), QStringLiteral("1"));
    if (!opening.opener.isEmpty()) env.insert(QStringLiteral("KIT_TYPING_OPENER"), opening.opener);
    if (!opening.after.isEmpty()) env.insert(QStringLiteral("KIT_TYPING_AFTER"), opening.after);
    if (!opening.folder.isEmpty()) env.insert(QStringLiteral("KIT_TYPING_FOLDER"), opening.folder);
    if (!opening.path.isEmpty()) env.insert(QStringLiteral("KIT_TYPING_PATH"), opening.path);
    if (opening.slowBoxMs > 0)
        env.insert(QStringLiteral("KIT_TYPING_SLOW_BOX"), QString::number(opening.slowBoxMs));
    for (const QString& command : {prepare, kRepeatOff}) {
        if (command.isEmpty()) continue;
        QProcess sh;
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        if (!sh.waitForFinished(30000) || sh.exitCode() != 0) {
            ADD_FAILURE() << command.toStdString() << " failed";
            return {};
        }
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    qsizetype heard = 0;  // what was said before is no answer to a later wait
    // Waits (with a deadline that only turns a hang into a failure) until the
    // child says `word`.
    const auto hear = [&](const QByteArray& word, int deadlineMs) {
        while (said.indexOf(word, heard) < 0 && child.waitForReadyRead(deadlineMs))
            said += child.readAllStandardOutput();
        const qsizetype at = said.indexOf(word, heard);
        if (at < 0) return false;
        heard = at + word.size();
        return true;
    };
    // A click where the child said, after the word just heard ("ready 120 340").
    const auto clickThere = [&] {
        const QList<QByteArray> at = said.mid(heard).split('\n').first().trimmed().split(' ');
        return QStringList{QStringLiteral("mousemove"), QString::fromLatin1(at.value(0)),
                           QString::fromLatin1(at.value(1)), QStringLiteral("click"), QStringLiteral("1")};
    };
    if (!hear("ready", 30000)) {
        ADD_FAILURE() << "the dialog never got the keyboard on " << x.display.toStdString();
        child.kill();
        child.waitForFinished();
        return {};
    }
    {
        std::optional<BusyMachine> busy;
        if (opening.busy) busy.emplace();
        std::vector<Step> all;
        for (const QStringList& run : runs) all.push_back({{}, run});
        if (!opening.opener.isEmpty()) {
            if (all.empty()) all.push_back({});
            // "ready 120 340": where the button is.
            const QStringList opens =
                opening.opener == QLatin1String("click")
                    ? clickThere()
                    : QStringList{QStringLiteral("key")} + opening.opener.split(QLatin1Char(' '));
            all.front().keys = opens + all.front().keys;
        }
        all.insert(all.end(), opening.then.begin(), opening.then.end());
        all.push_back({opening.endAfter, {QStringLiteral("type"), kEnd}});
        for (const Step& step : all) {
            if (!step.after.isEmpty() && !hear(step.after, 60000)) {
                ADD_FAILURE() << "the child never said " << step.after.toStdString();
                break;
            }
            if (opening.ahead && &step == &all.back()) {
                if (!hear("settled", 60000)) ADD_FAILURE() << "the dialog never settled";
                if (!said.contains("early"))
                    ADD_FAILURE() << "the first letter came after the dialog settled";
            }
            // Stopped, the program reads the opening click or key and what
            // follows in one go once it goes on.
            const bool stop = step.stopped || (opening.stopped && &step == &all.front());
            if (stop) kill(pid_t(child.processId()), SIGSTOP);
            if (!step.keys.isEmpty()) {
                QProcess type;
                type.setProcessEnvironment(env);
                type.start(xdotool, step.clickThere ? clickThere() + step.keys : step.keys);
                if (!type.waitForFinished(60000)) {
                    ADD_FAILURE() << "xdotool never finished";
                    type.kill();
                    type.waitForFinished();
                }
            }
            if (stop) kill(pid_t(child.processId()), SIGCONT);
            if (step.go) child.write("go\n");
        }
        if (!child.waitForFinished(15000)) {  // the end mark lost: the text tells what else was
            child.kill();
            child.waitForFinished();
        }
    }
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "the field's text was never written";
        return {};
    }
    QString text = QString::fromUtf8(f.readAll());
    if (opening.events) {
        QFile e(out + QStringLiteral(".events"));
        text +=
            QLatin1Char('\n') + (e.open(QIODevice::ReadOnly) ? QString::fromUtf8(e.readAll()) : QString());
    }
    return text;
}

// A US layout with the phrase's accented letters on keys it does not use.
const QString kAccentsLayout = QStringLiteral(
    "setxkbmap -print us | sed 's/\\(xkb_symbols *{ *include \"[^\"]*\"\\)/\\1"
    " override key <AD01> { [ atilde, Atilde ] };"
    " override key <AD02> { [ ccedilla, Ccedilla ] };"
    " override key <AD04> { [ oacute, Oacute ] };/' | xkbcomp -w0 - \"$DISPLAY\"");

bool haveTools(std::initializer_list<const char*> tools) {
    for (const char* t : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(t)).isEmpty()) return false;
    return true;
}

}  // namespace

// Letters typed while a dialog is still opening (its own moves to the
// field still to come, slowed as on a loaded machine) stay in the order typed.
TEST(TypedKeys, LettersTypedWhileTheDialogOpensStayInOrder) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    const auto text = typedUnderLoad({{QStringLiteral("type"), kPhrase.repeated(2)}}, kAccentsLayout,
                                     {.stretchMs = 4000, .ahead = true});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), (kPhrase.repeated(2) + kEnd).toStdString());
}

// Accented letters on keys of their own reach the field in their place
// while the program is slowed by a busy machine.
TEST(TypedKeys, AccentedLettersArriveOnABusyMachine) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    const auto text = typedUnderLoad({{QStringLiteral("type"), kPhrase.repeated(kTimes)}}, kAccentsLayout);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), (kPhrase.repeated(kTimes) + kEnd).toStdString());
}

// With dead keys on the layout, a composed letter keeps its place among the
// plain keys typed before and after it.
TEST(TypedKeys, ComposedLettersKeepTheirPlaceOnABusyMachine) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    constexpr int units = 28;
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
    for (int i = 0; i < units; ++i)
        keys << QStringLiteral("x") << QStringLiteral("dead_tilde") << QStringLiteral("a")
             << QStringLiteral("y") << QStringLiteral("space");
    const auto text =
        typedUnderLoad({keys}, QStringLiteral("setxkbmap -print br | xkbcomp -w0 - \"$DISPLAY\""));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), (QStringLiteral("xãy ").repeated(units) + kEnd).toStdString());
}

// A key held down past the server's repeat delay (a typing tool descheduled
// between press and release on a busy machine) types its letter once.
TEST(TypedKeys, AKeyHeldDownTypesOnce) {
    if (!haveTools({"Xvfb", "xdotool", "xset"})) GTEST_SKIP() << "Xvfb, xdotool or xset missing";
    // The hold is the point: longer than the repeat delay (660 ms) and a few repeats.
    const auto text =
        typedUnderLoad({{QStringLiteral("keydown"), QStringLiteral("a"), QStringLiteral("sleep"),
                         QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("a")}},
                       QString());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), (QStringLiteral("a") + kEnd).toStdString());
}

// What the gate counts on to match a delivered key to the key read: the
// event carries the server's time and keycode.
TEST(TypedKeys, DeliveredKeysCarryTheServersTimeAndKeycode) {
    if (!haveTools({"Xvfb", "xdotool", "xset"})) GTEST_SKIP() << "Xvfb, xdotool or xset missing";
    const auto text = typedUnderLoad({{QStringLiteral("type"), QStringLiteral("Abc d")}}, QString(),
                                     {.busy = false, .events = true});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), "Abc dFIM\nsame");
}

namespace {

// What opens the dialog from the screen, in the xdotool words typed (or a
// click on "Novo"), and the dialog's field the keys typed behind it reach
// first (a Tab typed behind it moves them on).
struct Opener {
    const char* keys;
    bool tab = false;
};
const Opener kOpeners[] = {{"click"},           {"F12"},    {"Return"}, {"space"}, {"alt+n"},
                           {"alt+n Tab", true}, {"alt+c n"}};

// "X", dead tilde, "a", "y", space: "Xãy " on the Brazilian layout.
QStringList units(int n, bool tabBeforeLast = false) {
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
    for (int i = 0; i < n; ++i) {
        if (tabBeforeLast && i == n - 1) keys << QStringLiteral("Tab");
        keys << QStringLiteral("X") << QStringLiteral("dead_tilde") << QStringLiteral("a")
             << QStringLiteral("y") << QStringLiteral("space");
    }
    return keys;
}

const QString kBrazilian = QStringLiteral("setxkbmap -print br | xkbcomp -w0 - \"$DISPLAY\"");

// What the child writes: "search|NOME|OBS|answer", with the dialog's text in
// the field it reaches first and `next` in the other.
std::string fields(const QString& search, const Opener& o, const QString& first, const QString& next,
                   const QString& answer = QStringLiteral("-")) {
    return QStringList{search, o.tab ? next : first, o.tab ? first : next, answer}
        .join(QLatin1Char('|'))
        .toStdString();
}

}  // namespace

// Keys typed at once behind what opens a dialog (a click, F12, Enter or
// Space on a button, the button's Alt+letter, also with a Tab behind it, a
// menu entry's letter), before its window shows, reach it in order as if
// typed once it showed: composed and capital letters whole, a Tab moving to
// the next field, none in the screen's search field; on a busy machine, at
// rest, and read by the program in one go with what opens the dialog.
TEST(TypedKeys, KeysTypedBehindWhatOpensADialogReachIt) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    const struct {
        const char* name;
        bool busy, stopped;
    } ways[] = {{"busy", true, false}, {"at rest", false, false}, {"read in one go", false, true}};
    for (const auto& way : ways)
        for (const Opener& o : kOpeners) {
            SCOPED_TRACE(std::string(o.keys) + ", " + way.name);
            // Behind a Tab the keys reach the second field; a second Tab would leave it.
            const auto text = typedUnderLoad(
                {o.tab ? units(5) : units(5, true)}, kBrazilian,
                {.opener = QString::fromLatin1(o.keys), .busy = way.busy, .stopped = way.stopped});
            ASSERT_TRUE(text);
            EXPECT_EQ(text->toStdString(),
                      o.tab ? fields({}, o, QStringLiteral("Xãy Xãy Xãy Xãy Xãy FIM"), {})
                            : fields({}, o, QStringLiteral("Xãy Xãy Xãy Xãy"), QStringLiteral("Xãy FIM")));
        }
}

// What follows each opener on a busy machine, the opener and the keys behind
// it read in one go (typed before anything showed): keys typed at a wait
// box whose work reads no events (behind the opener and while it is up) are
// dropped; a question, right behind the opener or after the wait box, takes
// only the keys typed once it shows ("s" typed before would answer "Sim");
// keys typed once the screen is back reach it once. After a one-button box
// over the dialog closed by Return, or a question over it answered by its
// letter, the letters typed at once behind that key reach the dialog's
// field, and the key does not (Return would move them to the next field).
TEST(TypedKeys, KeysTypedAtAWaitBoxOrBehindABoxGoWhereTheyWereTypedFor) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    const QStringList stale{QStringLiteral("type"), QStringLiteral("sxyz")};
    const QStringList staleAtTheBox{QStringLiteral("type"), QStringLiteral("sw")};
    // One unit typed at once behind the key that answers a box.
    const auto unitBehind = [](const char* answer) {
        QStringList k = units(1);
        k.insert(3, QString::fromLatin1(answer));
        return k;
    };
    for (const Opener& o : kOpeners) {
        const struct {
            const char* name;
            const char* after;
            QStringList first;
            std::vector<Step> then;
            QByteArray endAfter;
            std::string want;
        } follows[] = {
            {"a wait box, then a question",
             "wait question",
             stale,
             {{"waiting", staleAtTheBox, true}, {"asking", {QStringLiteral("key"), QStringLiteral("n")}}},
             "back",
             fields(QStringLiteral("FIM"), o, {}, {}, QStringLiteral("Não"))},
            {"a question",
             "question",
             stale,
             {{"asking", {QStringLiteral("key"), QStringLiteral("n")}}},
             "back",
             fields(QStringLiteral("FIM"), o, {}, {}, QStringLiteral("Não"))},
            {"a wait box, then nothing",
             "wait",
             stale,
             {{"waiting", staleAtTheBox, true}},
             "back",
             fields(QStringLiteral("FIM"), o, {}, {})},
            {"a one-button box over the dialog, closed by Return",
             "box",
             units(1),
             {{"typing", {QStringLiteral("key"), QStringLiteral("F2")}},
              {"asking", unitBehind("Return"), false, true}},
             {},
             fields({}, o, QStringLiteral("Xãy Xãy FIM"), {})},
            {"a question over the dialog, answered by its letter",
             "box",
             units(1),
             {{"typing", {QStringLiteral("key"), QStringLiteral("F3")}},
              {"asking", unitBehind("s"), false, true}},
             {},
             fields({}, o, QStringLiteral("Xãy Xãy FIM"), {}, QStringLiteral("Sim"))},
        };
        for (const auto& f : follows) {
            SCOPED_TRACE(std::string(o.keys) + ", " + f.name);
            const auto text = typedUnderLoad({f.first}, kBrazilian,
                                             {.opener = QString::fromLatin1(o.keys),
                                              .after = QString::fromLatin1(f.after),
                                              .then = f.then,
                                              .endAfter = f.endAfter,
                                              .stopped = true});
            ASSERT_TRUE(text);
            EXPECT_EQ(text->toStdString(), f.want);
        }
    }
}

// A path typed into each file chooser of the program (the backup's, the
// restore's, the preview's "Salvar PDF", the printer dialog's file), as a
// person types and as a fast typist, the first keys typed while it opens:
// the name field's completer lists the folder as it goes, and every key
// reaches the field, Return choosing the file.
TEST(TypedKeys, APathTypedIntoAFileChooserArrivesWhole) {
    if (!haveTools({"Xvfb", "xdotool", "xset"})) GTEST_SKIP() << "Xvfb, xdotool or xset missing";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pasta = folder.filePath(QStringLiteral("pasta"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char* name : {"backup_a.zip", "backup_b.zip", "etiquetas_a.pdf"}) {
        QFile f(pasta + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A new file at each pace for the choosers that write it.
    const struct {
        const char* kind;
        const char* file;
    } choosers[] = {{"save", "backup_c%1.zip"},
                    {"open", "backup_b.zip"},
                    {"pdf", "etiquetas_c%1.pdf"},
                    {"print", "etiquetas_d%1.pdf"}};
    for (const auto& c : choosers)
        for (const char* pace : {"20", "120"}) {
            SCOPED_TRACE(std::string(c.kind) + " at " + pace + " ms a key");
            const QString path =
                pasta + QLatin1Char('/') + QString::fromLatin1(c.file).arg(QLatin1String(pace));
            // xdotool's "type" takes every word after it: Return goes on in a run of its own, at once.
            const QStringList typed{QStringLiteral("type"), QStringLiteral("--delay"),
                                    QString::fromLatin1(pace), path};
            const QStringList enter{QStringLiteral("key"), QStringLiteral("Return")};
            const QString kind = QString::fromLatin1(c.kind);
            std::vector<QStringList> runs;
            std::vector<Step> then;
            if (kind == QLatin1String("save") || kind == QLatin1String("open")) {
                runs = {typed, enter};  // behind the key that opens it
            } else if (kind == QLatin1String("pdf")) {
                then = {{"previewing", typed, false, false, true},
                        {{}, enter},
                        {"written", {QStringLiteral("key"), QStringLiteral("Escape")}}};
            } else {
                then = {{"choosing",
                         QStringList{QStringLiteral("key"), QStringLiteral("alt+f"), QStringLiteral("type"),
                                     QStringLiteral("--delay"), QString::fromLatin1(pace), path}},
                        {{}, enter}};
            }
            const auto text = typedUnderLoad(runs, QString(),
                                             {.opener = QStringLiteral("F12"),
                                              .after = kind,
                                              .then = then,
                                              .endAfter = "back",
                                              .folder = folder.path(),
                                              .path = kind == QLatin1String("pdf") ? path : QString()});
            ASSERT_TRUE(text);
            EXPECT_EQ(text->toStdString(), "FIM|||" + path.toStdString());
        }
}

// A question asked as a name on file is left (Tab), answered by its letter
// with keys typed at once behind it: they reach the field the answer moves
// to, once the code that handles the answer has run ("Sim": the date, the
// name unchanged; "Não": the emptied name). A letter typed at once behind
// the Tab that asks left the keyboard before the question showed: it does
// not answer it. At rest and on a busy machine.
TEST(TypedKeys, KeysTypedBehindAnAnswerReachTheFieldItMovesTo) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    // As a fast typist: the name, then (xdotool's "type" takes every word after it) the keys.
    const QStringList name{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                           kNameOnFile};
    const auto keys = [](std::initializer_list<const char*> names) {
        QStringList k{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
        for (const char* n : names) k << QString::fromLatin1(n);
        return k;
    };
    const struct {
        const char* name;
        std::vector<Step> then;
        std::string want;
        int slowBoxMs = 0;
    } follows[] = {
        {"\"s\" and a date typed behind it, then Tab",
         {{"typing", name},
          {{}, keys({"Tab"})},
          {"asking", keys({"s", "0", "1", "0", "1", "2", "0", "2", "0", "Tab"})}},
         "|Ana Souza|FIM|Sim|01/01/2020"},
        {"\"n\" and composed letters typed behind it",
         {{"typing", name},
          {{}, keys({"Tab"})},
          {"asking", keys({"n", "X", "dead_tilde", "a", "y", "space"})}},
         "|Xãy FIM||Não|18/12/2026"},
        {"\"s\" typed at once behind the Tab that asks, then \"n\" once it shows",
         {{"typing", name}, {{}, keys({"Tab", "s"})}, {"asking", keys({"n"})}},
         "|FIM||Não|18/12/2026"},
        {"\"s\" typed behind the Tab while the question, with the keyboard already, is still being "
         "painted, then \"n\" once it shows",
         {{"typing", name},
          {{},
           {QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("sleep"), QStringLiteral("0.1"),
            QStringLiteral("key"), QStringLiteral("s")}},
          {"asking", keys({"n"})}},
         "|FIM||Não|18/12/2026",
         600},
    };
    for (const bool busy : {true, false})
        for (const auto& f : follows)
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(std::string(f.name) + (busy ? ", busy" : ", at rest") + ", round " +
                             std::to_string(round));
                const auto text = typedUnderLoad({}, kBrazilian,
                                                 {.opener = QStringLiteral("F12"),
                                                  .after = QStringLiteral("name"),
                                                  .then = f.then,
                                                  .busy = busy,
                                                  .slowBoxMs = f.slowBoxMs});
                ASSERT_TRUE(text);
                EXPECT_EQ(text->toStdString(), f.want);
            }
}

// Space on a check box whose change shows another page and focuses a field
// there, with composed letters typed at once behind it: they reach that
// field whole, the dead keys composed, in order; on a busy machine, at rest,
// and read by the program in one go with the Space.
TEST(TypedKeys, LettersTypedBehindACheckBoxThatShowsAnotherPageKeepTheirAccents) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp", "xset"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap, xkbcomp or xset missing";
    QStringList behind = units(2);
    behind.insert(3, QStringLiteral("space"));
    const struct {
        const char* name;
        bool busy, stopped;
    } ways[] = {{"busy", true, false}, {"at rest", false, false}, {"read in one go", false, true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const auto text = typedUnderLoad(
            {}, kBrazilian,
            {.opener = QStringLiteral("F12"),
             .after = QStringLiteral("page"),
             .then = {{"typing", {QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab")}},
                      {"checking", behind, false, way.stopped}},
             .busy = way.busy});
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toStdString(), "|||-|Xãy Xãy FIM");
    }
}
