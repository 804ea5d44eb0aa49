// The work files of the text printouts as files: reading them line by line
// and sending one raw to the printer. Both the 40/48-column output and the
// text preview use them, so they sit below both.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Sends `arquivo` raw to the default printer (the printer name is not used).
// False when it could not be printed; the user has been told why.
bool WINPRINT(const QString& impressora, const QString& arquivo, const QString& titulo = QString());

// Reads the next line of `arquivo` into `linha`: true when it ended with CR LF,
// false at the end of the file (the last unterminated text is then in `linha`).
bool GFREADLINE(QByteArray& linha, QIODevice& arquivo);
