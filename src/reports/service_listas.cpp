// Service-order lists: one line per order, by status or by payment form, for
// every customer or one, and the open orders with their current value.
#include <memory>

#include "common/decodifica.h"
#include "reports/sales_documentos.h"

using namespace rel;
using namespace vbrel;

namespace {

// Headings are matched to the line lambdas by width. Both constants are 80 characters long, and
// the nine columns of F.Pag. here come out of Cliente, which has 25 columns against 34 in CAB_CA.
// Changing a width in one place means changing the other.
const QString CAB_F =
    QStringLiteral("Código     Data       Cliente                  F.Pag.   Desc.(R$)  Valor C/Desc.");
// Used when the line has no payment form column: open and cancelled orders in ROS_DATAS, and
// payment forms other than "X" in ROS_DATAS2.
const QString CAB_CA =
    QStringLiteral("Código     Data       Cliente                           Desc.(R$)  Valor C/Desc.");

// An order's discount: products and services.
double descOS(const Doc& d) { return d.descPV + d.descSV; }
// Wraps the field in the callback shape that Lista::valor takes. The Documentos argument goes
// unused because the value is stored in the order itself; abertas has to work its value out from
// the item lines instead.
double valorP(Documentos&, const Doc& d) { return d.valorP; }

// Turns the two accumulated amounts into the closing lines, discount first. The lists of open or
// cancelled orders leave l.totais unset, so these captions appear with finished orders only.
QStringList totaisOS(double desc, double val) {
    return {T(QStringLiteral("Valor Total dos Descontos"), desc),
            T(QStringLiteral("Valor Total das Ordens de Serviço com Desconto"), val)};
}

// Gives the middle of a sentence, so it has to stay in lower case: "A" yields "Nenhuma ordem de
// serviço em aberto nesse período." Any code other than "A" and "C", an empty one included, reads
// as "finalizada".
QString situacaoMensagem(const QString& situ) {
    if (situ == u"A") return QStringLiteral("em aberto");
    if (situ == u"C") return QStringLiteral("cancelada");
    return QStringLiteral("finalizada");
}

// Fills a Lista with texts and callbacks and hands it to lista, which does the running. Status "F"
// changes four things together: the date that selects, the heading, the line layout and the
// totals.
void ROS_DATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& situ) {
    Fontes f;
    Lista l;
    // Finished orders are picked by the date they were finished, the others by their order date.
    // The line lambda prints the same date that selects, dfin or data, so each printed date falls
    // within the requested period.
    l.sel = {QStringLiteral("S"), situ == u"F" ? Por::Finalizacao : Por::Data, {}, {}};
    l.titulo = QStringLiteral("Relatório de Ordem de Serviço por Data (") + nomeSituacao(situ, true) +
               QStringLiteral(") I");
    l.cabecalho = situ == u"F" ? CAB_F : CAB_CA;
    // The two texts answer different cases: vazio speaks of no order at all in the period, nenhum
    // of none with the requested status.
    l.vazio = QStringLiteral("Nenhuma Ordem de Serviço nesse período.");
    l.nenhum = QStringLiteral("Nenhuma ordem de serviço ") + situacaoMensagem(situ) +
               QStringLiteral(" nesse período.");
    // The period selection does not look at the status, so the filter has to. The lambdas capture
    // situ by copy and therefore do not depend on the caller's string.
    l.filtro = [situ](const Doc& d) { return d.situ == situ; };
    // The f parameter hides the local f, so names are looked up through the Fontes that the caller
    // of the lambda passes in.
    l.linha = [situ](Fontes& f, Documentos&, const Doc& d) {
        // The name gets 17 columns here and 26 below. The nine saved hold the payment form and its
        // blank, which keeps both layouts at the same total width.
        if (situ == u"F")
            return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 17) +
                   u' ' + RETORNAFORMAPVB(d.formaP) + u' ' + V(descOS(d), 9) + u' ' + V(d.valorP);
        return d.codigo + u' ' + data(d.data) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 26) +
               u' ' + V(descOS(d), 9) + u' ' + V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descOS;
    if (situ == u"F") l.totais = totaisOS;
    l.regraNoFim = true;  // open and cancelled orders too: a rule closes the list
    lista(f, modo, de, ate, l);
}

// Same list for finished orders only, narrowed to one payment form. The form "X" is the agreement
// case: it gets a title of its own and an extra column for the agreement.
void ROS_DATAS2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma) {
    Fontes f;
    Lista l;
    l.sel = {QStringLiteral("S"), Por::Finalizacao, {}, {}};
    l.titulo = QStringLiteral("Relatório de Ordem de Serviço por Data (") +
               (forma == u"X" ? QStringLiteral("Convênio") : formaTitulo(forma, true)) +
               QStringLiteral(") I");
    // The agreement column takes 13 columns from the customer, whose heading shrinks from 34 to
    // 21. In the line the name drops from 26 to 13 for the same reason.
    l.cabecalho =
        forma == u"X"
            ? QStringLiteral(
                  "Código     Data       Cliente              Convênio     Desc.(R$)  Valor C/Desc.")
            : CAB_CA;
    l.vazio = QStringLiteral("Nenhuma Ordem de Serviço nesse período");
    l.nenhum = QStringLiteral("Nenhuma ordem de serviço finalizada ") + formaMensagem(forma) +
               QStringLiteral(" nesse período.");
    // Both tests are needed. Selecting by finishing date does not itself check the status, and the
    // form is compared exactly, so an unknown code matches nothing.
    l.filtro = [forma](const Doc& d) { return d.situ == u"F" && d.formaP == forma; };
    l.linha = [forma](Fontes& f, Documentos&, const Doc& d) {
        if (forma == u"X")
            return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 13) +
                   u' ' + d.codCon + u'/' + corta(f.nomeCon(d.codCon), 7) + u' ' + V(descOS(d), 9) + u' ' +
                   V(d.valorP);
        return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 26) +
               u' ' + V(descOS(d), 9) + u' ' + V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descOS;
    l.totais = totaisOS;
    lista(f, modo, de, ate, l);
}

// The customer code goes into the selection, so the filter only has to check the status. The
// customer is named once above the list through l.entidade, which frees the line for the value
// before discount.
void ROS_CLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
             const QString& cli) {
    Fontes f;
    Lista l;
    l.sel = {QStringLiteral("S"), situ == u"F" ? Por::Finalizacao : Por::Data, cli, {}};
    l.titulo = QStringLiteral("Relatório de Ordem de Serviço de um Cliente (") + nomeSituacao(situ, true) +
               QStringLiteral(") I");
    l.cabecalho =
        QStringLiteral("Código     Data       F.Pag.         Valor S/Desconto   Desc.(R$)  Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma ordem de serviço nesse período para este cliente.");
    l.nenhum = QStringLiteral("Nenhuma ordem de serviço ") + situacaoMensagem(situ) +
               QStringLiteral(" nesse período para esse cliente.");
    // The name is looked up once, before the list runs, because the customer is the same for all
    // its lines.
    l.entidade = {entidade(QStringLiteral("Cliente:"), cli, f.nomeCli(cli))};
    l.filtro = [situ](const Doc& d) { return d.situ == situ; };
    // The ternary on the date repeats the choice made in l.sel. The fixed gaps of 4, 7 and 2
    // blanks place the amounts under the heading, so they change together with l.cabecalho.
    l.linha = [situ](Fontes&, Documentos&, const Doc& d) {
        return d.codigo + u' ' + data(situ == u"F" ? d.dfin : d.data) + u' ' + RETORNAFORMAPVB(d.formaP) +
               QString(4, u' ') + V(d.valorT) + QString(7, u' ') + V(descOS(d), 9) + QStringLiteral("  ") +
               V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descOS;
    // Without this assignment open and cancelled orders get no totals, although valor and desconto
    // are still supplied.
    if (situ == u"F") l.totais = totaisOS;
    l.regraNoFim = true;  // open and cancelled orders too: a rule closes the list
    lista(f, modo, de, ate, l);
}

// Combines the customer selection of ROS_CLI with the finished-and-form filter of ROS_DATAS2.
void ROS_CLI2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma,
              const QString& cli) {
    Fontes f;
    Lista l;
    l.sel = {QStringLiteral("S"), Por::Finalizacao, cli, {}};
    l.titulo = QStringLiteral("Relatório de Ordem de Serviço de um Cliente (") + formaTitulo(forma, true) +
               QStringLiteral(") I");
    l.cabecalho =
        forma == u"X"
            ? QStringLiteral(
                  "Código     Data       Convênio            Valor S/Desc. Desc.(R$)  Valor C/Desc.")
            : QStringLiteral(
                  "Código     Data                      Valor S/Desconto   Desc.(R$)  Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma Ordem de Serviço nesse período para Este Cliente");
    l.nenhum = QStringLiteral("Nenhuma ordem de serviço finalizada ") + formaMensagem(forma) +
               QStringLiteral(" nesse período para esse cliente.");
    l.entidade = {entidade(QStringLiteral("Cliente:"), cli, f.nomeCli(cli))};
    l.filtro = [forma](const Doc& d) { return d.situ == u"F" && d.formaP == forma; };
    // With form "X" the agreement stands where the customer would be. With other forms, 13 blanks
    // fill the place where ROS_CLI prints the payment form, since the title already names it.
    l.linha = [forma](Fontes& f, Documentos&, const Doc& d) {
        if (forma == u"X")
            return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCon + u'/' + corta(f.nomeCon(d.codCon), 13) +
                   u' ' + V(d.valorT) + u' ' + V(descOS(d), 9) + u' ' + V(d.valorP);
        return d.codigo + u' ' + data(d.dfin) + QString(13, u' ') + V(d.valorT) + QString(7, u' ') +
               V(descOS(d), 9) + QStringLiteral("  ") + V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descOS;
    l.totais = totaisOS;
    lista(f, modo, de, ate, l);
}

// The open orders with the value of their lines, by date or by deadline.
void abertas(const QString& modo, const QDate& de, const QDate& ate, bool prazo) {
    // Here the value is summed from the item lines while the list runs, not read from the order's
    // stored totals. No discount callback is set, and the totals lambda ignores its first
    // argument.
    Fontes f;
    Lista l;
    // The deadline only changes which orders are selected; the printed date column stays the order
    // date in both lists.
    l.sel = {QStringLiteral("S"), prazo ? Por::Prazo : Por::Data, {}, {}};
    l.titulo = prazo ? QStringLiteral("Relatório de Ordens de Serviço por Prazo(Em Aberto) I")
                     : QStringLiteral("Relatório de Ordem de Serviço por Data (Em Aberto) II");
    l.cabecalho =
        QStringLiteral("Código     Data       Cliente                                        Valor Total");
    l.vazio = prazo ? QStringLiteral("Nenhuma ordem de serviço em aberto nesse período.")
                    : QStringLiteral("Nenhuma Ordem de Serviço nesse período");
    l.nenhum = QStringLiteral("Nenhuma ordem de serviço em aberto nesse período.");
    l.filtro = [](const Doc& d) { return d.situ == u"A"; };
    // Carries the sum from the linha callback to the valor callback, so the items are read once
    // per order. The pointer is shared because each lambda holds its own copy of its captures; a
    // plain double captured by value would not pass the result on.
    auto ultimo = std::make_shared<double>(0);
    l.linha = [ultimo](Fontes& f, Documentos& docs, const Doc& d) {
        // Starts from zero for each order, so an order without items prints and counts as 0. Items
        // of 10.00 and 5.50 give 15.50.
        double v = 0;
        docs.itens(d, QString(), [&](const Item& i) { v += i.total(); });
        *ultimo = v;
        return d.codigo + u' ' + data(d.data) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 36) +
               u' ' + V(v);
    };
    // Returns whatever the latest linha call stored, so an order's line must be built before its
    // value is asked for. Reversing the two would add the previous order's amount.
    l.valor = [ultimo](Documentos&, const Doc&) { return *ultimo; };
    l.totais = [](double, double val) {
        return QStringList{T(QStringLiteral("Valor Total das Ordens de Serviço em Aberto"), val)};
    };
    lista(f, modo, de, ate, l);
}

// The wrappers fix the bool so that both lists have the three-argument signature the registration
// loop needs.
void ROS_ABERTAS2(const QString& modo, const QDate& de, const QDate& ate) { abertas(modo, de, ate, false); }
void ROSABERTASPRAZO(const QString& modo, const QDate& de, const QDate& ate) { abertas(modo, de, ate, true); }

}  // namespace

// Puts the six lists in the routine registry, grouped by signature because each group unpacks a
// different number of arguments.
void vbrel::registraListasOS() {
    using F3 = void (*)(const QString&, const QDate&, const QDate&);
    using F4 = void (*)(const QString&, const QDate&, const QDate&, const QString&);
    using F5 = void (*)(const QString&, const QDate&, const QDate&, const QString&, const QString&);
    // The pair type is spelled out because a braced list in a range-for needs elements of one
    // type. The init-capture copies the function pointer, so the stored lambda does not refer to
    // the temporary list. QVariantList::value gives an invalid variant for a missing position,
    // which becomes an empty string or an invalid date.
    for (const auto& [n, fn] : {std::pair<NomeRotina, F3>{Rotina::ROS_ABERTAS2, ROS_ABERTAS2},
                                std::pair<NomeRotina, F3>{Rotina::ROSABERTASPRAZO, ROSABERTASPRAZO}})
        registra(n, [fn = fn](const QVariantList& a) {
            fn(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate());
        });
    // The fourth argument means a status for ROS_DATAS but a payment form for ROS_DATAS2.
    for (const auto& [n, fn] : {std::pair<NomeRotina, F4>{Rotina::ROS_DATAS, ROS_DATAS},
                                std::pair<NomeRotina, F4>{Rotina::ROS_DATAS2, ROS_DATAS2}})
        registra(n, [fn = fn](const QVariantList& a) {
            fn(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), a.value(3).toString());
        });
    // Position 3 is again status or payment form, and position 4 is the customer code.
    for (const auto& [n, fn] : {std::pair<NomeRotina, F5>{Rotina::ROS_CLI, ROS_CLI},
                                std::pair<NomeRotina, F5>{Rotina::ROS_CLI2, ROS_CLI2}})
        registra(n, [fn = fn](const QVariantList& a) {
            fn(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), a.value(3).toString(),
               a.value(4).toString());
        });
}
