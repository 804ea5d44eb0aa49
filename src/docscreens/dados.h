// What the payment dialogs read from a document's data dialog.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "data/linha_lida.h"
#include "documents/documento.h"

namespace kit {
class Dialog;
}

namespace tdoc {

struct Dados {
    QString codigo;
    QDate data;
    QString codCli, codVen;
    kit::Dialog* dialogo = nullptr;  // the data dialog (clearing it, the customer); null in "Consultar"
    bool finalizada = false;         // set by a successful save
    // The lines the payment dialog showed the total of, read as it opened
    // (none in "Consultar", which saves nothing).
    doc::Leitura lida{};
    // A save was refused because another station changed the document since
    // the dialogs read it: the data dialog shows it again as stored.
    bool mudouLa = false;
    // The header as the data dialog read it: the customer chosen and the
    // payment go to that record only.
    LinhaLida documento{};
    // The customer's record as the data dialog's field found it (none: not
    // known): its code changed at another station meanwhile still names it.
    std::optional<CadastroLido> cliente{};
};

}  // namespace tdoc
