// The thirty-eight payables reports: each one a description for the engine.
#include "reports/pagar_relatorios.h"

#include <QHash>

#include "common/routines.h"

using namespace Qt::StringLiterals;

namespace parc {

// A totals label: the text, dots to column 65 and ":" in column 66.
rel::Rotulo T(const QString& texto, const QString& nome) {
    // A text longer than 65 characters is not cut, so its colon would land beyond column 66.
    // "Valor Total" (11 characters) gets 54 dots; the longest label below, the paid total of one
    // payables subgroup, has 64 characters and gets a single dot. Count the characters before
    // lengthening a label.
    return {texto.leftJustified(65, u'.') + u':', nome};
}

// Builds the two-line form of `Variante::cabecalho`: heading a, a line break, then heading b.
QString HH(int a, int b) { return H(a) + u'\n' + H(b); }

namespace {

// The four choices that decide which rows a member reads and how they are laid out, kept together
// so that one base value can be varied for many reports.
struct Def {
    Conjunto c;
    PorData d;
    Forma f;
    DataValor v;
};

// Builds a payables member from its four choices and its texts. The fields not taken here keep the
// defaults of `Membro` (rounded open test, `L13::Grupo` spacing, no group labels), and a report
// that differs changes them on the returned value before it is stored. Without a `msgFiltro`,
// `msgVazio` also serves when rows exist but none passes the row test.
Membro novo(const Def& d, const QString& titulo, QMap<QString, Variante> variantes, rel::Rotulos totais,
            const QString& msg, const QString& msgFiltro = QString()) {
    Membro m;
    // Only the address is kept, so the object `PAGAR()` refers to has to live as long as the
    // members do.
    m.lado = &PAGAR();
    m.conjunto = d.c;
    m.porData = d.d;
    m.forma = d.f;
    m.dataValor = d.v;
    m.titulo = titulo;
    m.variantes = std::move(variantes);
    m.totais = std::move(totais);
    m.msgVazio = msg;
    m.msgFiltro = msgFiltro;
    return m;
}

using C = Conjunto;
using P = PorData;
using F = Forma;
using V = DataValor;

// Gives the table of payables members by routine name. The lambda fills it on the first call, and
// later calls return the same object. It must stay unchanged and in place, because `membroDe`
// hands out references into it and the registered routines keep pointers to its values.
const QHash<NomeRotina, Membro>& membros() {
    static const QHash<NomeRotina, Membro> h = [] {
        QHash<NomeRotina, Membro> x;
        // The short name ties a label to an amount: "q" where a report has one amount, "p" for the
        // paid and "a" for the open amount where it shows both. A label's text can change freely,
        // but its name has to remain that of the amount it describes.
        const rel::Rotulos valorTotal = {T(u"Valor Total"_s, u"q"_s)};
        // Labels print in list order, so these reports show the open total before the paid one.
        // `resumoPA` and `totaisPA` below have the opposite order and are therefore separate
        // lists.
        const rel::Rotulos abertoPago = {T(u"Valor Total a Pagar"_s, u"a"_s),
                                         T(u"Valor Total Pago"_s, u"p"_s)};
        const QString semPagas = u"Nenhuma conta paga nesse período."_s;
        const QString semAPagar = u"Nenhuma Conta a Pagar nesse período"_s;
        const QString semAPagar2 = u"Nenhuma conta a pagar nesse período."_s;
        // The date choice has no bearing here: `porData` applies to open and issued instalments,
        // while this set reads the payment history.
        const Def pagas{.c = C::Pagas, .d = P::Vencimento, .f = F::Lista, .v = V::Pagamento};
        const Def abertas{.c = C::Abertas, .d = P::Vencimento, .f = F::Lista, .v = V::VencAberto};
        // Takes the base by value, so changing the layout leaves `pagas` and `abertas` as they
        // were for the next report.
        const auto com = [](Def d, F f) {
            d.f = f;
            return d;
        };
        // Issued instalments differ in both date and layout from one report to the next, so both
        // are arguments; the date and amount shown remain the due date and the open balance.
        const auto emitidas = [](P p, F f) {
            return Def{.c = C::Emitidas, .d = p, .f = f, .v = V::VencAberto};
        };

        // Each variant pairs a numeral with its heading and its layout number: "II" prints heading
        // 2 over layout 2. A heading and its layout describe the same columns, so change them
        // together.
        x[Rotina::REL_PAG] =
            novo(pagas, u"Relatório de Contas Pagas %V (Por Data de Pagamento)"_s,
                 {{u"I"_s, {H(1), 1}}, {u"II"_s, {H(2), 2}}, {u"III"_s, {H(3), 3}}}, valorTotal, semPagas);
        // Variant IV has a two-line heading, hence `HH`; the other three have one line each.
        x[Rotina::REL_APAG] =
            novo(abertas, u"Relatório de Contas a Pagar %V (Por Data de Vencimento)"_s,
                 {{u"I"_s, {H(4), 1}}, {u"II"_s, {H(5), 2}}, {u"III"_s, {H(6), 3}}, {u"IV"_s, {HH(7, 8), 4}}},
                 valorTotal, semAPagar);
        {
            // Two messages, because there are two ways to find nothing: no payment at all in the
            // period, or payments in the period but none to the supplier asked for.
            Membro m = novo(com(pagas, F::Parte), u"Relatório de Contas Pagas por Fornecedor %V"_s,
                            {{u"I"_s, {H(1), 1}}, {u"II"_s, {H(9), 5}}}, valorTotal, semPagas,
                            u"Nenhuma conta paga nesse período para esse fornecedor."_s);
            // The rows are tested before a page is begun, so a supplier without payments leads to
            // the message and not to a started report.
            m.antesDasPaginas = true;
            x[Rotina::REL_PAG_FOR] = m;
        }
        // The source order is already limited to the supplier and the dates, so one message is
        // enough here.
        x[Rotina::REL_APAG_FOR] =
            novo(com(abertas, F::Parte), u"Relatório de Contas A Pagar por Fornecedor %V"_s,
                 {{u"I"_s, {H(4), 1}}, {u"II"_s, {H(10), 5}}}, valorTotal, semAPagar);
        x[Rotina::REL_PAGAPAG] = novo(emitidas(P::Emissao, F::Lista),
                                      u"Relatório de Contas Pagas/A Pagar(Por Data de Emissão) %V"_s,
                                      {{u"I"_s, {H(11), 9}}, {u"II"_s, {HH(12, 13), 10}}}, abertoPago,
                                      u"Nenhuma Conta Lançada nesse Período"_s);
        // Same layouts as the issue-date report above; besides title and message, only the date
        // order and the second heading line of variant II (16 in place of 13) change.
        x[Rotina::REL_PAGAPAGVENC] = novo(emitidas(P::Vencimento, F::Lista),
                                          u"Relatório de Contas Pagas/A Pagar(Por Data de Vencimento) %V"_s,
                                          {{u"I"_s, {H(11), 9}}, {u"II"_s, {HH(12, 16), 10}}}, abertoPago,
                                          u"Nenhuma Conta com vencimento nesse período."_s);
        const QString semFor = u"Nenhuma Conta Paga ou A Pagar nesse período para este Fornecedor"_s;
        x[Rotina::REL_PAGAPAG_FOR] =
            novo(emitidas(P::Emissao, F::Parte),
                 u"Relatório de Contas Pagas/A Pagar por Fornecedor(Por D.Emissão) %V"_s,
                 {{u"I"_s, {H(14), 11}}, {u"II"_s, {HH(15, 16), 12}}}, abertoPago, semFor);
        x[Rotina::REL_PAGAPAG_FORVENC] =
            novo(emitidas(P::Vencimento, F::Parte),
                 u"Relatório de Contas Pagas/A Pagar por Fornecedor(Por D.Vencimento) %V"_s,
                 {{u"I"_s, {H(14), 11}}, {u"II"_s, {HH(15, 16), 12}}}, abertoPago, semFor);
        const QString semGrf =
            u"Nenhuma conta paga ou a pagar nesse período para este grupo de fornecedor."_s;
        {
            // One value serves two reports. Storing it in the table copies it, so the changes of
            // date and title after the first store reach only the due-date report, while variants,
            // totals, message and the early row test are common to both.
            Membro m =
                novo(emitidas(P::Emissao, F::GrupoParte),
                     u"Relatório de Contas Pagas/A Pagar por Grupo de Fornecedores(Ord.p/D.Emissão) %V"_s,
                     {{u"I"_s, {H(37), 9}}, {u"II"_s, {HH(12, 38), 10}}}, abertoPago, semGrf);
            m.antesDasPaginas = true;
            x[Rotina::REL_PAGAPAG_GRF] = m;
            m.porData = P::Vencimento;
            m.titulo = u"Relatório de Contas Pagas/A Pagar por Grupo de Fornecedores(Ord.p/D.Venc.) %V"_s;
            x[Rotina::REL_PAGAPAG_GRFVENC] = m;
        }
        {
            // A report of paid accounts by issue date cannot start from the payment history, which
            // is read by payment. It reads the issued instalments instead and shows the last
            // payment date and the paid amount.
            Membro m = novo(Def{.c = C::Emitidas, .d = P::Emissao, .f = F::Lista, .v = V::UltPagPago},
                            u"Relatório de Contas Pagas %V (Por Data de Emissão)"_s,
                            {{u"I"_s, {H(30), 6}}, {u"II"_s, {H(31), 7}}, {u"III"_s, {H(32), 8}}}, valorTotal,
                            u"Nenhuma conta paga lançada nesse período"_s);
            // The issued set also holds instalments with nothing paid yet; this flag keeps them
            // out of the list and the total.
            m.pagoPositivo = true;
            x[Rotina::REL_PAGDEMIS] = m;
        }
        x[Rotina::REL_APAGDEMIS] = novo(
            Def{.c = C::Abertas, .d = P::Emissao, .f = F::Lista, .v = V::VencAberto},
            u"Relatório de Contas a Pagar %V (Por Data de Emissão)"_s,
            {{u"I"_s, {H(33), 6}}, {u"II"_s, {H(34), 7}}, {u"III"_s, {H(35), 8}}, {u"IV"_s, {HH(7, 8), 4}}},
            valorTotal, semAPagar);
        {
            Membro m = novo(com(abertas, F::TotDia), u"Relatório de Contas a Pagar"_s, {{u"I"_s, {H(41), 2}}},
                            {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar2);
            // Padded by hand, because `T` would count "%D" as two characters and the colon would
            // move once a longer date took its place. The text before it has 27 characters; with a
            // ten-character date and 28 dots the colon falls in column 66, in line with the labels
            // made by `T`.
            m.grupo = {{u"Valor Total a Pagar do dia:%D............................:"_s, u"q"_s}};
            x[Rotina::REL_APAGTOTDIA] = m;
        }
        // The summaries have no "%V" in their titles, so `registraMembro` expects no variant
        // argument for them.
        x[Rotina::REL_RESPAG] =
            novo(com(pagas, F::Resumo), u"Relatório Resumido de Contas Pagas"_s, {{u"I"_s, {H(24), 14}}},
                 {T(u"Valor Total de Contas Pagas nesse Período"_s, u"q"_s)}, semPagas);
        x[Rotina::REL_RESAPAG] =
            novo(com(abertas, F::Resumo), u"Relatório Resumido de Contas a Pagar"_s, {{u"I"_s, {H(25), 14}}},
                 {T(u"Valor Total de Contas a Pagar nesse Período"_s, u"q"_s)}, semAPagar);
        // Paid first, then open, the order the summaries print them in.
        const rel::Rotulos resumoPA = {T(u"Valor Total de Contas Pagas nesse Período"_s, u"p"_s),
                                       T(u"Valor Total de Contas a Pagar nesse Período"_s, u"a"_s)};
        x[Rotina::REL_RESPAGAPAG] =
            novo(emitidas(P::Emissao, F::Resumo),
                 u"Relatório Resumido de Contas Pagas/A Pagar(Por Data de Emissão)"_s,
                 {{u"I"_s, {H(26), 15}}}, resumoPA, u"Nenhuma Conta Paga ou a Pagar nesse período"_s);
        x[Rotina::REL_RESPAGAPAGVENC] =
            novo(emitidas(P::Vencimento, F::Resumo),
                 u"Relatório Resumido de Contas Pagas/A Pagar(Por Data de Vencimento)"_s,
                 {{u"I"_s, {H(26), 15}}}, resumoPA, u"Nenhuma conta paga ou a pagar nesse período."_s);

        // Grouped by supplier.
        {
            // The title keeps "%V" although there is a single variant, so callers still pass the
            // variant argument.
            Membro m = novo(com(pagas, F::PorParte), u"Relatório de Contas Pagas por Fornecedores %V"_s,
                            {{u"I"_s, {H(27), 16}}}, {T(u"Valor Total de Contas Pagas"_s, u"q"_s)}, semPagas);
            m.grupo = {T(u"Valor Total de Contas Pagas a este Fornecedor"_s, u"q"_s)};
            x[Rotina::RPAGAS_FOR] = m;
        }
        {
            Membro m =
                novo(com(abertas, F::PorParte), u"Relatório de Contas a Pagar por Fornecedores %V"_s,
                     {{u"I"_s, {H(28), 16}}}, {T(u"Valor Total de Contas a Pagar"_s, u"q"_s)}, semAPagar2);
            m.grupo = {T(u"Valor Total de Contas a Pagar para este Fornecedor"_s, u"q"_s)};
            x[Rotina::RAPAGAR_FOR] = m;
        }
        // Shared by the reports grouped by supplier and by supplier group. Their group labels use
        // the same names in the same order, so group totals and final totals line up.
        const rel::Rotulos totaisPA = {T(u"Valor Total de Contas Pagas"_s, u"p"_s),
                                       T(u"Valor Total de Contas a Pagar"_s, u"a"_s)};
        {
            Membro m =
                novo(emitidas(P::Emissao, F::PorParte),
                     u"Relatório de Contas Pagas/A Pagar por Fornecedores(Por D.Emissão) %V"_s,
                     {{u"I"_s, {HH(15, 29), 17}}}, totaisPA, u"Nenhuma conta paga/a pagar nesse período."_s);
            m.grupo = {T(u"Valor Total de Contas Pagas a este Fornecedor"_s, u"p"_s),
                       T(u"Valor Total de Contas a Pagar para este Fornecedor"_s, u"a"_s)};
            x[Rotina::RPAGASAPAG_FOR] = m;
            // Unlike the other pairs made from one value, the due-date report also needs its own
            // second heading line (40 in place of 29), so the variants are replaced along with
            // date and title.
            m.porData = P::Vencimento;
            m.titulo = u"Relatório de Contas Pagas/A Pagar por Fornecedores(Por D.Vencimento) %V"_s;
            m.variantes = {{u"I"_s, {HH(15, 40), 17}}};
            x[Rotina::RPAGASAPAG_FORVENC] = m;
        }

        // Grouped by supplier group; one supplier group.
        const QMap<QString, Variante> varAPagarGrf = {
            {u"I"_s, {H(5), 2}}, {u"II"_s, {H(6), 3}}, {u"III"_s, {HH(17, 18), 13}}};
        {
            Membro m = novo(com(abertas, F::PorGrupoParte),
                            u"Relatório de Contas a Pagar por Grupo de Fornecedores %V"_s, varAPagarGrf,
                            {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar);
            m.grupo = {T(u"Valor Total de Contas a Pagar deste Grupo de Fornecedores"_s, u"q"_s)};
            // The open test uses the balance as it stands. A remainder of 0.004 would become 0.00
            // and count as settled under the rounded test; here it is not rounded away first.
            m.arredonda = false;
            // Grouping by supplier group has two possible scratch orders, 9 and 14, and the
            // default 0 is neither, so each member of this layout has to set one.
            m.ordemTRE = 9;
            m.espacamento = L13::GrupoParte;
            x[Rotina::RAPAGAR_GRF] = m;
        }
        {
            Membro m = novo(com(pagas, F::PorGrupoParte),
                            u"Relatório de Contas Pagas por Grupos de Fornecedores %V"_s,
                            {{u"I"_s, {H(19), 2}}, {u"II"_s, {H(20), 3}}, {u"III"_s, {HH(17, 21), 13}}},
                            {T(u"Valor Total de Contas Pagas"_s, u"q"_s)}, semPagas);
            m.grupo = {T(u"Valor Total de Contas Pagas deste Grupo de Fornecedores"_s, u"q"_s)};
            // A payment in the history counts only if its instalment still has a paid amount above
            // 0.
            m.pagoPositivo = true;
            m.ordemTRE = 9;
            m.espacamento = L13::GrupoParte;
            x[Rotina::RPAGAS_GRF] = m;
        }
        {
            // No group labels are set: with a single group the final total is already that group's
            // total.
            Membro m = novo(com(abertas, F::UmGrupoParte),
                            u"Relatório de Contas a Pagar de um Grupo de Fornecedores %V"_s, varAPagarGrf,
                            {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar,
                            u"Nenhuma Conta a Pagar para esse Grupo de Fornecedores nesse período"_s);
            m.arredonda = false;
            m.espacamento = L13::GrupoParte;
            x[Rotina::RAPAGAR_UMGRF] = m;
        }
        {
            Membro m = novo(com(pagas, F::UmGrupoParte),
                            u"Relatório de Contas Pagas de um Grupo de Fornecedores %V"_s,
                            {{u"I"_s, {H(22), 2}}, {u"II"_s, {H(23), 3}}, {u"III"_s, {HH(17, 21), 13}}},
                            {T(u"Valor Total de Contas Pagas para este Grupo de Fornecedores"_s, u"q"_s)},
                            semPagas, u"Nenhuma conta paga para esse grupo de fornecedores nesse período."_s);
            m.espacamento = L13::GrupoParte;
            x[Rotina::RPAGAS_UMGRF] = m;
        }
        {
            Membro m =
                novo(emitidas(P::Emissao, F::PorGrupoParte),
                     u"Relatório de Contas Pagas/A Pagar por Grupos de Fornecedores(por D.Emissão) %V"_s,
                     {{u"I"_s, {HH(39, 29), 18}}}, totaisPA, u"Nenhuma conta paga/a pagar nesse período."_s);
            m.grupo = {T(u"Valor Total de Contas Pagas a este Grupo de Fornecedores"_s, u"p"_s),
                       T(u"Valor Total de Contas a Pagar para este Grupo de Fornecedores"_s, u"a"_s)};
            // The combined paid and open reports print in scratch order 14, where the reports with
            // one amount above use 9.
            m.ordemTRE = 14;
            // The first group is headed "Grupo de Fornecedores:" and the following ones "Grupo de
            // Fornecedor:", so the two texts differ on purpose and both must be set.
            m.cabecalhoPrimeiro = u"Grupo de Fornecedores:"_s;
            m.prefixoGrupo = u"Grupo de Fornecedor:"_s;
            x[Rotina::RPAGASAPAG_GRF] = m;
            m.porData = P::Vencimento;
            m.titulo = u"Relatório de Contas Pagas/A Pagar por Grupos de Fornecedores(por D.Venc.) %V"_s;
            x[Rotina::RPAGASAPAG_GRFVENC] = m;
        }

        // Payables groups and subgroups.
        const QMap<QString, Variante> varPagas = {
            {u"I"_s, {H(22), 2}}, {u"II"_s, {H(23), 3}}, {u"III"_s, {HH(42, 21), 13}}};
        const QMap<QString, Variante> varAPagar = {
            {u"I"_s, {H(43), 2}}, {u"II"_s, {H(44), 3}}, {u"III"_s, {HH(42, 45), 13}}};
        {
            Membro m =
                novo(com(pagas, F::PorGrupo), u"Relatório de Contas Pagas por Grupos de Contas a Pagar %V"_s,
                     varPagas, {T(u"Valor Total de Contas Pagas"_s, u"q"_s)}, semPagas);
            m.grupo = {T(u"Valor Total de Contas Pagas deste Grupo de Contas a Pagar"_s, u"q"_s)};
            x[Rotina::RPAGAS_GPA] = m;
        }
        {
            Membro m = novo(com(abertas, F::PorGrupo),
                            u"Relatório de Contas a Pagar por Grupos de Contas a Pagar %V"_s, varAPagar,
                            {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar2);
            m.grupo = {T(u"Valor Total de Contas a Pagar deste Grupo de Contas a Pagar"_s, u"q"_s)};
            x[Rotina::RAPAGAR_GPA] = m;
        }
        // Stored directly, since nothing has to be changed after `novo`. The final total is worded
        // for the one group, and the second message covers a period with payments but none in that
        // group.
        x[Rotina::RPAGAS_UMGPA] =
            novo(com(pagas, F::UmGrupo), u"Relatório de Contas Pagas de um Grupo de Contas a Pagar %V"_s,
                 varPagas, {T(u"Valor Total de Contas Pagas para este Grupo de Contas a Pagar"_s, u"q"_s)},
                 semPagas, u"Nenhuma conta paga para esse grupo de contas a pagar nesse período."_s);
        x[Rotina::RAPAGAR_UMGPA] =
            novo(com(abertas, F::UmGrupo), u"Relatório de Contas a Pagar de um Grupo de Contas a Pagar %V"_s,
                 varAPagar, {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar2,
                 u"Nenhuma conta a pagar para esse grupo de contas a pagar nesse período."_s);
        {
            Membro m = novo(com(pagas, F::PorGrupoSub),
                            u"Relatório de Contas Pagas por Grupos e Subgrupos de Contas a Pagar %V"_s,
                            varPagas, {T(u"Valor Total de Contas Pagas"_s, u"q"_s)}, semPagas);
            // With two levels of breaks there are two sets of labels: this one closes a subgroup,
            // `grupo` closes the whole group.
            m.subgrupo = {T(u"Valor Total de Contas Pagas deste Subgrupo de Contas a Pagar"_s, u"q"_s)};
            m.grupo = {T(u"Valor Total de Contas Pagas deste Grupo de Contas a Pagar"_s, u"q"_s)};
            x[Rotina::RPAGAS_GPASGP] = m;
        }
        {
            Membro m = novo(com(abertas, F::PorGrupoSub),
                            u"Relatório de Contas a Pagar por Grupos e Subgrupos de Contas a Pagar %V"_s,
                            varAPagar, {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar2);
            m.subgrupo = {T(u"Valor Total de Contas a Pagar deste Subgrupo de Contas a Pagar"_s, u"q"_s)};
            m.grupo = {T(u"Valor Total de Contas a Pagar deste Grupo de Contas a Pagar"_s, u"q"_s)};
            x[Rotina::RAPAGAR_GPASGP] = m;
        }
        {
            // One group broken by subgroup: the subgroups have their own labels, and the final
            // total takes the place of a group total, as its text says.
            Membro m =
                novo(com(pagas, F::UmGrupoSub),
                     u"Relatório de Contas Pagas de um Grupo e Subgrupos de Contas a Pagar %V"_s, varPagas,
                     {T(u"Valor Total de Contas Pagas deste Grupo de Contas a Pagar"_s, u"q"_s)}, semPagas);
            m.subgrupo = {T(u"Valor Total de Contas Pagas deste Subgrupo de Contas a Pagar"_s, u"q"_s)};
            x[Rotina::RPAGAS_UMGPASGP] = m;
        }
        {
            Membro m = novo(com(abertas, F::UmGrupoSub),
                            u"Relatório de Contas a Pagar de um Grupo e Subgrupos de Contas a Pagar %V"_s,
                            varAPagar, {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar2,
                            u"Nenhuma conta a pagar para esse grupo de conta a pagar nesse período."_s);
            m.subgrupo = {T(u"Valor Total de Contas a Pagar deste Subgrupo de Contas a Pagar"_s, u"q"_s)};
            // Asks for the rule above the subgroup total in each variant; the other members of
            // this table leave this at its default.
            m.regraSubSempre = true;
            x[Rotina::RAPAGAR_UMGPASGP] = m;
        }
        x[Rotina::RPAGAS_UMSGP] =
            novo(com(pagas, F::UmSub), u"Relatório de Contas Pagas de um Subgrupo de Contas a Pagar %V"_s,
                 varPagas, {T(u"Valor Total de Contas Pagas para este Subgrupo de Contas a Pagar"_s, u"q"_s)},
                 semPagas, u"Nenhuma conta paga para esse subgrupo de contas a pagar nesse período."_s);
        x[Rotina::RAPAGAR_UMSGP] =
            novo(com(abertas, F::UmSub), u"Relatório de Contas a Pagar de um Subgrupo de Contas a Pagar %V"_s,
                 varAPagar, {T(u"Valor Total a Pagar"_s, u"q"_s)}, semAPagar2,
                 u"Nenhuma conta a pagar para esse subgrupo de contas a pagar nesse período."_s);
        {
            // Two sources merge into one list, so there are three totals: payables, open cheques
            // and both together. The names are case-sensitive: "P" labels the payables here,
            // whereas "p" is the paid amount in other reports.
            Membro m =
                novo(com(abertas, F::Cheques), u"Relatório de Contas a Pagar e Cheques Emitidos em Aberto"_s,
                     {{u"I"_s, {H(36), 19}}},
                     {T(u"Valor Total de Contas a Pagar"_s, u"P"_s),
                      T(u"Valor Total de Cheques Emitidos em Aberto"_s, u"C"_s), T(u"Valor Total"_s, u"q"_s)},
                     u"Nenhuma Conta a Pagar ou cheque emitido em aberto nesse período"_s);
            // As in the supplier group reports of open accounts, the balance is tested without
            // rounding to the cent.
            m.arredonda = false;
            x[Rotina::RAPAGAR_CEM] = m;
        }
        return x;
    }();
    return h;
}

}  // namespace

// Looks a routine up without adding to the table. An unknown name gives a shared default member,
// whose `lado` is null and whose title is empty; test for that before running the result.
const Membro& membroDe(const QHash<NomeRotina, Membro>& membros, NomeRotina rotina) {
    static const Membro nenhum;
    auto it = membros.find(rotina);
    // Both branches return objects that outlive the call. Reading through the iterator matters:
    // `value()` or `operator[]` on a const `QHash` returns a copy, and a reference to that would
    // dangle.
    return it == membros.end() ? nenhum : it.value();
}

// Lists the routine names of a table in alphabetical order. The sort is needed because a `QHash`
// has no defined iteration order, and it may differ from one run to the next.
QStringList nomesDe(const QHash<NomeRotina, Membro>& membros) {
    QStringList l;
    for (auto it = membros.begin(); it != membros.end(); ++it) l << it.key().texto();
    l.sort();
    return l;
}

// The payables table seen through the general lookup, with the same default member for a name it
// lacks.
const Membro& membroPagar(NomeRotina rotina) { return membroDe(membros(), rotina); }

QStringList rotinasPagar() { return nomesDe(membros()); }

// Registers a member under its name with the router's argument list:
// mode, from, to[, variant[, entity]].
void registraMembro(NomeRotina nome, const Membro& m) {
    // The title decides the argument list, not the number of variants. Adding or removing "%V" in
    // a title moves the entity between positions 4 and 3, so the callers of that routine must
    // change with it.
    const bool temVariante = m.titulo.contains(u"%V"_s);
    // The routine keeps this pointer and reads the member on each run, so `m` must live as long as
    // the registration. Values of the static table do; a local or temporary `Membro` would not.
    const Membro* pm = &m;
    REGISTRA_ROTINA(nome, [pm, temVariante](const QVariantList& a) {
        // `value(i)` gives an invalid `QVariant` when the list is too short, so a missing variant
        // becomes an empty string and a missing entity stays invalid. With "%V", (mode, from, to,
        // "II", 15) runs variant II for entity 15; without it, position 3 is the entity and the
        // variant is empty.
        executa(*pm, a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(),
                temVariante ? a.value(3).toString() : QString(), a.value(temVariante ? 4 : 3));
        // A report yields no value, so the router gets an invalid `QVariant`.
        return QVariant();
    });
}

}  // namespace parc

// Registers each payables report with the router, so it has to run before one of them is called by
// name. It builds the table if nothing has used it yet. Both calls in the loop return the same
// const table, which is what makes the iterators comparable and the registered addresses lasting.
void registraRelatoriosPagar() {
    for (auto it = parc::membros().begin(); it != parc::membros().end(); ++it)
        parc::registraMembro(it.key(), it.value());
}
