// The main menu, toolbar, status bar and body of the main window.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "common/itens_menu.h"

namespace kit {
class MainWindow;
class Menu;
}  // namespace kit

// A top menu of the bar with its entries.
struct MenuTopo {
    QString titulo;
    QString codigo;
    QList<ItemMenu> itens;
};

// The menu bar as data, in order ("Relatórios" is filled by the reports area).
const QList<MenuTopo>& MENUS_PRINCIPAIS();

// What a toolbar button runs: a routine, or closing the program, said as
// `FecharPrograma{}`. A button given neither (`{}`) does not compile, so it
// cannot close the program by omission.
struct FecharPrograma {
    explicit FecharPrograma() = default;
};
class RotinaBarra {
public:
    RotinaBarra(NomeRotina r) : r_(r) {}
    RotinaBarra(FecharPrograma) {}
    // False for "Fechar".
    explicit operator bool() const { return r_.has_value(); }
    const NomeRotina& operator*() const { return *r_; }
    const NomeRotina* operator->() const { return &*r_; }

private:
    std::optional<NomeRotina> r_;
};

// The toolbar buttons: caption, picture, tooltip, code and the menu entry
// they stand for (empty for the three plain routines).
struct BotaoBarra {
    QString titulo;
    QString figura;
    QString dica;
    QString codigo;
    RotinaBarra rotina;
};
const QList<BotaoBarra>& BOTOES_BARRA();

// The permission test of the menu (PER_USU without a message).
bool PERMITE(const QString& codigo);

// True when CEE00 holds at least one row, deleted ones included.
bool CEE00_TEM_LINHAS();

// Runs a menu entry: opens its tables, calls its routine, under the error handler.
void EXECUTA_ITEM(const ItemMenu& item);

// Builds the whole menu bar of the window for the signed-in user.
void MENU_PRINCIPAL(kit::MainWindow& janela);
// The toolbar buttons the user may use.
void BARRA_FERRAMENTAS(kit::MainWindow& janela);
// The status bar text: maker, address and telephone, then the version.
QString TEXTO_BARRA_STATUS();
// The body chosen by AMB_LD: company lines, a picture or nothing.
void CORPO_JANELA(kit::MainWindow& janela);

// "Fechar" of the menu bar: backup reminder, close the tables, close the window.
void FECHAR_MENU(kit::MainWindow& janela);
// "Fechar" of the toolbar: close the tables, backup reminder, close the window.
void FECHAR_BARRA(kit::MainWindow& janela);
