// File work that survives a crash: copies flushed to disk, files replaced by
// one rename, and the row copy by field name the upgrade steps share.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "engine/table.h"

namespace manut {

// Copies a file and flushes the copy to disk; the copy takes the place of
// `para` whole, with the rights of `de` (of the files `direitos`, when
// given) from the start. Throws engine::Error, with the system's reason
// (systemError).
void copiaDuravel(const QString& de, const QString& para, const QStringList& direitos = {});
// Gives the file `de` a second name `para` (a hard link: no bytes copied),
// and answers true; a copy with the rights of `de` where the file system has
// no links, false. `para` must not exist.
bool ligaOuCopia(const QString& de, const QString& para);
// Flushes a file to disk.
void sincroniza(const QString& arquivo);
// Puts `de` in the place of `para` in one step (the old `para` is gone only
// once the new one is whole), then flushes the folder unless the caller
// flushes it once after several (`sincronizaPasta`).
void substitui(const QString& de, const QString& para, bool sincronizar = true);
void sincronizaPasta(const QString& pasta);

// Appends to `para` one row for each visible row of `de`, copying every
// field of the same name; new number fields start at 0. `ajuste` then sets
// what the caller derives from the old row.
void copiaLinhas(engine::Table& de, engine::Table& para,
                 const std::function<void(engine::Table& velho, engine::Table& novo)>& ajuste = {});

}  // namespace manut
