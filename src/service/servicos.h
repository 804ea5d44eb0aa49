// Service orders: the browse screen, the order dialog with its product and
// service lines, the payment dialogs, cancellation and code change; the
// service-order quotes screen. The writes go through the document component
// (documents/) with the service order's profile.
#pragma once

#include <QString>
#include <QStringList>

#include "docscreens/dados.h"
#include "docscreens/tela.h"

namespace tdoc {
struct Documento;
}
namespace filtro {
class Tela;
}
namespace kit {
class Dialog;
}

void MANUT_OS();
// The order dialog; `tela` refilters the browse screen when it ends.
void DADOS_OS(tdoc::ModoDocumento modo, filtro::Tela* tela = nullptr);
void ALTERAR_CODOS(filtro::Tela* tela);

// What the payment dialogs read from the order dialog: the same as a sale's
// (its `dialogo`).
using DadosOS = tdoc::Dados;
// The service order's payment dialogs (built when used: the settings are read then).
tdoc::Documento pagamentoOS();
// The due-date check of the order dialog (modes "Nova", "Alterar_Cabec").
bool CHECAPRAZOOS(kit::Dialog& d, reg::Modo modo, const QString& campoData, const QString& campoPrazo);

void MANUT_ORS();
void DADOS_ORS(tdoc::ModoOrcamento modo, filtro::Tela* tela = nullptr);
