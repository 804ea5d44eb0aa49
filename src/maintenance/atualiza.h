// The data version check and the upgrade steps that bring the tables and
// config.ini of an older release to this program's layout.
//
// Each step is a description of what it writes: config.ini keys, tables
// rebuilt from a backup copy (rows copied by field name, deleted rows left
// out), permissions granted, rows converted. Every change of a table is made
// on a staging copy and swapped in by one rename, and each finished change is
// written to a progress file (VERSAO.ATU) beside VERSAO.DBF, so an upgrade
// cut short by a crash goes on where it stopped and never does a change twice.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "engine/table.h"

namespace manut {

// The 115 releases before this program, in release order.
const QStringList& VERSOES_ANTIGAS();

// The tables whose index files the upgrade steps and the index rebuild erase.
const QStringList& TABELAS_INDICE();

// The layout a table of the data folder had in a release (index into
// VERSOES_ANTIGAS(); -1 = this program's own layout): the catalogue's fields
// without those a later step adds, with the older form of the fields a later
// step narrows. Empty for a table unknown to the catalogue.
QList<engine::FieldDef> LAYOUT_NA_VERSAO(const QString& tabela, int versao);

// Which parts of the steps a run does on a folder.
enum class Parte {
    Tudo,     // the program folder is the data folder
    Estacao,  // this workstation's config.ini and program-folder tables
    Dados     // the shared tables of a data folder
};

// Runs the steps the stored version of `pasta` calls for. `ini` is the
// config.ini written by the settings part (empty path: none written).
// Returns true when the stored version changed. Refusals (an unknown or
// newer version, a missing VERSAO.DBF beside data, a table in use) show
// their box and end the program (kit::ProgramEnd).
bool ATUALIZA_PASTA(const QString& pasta, Parte parte, const QString& ini);

// At start, before any setting is read: the program folder, and the data
// folder named in its config.ini when that is another folder.
void CHECA_VERSAO();

// Test hook: after `n` more recorded changes the upgrade stops as a crash
// would (throws QuedaSimulada); 0 turns it off.
struct QuedaSimulada {};
void SIMULA_QUEDA_APOS(int n);

}  // namespace manut
