// The line grid and the product-line and service-line dialogs of documents
// whose lines are added through dialogs (service orders and their quotes):
// what differs is in the options and the save.
#pragma once

#include <QString>
#include <functional>

namespace kit {
class Browse;
}

struct OpcoesLinha {
    QString titulo, cabecalho, origem;
    bool alteraPreco = true, focoCodBar = false, codigoDireto = false, codBarDireto = false;
    bool estoqueMinimo = false;  // warn when the line takes the stock to its minimum
    QString pictureQuant;        // services' quantity
};
using SalvaLinha = std::function<bool(const QString& codigo, double quant, double valor)>;
void DIALOGO_PRODUTO(const OpcoesLinha& o, const SalvaLinha& salva);
void DIALOGO_SERVICO(const OpcoesLinha& o, const SalvaLinha& salva);
// The line grid's columns over IVB00 ("IVB") or IOO00 ("IOO") lines.
void COLUNAS_ITENS(kit::Browse& g, const QString& prefixo, bool local);
