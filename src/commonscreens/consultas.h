// Code-to-name lookups. The PEGA_ routines are the checks on leaving a code
// field: they normalise the typed code, look it up, show its name in the
// name field, and refuse (with a warning, clearing both fields) a code not
// on file or, when asked, an inactive one. The RETORNA routines are silent:
// a text, an id or a list, with a blank, -1 or 0 fall-back when nothing is
// found. Tables not open yet are opened and closed again.
#pragma once

#include <QString>
#include <QStringList>

#include "common/trava_cadastro.h"
#include "data/cadastro_lido.h"

namespace engine {
class Table;
}
namespace kit {
class Dialog;
}

// Field checks: `cod` and `nome` are ids of the dialog's fields.
bool PEGA_NOMECLI(kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo = false);
bool PEGA_NOMEFANTACLI(kit::Dialog& d, const QString& cod, const QString& nome, const QString& fanta,
                       bool testaInativo = false);
bool PEGA_NOMEFOR(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_NOMEVEN(kit::Dialog& d, const QString& cod, const QString& nome);
// Also puts the salesperson's receivables commission (VEN_ComiCR) into the
// field `comi`, 0 when the code is not on file.
bool PEGA_NOMEVENCOMI(kit::Dialog& d, const QString& cod, const QString& nome, const QString& comi);
bool PEGA_DESCPRO(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_DESCSER(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_DESCGRP(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_DESCGRF(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_DESCGRC(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_NOMEUSU(kit::Dialog& d, const QString& cod, const QString& nome);
bool PEGA_NOMECON(kit::Dialog& d, const QString& cod, const QString& nome, bool testaInativo = false);

// The record a save writes the code of for the code field `cod`, of
// register `alias`: the one the field's check found (the checks above and
// `guardaCadastro` keep it; `mostraCadastro` for a code loaded from a stored
// row); none for a blank field. A field the dialog lacks (its name
// misspelt), or one that shows a code without the record it stands for
// kept, of that register, is the screen's fault: engine::Error (Usage) is
// thrown, never a save of whatever record holds the code.
CadastroLido cadastroDoCampo(const kit::Dialog& d, const QString& cod, const QString& alias);
// Keeps `lido` as what the code field `cod` found (a screen that looks its
// codes up itself, or shows a stored one with its name).
void guardaCadastro(kit::Dialog& d, const QString& cod, const CadastroLido& lido);

// The record a stored code `codigo` of register `alias` stands for, as a
// screen showing it keeps it: the one that holds it now (`achado`), none for
// a blank code, else the code alone (`semTela`).
CadastroLido cadastroGravado(const QString& alias, const QString& codigo);
// A stored code `codigo` of register `alias` shown in the code field
// `campo`, its name in `campoNome` (trimmed; blank when none holds it), and
// its record kept as the one the field shows (cadastroGravado).
void mostraCadastro(kit::Dialog& d, const QString& campo, const QString& campoNome, const QString& alias,
                    const QString& codigo);

// Silent lookups (codes as stored).
QString RETORNA_NOMECLI(const QString& cod);
QString RETORNA_RAZAOFOR(const QString& cod);
QString RETORNA_NOMEVEN(const QString& cod);
QString RETORNA_DESCPRO(const QString& cod);
QString RETORNA_UNIDPRO(const QString& cod);
QString RETORNA_LOCALPRO(const QString& cod);
QString RETORNA_LOCALPROOS(const QString& cod, const QString& tipo);  // 10 blanks for services ("S")
QString RETORNA_DESCPS(const QString& cod, const QString& tipo);      // "P" product, else service
QString RETORNACODIGONOMEBANCOBYID(double id);                        // "nnn/name", 54 characters
double RETORNAIDCOB(const QString& apelido);                          // -1 when not found
QString RETORNA_DESCGPA(double id);
QString RETORNA_DESCGRE(double id);
QString RETORNA_DESCSGP(double id);
QString RETORNA_DESCSGR(double id);
double RETORNA_IDGPA(const QString& desc);  // 0 when not found
double RETORNA_IDGRE(const QString& desc);
double RETORNA_IDSGP(double idGrupo, const QString& desc);
double RETORNA_IDSGR(double idGrupo, const QString& desc);
// Descriptions in folded order, 50 blanks first when `branco`.
QStringList RETORNAARRAYGPA(bool branco);
QStringList RETORNAARRAYGRE(bool branco);
QStringList RETORNAARRAYSGP(double idGrupo, bool branco);
QStringList RETORNAARRAYSGR(double idGrupo, bool branco);
