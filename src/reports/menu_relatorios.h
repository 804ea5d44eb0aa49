// The "Relatórios" menu, held as data: 29 groups with their permission
// codes, their submenus and items. Each item calls its routine by name: TI
// with its report key, a parameter dialog with the key, a document dialog
// with the key and "Rel", or a special routine.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "common/itens_menu.h"

struct EntradaMenuRel {
    int nivel = 0;  // 0 group, 1 item or submenu of a group, 2 item of a submenu
    QString titulo;
    QString codigo;           // groups: the permission code
    AcaoMenu rotina;          // items: the routine called; SUBMENU for a group or submenu
    QString chave;            // the report key (or the special word) handed first
    QString argumento2;       // "Rel" for document dialogs, "true" for the customer record
    bool soComCEE00 = false;  // the group exists only while CEE00 holds a row
};

const QList<EntradaMenuRel>& ENTRADAS_MENU_RELATORIOS();

// The argument list an item hands its routine.
QVariantList ARGUMENTOS_ITEM_RELATORIO(const EntradaMenuRel& e);

// The "Relatórios" menu as entries: each group carries its permission code,
// so the menu leaves out what the user may not use, and "Cheques Emitidos
// Antigo" is marked to show only while CEE00 holds rows.
QList<ItemMenu> ITENS_MENU_RELATORIOS();
