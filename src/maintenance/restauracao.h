// Putting a restored backup's files in place of the data folder's as one
// change: afterwards the folder holds the archive's tables or the old ones,
// whole, never some of each, also when the program is killed half way.
//
// A restore holds the data folder from its first step to its last through
// the mark RESTAURA.ATU, made only where there is none and locked by the
// restoring process. It says "P" while the archive's files are made ready
// in the staging folder (RESTAURA.TMP) and the old ones get a second name in
// RESTAURA.ANT (a hard link, no bytes copied): nothing of the data folder is
// replaced yet. Then it lists the files, and where the backup's config.ini
// goes when the user asked for it, and says "T": each staged file is renamed
// over the old one, then config.ini is put in place; "D" when the change
// goes back. A rename refused half way puts back the old files already
// replaced; a process killed leaves the mark, and the next opening of the
// program, or the next station that opens a table there, finishes the change
// (every staged file is there) or puts the old files back.
//
// While the mark stands no station reads or writes the folder's tables: the
// engine's open guard (guardaRestauracao) settles a mark whose restore is
// gone, as the opening of the program does, and refuses in words while the
// restoring station holds it. The mark, the staging and set-aside folders
// and the restored files take the rights of the files they stand for
// (engine::os::SharedRights): every station that may write the tables may
// settle a restore cut short and run the next one.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace manut {

// The staging folder of a restore, in the data folder.
inline QString PASTA_ESTAGIO() { return QStringLiteral("RESTAURA.TMP"); }

// What became of the files a restore was to put in place.
struct Troca {
    enum Como {
        Feita,     // the archive's files are in place
        Recusada,  // every file as before, the restore over
        Pendente   // the mark stays: the next opening finishes or undoes it
    } como = Feita;
    // Feita: what the user must hear besides (config.ini not replaced, the
    // mark left); otherwise why, in words.
    QString texto;
};

// One restore of a data folder.
class Restauracao {
public:
    explicit Restauracao(const QString& dados);
    // A restore that did not end: when nothing was replaced its mark and
    // folders go; a change left half way keeps them for the next opening.
    ~Restauracao();
    Restauracao(const Restauracao&) = delete;
    Restauracao& operator=(const Restauracao&) = delete;

    // Finishes or undoes a restore cut short first (`iniDaEstacao`: this
    // station's config.ini, see retomaRestauracao), then holds the folder
    // and makes the staging folder ready. Empty text when held, else why not
    // (another station is restoring, or a restore cut short cannot be
    // settled here).
    QString comeca(const QString& iniDaEstacao);
    // What comeca told of a restore cut short it settled; empty when none.
    QString retomada() const;
    QString estagio() const;
    // The restore gives up (before troca, or once troca has said why not):
    // when nothing was replaced, its folders go, then its mark. Empty text,
    // or what the user must also hear when the mark stays.
    QString desiste();
    // Puts the staged files `nomes` in place of the data folder's, their
    // index files erased, and then, when `ini` is not empty, the staged
    // CONFIG.INI in place of that file (this station's config.ini).
    Troca troca(const QStringList& nomes, const QString& ini);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Whether the data folder holds the mark of a restore not finished nor undone.
bool restauracaoPendente(const QString& dados);

// What was found of a restore cut short.
struct Retomada {
    enum Como { Nada, Concluida, Desfeita, Impedida } como = Nada;
    QString texto;  // what the user is told; empty when Nada
};
// Finishes or undoes a restore cut short in the data folder, before any of
// its tables is read; `ini` is this station's config.ini, put in place too
// when the restore was this station's and was to replace it. Impedida:
// neither could be done (or another station is still at it), and the tables
// must not be used. With no restore under way, what one left behind (the
// staging and set-aside folders) is removed.
Retomada retomaRestauracao(const QString& dados, const QString& ini);

// What this station's user is to hear of a restore of this station's, with
// its config.ini, that another station settled (`ini`: this station's
// config.ini); read once, empty when there is nothing.
QString avisoDaRestauracao(const QString& dados, const QString& ini);

// The engine's open guard (engine::setOpenGuard): a table whose folder holds
// the mark of a restore is opened only once the restore is settled here (the
// user is told how), and refused with engine::OpenWithheld, in words, while
// another station restores. The restoring process opens its tables freely.
bool guardaRestauracao(const QString& tabela);

}  // namespace manut
