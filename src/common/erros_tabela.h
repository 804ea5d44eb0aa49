// Table errors told in the user's words where the engine's own text would
// mean nothing to them.
#pragma once

#include <QString>

namespace engine {
class Error;
class Table;
}  // namespace engine

// A value too big for its field: "O valor é grande demais para <what the
// screens call it> e não foi gravado." ("... para o total da venda ...",
// "... para o campo "Preço de Venda" ..."), never the field's own name;
// empty for any other error.
QString valorGrandeDemais(const engine::Error& e);
// The same sentence for field `campo` (as the tables name it, any case).
QString valorGrandeDemais(const QString& campo);
// The same sentence for `palavras`, what the user sees ("o total da venda").
QString valorGrandeDemaisPara(const QString& palavras);
// The user's words for field `campo` as the sentence uses them; empty for a
// field the table of words does not hold (the sentence then names nothing).
QString palavrasDoCampo(const QString& campo);
// The same sentence, said before anything is written, for a number (typed
// or worked out from others) that field `campo` of `t` cannot hold; empty
// when it fits or the field is not a number. `palavras`, when given, name
// it (a screen's own caption); else the table of words does.
QString naoCabeNoCampo(const engine::Table& t, const QString& campo, double valor,
                       const QString& palavras = QString());

// A table refused because a change cut short on another workstation must be
// undone first by one that can write the data folder
// (engine::UnrecoveredUnit): "A tabela X não pode ser usada: ..."; empty for
// any other error.
QString alteracaoInterrompida(const engine::Error& e);

// A table the engine's open guard refused (engine::OpenWithheld: the data
// folder's tables are being restored from a backup on another workstation,
// or a restore cut short could not be settled here): the guard's own words;
// empty for any other error.
QString aberturaRetida(const engine::Error& e);

// A save that could not begin because another workstation removed the new
// control file of its change from the data folder (engine::JournalTaken):
// nothing was written and the same save may be made again. "A gravação não
// foi feita ..."; empty for any other error.
QString gravacaoNaoIniciada(const engine::Error& e);

// An open, lock or save refused because the data folder could not be listed
// here (engine::FolderUnreadable: out of open files, or a folder whose files
// may be opened but not listed), so a change cut short on another
// workstation could not be looked for: nothing was read or written and the
// same may be tried again. "A pasta de dados P não pôde ser lida ...";
// empty for any other error.
QString pastaIlegivel(const engine::Error& e);

// A table whose index file is missing or unreadable and could not be built
// again because another workstation holds it open (IndiceNaoRefeito): nothing
// is damaged and a backup would not help; the index is built at the next
// open once the table is closed everywhere else. "O índice da tabela X
// precisa ser refeito ..."; empty for any other error.
QString indiceARefazer(const engine::Error& e);

// A table or index file this user may read but not write (engine::
// NotWritable: its permission bits or owner, as a rights change the file
// system refused leaves it), never a row another station holds: "Este
// usuário não tem permissão para gravar no arquivo P ..."; empty for any
// other error.
QString gravacaoNaoPermitida(const engine::Error& e);

// A refused lock or a table error that stopped a unit of work, told whole:
// the row or table another workstation holds, one of the sentences above,
// or the file that could not be written; each says nothing was written.
QString erroDeTabela(const engine::Error& e);
