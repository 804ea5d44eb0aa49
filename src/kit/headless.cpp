// The script that drives dialogs, boxes, choosers and print jobs in
// headless mode, and its logs.
#include "kit/headless.h"

#include <QHash>
#include <QQueue>
#include <optional>

namespace kit {

// Stands in for the user in headless mode: tests queue handlers, answers, files and error choices
// beforehand, and the kit takes them as dialogs and boxes come up. What was shown or printed is
// logged for later inspection. Scripts form a stack through a global pointer to the newest one, so
// they must be destroyed in reverse order of creation. A request nobody prepared for is reported
// as unexpected and gets a fallback result, and required items left over are reported when the
// script ends.
struct Script::Impl {
    Script* previous = nullptr;
    QHash<QString, DialogFn> handlers;
    QHash<QString, bool> handlerRan;  // required handlers: ran at least once
    QHash<QString, QQueue<DialogFn>> once;
    QQueue<std::optional<bool>> answers;  // empty: Return, the default button
    QQueue<bool> answerRequired;
    bool allowDefaults = false;
    QQueue<QString> files;
    QList<FileChooser> choosers;
    QQueue<ErrorChoice> errorChoices;
    QString rawFailure;

    QList<Shown> messages;
    QStringList waits;
    QList<DialogRun> dialogs;
    QList<RecordedPageJob> pageJobs;
    QList<RawPrint> rawPrints;
    QList<ErrorBox> errorBoxes;
    QStringList unexpected;
    std::function<void(const QString&)> onUnexpected;
    std::function<void(const Shown&)> onMessage;
    std::function<void(const Shown&)> onQuestion;
};

namespace {
Script* g_current = nullptr;
// Copied into each script as it is constructed, so a later change reaches only scripts created
// after it; programFault reads it directly.
std::function<void(const QString&)> g_defaultUnexpected;
}  // namespace

QStringList RecordedPageJob::pageTexts(int page) const {
    QStringList out;
    for (const auto& it : items) {
        if (it.page == page && it.kind == PageItem::Text) out << it.text;
    }
    return out;
}

Script::Script() : d(new Impl) {
    d->onUnexpected = g_defaultUnexpected;
    d->previous = g_current;
    g_current = this;
}

// The previous script becomes current again before leftovers are reported, so a report callback
// already sees the outer script. That callback must still be usable at this point.
Script::~Script() {
    if (g_current == this) g_current = d->previous;
    for (const QString& what : unused()) addUnexpected(what);
}

// Lists what was prepared but not consumed, without changing anything. Names are sorted because
// QHash keeps no fixed order and the report should read the same on each run.
QStringList Script::unused() const {
    QStringList out;
    QStringList names = d->handlerRan.keys();
    names.sort();
    for (const QString& n : names)
        if (!d->handlerRan.value(n)) out << QStringLiteral("handler for dialog %1 never ran").arg(n);
    QStringList onceNames = d->once.keys();
    onceNames.sort();
    for (const QString& n : onceNames)
        if (!d->once.value(n).isEmpty())
            out << QStringLiteral("%1 one-time handler(s) for dialog %2 never ran")
                       .arg(d->once.value(n).size())
                       .arg(n);
    int answers = 0;
    // Adds one for each required entry: required, optional, required gives 2. Optional answers
    // left over are not reported.
    for (bool required : d->answerRequired) answers += required;
    if (answers) out << QStringLiteral("%1 queued answer(s) never asked for").arg(answers);
    if (!d->files.isEmpty())
        out << QStringLiteral("%1 queued file choice(s) never used").arg(d->files.size());
    if (!d->errorChoices.isEmpty())
        out << QStringLiteral("%1 queued error-box choice(s) never used").arg(d->errorChoices.size());
    return out;
}

Script* Script::current() { return g_current; }

// Registering a name again replaces its handler and, when required, starts the ran mark afresh at
// false. An optional handler has no entry in handlerRan, which is how unused() passes over it.
void Script::onDialog(const QString& name, DialogFn handler, Use use) {
    d->handlers.insert(name, std::move(handler));
    if (use == Use::Required)
        d->handlerRan.insert(name, false);
    else
        d->handlerRan.remove(name);
}
void Script::onDialogOnce(const QString& name, DialogFn handler) {
    d->once[name].enqueue(std::move(handler));
}
void Script::answer(bool yes, Use use) {
    d->answers.enqueue(yes);
    d->answerRequired.enqueue(use == Use::Required);
}
// An empty optional stands for Return: takeAnswer turns it into the default of whichever question
// meets it.
void Script::pressReturn(Use use) {
    d->answers.enqueue(std::nullopt);
    d->answerRequired.enqueue(use == Use::Required);
}
void Script::allowDefaultAnswers(bool on) { d->allowDefaults = on; }
void Script::chooseFile(const QString& path) { d->files.enqueue(path); }
void Script::errorChoice(ErrorChoice choice) { d->errorChoices.enqueue(choice); }
void Script::failRawPrint(const QString& why) { d->rawFailure = why; }

const QList<Shown>& Script::messages() const { return d->messages; }

QStringList Script::messageTexts() const {
    QStringList out;
    for (const auto& m : d->messages) out << m.text;
    return out;
}

const QStringList& Script::waitTexts() const { return d->waits; }
const QList<DialogRun>& Script::dialogs() const { return d->dialogs; }

QStringList Script::dialogNames() const {
    QStringList out;
    for (const auto& r : d->dialogs) out << r.name;
    return out;
}

const QList<RecordedPageJob>& Script::pageJobs() const { return d->pageJobs; }
const QList<RawPrint>& Script::rawPrints() const { return d->rawPrints; }
const QList<ErrorBox>& Script::errorBoxes() const { return d->errorBoxes; }
const QStringList& Script::unexpected() const { return d->unexpected; }

// Empties the logs only. Handlers, their ran marks, queued answers and files, and a set raw print
// failure stay in force.
void Script::clear() {
    d->messages.clear();
    d->waits.clear();
    d->dialogs.clear();
    d->pageJobs.clear();
    d->rawPrints.clear();
    d->errorBoxes.clear();
    d->choosers.clear();
    d->unexpected.clear();
}

// One-time handlers go first, in the order queued, then the standing one. The handler is moved or
// copied into a local before it runs, so it may register handlers for the same dialog name while
// running.
void Script::runDialog(Dialog& dialog) {
    DialogFn handler;
    auto once = d->once.find(dialog.name());
    if (once != d->once.end() && !once->isEmpty()) {
        handler = once->dequeue();
    } else if (auto it = d->handlers.constFind(dialog.name()); it != d->handlers.constEnd()) {
        handler = *it;
        // Marked only when the standing handler is picked: a required one whose dialog opened once
        // and was served by a one-time handler still counts as never ran.
        if (auto ran = d->handlerRan.find(dialog.name()); ran != d->handlerRan.end()) *ran = true;
    }
    if (!handler) {
        addUnexpected(
            QStringLiteral("dialog %1 \"%2\" opened without a handler").arg(dialog.name(), dialog.title()));
        return;
    }
    handler(dialog);
}

bool Script::takeAnswer(const Shown& question, bool defaultAnswer) {
    // A copy: the handler may replace itself.
    if (const auto f = d->onQuestion) f(question);
    Shown q = question;
    if (!d->answers.isEmpty()) {
        q.answer = d->answers.dequeue().value_or(defaultAnswer);
        // Both queues move in step, one entry per answer; dequeuing only one would pair later
        // answers with the wrong required mark.
        d->answerRequired.dequeue();
    } else {
        if (!d->allowDefaults) addUnexpected(QStringLiteral("question \"%1\": %2").arg(q.title, q.text));
        q.answer = defaultAnswer;
    }
    // Logged after the answer is settled, so the entry carries the answer given.
    d->messages << q;
    return q.answer;
}

void Script::logMessage(const Shown& shown) {
    d->messages << shown;
    // Tips are logged like other messages but not passed to the handler.
    if (d->onMessage && shown.kind != QLatin1String("tip")) d->onMessage(shown);
}

void Script::onMessage(std::function<void(const Shown&)> handler) { d->onMessage = std::move(handler); }
void Script::onQuestion(std::function<void(const Shown&)> handler) { d->onQuestion = std::move(handler); }
void Script::logWait(const QString& text) { d->waits << text; }
void Script::logDialog(const DialogRun& run) { d->dialogs << run; }
void Script::logPageJob(const RecordedPageJob& job) { d->pageJobs << job; }

// The failure applies to every job until failRawPrint is given an empty text. A failed job is not
// logged, and error may be null.
bool Script::logRawPrint(const RawPrint& job, QString* error) {
    if (!d->rawFailure.isEmpty()) {
        if (error) *error = d->rawFailure;
        return false;
    }
    d->rawPrints << job;
    return true;
}

QString Script::takeFile(const FileChooser& chooser) {
    d->choosers << chooser;
    return takeFile(chooser.title);
}

const QList<FileChooser>& Script::fileChoosers() const { return d->choosers; }

// Called directly with a title, this takes from the same queue but leaves no entry in
// fileChoosers().
QString Script::takeFile(const QString& title) {
    if (d->files.isEmpty()) {
        addUnexpected(QStringLiteral("file chooser \"%1\"").arg(title));
        return QString();
    }
    return d->files.dequeue();
}

// The box is logged even when no choice is queued; the result is then Quit.
ErrorChoice Script::takeErrorChoice(const ErrorBox& box) {
    d->errorBoxes << box;
    if (d->errorChoices.isEmpty()) {
        addUnexpected(QStringLiteral("error box: %1").arg(box.description));
        return ErrorChoice::Quit;
    }
    return d->errorChoices.dequeue();
}

void Script::addUnexpected(const QString& what) {
    d->unexpected << what;
    if (d->onUnexpected) d->onUnexpected(what);
}

// Goes to the default handler rather than the script's own, so a fault is reported even with no
// script current.
void Script::programFault(const QString& what) {
    if (g_current) g_current->d->unexpected << what;
    if (g_defaultUnexpected) g_defaultUnexpected(what);
}

void Script::onUnexpected(std::function<void(const QString&)> report) { d->onUnexpected = std::move(report); }

void Script::setDefaultUnexpectedHandler(std::function<void(const QString&)> report) {
    g_defaultUnexpected = std::move(report);
}

}  // namespace kit
