// Sale lists: one line per counter sale, by status or by payment form, for
// every customer, one customer or one salesperson. The one-line-per-document
// engine is here too; the service-order lists use it.
#include "common/decodifica.h"
#include "reports/sales_documentos.h"

using namespace rel;

namespace vbrel {

// Runs one list from the Lista its caller filled in. The selection is loaded, the checks that can
// stop the report come before abre, then each document that passes the filter prints one line and
// feeds the two sums, and finaliza closes with the totals. The callbacks decide columns, filter
// and sums, so a new list only needs to fill a Lista and call this.
void lista(Fontes& f, const QString& modo, const QDate& de, const QDate& ate, const Lista& l) {
    Documentos docs(f, l.sel, de, ate);
    EsqueletoRelatorio r(modo, l.titulo, l.cabecalho, periodo(de, ate));
    if (!l.entidade.isEmpty()) r.linhasPeriodo(l.entidade);
    // Tests the selection before the filter, so this message means the period has no document at
    // all for that customer or salesperson.
    if (!r.confere(!docs.vazia(), l.vazio)) return;
    // A list without a filter accepts every document of the selection; RVENDAS_VEN3 relies on
    // this.
    const auto passa = [&](const Doc& d) { return !l.filtro || l.filtro(d); };
    // A second test, made when nenhum is set: documents exist, but none passes the filter. Without
    // nenhum the report still opens and simply has no detail lines, as when a status list covers a
    // period holding sales of other statuses.
    if (!l.nenhum.isEmpty() && !r.confere(docs.algum(passa), l.nenhum)) return;
    r.abre();
    double desc = 0, val = 0;
    docs.paraCada([&](const Doc& d) {
        if (!passa(d)) return;
        r.linha(l.linha(f, docs, d));
        // The sums come after the filter, so the totals agree with the printed lines. Both
        // callbacks are optional, and an unset one leaves its sum at zero.
        if (l.valor) val += l.valor(docs, d);
        if (l.desconto) desc += l.desconto(d);
    });
    // The discount goes first and the amount second. Both are doubles, so a swapped pair would
    // compile and print under the wrong labels. Without totais the report closes with an empty
    // list.
    r.finaliza(l.totais ? l.totais(desc, val) : QStringList(), l.regraNoFim);
}

// "Finalizadas", "Canceladas", "Em Aberto" by status letter.
QString nomeSituacao(const QString& s, bool feminino) {
    // The gender follows the noun in the title: feminine for Vendas, masculine for Orçamentos.
    if (s == u"F") return feminino ? QStringLiteral("Finalizadas") : QStringLiteral("Finalizados");
    if (s == u"C") return feminino ? QStringLiteral("Canceladas") : QStringLiteral("Cancelados");
    if (s == u"T")
        return feminino ? QStringLiteral("Transformadas em Venda") : QStringLiteral("Transformados em Venda");
    // Fallback for every other letter, an unknown or empty one included, not just for "A".
    return QStringLiteral("Em Aberto");
}

// The payment form in titles ("A Vista"...) and in messages ("a vista"...).
QString formaTitulo(const QString& f, bool comMaiuscula) {
    // The capital flag makes no difference to "V" and "P"; it changes just the two "com" forms,
    // which read "(Com Cheque)" or "(com Cheque)" depending on the list.
    if (f == u"V") return QStringLiteral("A Vista");
    if (f == u"P") return QStringLiteral("A Prazo");
    if (f == u"H") return comMaiuscula ? QStringLiteral("Com Cheque") : QStringLiteral("com Cheque");
    // No test for "X" here: whatever is not V, P or H is named as Convênio, while the lists below
    // test for "X" to choose their columns.
    return comMaiuscula ? QStringLiteral("Com Convênio") : QStringLiteral("com Convênio");
}
// Lower case throughout because the text lands mid-sentence: "P" gives "Nenhuma venda finalizada a
// prazo nesse período."
QString formaMensagem(const QString& f) {
    if (f == u"V") return QStringLiteral("a vista");
    if (f == u"P") return QStringLiteral("a prazo");
    if (f == u"H") return QStringLiteral("com cheque");
    return QStringLiteral("com convênio");
}

}  // namespace vbrel

namespace {

using namespace vbrel;

// The headings are fixed-width text, so each must keep step with the function that builds its
// lines: this one with linhaF, CAB_CA with linhaCA and CAB_X with the "X" branch of
// RVENDAS_DATAS2. Changing a cut or a width means moving the heading too.
const QString CAB_F =
    QStringLiteral("Código     Data       Cliente                  F.Pag.   Desc.(R$)  Valor C/Desc.");
const QString CAB_CA =
    QStringLiteral("Código     Data       Cliente                           Desc.(R$)  Valor C/Desc.");
const QString CAB_X =
    QStringLiteral("Código     Data       Cliente               Convênio      Desc.(R$)   V. C/Desc.");

// Takes its arguments in the order lista passes them, discount before amount.
QStringList totaisVendas(double desc, double val) {
    return {T(QStringLiteral("Valor Total dos Descontos"), desc),
            T(QStringLiteral("Valor Total das Vendas com Desconto"), val)};
}

// The Documentos parameter goes unused; it is there because lista calls valor with the documents
// as well. The desconto callback gets the document alone.
double valorP(Documentos&, const Doc& d) { return d.valorP; }
double descPV(const Doc& d) { return d.descPV; }

// Mirrors the Por choice in the callers' selection, so the printed date is the one the period was
// applied to.
QDate dataDe(const Doc& d, const QString& situ) { return situ == u"F" ? d.dfin : d.data; }

// Code, date, customer code "/" name cut to 26, discount, amount.
QString linhaCA(Fontes& f, const Doc& d, const QDate& dt, double desc) {
    // The date comes from the caller because two lists share this layout: RVENDAS_DATAS passes
    // d.data, RVENDAS_DATAS2 passes d.dfin.
    return d.codigo + u' ' + data(dt) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 26) + u' ' +
           V(desc, 9) + u' ' + V(d.valorP);
}
QString linhaF(Fontes& f, const Doc& d, double desc) {
    // The name is cut to 17 instead of linhaCA's 26; the 9 characters gained hold the payment form
    // and its space. The date is fixed to dfin, as this layout serves finalised sales.
    return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 17) + u' ' +
           RETORNAFORMAPVB(d.formaP) + u' ' + V(desc, 9) + u' ' + V(d.valorP);
}

void RVENDAS_DATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& situ) {
    Fontes f;
    Lista l;
    // The slots are document type, date to select by, customer and salesperson; the last two stay
    // empty when the list covers everyone. Finalised sales are chosen by finalisation date, the
    // rest by document date.
    l.sel = {QStringLiteral("V"), situ == u"F" ? Por::Finalizacao : Por::Data, {}, {}};
    l.titulo =
        QStringLiteral("Relatório de Vendas por Data (") + nomeSituacao(situ, true) + QStringLiteral(") I");
    // Heading and line builder are chosen by the same test and must change together: "F" has the
    // payment form column, other statuses do not.
    l.cabecalho = situ == u"F" ? CAB_F : CAB_CA;
    l.vazio = QStringLiteral("Nenhuma Venda nesse período");
    // The selection has no slot for the status, so the filter has to apply it.
    l.filtro = [situ](const Doc& d) { return d.situ == situ; };
    l.linha = [situ](Fontes& f, Documentos&, const Doc& d) {
        return situ == u"F" ? linhaF(f, d, d.descPV) : linhaCA(f, d, d.data, d.descPV);
    };
    l.valor = valorP;
    l.desconto = descPV;
    // Other statuses are still summed by lista, but without totais the sums are not printed.
    if (situ == u"F") l.totais = totaisVendas;
    lista(f, modo, de, ate, l);
}

// The payment-form lists first look for a sale finalised in that form.
bool finalizadaNaForma(const Doc& d, const QString& forma) { return d.situ == u"F" && d.formaP == forma; }

void RVENDAS_DATAS2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma) {
    Fontes f;
    Lista l;
    // By finalisation date whatever the form, since the filter accepts just sales with status "F".
    l.sel = {QStringLiteral("V"), Por::Finalizacao, {}, {}};
    l.titulo = QStringLiteral("Relatório de Vendas Finalizadas por Data (") + formaTitulo(forma, true) +
               QStringLiteral(") I");
    l.cabecalho = forma == u"X" ? CAB_X : CAB_CA;
    // Two messages for two cases: vazio when the selection is empty, nenhum when it has sales but
    // none finalised in this form.
    l.vazio = QStringLiteral("Nenhuma venda nesse período.");
    l.nenhum = QStringLiteral("Nenhuma venda finalizada ") + formaMensagem(forma) +
               QStringLiteral(" nesse período.");
    l.filtro = [forma](const Doc& d) { return finalizadaNaForma(d, forma); };
    l.linha = [forma](Fontes& f, Documentos&, const Doc& d) {
        if (forma != u"X") return linhaCA(f, d, d.dfin, d.descPV);
        // The agreement column takes its room from the name, cut to 14, and from the amount,
        // narrowed to 12.
        return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 14) +
               u' ' + d.codCon + u'/' + corta(f.nomeCon(d.codCon), 8) + u' ' + V(d.descPV, 9) + u' ' +
               V(d.valorP, 12);
    };
    l.valor = valorP;
    l.desconto = descPV;
    l.totais = totaisVendas;
    lista(f, modo, de, ate, l);
}

void RVENDAS_CLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                 const QString& cli) {
    Fontes f;
    Lista l;
    // The customer goes in the third slot, so the selection itself is limited to that customer.
    l.sel = {QStringLiteral("V"), situ == u"F" ? Por::Finalizacao : Por::Data, cli, {}};
    l.titulo = QStringLiteral("Relatório de Vendas de um Cliente (") + nomeSituacao(situ, true) +
               QStringLiteral(") I");
    l.cabecalho =
        QStringLiteral("Código     Data       F.Pag.    Valor S/Desconto       Desc.(R$)   Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma venda nesse período para este cliente.");
    // The customer appears once above the list, which is why the lines have no customer column.
    l.entidade = {entidade(QStringLiteral("Cliente:"), cli, f.nomeCli(cli))};
    l.filtro = [situ](const Doc& d) { return d.situ == situ; };
    l.linha = [situ](Fontes&, Documentos&, const Doc& d) {
        // The runs of blanks stand in for column gaps; they belong to the heading above as much as
        // the field widths do.
        return d.codigo + u' ' + data(dataDe(d, situ)) + u' ' + RETORNAFORMAPVB(d.formaP) + QString(4, u' ') +
               V(d.valorT) + QString(7, u' ') + V(d.descPV, 9) + QStringLiteral("  ") + V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descPV;
    if (situ == u"F") l.totais = totaisVendas;
    lista(f, modo, de, ate, l);
}

void RVENDAS_CLI2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma,
                  const QString& cli) {
    Fontes f;
    Lista l;
    l.sel = {QStringLiteral("V"), Por::Finalizacao, cli, {}};
    // Passing false keeps "com" in lower case, unlike RVENDAS_DATAS2.
    l.titulo = QStringLiteral("Relatório de Vendas Finalizadas de um Cliente (") + formaTitulo(forma, false) +
               QStringLiteral(") I");
    l.cabecalho =
        forma == u"X"
            ? QStringLiteral(
                  "Código     Data       Convênio             V.S/Desconto  Desc(R$)  Valor C/Desc.")
            : QStringLiteral(
                  "Código     Data                 Valor S/Desconto       Desc.(R$)   Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma venda nesse período para este cliente.");
    l.nenhum = QStringLiteral("Nenhuma venda finalizada ") + formaMensagem(forma) +
               QStringLiteral(" para esse cliente nesse período.");
    l.entidade = {entidade(QStringLiteral("Cliente:"), cli, f.nomeCli(cli))};
    l.filtro = [forma](const Doc& d) { return finalizadaNaForma(d, forma); };
    l.linha = [forma](Fontes& f, Documentos&, const Doc& d) {
        if (forma == u"X")
            return d.codigo + u' ' + data(d.dfin) + u' ' + d.codCon + u'/' + corta(f.nomeCon(d.codCon), 13) +
                   u' ' + V(d.valorT) + u' ' + V(d.descPV, 9) + u' ' + V(d.valorP);
        // Without an agreement to show, 13 blanks separate the date from the amount before
        // discount.
        return d.codigo + u' ' + data(d.dfin) + QString(13, u' ') + V(d.valorT) + QString(7, u' ') +
               V(d.descPV, 9) + QStringLiteral("  ") + V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descPV;
    l.totais = totaisVendas;
    lista(f, modo, de, ate, l);
}

void RVENDAS_VEN(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                 const QString& ven) {
    Fontes f;
    Lista l;
    // The salesperson goes in the fourth slot, and the customer slot stays empty.
    l.sel = {QStringLiteral("V"), situ == u"F" ? Por::Finalizacao : Por::Data, {}, ven};
    l.titulo = QStringLiteral("Relatório de Vendas por Vendedor (") + nomeSituacao(situ, true) +
               QStringLiteral(") I");
    l.cabecalho =
        QStringLiteral("Código     Data       F.Pag.   Cliente                             Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma venda nesse período feita por este vendedor.");
    l.entidade = {entidade(QStringLiteral("Vendedor:"), ven, f.nomeVen(ven))};
    l.filtro = [situ](const Doc& d) { return d.situ == situ; };
    l.linha = [situ](Fontes& f, Documentos&, const Doc& d) {
        return d.codigo + u' ' + data(dataDe(d, situ)) + u' ' + RETORNAFORMAPVB(d.formaP) + u' ' + d.codCli +
               u'/' + corta(f.nomeCli(d.codCli), 27) + u' ' + V(d.valorP);
    };
    l.valor = valorP;
    // The lines of this list have no discount column; the sum shows just in the totals of
    // finalised sales.
    l.desconto = descPV;
    if (situ == u"F") l.totais = totaisVendas;
    lista(f, modo, de, ate, l);
}

void RVENDAS_VEN2(const QString& modo, const QDate& de, const QDate& ate, const QString& forma,
                  const QString& ven) {
    Fontes f;
    Lista l;
    l.sel = {QStringLiteral("V"), Por::Finalizacao, {}, ven};
    l.titulo = QStringLiteral("Relatório de Vendas Finalizadas por Vendedor (") + formaTitulo(forma, false) +
               QStringLiteral(") I");
    l.cabecalho =
        forma == u"X"
            ? QStringLiteral(
                  "Código     Data       Cliente            Convênio       Desc.(R$)  Valor C/Desc.")
            : QStringLiteral(
                  "Código     Data       Cliente          Valor S/Desconto Desc.(R$)  Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma Venda nesse período feita por esse Vendedor");
    l.nenhum = QStringLiteral("Nenhuma venda finalizada ") + formaMensagem(forma) +
               QStringLiteral(" nesse período por esse vendedor.");
    l.entidade = {entidade(QStringLiteral("Vendedor:"), ven, f.nomeVen(ven))};
    l.filtro = [forma](const Doc& d) { return finalizadaNaForma(d, forma); };
    l.linha = [forma](Fontes& f, Documentos&, const Doc& d) {
        // The part both layouts share. After it, "X" prints the agreement where the other forms
        // print the amount before discount.
        const QString ini =
            d.codigo + u' ' + data(d.dfin) + u' ' + d.codCli + u'/' + corta(f.nomeCli(d.codCli), 11) + u' ';
        if (forma == u"X")
            return ini + d.codCon + u'/' + corta(f.nomeCon(d.codCon), 9) + u' ' + V(d.descPV, 9) + u' ' +
                   V(d.valorP);
        return ini + V(d.valorT) + u' ' + V(d.descPV, 9) + u' ' + V(d.valorP);
    };
    l.valor = valorP;
    l.desconto = descPV;
    l.totais = totaisVendas;
    lista(f, modo, de, ate, l);
}

// The unnamed fourth argument is ignored; it keeps the signature equal to the other F5 routines so
// that one loop can register them all.
void RVENDAS_VEN3(const QString& modo, const QDate& de, const QDate& ate, const QString&,
                  const QString& ven) {
    Fontes f;
    Lista l;
    l.sel = {QStringLiteral("V"), Por::Data, {}, ven};
    l.titulo = QStringLiteral("Relatório de Vendas por Vendedor I");
    l.cabecalho =
        QStringLiteral(" Código    Data       Situação   Cliente                           Valor C/Desc.");
    l.vazio = QStringLiteral("Nenhuma Venda nesse período feita por este Vendedor");
    l.entidade = {entidade(QStringLiteral("Vendedor:"), ven, f.nomeVen(ven))};
    // With no filter, sales of all statuses are mixed, so each line names its own. valor, desconto
    // and totais stay unset, and the list ends without totals.
    l.linha = [](Fontes& f, Documentos&, const Doc& d) {
        return d.codigo + u' ' + data(d.data) + u' ' + RETORNASITUVB(d.situ) + u' ' + d.codCli + u'/' +
               corta(f.nomeCli(d.codCli), 25) + u' ' + V(d.valorP);
    };
    lista(f, modo, de, ate, l);
}

}  // namespace

void vbrel::registraListasVendas() {
    using F4 = void (*)(const QString&, const QDate&, const QDate&, const QString&);
    using F5 = void (*)(const QString&, const QDate&, const QDate&, const QString&, const QString&);
    // Two loops because the function types differ: these take four arguments, the ones below five.
    // The pointer is copied into each lambda, which therefore does not depend on the temporary
    // list.
    for (const auto& [n, fn] : {std::pair<NomeRotina, F4>{Rotina::RVENDAS_DATAS, RVENDAS_DATAS},
                                std::pair<NomeRotina, F4>{Rotina::RVENDAS_DATAS2, RVENDAS_DATAS2}})
        registra(n, [fn = fn](const QVariantList& a) {
            // The argument order is a contract with whoever calls the routine: mode, start, end,
            // then status or form. QVariantList::value gives an invalid variant past the end, so a
            // missing argument arrives as an empty string or a null date.
            fn(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), a.value(3).toString());
        });
    for (const auto& [n, fn] : {std::pair<NomeRotina, F5>{Rotina::RVENDAS_CLI, RVENDAS_CLI},
                                std::pair<NomeRotina, F5>{Rotina::RVENDAS_CLI2, RVENDAS_CLI2},
                                std::pair<NomeRotina, F5>{Rotina::RVENDAS_VEN, RVENDAS_VEN},
                                std::pair<NomeRotina, F5>{Rotina::RVENDAS_VEN2, RVENDAS_VEN2},
                                std::pair<NomeRotina, F5>{Rotina::RVENDAS_VEN3, RVENDAS_VEN3}})
        registra(n, [fn = fn](const QVariantList& a) {
            // The fifth argument is the customer for the CLI routines and the salesperson for the
            // VEN ones.
            fn(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(), a.value(3).toString(),
               a.value(4).toString());
        });
}
