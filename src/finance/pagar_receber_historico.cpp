// The payment history window of one instalment.
#include "common/abertura.h"
#include "finance/pagar_receber_comum.h"
#include "finance/pagar_receber_telas.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "screens/reg_util.h"

namespace fin {

// Narrows the history table to one instalment by setting the scope from `codigo` to `codigo` under
// order 4. An instalment without payments leaves the scope empty, so the table stands at its end
// after goTop, the message appears and no window is built.
void consultaHistorico(const Lado& s, const QString& codigo) {
    const telas::Textos& tx = telas::textos(s);
    AbreSeFechada tabelas({s.historico});
    engine::Table& h = tabelas[s.historico];
    reg::KeepOrder guarda(h, true);
    h.clearScope();
    h.setOrder(4);
    h.setScope(codigo, codigo);
    h.goTop();
    if (h.eof()) {
        h.clearScope();
        kit::MsgInfo(tx.histVazio, telas::kInfo);
        return;
    }
    kit::Dialog d(tx.histDlg, tx.histTitulo);
    kit::Browse& g = d.grid(QStringLiteral("GRID"), h);
    g.column(QStringLiteral("Data"), s.campoHist(QStringLiteral("Data")));
    g.column(QStringLiteral("Forma Pagamento"), [&s](engine::Table& t) {
        return QVariant(textoMeio(s, t.str(s.campoHist(QStringLiteral("FormaP")))));
    });
    g.column(QStringLiteral("Valor Pago"), s.campoHist(QStringLiteral("Valor")), telas::kMoney);
    d.button(QStringLiteral("Fechar"), QStringLiteral("&Fechar"))
        .picture(QStringLiteral("bmpfechar"))
        .cancel()
        .action([](kit::Dialog& dd) { dd.close(); });
    d.exec();
    // The grid reads its rows through this scope for as long as the window is open, so it is
    // lifted only once exec returns; the early return above has to lift it for itself.
    h.clearScope();
}

}  // namespace fin

void CONSULTAPPA(const QString& codigo) { fin::consultaHistorico(fin::PAGAR(), codigo); }
void CONSULTARRE(const QString& codigo) { fin::consultaHistorico(fin::RECEBER(), codigo); }
