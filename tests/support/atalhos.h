// The Alt keys of a dialog as a user finds them on its current page: each
// shown button's shortcut (its '&' letter or a key of its own), each
// label's mnemonic (it leads to the field beside it), each folder tab's.
#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QMultiMap>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

// Key ("Alt+G") -> what it reaches (the widget's object name, or the text).
inline QMultiMap<QString, QString> teclasAlt(QWidget* dialogo) {
    QMultiMap<QString, QString> teclas;
    auto nome = [](QWidget* x, const QString& texto) {
        return x->objectName().isEmpty() ? texto : x->objectName();
    };
    for (QAbstractButton* b : dialogo->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(dialogo) && !b->shortcut().isEmpty())
            teclas.insert(b->shortcut().toString(), nome(b, b->text()));
    for (QLabel* l : dialogo->findChildren<QLabel*>())
        if (l->buddy() && l->isVisibleTo(dialogo))
            if (const QKeySequence k = QKeySequence::mnemonic(l->text()); !k.isEmpty())
                teclas.insert(k.toString(), nome(l->buddy(), l->text()));
    for (QTabBar* t : dialogo->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i)
            if (const QKeySequence k = QKeySequence::mnemonic(t->tabText(i)); !k.isEmpty())
                teclas.insert(k.toString(), t->tabText(i));
    return teclas;
}

// One line per Alt key that reaches more than one thing.
inline QStringList teclasRepetidas(QWidget* dialogo) {
    const QMultiMap<QString, QString> teclas = teclasAlt(dialogo);
    QStringList r;
    for (const QString& k : teclas.uniqueKeys())
        if (teclas.count(k) > 1)
            r << k + QStringLiteral(": ") + QStringList(teclas.values(k)).join(QStringLiteral(", "));
    return r;
}
