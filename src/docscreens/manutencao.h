// The browse screen of a document kind (counter sales, service orders) on
// the filtered work-table component: statuses, periods, orders, searches,
// columns and buttons from the kind's description.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "docscreens/tela.h"
#include "screens/telafiltro.h"

namespace doc {
struct Perfil;
}

namespace tdoc {

struct TelaManut {
    const doc::Perfil* perfil = nullptr;
    QString dlg, titulo;
    QList<filtro::Situacao> situacoes;
    QList<filtro::Periodo> periodos;
    QString grupoOrdens;
    QList<filtro::OpcaoOrdem> ordens;
    QString buscaCliente;             // the customer filter's search origin
    QString naoAchou;                 // the code search's refusal
    QList<filtro::Coluna> descontos;  // the discount columns
    bool prazo = false;               // the due date's column
    // The custom fields' captions: a column each and a search by the
    // caption chosen (orders 16-20).
    QStringList legendasLivres;
    // The access rights of "Nova", "Alterar Cabec.", "Alterar Código",
    // "Continuar", "Consultar", "Cancelar" and "Imprimir".
    QStringList permissoes;
    void (*dados)(ModoDocumento modo, filtro::Tela* tela) = nullptr;
    void (*alteraCodigo)(filtro::Tela* tela) = nullptr;
    QString origemImpressao;  // the printout's origin: "Manut_VB"
};

filtro::Descricao descricao(const TelaManut& m);

}  // namespace tdoc
