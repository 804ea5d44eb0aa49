// Table creation at start and opening tables by alias.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "data/catalogo.h"
#include "engine/table.h"

// Told the text of each step ("Criando Arquivo GRP00.DBF") for the caller's
// progress box: the data layer shows nothing itself.
using AvisoProgresso = std::function<void(const QString& texto)>;

// Empties the work tables and creates every missing table (with its seed
// rows) and every missing index file in the current folder, telling `aviso`
// (may be empty) what it is doing. Failures throw engine::Error.
void CRIA_ARQUIVOS(const AvisoProgresso& aviso);

// What the user is told of files made beside the tables (listed while an
// engine::os::NarrowRights watched) whose rights the file system left
// narrower than the tables': another station may not write them. Empty
// when there are none.
QString AVISO_DIREITOS(const QStringList& arquivos);

// Whether the file `sonda` (a folder's "TESTE.TXT") could be made or
// emptied: the folder lets this user change its files. One that is there
// and this user may write is emptied, as it stands; a new one takes the
// rights of the folder's tables, and one another user made narrower (an
// older release did) is replaced by one that has them, so the next user of
// the shop may test the folder too.
bool sondaGravacao(const QString& sonda);

// Creates one table file in `pasta` (empty = current folder) with its seed
// rows; an index file left without its table is removed first. Throws
// engine::Error when the table file exists.
void CRIA_TABELA(const DefTabela& tdef, const QString& pasta = QString());

// (Re)writes the index file of one table in `pasta` from its stored rows,
// with the orders its fields allow. Nothing for a table without orders.
void CRIA_INDICE(const DefTabela& tdef, const QString& pasta = QString());

// The kept tables (masters, the label queue, the data version) whose file,
// where OPEN_FILES finds it, has a header that disagrees with the file: cut
// short, junk, lengths or a row count beyond its end. Their file names
// ("CLI00.DBF"), in catalogue order. Only the header is read; a missing
// file is left to the table creation.
QStringList TABELAS_DANIFICADAS();

// A folder as written in config.ini ("\" or "/" separators) as a path of
// this system ending in "/"; empty when the text is blank.
QString CAMINHO_PASTA(const QString& texto);

// The data folder: CAMINHO_PASTA of AMB_CPATH (empty = program folder).
QString CAMINHO_DADOS();

// Full path of a catalogue table's file as OPEN_FILES opens it.
QString CAMINHO_TABELA(const DefTabela& tdef);

// The data folder cannot be used (not found, or not writable). The data
// layer shows nothing: the run-time handler shows `mensagem` under `titulo`
// and ends the program.
struct PastaDadosInutilizavel : std::runtime_error {
    PastaDadosInutilizavel(const QString& mensagem, const QString& titulo);
    QString mensagem, titulo;
};

// A catalogue table whose index file is missing or unreadable and could not
// be built again because another workstation holds the table open: refused
// as a damaged table (kind Damaged, naming the table), never served without
// its orders.
class IndiceNaoRefeito : public engine::Error {
public:
    explicit IndiceNaoRefeito(const QString& tabela);
};

// Opens each known alias of the list in a work area of its own, from its
// folder, shared or exclusive as the catalogue says. Unknown aliases are
// ignored; an alias already open stays as it is. With a data folder set,
// first checks it holds GRP00.DBF and is writable, else throws
// PastaDadosInutilizavel. A table held exclusive elsewhere or denied sets the
// network-error flag, stays closed and is listed by TABELA_OCUPADA until it
// opens; other failures throw. A table found without its index file, or
// with one that cannot be read, in whatever folder, has it built again from
// its rows while no other station holds it (its exclusive open is the
// rebuild's lock); else IndiceNaoRefeito.
void OPEN_FILES(const QStringList& aliases);

// True when the last attempt to open `alias` failed because another
// workstation holds the table (or access was denied): a screen that then
// finds no work area under the alias says so instead of a table error.
bool TABELA_OCUPADA(const QString& alias);

void CLOSE_ALL();

// The work area of `alias`, opened first through OPEN_FILES when it is not
// open yet (screens that reach tables their menu entry did not open).
engine::Table& AREA(const QString& alias);

// Opens a catalogue table on a handle of its own, outside the work areas, so
// a screen holding the alias keeps its order and limits. A table busy or
// denied sets the network-error flag and gives null; other failures throw.
std::unique_ptr<engine::Table> ABRE_AVULSA(const QString& alias);
bool ISOPEN(const QString& alias);
