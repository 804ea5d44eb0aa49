// Counter sales: the browse screen, the sale dialog with its lines, the
// payment-form dialogs, cancellation and code change, receipts and
// booklets. The writes go through the document component (documents/).
#pragma once

#include <QString>

#include "docscreens/dados.h"
#include "docscreens/tela.h"

namespace tdoc {
struct Documento;
}
namespace filtro {
class Tela;
}

void MANUT_VB();
// The sale dialog; `tela` refilters the browse screen when it ends.
void DADOS_VB(tdoc::ModoDocumento modo, filtro::Tela* tela = nullptr);
void ALTERAR_CODVB(filtro::Tela* tela);

// What the payment dialogs read from the sale dialog (its `dialogo`).
using DadosVenda = tdoc::Dados;
// The sale's payment dialogs (built when used: the settings are read then).
tdoc::Documento pagamentoVenda();

// Receipt and booklet at `largura` 80, 48 or 40 columns (report routines of
// the router, which knows them by their names with the width appended).
void COMPROVANTE_VENDA(int largura, const QString& modo, const QString& codigo, int copias);
void CARNEVB(int largura, const QString& modo, const QString& codigo);
