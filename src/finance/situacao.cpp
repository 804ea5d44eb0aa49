/*
 * Shows what one customer owes, overdue and not yet due, along with the open cheques, in a window
 * where only the code is typed. Validating the code looks up the name, and the Checar button fills
 * in the figures. Enter in the code field presses that button, while F5 and the side button open
 * the customer search.
 */
#include "finance/situacao.h"

#include "common/abertura.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "kit/dialog.h"
#include "registers/cadastros.h"

namespace {

const QString kMoney = QStringLiteral("@E 999,999,999.99");

}  // namespace

void SITUACAOFINANCEIRACLI() {
    // Declared before the dialog, so the tables stay open until the dialog is gone.
    AbreSeFechada tabelas({QStringLiteral("CLI"), QStringLiteral("REC"), QStringLiteral("CHE")});
    const CamposSifi c;
    const QString titulo = QStringLiteral("Situação Financeira do Cliente");
    kit::Dialog d(QStringLiteral("fSIFI"), titulo);
    d.heading(titulo);
    auto pega = [c](kit::Dialog& dd) { return PEGA_NOMECLI(dd, c.codigo, c.nome, true); };
    // The search leaves its choice in the code field; focus goes back there and the name lookup is
    // run by hand, its result ignored, so the name matches the new code.
    auto busca = [c, pega](kit::Dialog& dd) {
        BUSCA_CLI(QStringLiteral("SIFI"), &dd, c.codigo);
        dd.setFocusNow(c.codigo);
        pega(dd);
    };
    d.field(c.codigo, QStringLiteral("Cliente:"))
        .width(6)
        .picture(QStringLiteral("999999"))
        .valid(pega)
        .hotKey(Qt::Key_F5, busca)
        // Enter after the code shows the figures at once (its check first).
        .hotKey(Qt::Key_Return, [](kit::Dialog& dd) { dd.press(QStringLiteral("Checar")); })
        .sideButton(QStringLiteral("BuscaCli"), QStringLiteral("..."), busca);
    d.field(c.nome, QString(), kit::FieldKind::ReadOnly)
        .name(QStringLiteral("Nome do Cliente"))
        .width(50)
        .sameRow();
    d.field(c.atraso, QStringLiteral("Valor dos Débitos em Atraso:"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(c.emDia, QStringLiteral("Valor dos Débitos em Dia:"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(c.cheques, QStringLiteral("Valor dos Cheques em Aberto:"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(c.total, QStringLiteral("Total"), kit::FieldKind::Number).picture(kMoney).value(0.0).readOnly();
    d.field(c.voltou, QStringLiteral("Possui algum cheque que voltou:"), kit::FieldKind::ReadOnly).width(3);
    d.button(QStringLiteral("Checar"), QStringLiteral("&Checar"))
        .picture(QStringLiteral("bmpconsultar"))
        .action([c](kit::Dialog& dd) { CHECAR_SIFI(dd, c); });
    d.button(QStringLiteral("Limpar"), QStringLiteral("&Limpar"))
        .picture(QStringLiteral("bmplimpar"))
        .cancel()
        .action([c](kit::Dialog& dd) { LIMPAR_SIFI(dd, c); });
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) { dd.close(); });
    // Puts the cursor on the code, the one field that takes input.
    d.onInit([c](kit::Dialog& dd) { dd.setFocusNow(c.codigo); });
    d.exec();
}
