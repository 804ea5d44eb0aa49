// The table catalogue: every table of the system with its file, alias,
// folder, opening mode, start-up fate, fields in stored order and numbered
// sort orders. Field lists are a contract with stored files; order numbers
// are a contract with every routine that chooses an order.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "engine/table.h"

// Where a table lives: the data folder (AMB_CPATH) or the program folder.
enum class Pasta { Dados, Programa };

// What happens to the table at every start.
enum class Inicio { Mantida, Apagada };

struct DefTabela {
    QString file;   // base name without extension, e.g. "CLI00"
    QString alias;  // e.g. "CLI"
    Pasta folder = Pasta::Dados;
    engine::OpenMode mode = engine::OpenMode::Shared;
    Inicio atStart = Inicio::Mantida;
    bool quiet = false;  // created without changing the progress text
    QList<engine::FieldDef> fields;
    QList<engine::OrderDef> orders;  // order n is orders[n-1]; names as stored
    // The one order made only when a field exists (older tables lack it):
    // its number (1-based, 0 = none) and the field.
    int optionalOrder = 0;
    QString optionalField;

    bool hasIndex() const { return !orders.isEmpty(); }
    QString dbfName() const { return file + QStringLiteral(".DBF"); }
    QString cdxName() const { return file + QStringLiteral(".CDX"); }
    // The orders to create on a table whose fields are as found: the
    // optional order is left out when its field is missing, and the later
    // orders move down one (taking the names of their new numbers).
    QList<engine::OrderDef> ordersFor(const std::function<bool(const QString&)>& fieldExists) const;
};

// Every table, in creation order (76 tables, 67 of them with orders).
const QList<DefTabela>& CATALOGO();

// Exact alias / file match (file without extension, letter case ignored
// for files); nullptr when unknown.
const DefTabela* tabelaPorAlias(const QString& alias);
const DefTabela* tabelaPorArquivo(const QString& file);

// Name of order n of a table file: the file name without its fourth
// character followed by n in two digits, or the stored exception.
QString nomeOrdem(const QString& file, int n);

// The work tables erased at every start, in the order they are erased.
const QStringList& TABELAS_TRABALHO();

// The aliases OPEN_FILES knows, in the order it opens them.
const QStringList& ALIASES_ABERTURA();
