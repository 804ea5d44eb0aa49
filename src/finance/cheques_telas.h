// What the three cheque screens (received CHE, issued CEM, legacy issued
// CEE) share: the work-table description's situation part and buttons, the
// "select a row" message, the refusals by situation and the confirmed
// ledger steps ("Voltou", "Cancelar"). Texts that differ between the
// screens (letter case, wording) come in `TextosCheque`.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

#include "common/modos.h"
#include "ledger/livro.h"
#include "screens/telafiltro.h"

namespace kit {
class Dialog;
}

namespace chq {

// Situation boxes, situation field, red rule (cancelled) of the screen over
// the table of prefix `pre`.
void situacoes(filtro::Descricao& x, const QString& pre);
// The grid column of a field, and the situation column.
filtro::Coluna coluna(const QString& titulo, const QString& campo, const QString& picture = QString(),
                      int largura = 10);
filtro::Coluna colunaSituacao(const QString& pre);

// The party filter of a screen: suppliers or customers, looked up by the
// routine `chamador`.
filtro::Parte parteFornecedor(const QString& chamador, const QString& rotulo, const QString& rotuloNome);
filtro::Parte parteCliente(const QString& chamador, const QString& rotulo, const QString& rotuloNome);

// The buttons (caption, permission, mode), each calling `dados(mode, tela)`;
// M is the screen's modes type, so a button's mode is checked where it is
// written.
template <class M>
struct BotaoCheque {
    QString caption, permissao;
    M modo;
};
template <class M>
void botoes(filtro::Descricao& x, std::initializer_list<BotaoCheque<M>> lista,
            void (*dados)(M, filtro::Tela&)) {
    for (const BotaoCheque<M>& b : lista) {
        const M m = b.modo;
        x.botoes << filtro::Botao{b.caption, b.permissao, [m, dados](filtro::Tela& t) { dados(m, t); }};
    }
}

// "Para alterar um cheque é necessário selecionar..." of a mode; the older
// screens write "chque" in the one of "Voltou".
QString semLinha(reg::Modo modo, bool chque);

struct TextosCheque {
    QString naoAltera;      // "Alterar" of a cheque not open
    QString naoBaixa;       // "Baixar" of a cheque not open
    QString naoVolta;       // "Voltou" of a cleared or cancelled cheque
    QString perguntaVolta;  // "Deseja Alterar a Situação do Cheque para: Voltou ?"
    QString logVolta;       // log line of "Voltou", the code follows
};

// "Alterar" and "Baixar" need an open cheque ("A"): otherwise says so, false.
bool situacaoPermite(reg::Modo modo, const QString& situ, const TextosCheque& tx);
// Asks `pergunta`; on yes runs `passo` as one ledger operation, logs `log` +
// `codigo` when it went through and refilters `tela` (when given) either way.
// True when it went through.
bool confirmaPasso(const QString& pergunta, const std::function<void(fin::Livro&)>& passo, const QString& log,
                   const QString& codigo, filtro::Tela* tela);
// "Voltou": refused for a cleared or cancelled cheque, otherwise confirmed.
bool voltou(const QString& situ, const TextosCheque& tx, const std::function<void(fin::Livro&)>& passo,
            const QString& codigo, filtro::Tela* tela);

// The amount typed in `campo` must be above 0: otherwise says so, focus there.
bool checaValor(kit::Dialog& d, const QString& campo);

}  // namespace chq
