// The quote screens (sales quotes, consigned sales, service-order quotes):
// picking the document on the filtered screen with the refusals by status
// and the cancellation, the data dialog in each mode, the transformation,
// the repricing, the notes and the screen's buttons. Each area gives a
// `TelaOrcamento`: its texts, its header block, its lines block (typed on
// the dialog or entered through the line dialogs) and the few ways it
// behaves apart.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "docscreens/tela.h"
#include "documents/orcamentos.h"

namespace filtro {
struct Botao;
class Tela;
}  // namespace filtro
namespace kit {
class Browse;
class Dialog;
}  // namespace kit

namespace tdoc {

struct EstadoOrcamento;

struct TelaOrcamento {
    const orc::Tipo* tipo = nullptr;
    ModoOrcamento modoNovo{"Novo"};  // "Novo", "Nova"
    // Selecting nothing, per mode: Cancelar, Consultar, Alterar_Cabec, Continuar, Transformar.
    QStringList selecao;
    QString naoEncontrado;
    QString perguntaCanc, sucessoCanc, perguntaTransf, perguntaPrecos, tituloObs;
    QString perm, chaveRel, origemRel;  // access rights prefix, printout key and origin
    QString botaoTransf;                // the screen's transformation button
    bool fechaSemTransformar = true;    // the dialog closes also when the transformation is declined
    bool precosComFimDeLinha = true;    // every repriced line told ends with CR LF, the last too
    bool obsCortaExcesso = false;       // notes over 300 characters are cut, not refused

    // The data dialog.
    QString dialogo;                                          // "fDados_ORC"
    std::span<const reg::TituloModo<ModoOrcamento>> titulos;  // every mode that shows the dialog
    // The header fields' ids are this prefix and the field's name ("Codigo",
    // "Data", "Prazo", "CodCli", "CodVen"; "Valid" and "Campo1".. when the
    // kind has service lines; "DTVB" for a consigned sale).
    QString prefixoCampos;
    QStringList cabecalho, linhas;  // the ids enabled together
    QString avisoNovoCodigo;        // said before the code drawn when the typed one was taken
    // Said after a header change (none when empty).
    QString sucessoCabecalho, tituloSucessoCabecalho;
    // The status line: by status "C", "A" and "T" (the last followed by the
    // document it became), shown in every mode but "Continuar"; or, with
    // `situacaoSoAoTransformar`, standing empty and filled while transforming.
    QStringList situacoes;
    bool situacaoSoAoTransformar = false;
    bool situacaoNoTopo = false;  // above the header (else beside the total)
    QString campoTotal, rotuloTotal;
    bool totalGrande = false;  // in the large bold font
    // The total shown is read again from the stored lines whenever they are
    // shown (else kept as lines come and go).
    bool totalRelido = false;
    // The line removal button, which transforms in "Transformar"; the hot
    // keys of removal (F3), the notes (F6) and the transformation when `teclas`.
    QString botaoExcluir = QStringLiteral("Excluir"), legendaExcluir, legendaTransformar;
    bool teclas = false;
    int teclaTransformar = 0;
    QString dicaPrecos;              // the repricing button's tooltip
    bool precosNoNovo = true;        // repricing is open on a quote just made
    bool focoAposExcluir = false;    // the focus goes back to the lines after a removal
    bool continuarNasLinhas = true;  // "Continuar" starts on the lines (else on "Fechar")
    QString focoTransformar;         // where "Transformar" starts
    // The header block without its "Gravar", the lines block before the total
    // (its grid into EstadoOrcamento::grid), the line buttons after it.
    std::function<void(kit::Dialog&, EstadoOrcamento&)> camposCabecalho, camposLinhas, botoesLinhas;
    std::function<void(kit::Dialog&, bool)> habilitaLinhas;  // besides `linhas`
    std::function<void(kit::Dialog&)> limpaLinha;            // the line being typed emptied
    std::function<QString()> focoLinhas;                     // where lines are entered
};

// What a quote dialog keeps between its buttons: a document dialog's, and
// its description and whether the header is saved.
struct EstadoOrcamento : Estado {
    const TelaOrcamento* x = nullptr;
    bool gravado = false;
    const orc::Tipo& T() const { return *x->tipo; }
    QString campo(const QString& nome) const { return x->prefixoCampos + nome; }  // a header field's id
};

// The kind's data dialog in `modo`; `tela` refilters the browse screen when
// it ends.
void dadosOrcamento(const TelaOrcamento& x, ModoOrcamento modo, filtro::Tela* tela);

// The document code typed in the dialog, zero-filled.
QString codigoOrcamento(kit::Dialog& d, const EstadoOrcamento& s);
// The total `s.total` shown.
void mostraTotalOrcamento(kit::Dialog& d, const EstadoOrcamento& s);
// The dialog's grid over the lines of `codigo` (and, when the total is
// read again, the total).
void apontaLinhasOrcamento(kit::Dialog& d, EstadoOrcamento& s, const QString& codigo);
// The lines changed in the tables: the total read again and the grid.
void releLinhasOrcamento(kit::Dialog& d, EstadoOrcamento& s);
// A date field `campo` of the header, in "Novo" or "Alterar_Cabec", not
// before the document's date: else `texto` is said and the field takes the
// document's date.
bool confereDataOrcamento(kit::Dialog& d, const EstadoOrcamento& s, const QString& campo,
                          const QString& texto);

// The document selected on `tela` for `modo` (not the new-document mode)
// into `codigo`; false, with the message shown, when none is, it is not
// found, its status refuses the mode, or the mode ("Cancelar") was done here.
bool escolheOrcamento(const TelaOrcamento& tx, reg::Modo modo, filtro::Tela* tela, QString& codigo);

// "Transformar": asked, done and told; the screen shows the rows as they
// now are and the dialog `d` closes. `data`: the consigned sale's date;
// `lida`: the header as the dialog read it.
void transformaOrcamento(kit::Dialog& d, const TelaOrcamento& tx, const QString& codigo, const QDate& data,
                         const LinhaLida& lida, filtro::Tela* tela);

// "Atualizar Preços" on the document the dialog read (`lida`): asked, done
// and told; `mostra` refreshes the dialog (after a refusal too).
void atualizaPrecosOrcamento(const TelaOrcamento& tx, const QString& codigo, const LinhaLida& lida,
                             const std::function<void()>& mostra);

// The notes of the document `codigo` (read-only in "Consultar").
void obsOrcamento(const TelaOrcamento& tx, const QString& codigo, reg::Modo modo);

// The screen's buttons: the dialog in each mode through `dados`, and the printout.
QList<filtro::Botao> botoesOrcamento(const TelaOrcamento& tx,
                                     const std::function<void(ModoOrcamento modo, filtro::Tela&)>& dados);

}  // namespace tdoc
