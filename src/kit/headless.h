// The headless driver. A test turns headless mode on (kit::setHeadless) and
// installs a Script; every dialog, box, chooser and print job then runs
// without a display: dialogs call the handler registered for their name,
// questions take the queued answers, and everything shown is logged.
//
//   kit::setHeadless(true);
//   kit::Script s;
//   s.onDialog("fDados_CLI", [](kit::Dialog& d) {
//       d.enter("CLI_Nome", "JOSE");
//       d.press("Gravar");
//   });
//   s.answer(false);
//   MANUT_CLI();
//   EXPECT_TRUE(s.unexpected().isEmpty()) << s.unexpected().join("\n").toStdString();
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "kit/dialog.h"
#include "kit/errordialog.h"
#include "kit/pagejob.h"

namespace kit {

struct Shown {
    QString kind;   // "info", "alert", "stop", "yesno"
    QString title;  // as shown (the kit's default when the caller gave none)
    QString text;
    bool answer = false;  // questions: the answer given
};

struct DialogRun {
    QString name;
    QString title;
    int result = 0;
    QMap<QString, QVariant> values;  // every field's value when it closed
};

struct RecordedPageJob {
    QString title;
    PageTarget target = PageTarget::Preview;
    bool landscape = false;
    int pages = 0;
    QList<PageItem> items;
    QStringList pageTexts(int page) const;  // texts of one page in drawing order
};

struct FileChooser {
    QString kind;  // "open", "save", "folder"
    QString title;
    QString filter;
    QString startDir;
    bool confirmOverwrite = true;  // "save": the chooser asks before an existing file is named
};

struct RawPrint {
    QString title;
    QByteArray bytes;
};

class Script {
public:
    Script();  // becomes the current script (the previous one is restored by the destructor)
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    static Script* current();

    // Dialogs ---------------------------------------------------------------
    // Whether a scripted handler or answer must be used before the script
    // ends. One that never ran means the test did not reach what it meant
    // to drive: it is reported as unexpected when the script is destroyed
    // ("handler for dialog X never ran"), as are answers, files and error
    // choices left in their queues.
    enum class Use { Required, Optional };

    // Handler for every opening of the dialog named `name`.
    void onDialog(const QString& name, DialogFn handler, Use use = Use::Required);
    // Handler for the next opening only; used before any onDialog handler.
    void onDialogOnce(const QString& name, DialogFn handler);
    // A dialog with no handler is recorded as unexpected and closed (result
    // 0). A dialog its handler left open is closed as by its close box.

    // Questions (MsgYesNo), in order. An unqueued question is recorded as
    // unexpected and takes its default button's answer...
    void answer(bool yes, Use use = Use::Required);
    // ...and a queued Return press answers with the default button, as a
    // user pressing Return without reading would.
    void pressReturn(Use use = Use::Required);
    // ...unless defaults are allowed: then it takes its default silently.
    void allowDefaultAnswers(bool on = true);

    // Called with each box as it shows (an information, warning or stop box),
    // while it is up: what happens elsewhere while the user reads it.
    void onMessage(std::function<void(const Shown&)> handler);
    // Called with each question as it shows, before it is answered: what
    // happens elsewhere while the user reads it.
    void onQuestion(std::function<void(const Shown&)> handler);

    // File and folder choosers, in order; "" = cancel.
    void chooseFile(const QString& path);
    // Error box choices, in order (default Quit, recorded as unexpected).
    void errorChoice(ErrorChoice choice);
    // Raw printing fails with this message (as when no printer exists).
    void failRawPrint(const QString& why);
    // Called with the text of each unexpected thing as it happens (a dialog
    // without a handler, an unqueued question, a missing field...). A test
    // binary installs a default that fails the running test; a test that
    // means to provoke them sets an empty one. Either way they are recorded.
    void onUnexpected(std::function<void(const QString&)> report);
    static void setDefaultUnexpectedHandler(std::function<void(const QString&)> report);

    // What was shown ---------------------------------------------------------
    const QList<Shown>& messages() const;
    QStringList messageTexts() const;
    const QStringList& waitTexts() const;  // wait boxes: the first text and each text set later
    const QList<DialogRun>& dialogs() const;
    QStringList dialogNames() const;
    const QList<RecordedPageJob>& pageJobs() const;
    const QList<RawPrint>& rawPrints() const;
    const QList<FileChooser>& fileChoosers() const;  // every chooser shown, in order
    const QList<ErrorBox>& errorBoxes() const;
    const QStringList& unexpected() const;
    void clear();  // forgets the logs (not the handlers)
    // The scripted things not used so far (what the destructor reports).
    QStringList unused() const;

    // Used by the kit itself -----------------------------------------------
    void runDialog(Dialog& dialog);  // calls the handler, or records unexpected
    bool takeAnswer(const Shown& question, bool defaultAnswer);
    void logMessage(const Shown& shown);
    void logWait(const QString& text);
    void logDialog(const DialogRun& run);
    void logPageJob(const RecordedPageJob& job);
    bool logRawPrint(const RawPrint& job, QString* error);
    QString takeFile(const QString& title);
    QString takeFile(const FileChooser& chooser);  // logs it, then takeFile(title)
    ErrorChoice takeErrorChoice(const ErrorBox& box);
    void addUnexpected(const QString& what);
    // A fault of the program (not of the script), such as a box shown while
    // a unit of work is open: listed in the current script's unexpected()
    // and told to the default unexpected handler, whatever the script's own
    // handler, so a test that silences its surprises still fails on it.
    static void programFault(const QString& what);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace kit
