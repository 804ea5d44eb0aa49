// Backup to a standard ZIP archive, restore from one, and index rebuilding.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace engine {
class Table;
}

namespace manut {

// The 54 files of a backup, in archive order.
const QStringList& ARQUIVOS_BACKUP();
// The key phrase of the security switches travels with C000.DBF (after the 54).
inline QString ARQUIVO_CHAVE() { return QStringLiteral("C000.KEY"); }

// "backup__" + date with "_" for "/" + "__" + time with "_" for ":".
QString NOME_PADRAO_BACKUP(const QDateTime& quando);
// The chosen name trimmed, every ".zip" removed, ".zip" appended.
QString NOME_ARQUIVO_BACKUP(const QString& escolhido);

using Progresso = std::function<void(int feitos, int total)>;

// Writes the archive `destino` from the data folder's tables and VERSAO.DBF
// and the program folder's config.ini, at deflate level 9 under bare names.
// The tables are held exclusive while they are read (no unit of work of
// another station can change them meanwhile). A unit cut short is undone
// first, and the backup is refused in words when one cannot be undone, the
// data folder cannot be listed, or any journal is left once every table is
// held: no archive holds half of a change. The archive is written under
// a temporary name in the same folder and replaces an older one (one
// rename) only once complete and flushed to disk; a failure leaves the
// older one as it was and no temporary file. Returns an empty text on
// success, else what went wrong.
QString GRAVA_BACKUP(const QString& destino, const QString& pastaDados, const QString& pastaPrograma,
                     const Progresso& progresso = {});

// The version stored in the archive's versao.dbf (name matched without
// regard to case), extracted into <pastaPrograma>/versaob (with the rights
// of the tables beside it; where versaob is not this user's to write, into
// a private temporary folder, versaob left as it is); "erro" when the
// archive has none or cannot be read. Throws engine::FolderUnreadable when
// the folder versaob cannot be listed, and ExtracaoRecusada when the disk
// refused the file (full, or failing): neither says anything of the archive.
struct ExtracaoRecusada {
    QString texto;
};
QString PRERESTAURACAO(const QString& zip, const QString& pastaPrograma);

// Extracts the backup's files into a staging folder and, only when every one
// came out whole, puts them in place: tables and VERSAO.DBF into the data
// folder (their index files are erased), config.ini into the program folder
// only when `comIni`. Members other than the exact bare names of a backup
// (paths, "..", links) are never written. Every unit of work cut short in
// the data folder is undone first, as an opening undoes it, and one that
// cannot be undone refuses the restore before anything is moved; the
// journals left (none holds a change) are set aside. The tables are put in
// place as one change (maintenance/restauracao.h): afterwards the data
// folder holds the archive's tables or the old ones, whole, each with the
// rights of the one it replaced. A restore cut short earlier is finished or
// undone first, and no station opens a table of the folder meanwhile.
// Returns an empty text on success, else what went wrong (nothing changed,
// or, when even putting the old tables back failed, the change left for the
// next opening). `aviso`, on success: what the user must hear besides
// (config.ini not replaced, the restore's mark left for the next opening).
QString RESTAURA_ARQUIVOS(const QString& zip, const QString& pastaDados, const QString& pastaPrograma,
                          bool comIni, const Progresso& progresso = {}, QString* aviso = nullptr);

// Sets the date of the last backup in the one row of UBA00; false when
// the row could not be taken.
bool gravaDataBackup(engine::Table& uba, const QDate& data);

void BACKUP();
void BACKUPOK();
void RESTAURA();
void REEINDEXAR();

}  // namespace manut
