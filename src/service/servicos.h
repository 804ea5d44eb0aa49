// Service orders: the browse screen, the order dialog with its product and
// service lines, the payment dialogs, cancellation and code change; the
// service-order quotes screen. The writes go through the document component
// (documents/) with the service order's profile.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace filtro {
struct Descricao;
class Tela;
}  // namespace filtro
namespace kit {
class Dialog;
}

filtro::Descricao descOS();
void MANUT_OS();
// The order dialog; `tela` refilters the browse screen when it ends.
void DADOS_OS(const QString& modo, filtro::Tela* tela = nullptr);
void ALTERAR_CODOS(filtro::Tela* tela);

// What the payment dialogs read from the order dialog.
struct DadosOS {
    QString codigo;
    QDate data;
    QString codCli, codVen;
    kit::Dialog* dialogo = nullptr;  // the order dialog (LIMPAOS, TELA_CLIOS); null in "Consultar"
    bool finalizada = false;         // set by a successful save
};
void FORMA_PAGAMENTOOS(DadosOS& v, const QString& modo);
void FINALIZA_OSVISTA(DadosOS& v, const QString& modo);
void FINALIZA_OSPRAZO(DadosOS& v, const QString& modo);
void FINALIZA_OSCHEQUE(DadosOS& v, const QString& modo);
void FINALIZA_OSCONVENIO(DadosOS& v, const QString& modo);
bool TELA_CLIOS(DadosOS& v);
// The due-date check of the order dialog (modes "Nova", "Alterar_Cabec").
bool CHECAPRAZOOS(kit::Dialog& d, const QString& modo, const QString& campoData, const QString& campoPrazo);

// The product-line and service-line dialogs, shared by service orders and
// their quotes: what differs is in the options and the save.
struct OpcoesLinha {
    QString titulo, cabecalho, origem;
    bool alteraPreco = true, focoCodBar = false, codigoDireto = false, codBarDireto = false;
    bool estoqueMinimo = false;  // warn when the line takes the stock to its minimum
    QString pictureQuant;        // services' quantity
};
using SalvaLinha = std::function<bool(const QString& codigo, double quant, double valor)>;
void DIALOGO_PRODUTO(const OpcoesLinha& o, const SalvaLinha& salva);
void DIALOGO_SERVICO(const OpcoesLinha& o, const SalvaLinha& salva);
namespace kit {
class Browse;
}
// The line grid's columns over IVB00 ("IVB") or IOO00 ("IOO") lines.
void COLUNAS_ITENS(kit::Browse& g, const QString& prefixo, bool local);

void MANUT_ORS();
void DADOS_ORS(const QString& modo, filtro::Tela* tela = nullptr);
