// Menu entries as data, and the hook through which the reports area hands
// the shell its "Relatórios" entries: both live here, below the reports, so
// the reports never include the shell that builds the menu bar.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "common/routines.h"

// Written where a routine goes by a row that opens a submenu. Its explicit
// constructor keeps `{}` from standing for it.
struct Submenu {
    explicit constexpr Submenu() = default;
};
inline constexpr Submenu SUBMENU{};

// What a menu row does: call its routine, or open its entries. There is no
// row that calls nothing, so a row given `{}` for its routine does not
// compile; tests/registry checks that a submenu row has entries and a
// routine's row none.
class AcaoMenu {
public:
    constexpr AcaoMenu(NomeRotina rotina) : rotina_(rotina) {}
    constexpr AcaoMenu(Submenu) {}
    constexpr bool submenu() const { return !rotina_.has_value(); }
    // The routine the row calls; taken from a submenu row it throws
    // (std::bad_optional_access): ask submenu() first.
    operator NomeRotina() const { return rotina_.value(); }
    QString texto() const { return rotina_.value().texto(); }

private:
    std::optional<NomeRotina> rotina_;
};

// One menu entry: caption, permission code (empty = none), the aliases its
// screen needs (opened through OPEN_FILES before the call) and the routine it
// calls by name with its arguments, or SUBMENU and its entries.
struct ItemMenu {
    QString titulo;
    QString codigo;
    QStringList aliases;
    AcaoMenu rotina;
    QVariantList argumentos;
    QList<ItemMenu> itens;    // a submenu's entries
    bool soComCEE00 = false;  // present only while CEE00 holds a row
};

// The reports area gives the entries of "Relatórios" through this source,
// read each time the menu is built; unset (empty), the place stays empty.
using FonteMenu = std::function<QList<ItemMenu>()>;
void REGISTRA_MENU_RELATORIOS(FonteMenu fonte);
const FonteMenu& MENU_RELATORIOS();
