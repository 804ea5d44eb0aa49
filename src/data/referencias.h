// Cross-table references as catalogue data: which table, in which order,
// holds the code of which register. Deletion checks ("cannot be deleted,
// it is referred to by...") and code changes (the code rewritten in every
// referring row) both read this one list, so they cannot drift apart.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One "table `alias` order `ordem` holds a `mestre` code in `campo`".
// The first three members come first so older brace lists {alias, ordem,
// campo} still build.
struct Referencia {
    QString alias;    // referring table ("VB")
    int ordem = 1;    // its order keyed by the code (key = prefixo + code)
    QString campo;    // field holding the code ("VB_CodCli")
    QString mestre;   // alias of the register whose code is held ("CLI")
    QString prefixo;  // text before the code in the key (services in IVB order 3: "S")
    // Message refusing a deletion while a row refers to the code; empty:
    // the reference does not block a deletion (commissions of a customer).
    QString exclusao;
    bool trocaCodigo = true;  // rewritten when the register's code changes
};

// Every reference, registers grouped, each group in the order its deletion
// checks run (the first hit gives the message).
const QList<Referencia>& REFERENCIAS();

// The references to one register's code (`mestre` is its alias), in order.
QList<Referencia> referenciasA(const QString& mestre);

// The key to seek in the referring order for a code: a number when the
// field is numeric (ids), else the prefix followed by the code as stored.
QVariant chaveReferencia(const Referencia& r, const QString& codigo);
