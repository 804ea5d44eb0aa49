// The screens of payables and receivables: the ledger screen on the filtered
// work-table component, the instalment dialog in its six modes, the
// several-instalment entry, the cheque dialog, the account chooser, the
// payment history and the pay-several screen. One set of screens for both
// sides, each driven by the side's description. One file per screen
// (pagar_receber_manut, _parcela, _lanca, _quita_todas, _historico); what
// they share is pagar_receber_comum.h, the texts pagar_receber_textos.cpp.
#pragma once

#include <QDate>
#include <QString>
#include <cstddef>
#include <string_view>

#include "common/modos.h"
#include "ledger/pagar_receber.h"
#include "screens/telafiltro.h"

// How the ledger screens open: the screen itself, or the start-up agenda
// (open instalments due up to today, no action buttons), which callers by
// routine name ask for with the text "Ini".
struct AberturaLivro {
    bool agenda = false;

    constexpr AberturaLivro() = default;
    // "Ini" written in the code; any other literal does not compile.
    template <std::size_t N>
    consteval AberturaLivro(const char (&t)[N]) : agenda(true) {
        if (std::string_view(t, N - 1) != "Ini") throw "the ledger screens open only as \"Ini\"";
    }
    // The text a routine call carries: empty for the screen, "Ini" for the
    // agenda; any other is the caller's fault (std::logic_error).
    static AberturaLivro doTexto(const QString& t);
};
void MANUT_PAG(AberturaLivro abertura = {});
void MANUT_REC(AberturaLivro abertura = {});

// The screen's description: also what a test or a benchmark fills the grid
// copy with (filtro::FILTRA).
filtro::Descricao descricaoLivro(const fin::Lado& s, bool agenda = false);

// The pay-several screens; from the ledger screen, `tela` is filtered again
// after a payment.
void QUITATPAG(filtro::Tela* tela = nullptr);
void QUITATREC(filtro::Tela* tela = nullptr);

// The payment history of one instalment.
void CONSULTAPPA(const QString& codigo);
void CONSULTARRE(const QString& codigo);

namespace fin {
// The instalment dialog's modes; "AltLancPag"/"AltLancRec" only from the
// several-instalment entry.
using ModoParcela =
    reg::ModosDe<reg::Modo::NovoUma, reg::Modo::Alterar, reg::Modo::Consultar, reg::Modo::Quitar,
                 reg::Modo::Cancelar, reg::Modo::AltLancPag, reg::Modo::AltLancRec>;
// The instalment dialog of one side over the screen's current row; in
// "AltLancPag"/"AltLancRec" over the plan's current row, shown with
// `lancamento`, the several-instalment entry's values.
void dadosParcela(const Lado& s, ModoParcela modo, filtro::Tela* tela, const Parcela& lancamento = {});
// The plan row `pl` stands on, over `lancamento` (the entry dialog's values:
// issue date, party, document, bearer, reference, salesperson, group, count).
Parcela daLinhaPlano(const Lado& s, engine::Table& pl, const Parcela& lancamento = {});
// The several-instalment entry dialog.
void lancaParcelas(const Lado& s, filtro::Tela* tela);
// The pay-several screen.
void quitaTodas(const Lado& s, filtro::Tela* tela);
void consultaHistorico(const Lado& s, const QString& codigo);
}  // namespace fin

// The days-early/late text of a receipt ("Quitar" only; else empty).
QString CALCULADIASVENCPAG(const QDate& venc, const QDate& pagto, fin::ModoParcela modo);
