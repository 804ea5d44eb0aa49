// Small helpers shared by the register screens: code forms, folding, access
// checks and the row-at-a-time write pattern.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "common/posicao.h"
#include "data/referencias.h"
#include "engine/table.h"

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

enum class Troca { Feita, TabelasFechadas, SemMestre, EmUso };

// Moves the register row found by `velho` in order 1 of `mestre` to the code
// `novo`, together with every row of `refs` that holds `velho`. All or
// nothing: the master row stays locked while the referring rows are
// rewritten one by one, and when one of them cannot be locked the rows
// already rewritten go back to `velho` and nothing else changes.
Troca trocaCodigo(engine::Table& mestre, const QString& campoMestre, const QString& velho,
                  const QString& novo, const QList<Referencia>& refs);
// The same for the register in the work area `aliasMestre`, with the
// catalogue's references to its code (those that follow a code change).
Troca trocaCodigo(const QString& aliasMestre, const QString& campoMestre, const QString& velho,
                  const QString& novo);

}  // namespace reg
