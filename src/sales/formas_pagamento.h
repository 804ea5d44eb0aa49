// Pieces of the payment-form dialogs that counter sales and service orders
// share: what differs between them comes in as arguments.
#pragma once

#include <QString>
#include <functional>

#include "documents/documento.h"

namespace engine {
class Table;
}
namespace kit {
class Dialog;
}

namespace pagamento {

// The instalment dialog's "Gerar Parcelas" and "Alterar Parcela" buttons over
// the work table `pre` (the plan shown in the grid). `pedido` reads the order
// from the dialog; `permissao` is the access right that guards a change of one
// instalment. Generating a plan enables "Alterar" and "Confirmar".
void botoesPlano(kit::Dialog& d, engine::Table& pre, std::function<doc::Pedido(kit::Dialog&)> pedido,
                 const QString& permissao);

}  // namespace pagamento
