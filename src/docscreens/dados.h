// What the payment dialogs read from a document's data dialog.
#pragma once

#include <QDate>
#include <QString>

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
};

}  // namespace tdoc
