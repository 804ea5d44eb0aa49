// The run-time error box: the error description, the call list, the buttons
// the error allows and a button that shows the log file.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kit {

enum class ErrorChoice { Retry, Quit, Default };

struct ErrorBox {
    QString description;  // "Error DBFCDX/1001  Open error: CLI00.DBF"
    QStringList calls;    // "Called from: ..." lines; the first is selected
    bool canRetry = false;
    bool canDefault = false;
    QString logPath;  // the file "See <name> file" shows
    // Run once the box is first shown (the offer to send the report).
    std::function<void()> onShown;
};

// Modal. Closing the box any other way than its buttons counts as Quit.
// Captions: "&Retry" (only canRetry), "&Quit" (always; default unless exactly
// one optional button is present), "&Default" (only canDefault),
// "See <file name> file".
ErrorChoice showErrorBox(const ErrorBox& box);

}  // namespace kit
