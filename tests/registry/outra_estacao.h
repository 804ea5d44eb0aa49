// Every save that writes back a row its dialog showed, walked with another
// workstation (a process of its own) storing in that row between the
// dialog's opening and the save: (a) a new value in a field the dialog
// shows and the save writes, and (b) each state the dialog refuses on
// opening. The save then runs as its screen runs it, with nothing touched
// and with one field typed. Nothing the other station stored may be undone
// or misapplied unless the user is told in words, and nothing may be
// written into a row whose state the dialog would refuse on opening. Each
// row states the words its save shows in each case, and the boxes shown
// must be those, exactly: a refusal told as a success fails.
//
// The rows follow the list of such saves in docs/design-notes.md ("Saves
// of a row a dialog showed"), one table per area (test_outra_estacao*.cpp):
// a save added later adds its line to the list and its row to its area's
// table.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "kit/dialog.h"
#include "support/pasta.h"

namespace kit {
class Browse;
}

namespace estacao {

inline const QDate kHoje = QDate::currentDate();

// A table's rows as stored, read on a handle of its own: the screens' work
// areas keep their rows and orders.
QStringList conteudo(const QString& alias);
QList<QStringList> conteudos(const QStringList& aliases);

// One row as stored, field by field (empty when not found). Order 0 takes
// the table's first row, key aside (the one-row tables), here and in the
// writes below.
using Campos = QMap<QString, QString>;
Campos linhaDe(const QString& alias, int ordem, const QString& chave);

// Selects the row whose first column shows `codigo`; false when the grid
// has none.
bool escolhe(kit::Browse& g, const QString& codigo);

// A box the save shows: its exact words and, where it matters, its title.
struct Caixa {
    QString texto;     // "%1" stands for the record's code (trimmed)
    QString titulo{};  // empty: not checked
};

// What the save shows once the other station has acted (questions aside),
// and whether it refuses, writing nothing.
struct Dito {
    QList<Caixa> caixas{};
    bool recusa = false;
};

// What the other station does, given the code of the record: true when it
// went through. It runs in a process of its own with its own work areas.
struct Outra {
    const char* nome;
    std::function<bool(const QString& codigo)> faz;
    Dito intocado;  // the save run with nothing touched
    Dito digitado;  // ... with the row's field typed
};

// A state the dialog refuses on opening: the save refuses it in `palavras`,
// typed or not.
Outra recusada(const char* nome, std::function<bool(const QString& codigo)> faz, const QString& palavras);

// The "Aviso" of a field changed here and at the other station.
Caixa aviso(const QString& campo, const QString& gravado, const QString& digitado);

// Writes fields of the stored row as another station's own save would.
bool gravaNaLinha(const QString& alias, int ordem, const QString& chave, const QVariantMap& campos);
bool acrescentaLinha(const QString& alias, const QVariantMap& campos);
bool apagaLinha(const QString& alias, int ordem, const QString& chave);

kit::Script& roteiro();

// A product's row, active, with stock, as registered at a station.
QVariantMap produto(const QString& codigo, const QString& descricao);

// The other station's acts on the register record `codigo`, as its own
// screens do them: a customer deleted, or deleted and another registered
// under its code; a product deleted and another put under its code.
bool clienteExcluidoLa(const QString& codigo);
bool clienteDadoAOutroLa(const QString& codigo);
bool produtoDadoAOutroLa(const QString& codigo);

// Another station's "Alterar Código" of the record `codigo` of register
// `alias` ("CLI" or "PRO", to `novo`) under way while this station saves: it
// has locked the record, listed the rows of the first table that holds the
// code and rewritten one of them, and it holds there (in a process of its
// own) until a unit of work of this station has begun, its journal in the
// data folder, or `termina()` lets it go. With `tabela` (a file's base name,
// "MMC00") it holds later, in its commit, as it begins writing that table:
// the tables it wrote before stand under the new code (the record first),
// the others under the old one; until a unit of this station waits for a
// lock, or `termina()`. The constructor returns once it holds (or has
// ended).
class TrocaEmCurso {
public:
    TrocaEmCurso(const QString& alias, const QString& codigo, const QString& novo,
                 const QString& tabela = QString());
    ~TrocaEmCurso();
    TrocaEmCurso(const TrocaEmCurso&) = delete;
    TrocaEmCurso& operator=(const TrocaEmCurso&) = delete;
    bool segurou() const { return segurou_; }
    // Lets it go on and waits for it: true when the code change went through.
    bool termina();

private:
    QString solta_;
    int pid_ = -1;
    bool segurou_ = false;
    int fim_ = -1;
};

// Called by a save's run with its dialog open and its reading taken: the
// other station acts then.
using Enquanto = std::function<void()>;

// `tela` run with its question (a cancellation's or a transformation's)
// answered "Sim", the other station acting while it is up: after the checks
// the screen makes before asking.
void respondendoSim(const Enquanto& enquanto, const std::function<void()>& tela);

// While it lives, `enquanto` runs once, when a save is about to lock a row of
// table `arquivo` (its file's name, "AVI00"), or, a register's ("CLI00"), a
// unit of work is about to take its guard: after everything the screen and
// the save checked before the lock, before what the lock reads.
class NaTrava {
public:
    NaTrava(const QString& arquivo, Enquanto enquanto);
    ~NaTrava();
    NaTrava(const NaTrava&) = delete;
    NaTrava& operator=(const NaTrava&) = delete;
};

// One save of the list.
struct Salvamento {
    const char* nome;  // the screen and its button
    // Stores the record the dialog will show; gives its code.
    std::function<QString()> prepara;
    // The row the dialog showed: table, order and the key for the code
    // (order 0: the table's one row).
    QString alias;
    int ordem;
    std::function<QString(const QString& codigo)> chave;
    // The tables the save writes: compared whole when it must write nothing.
    QStringList tabelas;
    // Opens the dialog as its screen does, calls `enquanto`, and saves
    // (with `digita`, after typing `campoDigitado`'s value).
    std::function<void(const QString& codigo, const Enquanto& enquanto, bool digita)> salva;
    // The field typed and its stored value after a save (none: the dialog
    // has nothing to type).
    QString campoDigitado;
    QString digitado;
    QList<Outra> valores;  // (a); none when no other save writes what this one writes
    QList<Outra> estados;  // (b): each refused (`recusada`)
    // The row's key after a save that moves it (a code change); none: `chave`.
    std::function<QString(const QString& codigo)> chaveDepois{};
    // The other station acts as the save is about to lock a row of this
    // table (its file's name, "VB00"), after everything checked before the
    // lock, from a process started before the save's unit (`EstacaoEmEspera`);
    // none: as soon as the dialog has read the row.
    QString naTrava{};
};

// Codes handed out to the rows' records, unique within one test.
using Codigos = std::function<QString(int largura)>;

class OutraEstacaoNoMeio : public PastaComTabelas {
protected:
    void SetUp() override;

    QString proximo(int largura) { return QString::number(++n_).rightJustified(largura, u'0'); }
    Codigos codigos() {
        return [this](int largura) { return proximo(largura); };
    }

    // Runs every case of every row of `tabela`.
    void percorre(const QList<Salvamento>& tabela);

    // The screens' tables, as the program opens them at start.
    static void abreTudo();

private:
    int n_ = 100;
};

}  // namespace estacao
