// Message boxes, questions and wait boxes. In headless mode the driver
// (kit/headless.h) records them and answers questions from the test's script.
#pragma once

#include <QString>
#include <functional>

namespace kit {

// An empty title shows the kit's default: "Information" (MsgInfo),
// "Alert" (MsgAlert, MsgStop), "Select an option" (MsgYesNo).
void MsgInfo(const QString& text, const QString& title = QString());
void MsgAlert(const QString& text, const QString& title = QString());  // warning box
void MsgStop(const QString& text, const QString& title = QString());   // error box
// Yes/no question. "Não" is the default button: a bare Return, or Escape,
// answers No, so nothing is written by a key pressed without reading.
bool MsgYesNo(const QString& text, const QString& title = QString());

// Called by every box, question, dialog, file or printer chooser, error box
// and preview as it shows (`what` names it). Nothing may be shown while a
// unit of work is open in this process: the unit's guards and row locks
// would hold every other station for as long as a person reads. Headless, a
// test that does so fails (Script::programFault); the running program only
// warns, once. A wait box is no question and may show inside a unit.
void checkNoUnitOpen(const QString& what);

// A wait/progress box shown while work runs; its text can change.
class WaitBox {
public:
    WaitBox(const QString& title, const QString& text);
    ~WaitBox();
    void setText(const QString& text);  // repaints at once
    void setProgress(int value, int total);
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

private:
    struct Impl;
    Impl* d;
};

// Runs `work` behind a wait box (MsgRun / MsgWait in the old kit).
void MsgRun(const QString& title, const QString& text, const std::function<void(WaitBox&)>& work);

}  // namespace kit

namespace kit {
// Ends the program cleanly: thrown up to main() (or to a test), which closes
// the tables and exits with `code`. Never caught by the run-time error handler.
struct ProgramEnd {
    int code = 0;
};
[[noreturn]] inline void endProgram(int code = 0) { throw ProgramEnd{code}; }
}  // namespace kit
