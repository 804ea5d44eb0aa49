// Keys reach a field with the keysyms of their moment, also on a busy machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "kit/dialog.h"
#include "kit/keymap.h"
#include "kit/kit.h"

using kit::keymap::Moments;
using kit::keymap::Recorded;
using kit::keymap::Syms;

namespace {

// One step of what the recorder hands over and what our connection sees.
struct Step {
    enum Op { Change, Marker, Other, Anchor, Notify, Key } op;
    uint32_t seq = 0;         // Marker, Anchor: request number; Notify, Key: event's
    uint8_t code = 0;         // Change, Notify: first keycode; Key: keycode
    Syms syms{};              // Change: the new keysyms of `code` alone
    Moments::Verdict want{};  // Key
    Syms wantSyms{};          // Key, when the verdict is Moment
};

Step change(uint8_t code, uint32_t sym) { return {Step::Change, 0, code, {sym}}; }
Step marker(uint32_t seq) { return {Step::Marker, seq}; }
Step other() { return {Step::Other}; }
Step anchor(uint32_t seq) { return {Step::Anchor, seq}; }
Step notify(uint32_t seq, uint8_t code) { return {Step::Notify, seq, code}; }
Step key(uint32_t seq, uint8_t code, Moments::Verdict v, Syms syms = {}) {
    return {Step::Key, seq, code, {}, v, std::move(syms)};
}

constexpr auto kQt = Moments::Verdict::Qt;
constexpr auto kWait = Moments::Verdict::Wait;
constexpr auto kMoment = Moments::Verdict::Moment;
constexpr uint32_t atilde = XKB_KEY_atilde, ccedilla = XKB_KEY_ccedilla, none = XKB_KEY_NoSymbol;

struct MomentCase {
    const char* name;
    std::vector<Step> steps;
    bool wantsAnchor;  // at the end
};

const MomentCase kMomentCases[] = {
    {"change then key: the key reads the new keysym",
     {anchor(10), marker(10), change(8, atilde), notify(10, 8), key(10, 8, kMoment, {atilde})},
     false},
    {"key then change: the recorder is ahead, the key keeps the map of its moment",
     {anchor(10), marker(10), change(8, atilde), change(8, none), key(10, 8, kQt), notify(11, 8),
      key(11, 8, kMoment, {atilde}), notify(11, 8), key(11, 8, kMoment, {none})},
     false},
    {"several changes between keys: the last one before the key counts",
     {anchor(10), marker(10), change(8, atilde), change(8, none), change(8, ccedilla), change(8, none),
      notify(10, 8), notify(10, 8), notify(10, 8), key(10, 8, kMoment, {ccedilla}), notify(10, 8),
      key(10, 8, kMoment, {none})},
     false},
    {"a key the changes did not touch is left to Qt",
     {anchor(10), marker(10), change(8, atilde), notify(10, 8), key(10, 38, kQt)},
     false},
    {"recorder late: the key waits for the marker and for each change counted",
     {anchor(10), notify(10, 8), key(10, 8, kWait), marker(10), key(10, 8, kWait), change(8, atilde),
      key(10, 8, kMoment, {atilde})},
     false},
    {"no change counted: no need to wait for the recorder",
     {anchor(10), key(10, 8, kQt), marker(10), change(8, atilde), key(10, 8, kQt)},
     false},
    {"changes and events from before the marker are in the map Qt already has",
     {anchor(100), change(8, ccedilla), notify(99, 8), key(99, 8, kQt), marker(100), change(8, atilde),
      notify(100, 8), key(100, 8, kMoment, {atilde})},
     false},
    {"someone else's query of the map changes nothing",
     {anchor(10), marker(10), marker(7), change(8, atilde), notify(10, 8), key(10, 8, kMoment, {atilde})},
     false},
    {"an XKB change between changes: the count no longer tells, start over",
     {anchor(10), marker(10), change(8, atilde), other(), change(8, ccedilla), notify(10, 8), notify(10, 8),
      key(10, 8, kQt)},
     true},
    {"a change event that is not the recorded change: start over",
     {anchor(10), marker(10), change(8, atilde), notify(10, 9), key(10, 8, kQt)},
     true},
    {"a new marker forgets the old keysyms and waits for its own",
     {anchor(10), marker(10), change(8, atilde), notify(10, 8), anchor(20), key(19, 8, kQt), key(20, 8, kQt),
      change(9, ccedilla), marker(20), change(8, ccedilla), notify(20, 8), key(20, 8, kMoment, {ccedilla})},
     false},
    {"16-bit event numbers wrap around",
     {anchor(0x1fffe), notify(0xfffd, 8), key(0xfffd, 8, kQt), marker(0x1fffe), change(8, atilde),
      notify(0x0001, 8), key(0x0001, 8, kMoment, {atilde})},
     false},
};

}  // namespace

TEST(KeyMoments, KeysReadTheMapOfTheirMoment) {
    for (const auto& c : kMomentCases) {
        SCOPED_TRACE(c.name);
        Moments m;
        int n = 0;
        for (const Step& s : c.steps) {
            ++n;
            switch (s.op) {
                case Step::Change:
                    m.record({Recorded::Change, 0, s.code, {s.syms}});
                    break;
                case Step::Marker:
                    m.record({Recorded::Marker, s.seq, 0, {}});
                    break;
                case Step::Other:
                    m.record({});
                    break;
                case Step::Anchor:
                    m.anchored(s.seq);
                    break;
                case Step::Notify:
                    m.mapChanged(uint16_t(s.seq), s.code, 1);
                    break;
                case Step::Key: {
                    Syms got;
                    const auto v = m.keyPressed(uint16_t(s.seq), s.code, &got);
                    EXPECT_EQ(int(v), int(s.want)) << "step " << n;
                    if (v == kMoment) {
                        EXPECT_EQ(got, s.wantSyms) << "step " << n;
                    }
                    break;
                }
            }
        }
        EXPECT_EQ(m.wantsAnchor(), c.wantsAnchor);
    }
}

TEST(KeyMoments, StartsOverWhenNobodyReadsTheRecorder) {
    Moments m;
    m.anchored(10);
    m.record({Recorded::Marker, 10, 0, {}});
    for (size_t i = 0; i <= Moments::kMaxBacklog; ++i) m.record({Recorded::Change, 0, 8, {{atilde}}});
    m.mapChanged(10, 8, 1);
    Syms got;
    EXPECT_EQ(int(m.keyPressed(10, 8, &got)), int(kQt));
    EXPECT_TRUE(m.wantsAnchor());
    // Nothing is read before an anchor.
    m.mapChanged(10, 8, 1);
    EXPECT_EQ(int(m.keyPressed(10, 8, &got)), int(kQt));
}

// The text of a key set through the core protocol, as the server's XKB reads it.
TEST(KeyMoments, TextOfCoreKeysyms) {
    constexpr uint16_t shift = 1, lock = 2, control = 4, mod5 = 0x80, group2 = 0x2000;
    const struct {
        Syms syms;
        uint16_t state;
        const char* want;
    } cases[] = {
        {{XKB_KEY_atilde}, 0, "ã"},
        {{XKB_KEY_atilde}, shift, "Ã"},
        {{XKB_KEY_atilde}, lock, "Ã"},
        {{XKB_KEY_atilde}, shift | lock, "ã"},
        // A lone capital is a letter with both cases too.
        {{XKB_KEY_Oacute}, 0, "ó"},
        {{XKB_KEY_Oacute}, shift, "Ó"},
        {{XKB_KEY_ccedilla, XKB_KEY_Ccedilla}, shift, "Ç"},
        {{XKB_KEY_ccedilla, XKB_KEY_Ccedilla}, shift | lock, "ç"},
        {{XKB_KEY_1, XKB_KEY_exclam}, shift, "!"},
        {{XKB_KEY_1, XKB_KEY_exclam}, lock, "1"},
        {{XKB_KEY_a, XKB_KEY_at}, lock, "A"},
        {{XKB_KEY_question}, shift, "?"},
        {{XKB_KEY_atilde, XKB_KEY_NoSymbol, XKB_KEY_ntilde}, 0, "ã"},
        // Left to Qt: nothing, not text, keypad, other modifiers and groups.
        {{XKB_KEY_NoSymbol}, 0, ""},
        {{}, 0, ""},
        {{XKB_KEY_Return}, 0, ""},
        {{XKB_KEY_dead_tilde}, 0, ""},
        {{XKB_KEY_KP_1, XKB_KEY_KP_End}, 0, ""},
        {{XKB_KEY_atilde}, control, ""},
        {{XKB_KEY_atilde}, mod5, ""},
        {{XKB_KEY_atilde}, group2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::keymap::textOf(c.syms, c.state).toStdString(), c.want)
            << "keysym " << std::hex << (c.syms.empty() ? 0 : c.syms[0]) << " state " << c.state;
    // A dead key has no text but its keysym, for the compose input context.
    EXPECT_EQ(kit::keymap::keysymOf({XKB_KEY_dead_tilde, XKB_KEY_dead_circumflex}, shift),
              uint32_t(XKB_KEY_dead_circumflex));
    EXPECT_EQ(kit::keymap::keysymOf({XKB_KEY_dead_tilde}, control), uint32_t(XKB_KEY_NoSymbol));
}

namespace {

const QString kPhrase = QStringLiteral("Ação Estação Ótica João ");
constexpr int kTimes = 6;
const QString kEnd = QStringLiteral("FIM");

// An X server of our own on a free display, chosen by the server itself.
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
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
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
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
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

}  // namespace

// The child's side: a kit dialog with one name field on the X display. Says
// "ready" once the field has the keyboard, writes the field's text to `out`
// whenever it changes, and closes once the end mark arrives.
int typingChild(const QString& out) {
    kit::setHeadless(false);
    kit::Dialog d{"fTeclas", "Teclas"};
    d.field("NOME", "Nome/Razão Social").width(int(kPhrase.size()) * kTimes + 10);
    d.button("Fechar", "&Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    bool ready = false;
    QString last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* field = d.fieldWidget("NOME");
        if (!ready && field && field->hasFocus() && field->window()->isActiveWindow()) {
            ready = true;
            fputs("ready\n", stdout);
            fflush(stdout);
        }
        const QString text = d.text("NOME").trimmed();
        if (text != last) {
            last = text;
            QFile f(out);
            if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
        }
        if (text.endsWith(kEnd)) d.close();
    });
    poll.start(50);
    d.exec();
    return 0;
}

namespace {

// The dialog of `typingChild` on its own X server; `prepare` runs there
// first (a shell command, $DISPLAY set). While every core is kept busy, runs
// xdotool with each argument list in turn, then types the end mark; returns
// what the field holds, or fails the test and returns nothing.
std::optional<QString> typedUnderLoad(const std::vector<QStringList>& runs, const QString& prepare = {}) {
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
    if (!prepare.isEmpty()) {
        QProcess sh;
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("sh"), {QStringLiteral("-c"), prepare});
        if (!sh.waitForFinished(30000) || sh.exitCode() != 0) {
            ADD_FAILURE() << prepare.toStdString() << " failed";
            return {};
        }
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QByteArray said;
    while (!said.contains("ready") && child.waitForReadyRead(30000)) said += child.readAllStandardOutput();
    if (!said.contains("ready")) {
        ADD_FAILURE() << "the dialog never got the keyboard on " << x.display.toStdString();
        child.kill();
        child.waitForFinished();
        return {};
    }
    {
        BusyMachine busy;
        std::vector<QStringList> all = runs;
        all.push_back({QStringLiteral("type"), kEnd});
        for (const QStringList& args : all) {
            QProcess type;
            type.setProcessEnvironment(env);
            type.start(xdotool, args);
            if (!type.waitForFinished(60000)) {
                ADD_FAILURE() << "xdotool never finished";
                type.kill();
                type.waitForFinished();
            }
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
    return QString::fromUtf8(f.readAll());
}

bool haveTools(std::initializer_list<const char*> tools) {
    for (const char* t : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(t)).isEmpty()) return false;
    return true;
}

}  // namespace

// Accented letters missing from the layout are typed by remapping a spare
// keycode for a few milliseconds; a program slowed by a busy machine must
// still read every one.
TEST(TypedKeys, AccentedLettersArriveOnABusyMachine) {
    if (!haveTools({"Xvfb", "xdotool"})) GTEST_SKIP() << "Xvfb or xdotool missing";
    const auto text = typedUnderLoad({{QStringLiteral("type"), kPhrase.repeated(kTimes)}});
    ASSERT_TRUE(text);
    // xdotool maps a lone keysym to the spare keycode and presses it without
    // Shift, which reads in lower case: letters are compared regardless of case.
    EXPECT_EQ(text->toLower().toStdString(), (kPhrase.repeated(kTimes) + kEnd).toLower().toStdString());
}

// With dead keys on the layout, a composed letter keeps its place among the
// plain keys typed before and after it.
TEST(TypedKeys, ComposedLettersKeepTheirPlaceOnABusyMachine) {
    if (!haveTools({"Xvfb", "xdotool", "setxkbmap", "xkbcomp"}))
        GTEST_SKIP() << "Xvfb, xdotool, setxkbmap or xkbcomp missing";
    constexpr int units = 28;
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i < units; ++i)
        keys << QStringLiteral("x") << QStringLiteral("dead_tilde") << QStringLiteral("a")
             << QStringLiteral("y") << QStringLiteral("space");
    const auto text =
        typedUnderLoad({keys}, QStringLiteral("setxkbmap -print br | xkbcomp -w0 - \"$DISPLAY\""));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), (QStringLiteral("xãy ").repeated(units) + kEnd).toStdString());
}
