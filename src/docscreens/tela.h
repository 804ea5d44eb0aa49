// Pieces of the document screens (counter sales, service orders) that share
// their logic: what differs between them comes in as texts.
#pragma once

#include <QString>
#include <QStringList>

#include "common/modos.h"
#include "data/linha_lida.h"
#include "docscreens/dados.h"

namespace doc {
struct Cabecalho;
struct Perfil;
}  // namespace doc
namespace engine {
class Table;
}
namespace kit {
class Browse;
class Dialog;
}  // namespace kit
namespace filtro {
class Tela;
struct Parte;
}  // namespace filtro

namespace tdoc {

// The modes of the sale's and the service order's data dialog.
using ModoDocumento = reg::ModosDe<reg::Modo::Nova, reg::Modo::AlterarCabec, reg::Modo::Continuar,
                                   reg::Modo::Consultar, reg::Modo::Cancelar>;
// The quotes' and consigned sales' (the new one "Novo" or "Nova", as the kind
// says it).
using ModoOrcamento =
    reg::ModosDe<reg::Modo::Novo, reg::Modo::Nova, reg::Modo::AlterarCabec, reg::Modo::Continuar,
                 reg::Modo::Consultar, reg::Modo::Cancelar, reg::Modo::Transformar>;

struct Documento;

// The messages of opening the selected document in a mode other than "Nova".
struct TextosAbertura {
    // "Para <x> no GRID." when nothing is selected, by mode.
    QString semCancelar, semConsultar, semAlterarCabec, semContinuar;
    QString naoEncontrado;
    QString continuarCancelado, continuarFinalizado, cancelarCancelado, cabecCancelado, cabecFinalizado;
};

// The code of the document selected on `tela` for `modo`; false, with the
// message shown, when none is selected, it is not found or its state refuses
// the mode. `lida` takes the header as read.
bool documentoEscolhido(const doc::Perfil& p, reg::Modo modo, filtro::Tela* tela, const TextosAbertura& t,
                        QString& codigo, LinhaLida& lida);

// Cancelling the document `codigo`, whose header the screen read as `lida`,
// after asking `pergunta`; the notices of the cancellation are shown, the
// screen refiltered, then `sucesso` said. A refusal refilters it too, so it
// shows the document as it stands.
void cancela(const doc::Perfil& p, const QString& codigo, const LinhaLida& lida, filtro::Tela* tela,
             const QString& pergunta, const QString& sucesso);

// Changing the code of the document selected on `tela`: `semSelecao` when
// none is, `titulo` the dialog's caption.
void alteraCodigo(const doc::Perfil& p, filtro::Tela* tela, const QString& semSelecao, const QString& titulo);

// The name `campoNome` of `codigo` in table `alias` by index `ordem`; the
// table keeps its index and row.
QString nomeDe(const QString& alias, int ordem, const QString& codigo, const QString& campoNome);

// An existing document's header into the dialog: code, date, customer and
// salesperson with their names (their records kept as the fields'
// readings). Returns the header row (VB), current (its
// reading kept by the caller for the header's save).
engine::Table& mostraCabecalho(kit::Dialog& d, const doc::Perfil& p, const QString& codigo);

// The browse screen's customer filter ("Cliente", 6 characters, its name
// beside); its search is called for `caller`.
filtro::Parte parteCliente(const QString& caller);

// What the dialog's "Finalizar" came to: the document finalised (the caller
// clears the dialog for the next one), left open, or left open because
// another station changed it since the dialogs read it (the caller shows it
// again as stored).
enum class Fim { Finalizado, Aberto, MudouLa };
// The dialog's "Finalizar": the payment forms of the document in the dialog,
// whose header it read as `documento` (read-only, without the dialog, in
// "Consultar").
Fim finaliza(kit::Dialog& d, reg::Modo modo, const Documento& x, const LinhaLida& documento);

// The notes of document `codigo` in the shared notes dialog, captioned
// `titulo`; read-only in "Consultar". `documento`: the header as the
// document's dialog, open in `modo`, read it.
void observacoes(const doc::Perfil& p, const QString& codigo, const LinhaLida& documento, reg::Modo modo,
                 const QString& titulo);

// The status caption of the header row `vb`: `textos` holds, in order, the
// cancelled, the open and the finalised cash, instalment, cheque and
// agreement captions.
QString situacao(engine::Table& vb, const QStringList& textos);

// What a document dialog keeps between its buttons.
struct Estado {
    reg::Modo modo = reg::Modo::Nova;
    QString seq = QStringLiteral("000");  // the last line's sequence
    double total = 0;
    filtro::Tela* tela = nullptr;
    kit::Browse* grid = nullptr;
    LinhaLida lida{};  // the header as the dialog read it (opened, or written by "Gravar")
};

// The document code typed in the dialog, zero-filled.
QString codigoDe(kit::Dialog& d);

// The fields and buttons `ids` of the dialog enabled or not (ids it lacks skipped).
void habilita(kit::Dialog& d, const QStringList& ids, bool on);

// The dialog's grid over the lines of document `codigo`.
void apontaLinhas(kit::Dialog& d, const doc::Perfil& p, const QString& codigo);

// An opened document: its status caption `situacao` (not in "Continuar"), and
// `mostraLinhas`.
void mostraDocumento(kit::Dialog& d, const doc::Perfil& p, Estado& s, const QString& codigo, reg::Modo modo,
                     const QString& situacao, const QString& campoTotal);
// A document's last line sequence, its total (shown in `campoTotal`) and its lines.
void mostraLinhas(kit::Dialog& d, const doc::Perfil& p, Estado& s, const QString& codigo,
                  const QString& campoTotal);

// The dialog's "Gravar" of header `c`: in "Alterar_Cabec" the header of the
// document in the dialog is changed and the dialog closed; else a new
// document is written (its code shown, with a notice when it had to change)
// and true returned for the caller to open its lines.
bool gravaCabecalho(kit::Dialog& d, const doc::Perfil& p, Estado& s, doc::Cabecalho c);

// The dialog's code field; a new document's code must not be in use.
void campoCodigo(kit::Dialog& d, const doc::Perfil& p, const Estado& s);

}  // namespace tdoc
