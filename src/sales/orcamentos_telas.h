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
void COMPROVANTE_ORCAMENTO(int largura, const QString& modo, const QString& codigo, const QString& origem,
                           int copias);
void COMPROVANTEVCO(int largura, const QString& modo, const QString& codigo, const QString& origem,
                    int copias);
inline void COMPROVANTE_ORCAMENTO80(const QString& modo, const QString& codigo, const QString& origem,
                                    int copias) {
    COMPROVANTE_ORCAMENTO(80, modo, codigo, origem, copias);
}
inline void COMPROVANTE_ORCAMENTO48(const QString& modo, const QString& codigo, const QString& origem,
                                    int copias) {
    COMPROVANTE_ORCAMENTO(48, modo, codigo, origem, copias);
}
inline void COMPROVANTE_ORCAMENTO40(const QString& modo, const QString& codigo, const QString& origem,
                                    int copias) {
    COMPROVANTE_ORCAMENTO(40, modo, codigo, origem, copias);
}
inline void COMPROVANTEVCO80(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTEVCO(80, modo, codigo, origem, copias);
}
inline void COMPROVANTEVCO48(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTEVCO(48, modo, codigo, origem, copias);
}
inline void COMPROVANTEVCO40(const QString& modo, const QString& codigo, const QString& origem, int copias) {
    COMPROVANTEVCO(40, modo, codigo, origem, copias);
}

// Puts the screens and printouts into the routine registry.
void REGISTRA_ORCAMENTOS();
