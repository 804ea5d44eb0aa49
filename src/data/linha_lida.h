// A row as a dialog read it. Several stations edit one data folder: while a
// dialog is open another station may store a new price, an average cost, or
// its own dialog's changes in the same row, or delete it and register
// another under the same code. The save writes only into the record read;
// there it writes what the user changed and keeps what was stored meanwhile
// in every other field; a field both changed is written by neither until
// the user has seen the stored value (see "Saving over another station's
// change" in the design notes).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "data/da_tela.h"

namespace engine {
class Table;
}

// One field another station changed, in the words shown to the user.
struct Divergencia {
    QString campo{};      // caption
    QString gravado{};    // stored now
    QString digitado{};   // typed here
    bool oculto = false;  // named without its values (a password)
};

// What a save came to. Nothing was written unless `gravou()`.
struct Gravacao {
    bool outraLinha = false;  // the record read is gone: deleted, or another stands where the save looked
    QStringList conflitos{};  // fields changed here and elsewhere
    bool gravou() const { return !outraLinha && conflitos.isEmpty(); }
};

class LinhaLida {
public:
    // What a save writes into the locked current row (t.setValue calls).
    using Escrita = std::function<void(engine::Table& t)>;

    LinhaLida() = default;
    // Every stored field of the current row of `t` (none at its end), and
    // which record it is.
    explicit LinhaLida(const engine::Table& t);
    // The row as a grid showed it: the fields of the current row of
    // `copia` (a work table the screen filled from its master table),
    // naming record `registro` of the master. It says which record the
    // screen showed and the values it showed (`lido`); a save given it
    // writes into that record only, without merging (`grava`).
    LinhaLida(const engine::Table& copia, int registro);
    bool vazia() const { return valores_.isEmpty(); }
    // The current row of `t` is another record than the one read (false
    // without a reading). A save that finds its row by key checks it is
    // still this one before judging its state: a row renumbered meanwhile,
    // and another given the same key, is not the row the user edited.
    bool outroRegistro(const engine::Table& t) const;
    // The current row of `t` is the record read: the same record number, not
    // deleted, and its identity fields (below) still as read; true without a
    // reading. An action that writes nothing from the reading (a status set,
    // a code changed) checks this on the locked row before judging its state.
    bool mesmoRegistro(const engine::Table& t) const;

    // Fields written together: a user who changed one of them changed them
    // all (a price and the margin worked out from it), so another station's
    // change to any of them is a conflict, never half kept.
    void juntos(const QList<QStringList>& grupos) { juntos_ = grupos; }

    // Fields that name the record (its code): the record the save finds is
    // the one read only while they hold what was read.
    void identidade(const QStringList& campos) { identidade_ = campos; }

    // With the current row of `t` locked (the lock read it as stored now):
    // when it is not the record read (another record number, deleted, or its
    // identity fields hold something else), nothing is written (the row's
    // pending changes are dropped) and `outraLinha` says so; a record
    // another station deleted and one registered in its place under the
    // same code are two records. Otherwise `digitado` writes the dialog's
    // values, `intacto` what the same save writes for the values as loaded
    // (none: the values as read). A field the user did not change and
    // another station did keeps the stored value; a field the user changed
    // is written. When a field the user changed was also changed elsewhere
    // to something else, nothing is left to write (the row's pending
    // changes are dropped), the stored values of those fields become the
    // ones read (a second save writes the user's values knowingly) and
    // their names are the `conflitos`. Without a reading (`vazia()`) the row
    // gets whatever `digitado` writes, as before.
    Gravacao grava(engine::Table& t, const Escrita& digitado, const Escrita& intacto = {});

    // The fields whose value as stored now (the current row of `t`, locked)
    // differs from the reading: what another station changed since (none
    // without a reading, or when `t` is on another record).
    QStringList mudados(const engine::Table& t) const;

    // The value read of a field (invalid when not read), and the value the
    // last save refused by a conflict would have written into it.
    QVariant lido(const QString& campo) const;
    QVariant digitado(const QString& campo) const;

    // The fields of a refused save in words: each named by `nome` (none: by
    // the field's name), with the
    // value stored now (the row of `t` as it stands) and the one typed.
    QList<Divergencia> divergencias(const engine::Table& t, const QStringList& campos,
                                    const std::function<QString(const QString& campo)>& nome) const;

private:
    int posicao(const QString& campo) const;

    bool copia_ = false;  // read from a grid's copy (see the constructor)
    int registro_ = 0;    // record number read; the table stays open while a
                          // dialog holds its reading, and a pack needs it alone
    QStringList nomes_;
    QList<QVariant> valores_;
    QList<QVariant> digitados_;
    QList<QStringList> juntos_;
    QStringList identidade_;
};

// The warning of a save refused by such a conflict (title `kTituloDivergencia`).
QString textoDivergencia(const QList<Divergencia>& d);
inline const QString kTituloDivergencia = QStringLiteral("Aviso");

// A stored value as shown in a message: text without its trailing blanks,
// numbers with the field's decimals in Brazilian style, dates dd/mm/yyyy.
QString valorDeCampo(const engine::Table& t, const QString& campo, const QVariant& v);
