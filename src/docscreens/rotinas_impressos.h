// Registering the printouts of documents (receipts, vouchers, booklets) as
// report routines of the router, which calls them with the key's argument
// list: mode, code, origin and, for receipts, the number of copies. A
// document has one routine taking the width (80, 48 or 40 columns); the
// router knows it under one name per width (COMPROVANTE_OS48).
#pragma once

#include <QString>
#include <array>

#include "common/routines.h"

namespace tdoc {

// The caller's origin the router hands on (third value) changes no printout:
// each opens the tables it reads itself.
using Comprovante = void (*)(int largura, const QString& modo, const QString& codigo, int copias);
using Carne = void (*)(int largura, const QString& modo, const QString& codigo);

// The routine's name for each width.
struct NomeLargura {
    int largura;
    NomeRotina nome;
};
using NomesLarguras = std::array<NomeLargura, 3>;

// Copies below 1 (or none given) print one.
void registraComprovante(const NomesLarguras& nomes, Comprovante f);
void registraCarne(const NomesLarguras& nomes, Carne f);

}  // namespace tdoc
