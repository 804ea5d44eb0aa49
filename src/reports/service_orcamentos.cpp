// Service-order quote lists: the quotes of one status over a period of their
// date, deadline or validity date, for every customer or one.
#include "reports/service_orcamentos.h"

#include "common/numeros.h"
#include "reports/comum.h"

using namespace rel;
using namespace relrep;

namespace {

// The literals hold accented letters, so they are read explicitly as UTF-8.
QString T(const char* s) { return QString::fromUtf8(s); }
// Nine characters wide, which suits the 80-column lines below: amounts up to 99,999.99 fit.
const QString PIC = QStringLiteral("@E 99,999.99");

// Says which of a quote's dates selects the period. The type differs only by its capital from
// data(), the function that formats a date for the line.
enum class Data { Orcamento, Prazo, Validade };

// With junto true the text starts at the bracket, and the title before it decides about a blank.
// Codes other than "T" and "C" read as open.
QString situacaoTitulo(const QString& situ, bool junto) {
    const QString sep = junto ? QString() : QStringLiteral(" ");
    if (situ == u"T") return sep + T("(Transformados em O.S") + QStringLiteral(") I");
    if (situ == u"C") return sep + T("(Cancelados) I");
    return sep + T("(Em Aberto) I");
}

// Shared body of the six routines: choose the index, take the key range, build title and heading,
// then print the quotes whose status matches. The choices for heading and line are made
// separately, so a new layout has to be entered in both.
void lista(const QString& modo, const QDate& de, const QDate& ate, const QString& situ, Data qual,
           const QString& codCli) {
    // Null, not empty, means all customers. An empty but non-null code would still switch to the
    // one-customer index and titles.
    const bool umCli = !codCli.isNull();
    // tab owns the tables that ors, nome and faixa work on, so it has to be declared before them
    // and outlive them.
    Tabelas tab({QStringLiteral("ORS"), QStringLiteral("CLI")});
    engine::Table& ors = tab["ORS"];
    Nomes nome(tab["CLI"], 1, QStringLiteral("CLI_Nome"));
    // The index number must suit the key built below. The one-customer orders lie four above the
    // general ones: quote date 2 or 6, deadline 3 or 7, validity date 4 or 8.
    const int ordem = qual == Data::Orcamento ? (umCli ? 6 : 2)
                      : qual == Data::Prazo   ? (umCli ? 7 : 3)
                                              : (umCli ? 8 : 4);
    // Both ends of the range carry the same customer prefix, so only the date differs between
    // them. For all customers the prefix is empty and the key starts from the date alone.
    Faixa faixa(ors, ordem, chaveData(umCli ? codCli : QString(), de),
                chaveData(umCli ? codCli : QString(), ate));
    const bool transf = situ == u"T";
    QString titulo, cab;
    if (!umCli) {
        if (qual == Data::Orcamento) {
            titulo = T("Relatório de Orçamentos de O.S. por Data ") +
                     (transf ? T("(Transformados em O.S) I") : situacaoTitulo(situ, true));
            // A quote turned into a service order shows that order's code in place of the deadline
            // column.
            cab = transf
                      ? T("Código     Data       Cliente                               Cód.O.S.       Valor")
                      : T("Código     Data       Prazo      Cliente                                   Valor");
        } else if (qual == Data::Prazo) {
            titulo = T("Relatório de Orçamentos de O.S. por Prazo ") + situacaoTitulo(situ, true);
            cab = T("Código     Data       Prazo      Cliente                                   Valor");
        } else {
            titulo = T("Relatório de Orçamentos de O.S. por D.Validade ") + situacaoTitulo(situ, true);
            cab = T("Código     Data       Prazo      D.Valid.   Cliente                        Valor");
        }
    } else if (qual == Data::Orcamento) {
        // The customer is printed once above the list, so the heading has no customer column.
        titulo = T("Relatório de Orçamentos de O.S. por Cliente e por Data ") +
                 (transf ? T("(Transformados em O.S.) I") : situacaoTitulo(situ, true));
        cab = transf ? T("Código     Data                                             Cód.O.S.       Valor")
                     : T("Código     Data       Prazo     D.Validade                                 Valor");
    } else {
        // Deadline and validity share one heading, as their lines carry the same three dates. No
        // blank precedes the status, giving "Prazo(Em Aberto) I".
        titulo = T("Relatório de Orçamentos de O.S. por Cliente e por ") +
                 (qual == Data::Prazo ? T("Prazo") : T("D.Validade")) + situacaoTitulo(situ, true);
        cab = T("Código     Data       Prazo      D.Validade                                Valor");
    }
    const QString nada = !umCli ? T("Nenhum Orçamento de Ordem de Serviço nesse período")
                         : qual == Data::Orcamento
                             ? T("Nenhum Orçamento de O.S. nesse período para este Cliente")
                             : T("Nenhum Orçamento de Ordem de Serviço nesse período para este Cliente");
    // The sequence matters: the customer line is added before the report opens, and an empty range
    // returns before abre. The check looks at the date range alone; the status is tested later,
    // quote by quote.
    EsqueletoRelatorio r(modo, titulo, cab, periodo(de, ate));
    if (umCli) r.linhasPeriodo({T("Cliente:") + codCli + u'/' + nome(codCli).trimmed()});
    if (!r.confere(!faixa.vazia(), nada)) return;
    r.abre();
    double soma = 0;
    // Returning from the lambda skips one quote and lets the walk go on, so quotes of another
    // status add neither a line nor a value.
    faixa.paraCada([&](engine::Table& o) {
        if (o.str("ORS_Situ") != situ) return;
        const QString cod = o.str("ORS_Codigo");
        const QString cli = o.str("ORS_CodCli");
        const double v = o.num("ORS_ValorT");
        QString l;
        if (!umCli) {
            // Three dates leave the name 19 columns instead of 30; the 11 lost hold one date and
            // its blank. With a six-character customer code the line is 33 + 11 columns up to the
            // dates' end and 80 in all.
            if (qual == Data::Validade)
                l = cod + u' ' + data(o.date("ORS_Data")) + u' ' + data(o.date("ORS_Prazo")) + u' ' +
                    data(o.date("ORS_Valid")) + u' ' + cli + u'/' + corta(nome(cli), 19) + u' ' +
                    valor(v, PIC);
            else if (transf)
                l = cod + u' ' + data(o.date("ORS_Data")) + u' ' + cli + u'/' + corta(nome(cli), 30) + u' ' +
                    corta(o.str("ORS_CodOS"), 10) + u' ' + valor(v, PIC);
            else
                l = cod + u' ' + data(o.date("ORS_Data")) + u' ' + data(o.date("ORS_Prazo")) + u' ' + cli +
                    u'/' + corta(nome(cli), 30) + u' ' + valor(v, PIC);
        } else if (qual == Data::Orcamento) {
            // The 37 blanks fill the customer's place in the general list: six for the code, one
            // for the slash and 30 for the name. The order code thus stays in the same column.
            l = transf ? cod + u' ' + data(o.date("ORS_Data")) + u' ' + QString(37, u' ') + u' ' +
                             corta(o.str("ORS_CodOS"), 10) + u' ' + valor(v, PIC)
                       : cod + u' ' + data(o.date("ORS_Data")) + u' ' + data(o.date("ORS_Prazo")) + u' ' +
                             data(o.date("ORS_Valid")) + QString(27, u' ') + u' ' + valor(v, PIC);
        } else {
            // This branch uses valor's default picture rather than PIC, so the gap before the
            // amount is 22 blanks and not 27.
            l = cod + u' ' + data(o.date("ORS_Data")) + u' ' + data(o.date("ORS_Prazo")) + u' ' +
                data(o.date("ORS_Valid")) + QString(22, u' ') + u' ' + valor(v);
        }
        // Both calls are needed for a line of exactly 80 characters: left only cuts, and
        // leftJustified only pads.
        r.linha(l.left(80).leftJustified(80, u' '));
        soma += v;
    });
    // The sum is rounded once, at the end, so rounding does not build up from line to line.
    r.finaliza({LINHA_TOTAL(T("Valor Total dos Orçamentos"), ARRED(soma))});
}

}  // namespace

// The null QString asks for all customers; RORS_PRAZO and RORS_VALID do the same with another
// date.
void RORS_DATAS(const QString& modo, const QDate& de, const QDate& ate, const QString& situ) {
    lista(modo, de, ate, situ, Data::Orcamento, QString());
}
void RORS_PRAZO(const QString& modo, const QDate& de, const QDate& ate, const QString& situ) {
    lista(modo, de, ate, situ, Data::Prazo, QString());
}
void RORS_VALID(const QString& modo, const QDate& de, const QDate& ate, const QString& situ) {
    lista(modo, de, ate, situ, Data::Validade, QString());
}
// The code passes through ZEROCOD with length 6 before lista puts it into the range key and the
// customer line. The other two customer routines treat it the same way, because the key has to
// match the stored form.
void RORS_DATASCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& cli) {
    lista(modo, de, ate, situ, Data::Orcamento, ZEROCOD(cli, 6));
}
void RORS_PRAZOCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& cli) {
    lista(modo, de, ate, situ, Data::Prazo, ZEROCOD(cli, 6));
}
void RORS_VALIDCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& situ,
                   const QString& cli) {
    lista(modo, de, ate, situ, Data::Validade, ZEROCOD(cli, 6));
}

// Registers the routines in two groups, without and with a customer code. The lambda copies the
// function pointer, so it stays valid after the temporary list is gone.
void registraRelatoriosOrcamentosOS() {
    using L = void (*)(const QString&, const QDate&, const QDate&, const QString&);
    for (const auto& [n, f] : QList<std::pair<NomeRotina, L>>{{Rotina::RORS_DATAS, RORS_DATAS},
                                                              {Rotina::RORS_PRAZO, RORS_PRAZO},
                                                              {Rotina::RORS_VALID, RORS_VALID}})
        registra(n, [f](const QVariantList& a) { f(S(a, 0), D(a, 1), D(a, 2), S(a, 3)); });
    using LC = void (*)(const QString&, const QDate&, const QDate&, const QString&, const QString&);
    // Here the argument at position 4 is the customer code; the first four are as in the group
    // above.
    for (const auto& [n, f] : QList<std::pair<NomeRotina, LC>>{{Rotina::RORS_DATASCLI, RORS_DATASCLI},
                                                               {Rotina::RORS_PRAZOCLI, RORS_PRAZOCLI},
                                                               {Rotina::RORS_VALIDCLI, RORS_VALIDCLI}})
        registra(n, [f](const QVariantList& a) { f(S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4)); });
}
