// The run-time error box.
#include "kit/errordialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/osfile.h"
#include "kit/headless.h"
#include "kit/keyorder.h"
#include "kit/kit.h"
#include "kit/msg.h"

namespace kit {

namespace {
// Shows a run-time error with its call list and returns the user's decision as an ErrorChoice. On
// a real screen a modal box is built on the stack, and each choice button stores its answer in a
// local variable before ending the box; headless, the current script supplies the answer. The log
// viewer runs as a second modal dialog over the box, which stays open beneath it and still waits
// for a choice. When the log cannot be read, the viewer shows a sentence saying so in place of the
// text.
void showLog(QWidget* parent, const QString& path) {
    QDialog viewer(parent);
    viewer.setObjectName(QStringLiteral("errorLogViewer"));
    viewer.setWindowTitle(QFileInfo(path).fileName());
    auto* lay = new QVBoxLayout(&viewer);
    auto* text = new QPlainTextEdit(&viewer);
    text->setReadOnly(true);
    text->setFont(fonts().gets);
    QByteArray log;
    text->setPlainText(engine::os::readWhole(path, log)
                           ? QString::fromUtf8(log)
                           : QStringLiteral("O arquivo %1 não pode ser lido.").arg(path));
    lay->addWidget(text);
    viewer.resize(700, 500);
    viewer.exec();
}
}  // namespace

// The open-unit check comes first in both modes, so a headless run meets it just as the real
// screen does. Headless without a current script the result is Quit and onShown does not run.
ErrorChoice showErrorBox(const ErrorBox& box) {
    checkNoUnitOpen(QStringLiteral("error box: ") + box.description);
    if (headless()) {
        if (Script* s = Script::current()) {
            // The choice is taken before onShown runs, so one queued inside onShown serves the
            // next box, not this one.
            const ErrorChoice c = s->takeErrorChoice(box);
            if (box.onShown) box.onShown();
            return c;
        }
        return ErrorChoice::Quit;
    }
    applyLook();
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("errorBox"));
    dlg.setWindowTitle(QStringLiteral("%1 - Error").arg(kitName()));
    auto* lay = new QVBoxLayout(&dlg);
    auto* top = new QHBoxLayout();
    auto* logo = new QLabel(&dlg);
    logo->setPixmap(resourcePicture(QStringLiteral("ICO")));
    top->addWidget(logo);
    auto* desc = new QLabel(QStringLiteral("   Error description: ") + box.description, &dlg);
    desc->setWordWrap(true);
    desc->setObjectName(QStringLiteral("description"));
    top->addWidget(desc, 1);
    lay->addLayout(top);
    auto* listLabel = new QLabel(QStringLiteral("&Stack List"), &dlg);
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("stackList"));
    list->addItems(box.calls);
    if (list->count() > 0) list->setCurrentRow(0);
    listLabel->setBuddy(list);
    list->setAccessibleName(QStringLiteral("Stack List"));
    lay->addWidget(listLabel);
    lay->addWidget(list, 1);

    ErrorChoice choice = ErrorChoice::Quit;
    auto* row = new QHBoxLayout();
    auto add = [&](const QString& caption, const QString& name, ErrorChoice c) {
        auto* b = new QPushButton(caption, &dlg);
        b->setObjectName(name);
        // An auto-default button would take over Enter on getting the focus; with this off, Enter
        // stays with the button chosen below.
        b->setAutoDefault(false);
        // c is captured by value because it is a parameter of add and gone by the time of the
        // click; choice and dlg outlive the modal loop.
        QObject::connect(b, &QPushButton::clicked, &dlg, [&dlg, &choice, c] {
            choice = c;
            dlg.done(1);
        });
        row->addWidget(b);
        return b;
    };
    QPushButton* retry =
        box.canRetry ? add(QStringLiteral("&Retry"), QStringLiteral("retry"), ErrorChoice::Retry) : nullptr;
    QPushButton* quit = add(QStringLiteral("&Quit"), QStringLiteral("quit"), ErrorChoice::Quit);
    QPushButton* def = box.canDefault
                           ? add(QStringLiteral("&Default"), QStringLiteral("default"), ErrorChoice::Default)
                           : nullptr;
    // Quit is the default button unless exactly one optional button is there.
    QPushButton* chosen = (retry && !def) ? retry : (def && !retry) ? def : quit;
    chosen->setDefault(true);
    row->addStretch(1);
    // A path without a file name, empty or ending in a slash, gives the caption "See error.log
    // file"; "logs/run.log" gives "See run.log file".
    const QString logName = QFileInfo(box.logPath).fileName().isEmpty() ? QStringLiteral("error.log")
                                                                        : QFileInfo(box.logPath).fileName();
    auto* see = new QPushButton(QStringLiteral("See %1 file").arg(logName), &dlg);
    see->setObjectName(QStringLiteral("seeLog"));
    see->setAutoDefault(false);
    QObject::connect(see, &QPushButton::clicked, &dlg, [&dlg, &box] { showLog(&dlg, box.logPath); });
    row->addWidget(see);
    lay->addLayout(row);
    dlg.resize(600, 400);
    onlyKeysTypedOnceShown(&dlg);  // shown by an error: nothing typed before it chooses
    // The zero timer fires only once exec() below runs its event loop, so onShown finds the box
    // already up. Capturing box by reference holds because this function does not return before
    // the loop ends.
    if (box.onShown) QTimer::singleShot(0, &dlg, [&box] { box.onShown(); });
    chosen->setFocus();
    if (dlg.exec() != 1) return ErrorChoice::Quit;  // closed by its close box or Escape
    return choice;
}

}  // namespace kit
