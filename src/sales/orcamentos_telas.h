// Screens of sales quotes and consigned sales, and their printouts.
#pragma once

#include <QString>

namespace filtro {
struct Descricao;
}  // namespace filtro

const filtro::Descricao& descORC();
const filtro::Descricao& descVCO();
void MANUT_ORC();
void MANUT_VCO();

// Printouts at `largura` 80, 48 or 40 columns (report routines of the
// router, which knows them by their names with the width appended): mode
// "T" preview or "I" printer, document code, origin, copies.
void COMPROVANTE_ORCAMENTO(int largura, const QString& modo, const QString& codigo, int copias);
void COMPROVANTEVCO(int largura, const QString& modo, const QString& codigo, int copias);

// Puts the screens and printouts into the routine registry.
void REGISTRA_ORCAMENTOS();
