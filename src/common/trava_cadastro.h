// The one check of a save that writes the code of a register's record a
// screen looked up (data/cadastro_lido.h): in its unit of work it locks that
// record, so a code change of the record ("Alterar Código", which keeps the
// record locked while it rewrites the rows that hold its code) and the save
// never interleave, and takes the record's code as it stands then.
#pragma once

#include <QString>

#include "data/cadastro_lido.h"

namespace engine {
class Table;
class UnitOfWork;
}  // namespace engine

struct CadastroTravado {
    QString codigo;  // the code to write (blank when nothing was chosen)
    QString recusa;  // not empty: the record is gone; the words of the refusal
};

// Locks, in unit `u` and through `t` (a handle on the register's table: the
// one the unit locks that row through elsewhere too), the record `lido`
// stands for: the one the screen found, which must not have been deleted
// meanwhile (another perhaps registered under its code: refused in words);
// its code as stored now comes back, a code changed meanwhile still naming
// that record. Blank: nothing locked. Without a screen (`semTela`): the
// record that holds the code, when one does, locked, and its code; else the
// code as given.
CadastroTravado travaCadastro(engine::UnitOfWork& u, engine::Table& t, const CadastroLido& lido);

// Positions `t`, a table of the register of `lido`, on the record it stands
// for: the one the screen found (by its record number), else the one that
// holds its code. False when there is none (deleted meanwhile, or blank);
// `cadastroSumido` then gives the words, naming the record registered under
// its code since, if any.
bool achaCadastro(engine::Table& t, const CadastroLido& lido);
QString cadastroSumido(engine::Table& t, const CadastroLido& lido);
