// Reports of payments to salespeople, on the report engine.
#include "base/pictures.h"
#include "common/numeros.h"
#include "data/arquivos.h"
#include "finance/financeiro.h"
#include "printing/motor.h"

namespace {

// Callers fill this by position, so the order of the fields matters: the two flags come last and
// default to false, which gives valid payments of all salespeople.
struct Variante {
    QString titulo, cabecalho, vazio;
    bool cancelados = false;
    bool porVendedor = false;
};

// Builds the three reports from one walk over a key range: the variant picks the index, the flag
// to match and the row layout, and the rows printed are summed for the closing total.
void relatorio(const Variante& v, const QString& modo, const QDate& de, const QDate& ate,
               const QString& codVen) {
    rel::Tabelas tab({QStringLiteral("PVE"), QStringLiteral("VEN")});
    rel::Nomes nomeVendedor(tab[QStringLiteral("VEN")], 1, QStringLiteral("VEN_Nome"));
    const QString periodo = (v.porVendedor ? QStringLiteral("Período.:") : QStringLiteral("Período:")) +
                            base::DTOC(de) + QStringLiteral(" a ") + base::DTOC(ate);
    EsqueletoRelatorio r(modo, v.titulo, v.cabecalho, periodo);
    // Salesperson 7 becomes 0007, the form used in the key; a blank code stays blank.
    const QString ven4 = codVen.trimmed().isEmpty() ? QString() : ZEROCOD(codVen, 4);
    if (v.porVendedor) {
        const QString linhaVen =
            QStringLiteral("Vendedor:") + ven4 + QStringLiteral("/") + nomeVendedor(ven4).trimmed();
        r.linhasTopo([linhaVen](Relatorio& R) {
            IDESTAQUE(R, linhaVen);
            ILINHA(R);
        });
    }
    const QString pre = v.porVendedor ? ven4 : QString();
    // Order 3 is searched by salesperson then date, order 2 by date alone, so the prefix must be
    // empty for order 2. Both limits carry the same prefix, which keeps the range within one
    // salesperson.
    rel::Faixa faixa(tab[QStringLiteral("PVE")], v.porVendedor ? 3 : 2, rel::chaveData(pre, de),
                     rel::chaveData(pre, ate));
    if (!r.confere(!faixa.vazia(), v.vazio)) return;
    double total = 0;
    const QString quer = v.cancelados ? QStringLiteral("S") : QStringLiteral("N");
    faixa.paraCada([&](engine::Table& pve) {
        // Skipped rows are left out of the total as well.
        if (pve.str("PVE_Can") != quer) return;
        const double valor = pve.num("PVE_Valor");
        QString l = base::DTOC(pve.date("PVE_Data")) + QStringLiteral(" ");
        // Both layouts put 59 characters between date and amount, so the amounts line up: 50 + 9
        // here, and 45 + 1 + 4 + 1 + 7 + 1 with a four-character code in the other.
        if (v.porVendedor) {
            l += pve.str("PVE_Refer").left(50) + QString(9, u' ');
        } else {
            const QString cod = pve.str("PVE_CodVen");
            l += pve.str("PVE_Refer").left(45) + QStringLiteral(" ") + cod + QStringLiteral("/") +
                 nomeVendedor(cod).left(7) + QStringLiteral(" ");
        }
        r.linha(l + base::TRANSFORM(valor, QStringLiteral("@E 999,999.99")));
        total += valor;
    });
    r.finaliza({LINHA_TOTAL(QStringLiteral("Valor Total"), ARRED(total))});
}

const QString CAB_DATAS =
    QStringLiteral("Data       Referente                                     Vendedor          Valor");

}  // namespace

void RPVE_DATAS(const QString& modo, const QDate& de, const QDate& ate) {
    relatorio({"Relatório de Pagamentos a Vendedor por Datas I", CAB_DATAS,
               "Nenhum Pagamento a Vendedor nesse período"},
              modo, de, ate, QString());
}

void RPVE_DATASVEN(const QString& modo, const QDate& de, const QDate& ate, const QString& codVen) {
    // The flags are false for cancelled and true for one salesperson; the heading has no
    // salesperson column because the name goes in the top lines.
    relatorio({"Relatório de Pagamentos a Vendedor por Vendedor I",
               "Data       Referente                                                       Valor",
               "Nenhum Pagamento a este vendedor nesse período", false, true},
              modo, de, ate, codVen);
}

void RPVE_CAN(const QString& modo, const QDate& de, const QDate& ate) {
    relatorio({"Relatório de Pagamentos a Vendedor Cancelados I", CAB_DATAS,
               "Nenhum pagamento a vendedor nesse período.", true},
              modo, de, ate, QString());
}
