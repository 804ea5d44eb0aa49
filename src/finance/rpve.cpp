// Reports of payments to salespeople, on the report skeleton.
#include "common/numeros.h"
#include "data/arquivos.h"
#include "finance/financeiro.h"
#include "kit/pictures.h"
#include "printing/pagina.h"

namespace {

struct Variante {
    QString titulo, cabecalho, vazio;
    bool cancelados = false;
    bool porVendedor = false;
};

QString nomeVendedor(engine::Table* ven, const QString& cod) {
    if (!ven) return QString();
    ven->setOrder(1);
    return ven->seek(cod) ? ven->str("VEN_Nome") : QString();
}

void relatorio(const Variante& v, const QString& modo, const QDate& de, const QDate& ate,
               const QString& codVen) {
    std::unique_ptr<engine::Table> pve = ABRE_AVULSA("PVE");
    std::unique_ptr<engine::Table> ven = ABRE_AVULSA("VEN");
    engine::setNetErr(false);
    const QString periodo = (v.porVendedor ? QStringLiteral("Período.:") : QStringLiteral("Período:")) +
                            kit::DTOC(de) + QStringLiteral(" a ") + kit::DTOC(ate);
    EsqueletoRelatorio rel(modo, v.titulo, v.cabecalho, periodo);
    const QString ven4 = codVen.trimmed().isEmpty() ? QString() : ZEROCOD(codVen, 4);
    if (v.porVendedor) {
        const QString linhaVen = QStringLiteral("Vendedor:") + ven4 + QStringLiteral("/") +
                                 nomeVendedor(ven.get(), ven4).trimmed();
        rel.linhasTopo([linhaVen](Relatorio& R) {
            IDESTAQUE(R, linhaVen);
            ILINHA(R);
        });
    }
    bool haLinhas = false;
    if (pve) {
        if (v.porVendedor) {
            pve->setOrder(3);
            pve->setScope(ven4 + kit::DTOS(de), ven4 + kit::DTOS(ate));
        } else {
            pve->setOrder(2);
            pve->setScope(kit::DTOS(de), kit::DTOS(ate));
        }
        pve->goTop();
        haLinhas = !pve->eof();
    }
    if (!rel.confere(haLinhas, v.vazio)) return;
    double total = 0;
    const QString quer = v.cancelados ? QStringLiteral("S") : QStringLiteral("N");
    for (pve->goTop(); !pve->eof(); pve->skip()) {
        if (pve->str("PVE_Can") != quer) continue;
        const double valor = pve->num("PVE_Valor");
        QString l = kit::DTOC(pve->date("PVE_Data")) + QStringLiteral(" ");
        if (v.porVendedor) {
            l += pve->str("PVE_Refer").left(50) + QString(9, u' ');
        } else {
            const QString cod = pve->str("PVE_CodVen");
            l += pve->str("PVE_Refer").left(45) + QStringLiteral(" ") + cod + QStringLiteral("/") +
                 nomeVendedor(ven.get(), cod).left(7) + QStringLiteral(" ");
        }
        rel.linha(l + kit::TRANSFORM(valor, QStringLiteral("@E 999,999.99")));
        total += valor;
    }
    rel.finaliza({LINHA_TOTAL(QStringLiteral("Valor Total"), ARRED(total))});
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
