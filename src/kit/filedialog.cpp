// File and folder choosers.
#include "kit/filedialog.h"

#include <QApplication>
#include <QFileDialog>

#include "kit/headless.h"
#include "kit/kit.h"

namespace kit {

namespace {
QString scripted(const QString& title) {
    if (Script* s = Script::current()) return s->takeFile(title);
    return QString();
}
QWidget* parent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}
}  // namespace

QString getOpenFile(const QString& title, const QString& filter, const QString& startDir) {
    if (headless()) return scripted(title);
    applyLook();
    return QFileDialog::getOpenFileName(parent(), title, startDir, filter);
}

QString getSaveFile(const QString& title, const QString& filter, const QString& startDir) {
    if (headless()) return scripted(title);
    applyLook();
    return QFileDialog::getSaveFileName(parent(), title, startDir, filter);
}

QString getFolder(const QString& title, const QString& startDir) {
    if (headless()) return scripted(title);
    applyLook();
    return QFileDialog::getExistingDirectory(parent(), title, startDir);
}

}  // namespace kit
