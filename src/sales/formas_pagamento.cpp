/*
 * Adds to an instalment dialog the button that builds the plan and the one that edits a single row
 * of it. Both work on the caller's table `pre`: generating replaces its rows, editing seeks one
 * row and rewrites its due date and amount. The edit runs in a second dialog opened inside the
 * first one's action, so the outer grid is refreshed once that dialog has returned.
 */
#include "sales/formas_pagamento.h"

#include "common/per_usu.h"
#include "engine/table.h"
#include "finance/telafiltro.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace pagamento {

namespace {
const QString INFO = QStringLiteral("Informação");
const QString kMoney = QStringLiteral("@E 999,999,999.99");
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// `pre` is captured by reference in actions that run later, so the table must outlive the dialog;
// `pedido` and `permissao` are copied into them.
void botoesPlano(kit::Dialog& d, engine::Table& pre, std::function<doc::Pedido(kit::Dialog&)> pedido,
                 const QString& permissao) {
    // Expects a button named "Confirmar" in the dialog, which this function does not create. A
    // plan without rows turns both buttons off again.
    auto habilita = [&pre](kit::Dialog& dd) {
        const bool tem = pre.keyCount() > 0;
        dd.setEnabled(QStringLiteral("Alterar"), tem);
        dd.setEnabled(QStringLiteral("Confirmar"), tem);
    };
    d.button(QStringLiteral("Gerar"), QStringLiteral("Gerar Parcelas"))
        .action([&pre, pedido, habilita](kit::Dialog& dd) {
            QString erro;
            const QList<doc::ParcelaPlanejada> plano = doc::geraParcelas(pedido(dd), erro);
            // Tested before the table is emptied, so a refused order leaves the previous plan in
            // the grid.
            if (!erro.isEmpty()) {
                kit::MsgAlert(erro, INFO);
                return;
            }
            filtro::esvazia(pre);
            int k = 0;
            for (const doc::ParcelaPlanejada& x : plano) {
                pre.append();
                pre.setValue(QStringLiteral("PRE_Codigo"), x.codigo);
                pre.setValue(QStringLiteral("PRE_Valor"), x.valor);
                pre.setValue(QStringLiteral("PRE_Venc"), x.venc);
                // Numbers the rows from 1 in plan order: three instalments get 1, 2 and 3.
                pre.setValue(QStringLiteral("PRE_PAR"), double(++k));
                pre.commit();
                pre.unlock();
            }
            pre.goTop();
            habilita(dd);
            dd.refresh();
        });
    d.button(QStringLiteral("Alterar"), QStringLiteral("Alterar Parcela"))
        .enabled(false)
        .action([&pre, permissao](kit::Dialog& dd) {
            if (!PER_USU(permissao)) return;
            if (pre.keyCount() == 0 || pre.eof()) {
                kit::MsgAlert(
                    S("Nenhum lançamento foi selecionado no grid, para alterar os dados de um lançamento é "
                      "necessário selecionar o lançamento que deseja alterar."),
                    INFO);
                return;
            }
            // The code is copied now and sought again on saving, so the write does not depend on
            // which row is current by then.
            const QString cod = pre.str(QStringLiteral("PRE_Codigo"));
            kit::Dialog a(QStringLiteral("fAlteraParcela"), S("Alteração de Dados da Parcela"));
            a.field(QStringLiteral("Lanc"), S("Lançamento"), kit::FieldKind::ReadOnly).value(cod);
            a.field(QStringLiteral("Venc"), QStringLiteral("Data de Vencimento"), kit::FieldKind::Date)
                .value(pre.date(QStringLiteral("PRE_Venc")));
            a.field(QStringLiteral("Valor"), QStringLiteral("Valor"), kit::FieldKind::Number)
                .picture(kMoney)
                .value(pre.num(QStringLiteral("PRE_Valor")));
            a.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).action([&pre, cod](kit::Dialog& aa) {
                // A refused value returns without closing, so it can be corrected in the open
                // dialog.
                if (aa.num(QStringLiteral("Valor")) <= 0) {
                    kit::MsgAlert(QStringLiteral("O valor deve ser maior que 0."), INFO);
                    return;
                }
                if (!aa.date(QStringLiteral("Venc")).isValid()) {
                    kit::MsgAlert(S("A data do vencimento deve ser preenchida."), INFO);
                    return;
                }
                // The seek by instalment code relies on the index of order 2; under another order
                // the code would be compared with a different key.
                pre.setOrder(2);
                if (!pre.seek(cod)) {
                    kit::MsgAlert(S("O lançamento não foi encontrado, tente novamente, se o problema "
                                    "persistir entre em "
                                    "contato com o suporte técnicio."),
                                  INFO);
                    return;
                }
                // The row stays locked until both values are committed.
                pre.lock();
                pre.setValue(QStringLiteral("PRE_Venc"), aa.date(QStringLiteral("Venc")));
                pre.setValue(QStringLiteral("PRE_Valor"), aa.num(QStringLiteral("Valor")));
                pre.commit();
                pre.unlock();
                kit::MsgInfo(S("Dados alterados com sucesso."), INFO);
                aa.close(1);
            });
            a.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& aa) {
                aa.close(0);
            });
            a.exec();
            dd.refresh();
        });
}

}  // namespace pagamento
