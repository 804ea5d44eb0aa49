// File and folder choosers.
#include "kit/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

#include "kit/headless.h"
#include "kit/kit.h"
#include "kit/msg.h"

namespace kit {

namespace {
// Asks for a file to open or save and returns its path, or an empty string when none is chosen.
// Both choosers first check that no unit is open, then either hand the request to the current
// script or run Qt's chooser over the active window and give the activation back afterwards.
// Headless without a script reads as a cancelled chooser.
QString scripted(const char* kind, const QString& title, const QString& filter, const QString& startDir,
                 bool confirmOverwrite = true) {
    if (Script* s = Script::current())
        return s->takeFile(FileChooser{.kind = QString::fromLatin1(kind),
                                       .title = title,
                                       .filter = filter,
                                       .startDir = startDir,
                                       .confirmOverwrite = confirmOverwrite});
    return QString();
}
// A modal dialog goes before the active window, so the chooser belongs to the dialog that blocks
// the rest. The result is null when neither exists.
QWidget* parent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}
}  // namespace

QString getOpenFile(const QString& title, const QString& filter, const QString& startDir) {
    checkNoUnitOpen(QStringLiteral("file chooser \"%1\"").arg(title));
    if (headless()) return scripted("open", title, filter, startDir);
    applyLook();
    // The chooser runs its own event loop, in which this window may be destroyed; the QPointer
    // then turns null instead of dangling.
    QPointer<QWidget> over = parent();
    const QString path = QFileDialog::getOpenFileName(over, title, startDir, filter);
    giveActivationBack(over);
    return path;
}

QString getSaveFile(const QString& title, const QString& filter, const QString& startDir,
                    bool confirmOverwrite) {
    checkNoUnitOpen(QStringLiteral("file chooser \"%1\"").arg(title));
    if (headless()) return scripted("save", title, filter, startDir, confirmOverwrite);
    applyLook();
    QPointer<QWidget> over = parent();
    const QString path = QFileDialog::getSaveFileName(
        over, title, startDir, filter, nullptr,
        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
    giveActivationBack(over);
    return path;
}

}  // namespace kit
