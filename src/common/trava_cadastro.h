// The one check of a save that writes the code of a register's record a
// screen looked up (data/cadastro_lido.h), made in its unit of work: the
// unit holds the register's guard from its start (cadastrosGuardados), so a
// code change ("Alterar Código") or a deletion of the record, which take the
// guard exclusively, has ended before the unit began or waits for its end.
// What the check reads of the record, that it is on file and its code,
// stands until the unit ends, and the save writes that code.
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

// Checks, in unit `u` (which holds the register's guard) and through `t` (a
// handle on the register's table, left on the record), the record `lido`
// stands for: the one the screen found, which must not have been deleted
// meanwhile (another perhaps registered under its code: refused in words);
// its code as stored now comes back, a code changed meanwhile still naming
// that record. No row lock is taken: a save that only writes the code holds
// the record no longer than the check. Blank: nothing checked. Without a
// screen (`semTela`): the code of the record that holds it, when one does;
// else the code as given.
CadastroTravado travaCadastro(engine::UnitOfWork& u, engine::Table& t, const CadastroLido& lido);

// Positions `t`, a table of the register of `lido`, on the record it stands
// for: the one the screen found (by its record number), else the one that
// holds its code. False when there is none (deleted meanwhile, or blank);
// `cadastroSumido` then gives the words, naming the record registered under
// its code since, if any.
bool achaCadastro(engine::Table& t, const CadastroLido& lido);
QString cadastroSumido(engine::Table& t, const CadastroLido& lido);
