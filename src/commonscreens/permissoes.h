// The catalogue of permission codes every new user receives, and the screen
// that grants or refuses single codes to a user (PER00).
#pragma once

#include <QList>
#include <QString>

namespace kit {
class Dialog;
}

struct Permissao {
    QString codigo;     // "3.1.1"
    QString nome;       // "Nova"
    QString descricao;  // "Faturamento->Vendas->Nova" (as stored, before the field cuts it)
};

// The 255 codes in the order they are written for a new user.
const QList<Permissao>& CATALOGO_PERMISSOES();

// Appends one granted PER00 row per catalogue code for the user (code
// zero-filled to 4). False when an append was refused.
bool GRAVA_PERMISSOES_USU(const QString& codUsuario);

// The permission screen "fManut_PER" (the menu opens USU and PER).
void MANUT_PER();
// Check on leaving the user code: shows the user and limits the grid to the
// user's rows; an unknown code is refused and the fields emptied.
bool FILTRA_PER(kit::Dialog& d);
// "Alterar": turns the selected row's grant over ("S" <-> "N").
void ALTERA_PER(kit::Dialog& d);
