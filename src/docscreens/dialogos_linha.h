// The line grid and the product-line and service-line dialogs of documents
// whose lines are added through dialogs (service orders and their quotes):
// what differs is in the options and the save.
#pragma once

#include <QString>
#include <functional>

#include "data/cadastro_lido.h"

namespace kit {
class Browse;
}

struct OpcoesLinha {
    QString titulo, cabecalho, origem;
    bool alteraPreco = true, focoCodBar = false, codigoDireto = false, codBarDireto = false;
    bool estoqueMinimo = false;  // warn when the line takes the stock to its minimum
    QString pictureQuant;        // services' quantity
};
// The product or service as the line's code field found it (the save writes
// its code as it stands then), the quantity and the price.
using SalvaLinha = std::function<bool(const CadastroLido& item, double quant, double valor)>;
void DIALOGO_PRODUTO(const OpcoesLinha& o, const SalvaLinha& salva);
void DIALOGO_SERVICO(const OpcoesLinha& o, const SalvaLinha& salva);
// The line grid's columns over IVB00 ("IVB") or IOO00 ("IOO") lines.
void COLUNAS_ITENS(kit::Browse& g, const QString& prefixo, bool local);
