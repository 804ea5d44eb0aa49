// Small helpers shared by the register screens: code forms, folding, access
// checks, opening the tables a screen needs, and the code change.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "common/posicao.h"
#include "data/da_tela.h"
#include "data/referencias.h"
#include "engine/table.h"

class LinhaLida;

namespace kit {
class Dialog;
}

namespace reg {

engine::Table& T(const QString& alias);

// "12" in width 6 -> "000012"; non-digits are kept as typed after trimming.
QString zeroFill(const QString& code, int width);
// Product codes: trimmed and right-aligned in `width` with leading blanks.
QString padLeft(const QString& code, int width = 10);
QString padRight(const QString& s, int width);
QString rtrim(const QString& s);

// Folded and upper-cased, as the folded orders hold it (accent folding of
// index keys and keyword searches: the 22 letters).
QString foldUpper(const QString& s);
// CPF/CNPJ key: "-", "." and "/" removed, blanks appended up to 18.
QString digitsKey(const QString& s);

// Permission test with the refusal box (PER_USU).
bool PER(const QString& code, bool showMessage = true);
// Action-log line, written only while the log is on (GERA_LOG).
void LOG(const QString& text);

// Opens a table for a while when no work area holds it, and closes it again
// only in that case (lookups and checks reachable from any screen).
class Aberta {
public:
    explicit Aberta(const QString& alias);
    ~Aberta();
    Aberta(const Aberta&) = delete;
    Aberta& operator=(const Aberta&) = delete;
    bool ok() const;

private:
    QString alias_;
    bool abriu_ = false;
};

// Remembers a table's order (and, when asked, its row) and restores it.
using KeepOrder = ::KeepOrder;

// Opens each alias that no work area holds yet, listing them in `abertas`
// (the caller closes them). False, with every table it opened closed again,
// when one that exists cannot be opened now (held elsewhere).
bool abreTodas(const QStringList& aliases, QStringList& abertas);
void fechaTodas(const QStringList& abertas);

// True when `key` is found in `order` of `t` (order and row restored).
bool exists(engine::Table& t, int order, const QVariant& key);

// A table that holds a register's code: the catalogue's entry
// (data/referencias.h), brace-initialisable as {alias, order, field}.
using Referencia = ::Referencia;

// The words of a register's code change (customers, products).
struct TextosTroca {
    QString registro;  // "cliente": named when its rows are held or its tables closed elsewhere
    QString tomado;    // the new code already in use
    QString tituloTomado;
    QString naoEncontrado;  // the record is gone, or another now has its code
    QString feita;          // the change made
};

// Moves the record of the register in the work area `aliasMestre` found by
// `velho` in order 1 to the code `novo`, together with every row of the
// catalogue's references to its code that follow a code change
// (data/referencias.h). One unit of work, holding the register's guard
// exclusively (every unit of the folder waits for it, and it for those
// under way) and the next-code lock so that no new record takes `novo`
// meanwhile: a refused lock, a write error or a killed process leaves every
// row with `velho` or every row with `novo`.
// The record is the one the screen showed (`lida`; none: the one `velho`
// finds now), checked under its lock: deleted meanwhile, its code changed,
// or another record registered under `velho` is refused as not found.
// Shows the outcome in `textos`'s words, every row let go first; true when
// the code changed.
bool trocaCodigo(const QString& aliasMestre, const QString& campoMestre, const QString& velho,
                 const QString& novo, DaTela<const LinhaLida> lida, const TextosTroca& textos);

}  // namespace reg
