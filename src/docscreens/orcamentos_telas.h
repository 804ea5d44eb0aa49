// The quote screens' shared flows (sales quotes, consigned sales,
// service-order quotes): picking the document on the filtered screen with
// the refusals by status and the cancellation, the transformation, the
// repricing, the notes and the screen's buttons. Each area lays out its
// dialog and gives a `TelaOrcamento`: its texts and the few ways it
// behaves apart.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "documents/orcamentos.h"

namespace filtro {
struct Botao;
class Tela;
}  // namespace filtro
namespace kit {
class Dialog;
}

namespace tdoc {

struct TelaOrcamento {
    const orc::Tipo* tipo = nullptr;
    QString modoNovo;  // "Novo", "Nova"
    // Selecting nothing, per mode: Cancelar, Consultar, Alterar_Cabec, Continuar, Transformar.
    QStringList selecao;
    QString naoEncontrado;
    QString perguntaCanc, sucessoCanc, perguntaTransf, perguntaPrecos, tituloObs;
    QString perm, chaveRel, origemRel;  // access rights prefix, printout key and origin
    QString botaoTransf;                // the screen's transformation button
    bool simPrimeiro = false;           // questions default to "Sim"
    bool fechaSemTransformar = true;    // the dialog closes also when the transformation is declined
    bool precosComFimDeLinha = true;    // every repriced line told ends with CR LF, the last too
    bool obsCortaExcesso = false;       // notes over 300 characters are cut, not refused
};

// The document selected on `tela` for `modo` (not the new-document mode)
// into `codigo`; false, with the message shown, when none is, it is not
// found, its status refuses the mode, or the mode ("Cancelar") was done here.
bool escolheOrcamento(const TelaOrcamento& tx, const QString& modo, filtro::Tela* tela, QString& codigo);

// "Transformar": asked, done and told; the screen shows the rows as they
// now are and the dialog `d` closes. `data`: the consigned sale's date.
void transformaOrcamento(kit::Dialog& d, const TelaOrcamento& tx, const QString& codigo, const QDate& data,
                         filtro::Tela* tela);

// "Atualizar Preços": asked, done and told; `mostra` refreshes the dialog
// (after a refusal too).
void atualizaPrecosOrcamento(const TelaOrcamento& tx, const QString& codigo,
                             const std::function<void()>& mostra);

// The notes of the document `codigo` (read-only in "Consultar").
void obsOrcamento(const TelaOrcamento& tx, const QString& codigo, const QString& modo);

// The screen's buttons: the dialog in each mode through `dados`, and the printout.
QList<filtro::Botao> botoesOrcamento(const TelaOrcamento& tx,
                                     const std::function<void(const QString& modo, filtro::Tela&)>& dados);

}  // namespace tdoc
