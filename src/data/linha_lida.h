// A row as a dialog read it. Several stations edit one data folder: while a
// dialog is open another station may store a new price, an average cost, or
// its own dialog's changes in the same row. The save writes what the user
// changed and keeps what was stored meanwhile in every other field; a field
// both changed is written by neither until the user has seen the stored
// value (see "Saving over another station's change" in the design notes).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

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

class LinhaLida {
public:
    // What a save writes into the locked current row (t.setValue calls).
    using Escrita = std::function<void(engine::Table& t)>;

    LinhaLida() = default;
    // Every stored field of the current row of `t` (none at its end).
    explicit LinhaLida(const engine::Table& t);
    bool vazia() const { return valores_.isEmpty(); }
    // The record read (0: none). A save that finds its row by key checks it
    // is still this one: a row renumbered or deleted and another given the
    // same key meanwhile is not the row the user edited.
    int registro() const { return registro_; }

    // Fields written together: a user who changed one of them changed them
    // all (a price and the margin worked out from it), so another station's
    // change to any of them is a conflict, never half kept.
    void juntos(const QList<QStringList>& grupos) { juntos_ = grupos; }

    // With the current row of `t` locked (the lock read it as stored now):
    // `digitado` writes the dialog's values, `intacto` what the same save
    // writes for the values as loaded (none: the values as read). A field
    // the user did not change and another station did keeps the stored
    // value; a field the user changed is written. When a field the user
    // changed was also changed elsewhere to something else, nothing is left
    // to write (the row's pending changes are dropped), the stored values
    // of those fields become the ones read (a second save writes the user's
    // values knowingly) and their names are returned. Without a reading
    // (`vazia()`) the row gets whatever `digitado` writes, as before.
    QStringList grava(engine::Table& t, const Escrita& digitado, const Escrita& intacto = {});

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

    int registro_ = 0;
    QStringList nomes_;
    QList<QVariant> valores_;
    QList<QVariant> digitados_;
    QList<QStringList> juntos_;
};

// The warning of a save refused by such a conflict (title `kTituloDivergencia`).
QString textoDivergencia(const QList<Divergencia>& d);
inline const QString kTituloDivergencia = QStringLiteral("Aviso");

// A stored value as shown in a message: text without its trailing blanks,
// numbers with the field's decimals in Brazilian style, dates dd/mm/yyyy.
QString valorDeCampo(const engine::Table& t, const QString& campo, const QVariant& v);
