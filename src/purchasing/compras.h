// Purchase-order screens: the maintenance screen on the filtered work-table
// component, the order dialog and the billing dialogs. The writes are the
// operations of purchasing/pedidos.h.
#pragma once

#include <QString>

#include "common/modos.h"
#include "screens/telafiltro.h"

namespace kit {
class Dialog;
}
struct Relato;

void MANUT_PDC();
const filtro::Descricao& descPDC();
// "Novo", "Alterar_Cabec", "Continuar", "Cancelar", "Consultar" on the
// order selected in the screen's grid.
using ModoPDC = reg::ModosDe<reg::Modo::Novo, reg::Modo::AlterarCabec, reg::Modo::Continuar,
                             reg::Modo::Cancelar, reg::Modo::Consultar>;
void DADOS_PDC(ModoPDC modo, filtro::Tela* tela);
// The billing chooser (or, in "Consultar", the stored billing read-only);
// true when the order was billed (and received, with `receber`).
bool FORMA_PAGAMENTOPDC(const QString& codigo, ModoPDC modo, bool receber);
// Product lookup of the item fields by code ("cCodPro") or barcode ("cCodBar").
bool PEGA_PROPDC(kit::Dialog& d, const QString& campo);
// After an operation went through: its warnings in boxes, then its log lines.
void mostraRelato(const Relato& r);
