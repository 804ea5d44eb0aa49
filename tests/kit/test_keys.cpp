// Keys typed on a busy machine reach a field in the order they were typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "kit/keyorder.h"
#include "kit/kit.h"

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

}  // namespace

// The child's side: a kit dialog with one name field on the X display. Says
// "ready" once the field has the keyboard and the dialog has settled, writes
// the field's text to `out` whenever it changes, and closes once the end mark
// arrives. Its deferred moves come `stretchMs` later, as on a loaded machine.
// With `ahead`, "ready" comes as soon as the field has the keyboard, and it
// says "early" when the first letter came before the dialog settled, then
// "settled".
int typingChild(const QString& out, int stretchMs, bool ahead) {
    kit::setHeadless(false);
    kit::stretchDeferredMoves(stretchMs);
    kit::Dialog d{"fTeclas", "Teclas"};
    d.field("NOME", "Nome/Razão Social").width(int(kPhrase.size()) * kTimes + 10);
    d.button("Fechar", "&Fechar").cancel().action([](kit::Dialog& dlg) { dlg.close(); });
    bool ready = false, settled = false;
    QString last;
    QTimer poll;
    auto say = [](const char* what) {
        fputs(what, stdout);
        fputc('\n', stdout);
        fflush(stdout);
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* field = d.fieldWidget("NOME");
        if (!ready && field && field->hasFocus() && field->window()->isActiveWindow() &&
            (ahead || d.settled())) {
            ready = true;
            say("ready");
        }
        const QString text = d.text("NOME").trimmed();
        if (ahead && last.isEmpty() && !text.isEmpty()) say(settled ? "late" : "early");
        if (ready && !settled && d.settled()) {
            settled = true;
            say("settled");
        }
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

// Turns the server's key repeat off, and says whether it is: a typing tool
// descheduled between a key's press and its release must not type it twice.
const QString kRepeatOff = QStringLiteral("xset r off && xset q | grep -q 'auto repeat: *off'");

// The dialog of `typingChild` on its own X server, its key repeat off;
// `prepare` runs there first (a shell command, $DISPLAY set). While every core is kept busy, runs
// xdotool with each argument list in turn, then types the end mark; returns
// what the field holds, or fails the test and returns nothing. The dialog's
// deferred moves are stretched (see typingChild); with `ahead` the runs start
// while the dialog is still opening, and the end mark waits until it has
// settled.
struct Opening {
    int stretchMs = 60;
    bool ahead = false;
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
            if (opening.ahead && &args == &all.back()) {
                while (!said.contains("settled") && child.waitForReadyRead(60000))
                    said += child.readAllStandardOutput();
                if (!said.contains("settled")) ADD_FAILURE() << "the dialog never settled";
                if (!said.contains("early"))
                    ADD_FAILURE() << "the first letter came after the dialog settled";
            }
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
