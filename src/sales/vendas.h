// Counter sales: the browse screen, the sale dialog with its lines, the
// payment-form dialogs, cancellation and code change, receipts and
// booklets. The writes go through the document component (documents/).
#pragma once

#include <QString>

#include "docscreens/dados.h"

namespace filtro {
class Tela;
}

void MANUT_VB();
// The sale dialog; `tela` refilters the browse screen when it ends.
void DADOS_VB(const QString& modo, filtro::Tela* tela = nullptr);
void ALTERAR_CODVB(filtro::Tela* tela);

// What the payment dialogs read from the sale dialog (its `dialogo`).
using DadosVenda = tdoc::Dados;
void FORMA_PAGAMENTO(DadosVenda& v, const QString& modo);

// Receipt and booklet (report routines of the router).
void COMPROVANTE_VENDA80(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_VENDA48(const QString& modo, const QString& codigo, const QString& origem, int copias);
void COMPROVANTE_VENDA40(const QString& modo, const QString& codigo, const QString& origem, int copias);
void CARNEVB80(const QString& modo, const QString& codigo, const QString& origem);
void CARNEVB48(const QString& modo, const QString& codigo, const QString& origem);
void CARNEVB40(const QString& modo, const QString& codigo, const QString& origem);
