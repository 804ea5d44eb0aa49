// Tests that drive real dialogs act on a screen only at rest: the active
// modal window is at rest when the innermost running event loop is its own
// exec's. A dialog it opened that has just closed may still be returning
// from its exec (its loop told to quit, the screen's code after the exec,
// say the grid put back on its first row, not run yet): a step taken then is
// undone a moment later, and how often depends on the machine's load. A
// window up without a loop of its own (a wait box while its work runs) is
// not at rest either, nor is a screen while a dialog of the kit has a move of
// its own waiting to run (the focus put back a moment after a box closed,
// focus moves ignored until then; a selection made again): a click then is
// ignored or undone.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "kit/dialog.h"

// Notes, for every window shown while it lives, the event-loop level its
// exec runs at: one above the loop that showed it.
class Repouso : public QObject {
public:
    Repouso() { qApp->installEventFilter(this); }
    ~Repouso() override { qApp->removeEventFilter(this); }
    Repouso(const Repouso&) = delete;
    Repouso& operator=(const Repouso&) = delete;

    // The active modal window when it is at rest and no dialog has a move
    // pending; null otherwise.
    QWidget* janela() const {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !kit::settled()) return nullptr;
        const auto nivel = niveis_.constFind(w);
        return nivel != niveis_.cend() && *nivel == QThread::currentThread()->loopLevel() ? w : nullptr;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            niveis_.insert(o, QThread::currentThread()->loopLevel() + 1);
        else if (e->type() == QEvent::Hide)
            niveis_.remove(o);
        return false;
    }

private:
    QHash<const QObject*, int> niveis_;
};

// Calls `passo` with the active modal window each time a poll, every `ms`,
// finds it at rest, from construction to `para()`; with `UmaVez`, the first
// time only. The step runs inside the poll, which does not fire again until
// it returns: a button that opens a dialog is pressed from a zero timer, so
// the step returns first.
class AoRepousar {
public:
    struct UmaVezT {};
    static constexpr UmaVezT UmaVez{};

    explicit AoRepousar(std::function<void(QWidget*)> passo, int ms = 20) : passo_(std::move(passo)) {
        QObject::connect(&olho_, &QTimer::timeout, [this] {
            ++olhadas_;
            if (QWidget* w = repouso_.janela()) passo_(w);
        });
        olho_.start(ms);
    }
    AoRepousar(UmaVezT, std::function<void(QWidget*)> passo, int ms = 20)
        : AoRepousar(
              [this, passo = std::move(passo)](QWidget* w) {
                  para();
                  passo(w);
              },
              ms) {}
    void para() { olho_.stop(); }
    // How many times the poll has looked, at rest or not.
    int olhadas() const { return olhadas_; }

private:
    std::function<void(QWidget*)> passo_;
    int olhadas_ = 0;
    Repouso repouso_;
    QTimer olho_;
};

// Runs the event loop until `feito` holds; `ms` only turns a hang into a
// failure. Whether it holds.
inline bool ateQue(const std::function<bool()>& feito, int ms = 20000) { return QTest::qWaitFor(feito, ms); }

// Closes the active modal window should the screen driven hang for `ms`. It
// goes with the test's scope: a timer left behind would close whatever a
// later test has up when it fires, and on a busy machine that is a screen.
class Prazo {
public:
    explicit Prazo(int ms = 20000) {
        limite_.setSingleShot(true);
        QObject::connect(&limite_, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        limite_.start(ms);
    }

private:
    QTimer limite_;
};
