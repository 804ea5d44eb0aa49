// Putting a restored backup's files in place of the data folder's as one
// change: afterwards the folder holds the archive's tables or the old ones,
// whole, never some of each, also when the program is killed half way.
//
// The archive's files wait whole and flushed in the staging folder
// (RESTAURA.TMP); the old ones get a second name in RESTAURA.ANT (a hard
// link, no bytes copied); then the mark RESTAURA.ATU, flushed, lists the
// files and says whether the change goes on or is being undone. Only then
// is each staged file renamed over the old one. A rename refused half way
// puts back the old files already replaced; a process killed leaves the
// mark, and the next opening of the program finishes the change (the
// staged files are whole) or, when that is refused too, puts the old files
// back. The process at work holds a lock on the mark, so no other station
// takes a change in progress for one cut short.
#pragma once

#include <QString>
#include <QStringList>

namespace manut {

// The staging folder of a restore, in the data folder.
inline QString PASTA_ESTAGIO() { return QStringLiteral("RESTAURA.TMP"); }

// Puts the files `nomes` (bare names of the backup) staged in the data
// folder's staging folder in place of the data folder's own, erasing their
// index files. Empty text when every one is in place; otherwise why not,
// every file as before (or, when even that could not be done, the mark left
// for the next opening, and the text says so).
QString trocaArquivos(const QString& dados, const QStringList& nomes);

// Whether the data folder holds the mark of a restore not finished nor undone.
bool restauracaoPendente(const QString& dados);

// What the opening of the program found of a restore cut short.
struct Retomada {
    enum Como { Nada, Concluida, Desfeita, Impedida } como = Nada;
    QString texto;  // what the user is told; empty when Nada
};
// Finishes or undoes a restore cut short in the data folder, before any of
// its tables is read. Impedida: neither could be done (or another station
// is still at it), and the tables must not be used.
Retomada retomaRestauracao(const QString& dados);

}  // namespace manut
