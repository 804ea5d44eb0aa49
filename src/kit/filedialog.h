// File and folder choosers. Headless: answered from the script's
// chooseFile() queue (an unexpected chooser returns "" and is recorded).
#pragma once

#include <QString>

namespace kit {

// `filter` as Qt writes it: "Imagens (*.bmp *.jpg);;Todos (*.*)". Returns
// the chosen path or "" when cancelled.
QString getOpenFile(const QString& title, const QString& filter, const QString& startDir = QString());
// With `confirmOverwrite` false an existing file is taken as chosen, without
// the chooser's own question (for callers that replace it themselves).
QString getSaveFile(const QString& title, const QString& filter, const QString& startDir = QString(),
                    bool confirmOverwrite = true);

}  // namespace kit
