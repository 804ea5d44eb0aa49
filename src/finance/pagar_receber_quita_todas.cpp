// "Quitar Todas p/Fornec." / "Quitar Todas p/Cli.": one payment over the open
// instalments of one party, filtered into the side's pay-several list.
#include "common/abertura.h"
#include "common/numeros.h"
#include "commonscreens/campos_codigo.h"
#include "finance/pagar_receber_comum.h"
#include "finance/pagar_receber_telas.h"
#include "finance/recibos.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace fin {

namespace {

using namespace telas;

// What the screen's fields and buttons share.
struct QuitaTodas {
    const Lado& s;
    const Textos& tx;
    engine::Table& lista;
    filtro::Tela* tela;
    QString parteFiltrada;
    double total = 0;
    kit::Browse* grid = nullptr;
    QHash<QString, int> registros{};  // the ledger record of each listed code
};

// The filtered party's open instalments and their total as the ledger
// holds them now; false when there is none.
bool lista(QuitaTodas& q, kit::Dialog& d) {
    q.total = filtraParte(q.s, q.parteFiltrada, &q.registros);
    if (q.grid) q.grid->refresh();
    d.setValue(QStringLiteral("Total"), q.total);
    const bool alguma = q.lista.keyCount() > 0;
    d.setEnabled(QStringLiteral("Pagar"), alguma);
    d.setValue(QStringLiteral("TotalDesc"),
               alguma ? ARRED(q.total - d.num(QStringLiteral("Desconto"))) : 0.0);
    return alguma;
}

// "Filtrar": the party's open instalments and their total.
void filtra(QuitaTodas& q, kit::Dialog& d) {
    const QString cod = d.text(QStringLiteral("Parte")).trimmed();
    if (cod.isEmpty()) {
        kit::MsgInfo(q.tx.todasCodigoVazio, kInfo);
        return;
    }
    q.parteFiltrada = ZEROCOD(cod, 6);
    if (!lista(q, d)) kit::MsgInfo(q.tx.todasNenhuma, q.tx.todasNenhumaTitulo);
}

// After a refused payment: another station may have paid the instalments
// meanwhile, so the list and the figures are taken again from the ledger,
// and a discount or amount the new total no longer holds is cut to it, as
// leaving those fields would.
void atualiza(QuitaTodas& q, kit::Dialog& d) {
    lista(q, d);
    if (ARRED(d.num(QStringLiteral("Desconto"))) > q.total) d.setValue(QStringLiteral("Desconto"), 0.0);
    const double limite = qMax(0.0, ARRED(q.total - d.num(QStringLiteral("Desconto"))));
    d.setValue(QStringLiteral("TotalDesc"), limite);
    if (ARRED(d.num(QStringLiteral("Valor"))) > limite) d.setValue(QStringLiteral("Valor"), limite);
}

void campos(QuitaTodas& q, kit::Dialog& d) {
    d.heading(q.tx.todasCabecalho);
    d.group(q.tx.todasPainel);
    campoParte(q.s, d, q.tx.todasRotulo, false);
    d.field(QStringLiteral("NomeParte"), QString(), kit::FieldKind::ReadOnly)
        .name(q.s.receber ? QStringLiteral("Nome do Cliente") : QStringLiteral("Nome do Fornecedor"))
        .width(50)
        .sameRow()
        .sideButton(QStringLiteral("Filtrar"), QStringLiteral("Filtrar"),
                    [&q](kit::Dialog& dd) { filtra(q, dd); });
    d.group(q.tx.todasPainelValores);
    auto checa = [&q](kit::Dialog& dd) {
        return q.tx.checaTodas(dd, q.total, QStringLiteral("Valor"), QStringLiteral("Desconto"),
                               QStringLiteral("TotalDesc"));
    };
    d.field(QStringLiteral("Total"), q.tx.todasTotal, kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(QStringLiteral("Desconto"), QStringLiteral("Descontos(R$)"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid([&q, checa](kit::Dialog& dd) {
            checa(dd);
            dd.setValue(QStringLiteral("TotalDesc"), ARRED(q.total - dd.num(QStringLiteral("Desconto"))));
            return true;
        });
    d.field(QStringLiteral("TotalDesc"), QStringLiteral("Valor Total com Descontos"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .readOnly();
    d.field(QStringLiteral("Valor"), q.tx.todasValor, kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(checa);
    d.field(QStringLiteral("Data"), QStringLiteral("Data do Pagamento"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate());
    d.field(QStringLiteral("Meio"), q.tx.todasMeio, kit::FieldKind::Combo)
        .items(itensMeio(q.s))
        .value(QStringLiteral("Dinheiro"));
    d.group(QString());
}

void colunas(QuitaTodas& q, kit::Dialog& d) {
    kit::Browse& g = d.grid(QStringLiteral("GRID"), q.lista);
    q.grid = &g;
    const QString pre = q.s.prefixo + u'_';
    g.column(QStringLiteral("Lançamento"), pre + QStringLiteral("Codigo"));
    g.column(QStringLiteral("D.Vencimento"), pre + QStringLiteral("Venc"));
    g.column(QStringLiteral("Valor"), pre + QStringLiteral("Valor"), kMoney);
    g.column(q.tx.colAPagar, aPagarDaLinha(pre), kMoney);
    g.column(QStringLiteral("Valor Pago"), pre + QStringLiteral("VPago"), kMoney);
    g.column(QStringLiteral("D.Pagto"), pre + QStringLiteral("DPAGTO"));
    g.column(QStringLiteral("Documento"), pre + QStringLiteral("DOC"));
    g.column(QStringLiteral("D.Emissão"), pre + QStringLiteral("Emis"));
    g.column(QStringLiteral("Referente"), pre + QStringLiteral("REFER"));
    if (q.s.receber) {
        g.column(QStringLiteral("Cód.Ven./Func."), QStringLiteral("REC_CodVen"));
        g.column(QStringLiteral("Nome do Vendedor/Funcionário"), QStringLiteral("REC_NomeV"));
        g.column(QStringLiteral("Comissão(%)"), QStringLiteral("REC_ComiP"), QStringLiteral("@E 999,99%"));
        g.column(QStringLiteral("Valor Comissão"), QStringLiteral("REC_ComiR"), kMoney);
    }
}

// The settlement of every listed instalment, then the receipt of receivables.
void executa(QuitaTodas& q, kit::Dialog& d, const Pagamento& pag) {
    const QList<Parcela> listadas = parcelasListadas(q.s, q.lista, q.registros);
    const double desconto = d.num(QStringLiteral("Desconto"));
    Avisos av;
    const Resultado r = executaLivro(
        [&](Livro& l) { quitaVarias(l, q.s, q.parteFiltrada, listadas, desconto, pag, av); }, av);
    if (!r) {
        // The list is taken again first, so the box tells what the dialog
        // then shows: what another station paid or added meanwhile counts.
        atualiza(q, d);
        if (av.outraEstacao != Mudanca::Nenhuma)
            kit::MsgInfo(variasEmOutraEstacao(q.s, av.outraEstacao, q.total),
                         r.titulo.isEmpty() ? kInfo : r.titulo);
        else
            mostra(r);
        return;
    }
    if (av.comissaoNaoEncontrada) kit::MsgInfo(QStringLiteral("Comissão não Encontrada"), kInfo);
    if (!av.chequeTrocado.isEmpty()) AVISO_NOVOCODIGO(av.chequeTrocado, QStringLiteral("Aviso !"));
    // The receipt carries the payment date that was typed.
    if (q.s.receber) reciboDoRecebimento(codigoReciboVarias(q.parteFiltrada), pag.valor, pag.data);
    refaz(q.tela);
    d.close(1);
}

// "Pagar"/"Receber": the amount against the total with discount, the
// means, the confirmation.
void paga(QuitaTodas& q, kit::Dialog& d) {
    Pagamento pag;
    pag.valor = d.num(QStringLiteral("Valor"));
    pag.data = d.date(QStringLiteral("Data"));
    pag.meio = meioDoItem(q.s, d.text(QStringLiteral("Meio")));
    if (ARRED(pag.valor) <= 0) return kit::MsgInfo(q.s.valorZero, kInfo);
    if (!pag.data.isValid()) return kit::MsgInfo(q.s.dataVazia, kInfo);
    const double limite = ARRED(q.total - d.num(QStringLiteral("Desconto")));
    if (ARRED(pag.valor) > limite) {
        kit::MsgInfo(
            QStringLiteral("O valor que será pago deve ser menor ou igual ao valor total com desconto."),
            kInfo);
        d.setValue(QStringLiteral("Valor"), limite);
        return;
    }
    auto confirma = [&q](const Pagamento& pg) {
        return kit::MsgYesNo(pg.meio == Meio::Dinheiro ? q.tx.todasPergunta : q.tx.todasPerguntaChequeConta,
                             QStringLiteral("Confirme"));
    };
    completaMeio(q.s, q.parteFiltrada, pag, pag.data, confirma,
                 [&q, &d](const Pagamento& pg) { executa(q, d, pg); });
}

}  // namespace

void quitaTodas(const Lado& s, filtro::Tela* tela) {
    AbreSeFechada tabelas({s.lista});
    QuitaTodas q{.s = s,
                 .tx = textos(s),
                 .lista = tabelas[s.lista],
                 .tela = tela,
                 .parteFiltrada = QString(),
                 .total = 0,
                 .grid = nullptr,
                 .registros = {}};
    q.lista.clearScope();
    q.lista.zap();
    kit::Dialog d(q.tx.todasDlg, q.tx.todasTitulo);
    campos(q, d);
    colunas(q, d);
    d.button(QStringLiteral("Pagar"), q.tx.todasBotao).enabled(false).action([&q](kit::Dialog& dd) {
        paga(q, dd);
    });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([](kit::Dialog& dd) {
        dd.close(0);
    });
    d.exec();
}

}  // namespace fin

void QUITATPAG(filtro::Tela* tela) { fin::quitaTodas(fin::PAGAR(), tela); }
void QUITATREC(filtro::Tela* tela) { fin::quitaTodas(fin::RECEBER(), tela); }
