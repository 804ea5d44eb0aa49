// Menu entries as data, and the hook through which the reports area hands
// the shell its "Relatórios" entries: both live here, below the reports, so
// the reports never include the shell that builds the menu bar.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "common/routines.h"

// One menu entry: caption, permission code (empty = none), the aliases its
// screen needs (opened through OPEN_FILES before the call) and the routine it
// calls by name with its arguments.
struct ItemMenu {
    QString titulo;
    QString codigo;
    QStringList aliases;
    NomeRotina rotina;  // empty for a submenu
    QVariantList argumentos;
    QList<ItemMenu> itens;    // a submenu's entries
    bool soComCEE00 = false;  // present only while CEE00 holds a row
};

// The reports area gives the entries of "Relatórios" through this source,
// read each time the menu is built; unset (empty), the place stays empty.
using FonteMenu = std::function<QList<ItemMenu>()>;
void REGISTRA_MENU_RELATORIOS(FonteMenu fonte);
const FonteMenu& MENU_RELATORIOS();
