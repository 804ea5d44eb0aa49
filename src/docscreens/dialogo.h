// The data dialog of a document (counter sale, service order): header,
// lines, total, "Finalizar", notes, in the modes "Nova", "Continuar",
// "Consultar", "Alterar_Cabec" and "Cancelar". Texts, the custom fields and
// the lines block come from the kind's description.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "docscreens/dados.h"
#include "docscreens/pagamento.h"
#include "docscreens/tela.h"

namespace tdoc {

struct TelaDados {
    const doc::Perfil* perfil = nullptr;
    QString dialogo;                                          // "fDados_VB"
    std::span<const reg::TituloModo<ModoDocumento>> titulos;  // every mode that shows the dialog
    TextosAbertura abertura;
    QString perguntaCancela, sucessoCancela;
    QString tituloObs;
    QStringList situacoes;  // the status captions (see `situacao`)
    // The customer's and salesperson's searches, their tooltips, and the
    // letters of the customer's payment check.
    QString buscaCliente, dicaCliente, buscaVendedor, dicaVendedor, letras;
    QString campoTotal;                    // "nTotalVB"
    QString finalizar, finalizarConsulta;  // the "Finalizar" button's captions
    QStringList cabecalho, linhas;         // the ids enabled together
    QStringList legendasLivres;            // the header's custom fields VB_Campo1.. (none when empty)
    bool prazo = false;                    // the header has the due date "VB_Prazo"
    // The header's date checks (the date against the due date), by mode.
    std::function<bool(kit::Dialog&, reg::Modo modo)> confereDatas;
    bool situacaoNoTopo = false;     // the status caption above the header (else beside the total)
    bool novoMostraCodigo = false;   // a new document's grid points at the code it suggests
    bool obsNoCabecalho = false;     // the notes stay editable while changing the header
    bool arredondaExcluido = false;  // a removed line's amount is rounded before it leaves the total
    bool focoAposExcluir = false;    // after removing a line the focus goes back to the lines
    // The kind's payment dialogs, described when "Finalizar" is pressed (the
    // settings are read then).
    std::function<Documento()> pagamento;
    // The lines block before the total (its fields, its grid into Estado::grid)
    // and the line buttons after it.
    std::function<void(kit::Dialog&, Estado&)> camposLinhas, botoesLinhas;
    std::function<void(kit::Dialog&, bool)> habilitaLinhas;  // besides `linhas`
    std::function<void(kit::Dialog&)> limpaLinha;            // the line being typed emptied
    std::function<QString()> focoLinhas;                     // where lines are typed
};

// The kind's data dialog in `modo`; `tela` refilters the browse screen when
// it ends.
void dados(const TelaDados& x, ModoDocumento modo, filtro::Tela* tela);

// The total `s.total` shown in the kind's total field.
void mostraTotal(kit::Dialog& d, const TelaDados& x, const Estado& s);

}  // namespace tdoc
