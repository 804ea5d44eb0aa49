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

// Printouts (report routines of the router): mode "T" preview or "I"
// printer, document code, origin, copies.
void COMPROVANTE_ORCAMENTO80(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_ORCAMENTO48(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_ORCAMENTO40(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTEVCO80(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTEVCO48(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTEVCO40(const QString& modo, const QString& codigo, const QString& origem, int copias);

// Puts the screens and printouts into the routine registry.
void REGISTRA_ORCAMENTOS();
