// The thirty-one receivables reports. Twenty-eight are their payables twin
// read through the receivables side (the substitution table, parc::RECEBER)
// with their own titles, headings, layouts, labels and messages, and the
// differences from the twin held as data; three have no twin.
#include <QHash>

#include "common/numeros.h"
#include "common/routines.h"
#include "data/ambiente.h"
#include "printing/texto4048.h"
#include "reports/pagar_relatorios.h"

using namespace Qt::StringLiterals;

namespace parc {

namespace {

// Describes the receivables reports as data and registers them. Most start as a copy of a payables
// member, which is switched to the receivables side and given its own texts, and then sits in a
// table built on first use. Lookup, the list of names and registration all read that table, so an
// entry added there reaches the three of them. The two reports written out as functions collect
// their instalments and print them themselves, and have to be listed and registered by hand.
struct Gemeo {
    const char* rotina;
    const char* gemeo;  // the payables twin whose shape it takes
};

// Works on a copy, so the payables member stays as it was. Whatever is not assigned here, such as
// group labels, sort order and date choice, is inherited from the twin; callers that need it
// different change the returned copy.
Membro de(NomeRotina gemeo, const QString& titulo, QMap<QString, Variante> variantes, rel::Rotulos totais,
          const QString& msg, const QString& msgFiltro = QString()) {
    Membro m = membroPagar(gemeo);
    // Keeps an address and not a copy, so the object behind RECEBER() must live as long as the
    // table does.
    m.lado = &RECEBER();
    m.titulo = titulo;
    m.variantes = std::move(variantes);
    m.totais = std::move(totais);
    m.msgVazio = msg;
    // Assigned even when the caller leaves the argument out, so the twin's own payables text can't
    // show up in a receivables report.
    m.msgFiltro = msgFiltro;
    // Every receivables report tests the open balance rounded to the cent.
    m.arredonda = true;
    return m;
}

// The table is built once, on the first call, and is constant from then on. That is what lets
// membroReceber hand out references into it.
const QHash<NomeRotina, Membro>& membros() {
    static const QHash<NomeRotina, Membro> h = [] {
        QHash<NomeRotina, Membro> x;
        // The second text ties a label to a sum: q where a report has a single total, p for the
        // received part and a for the open part where it has both.
        const rel::Rotulos valorTotal = {T(u"Valor Total"_s, u"q"_s)};
        // The two open-account messages below differ in capitals and in the final full stop.
        // Reports choose between them, so merging them would change what some reports show.
        const QString semRec = u"Nenhuma conta recebida nesse período."_s;
        const QString semARec = u"Nenhuma Conta a Receber nesse período"_s;
        const QString semARec2 = u"Nenhuma conta a receber nesse período."_s;
        // Shared by the two reports that list received and open accounts together without customer
        // groups.
        const rel::Rotulos recebidoAberto = {T(u"Valor Total Pago"_s, u"p"_s),
                                             T(u"Valor Total A Pagar"_s, u"a"_s)};

        // The map's key is the variant the caller names; its value pairs a heading with a layout
        // number. The three layouts 1, 2 and 3 come back in the next report under other headings.
        x[Rotina::REL_REC] =
            de(Rotina::REL_PAG, u"Relatório de Contas Recebidas %V"_s,
               {{u"I"_s, {H(1), 1}}, {u"II"_s, {H(46), 2}}, {u"III"_s, {H(47), 3}}}, valorTotal, semRec);
        x[Rotina::REL_AREC] =
            de(Rotina::REL_APAG, u"Relatório de Contas a Receber %V"_s,
               {{u"I"_s, {H(48), 1}}, {u"II"_s, {H(49), 2}}, {u"III"_s, {H(50), 3}}}, valorTotal, semARec);
        // The last two texts are separate messages, the general one and then the one for the
        // customer filter. The next report passes a single text, which leaves its filter message
        // empty.
        x[Rotina::REL_REC_CLI] = de(Rotina::REL_PAG_FOR, u"Relatório de Contas Recebidas por Cliente %V"_s,
                                    {{u"I"_s, {H(1), 1}}, {u"II"_s, {H(9), 5}}}, valorTotal, semRec,
                                    u"Nenhuma conta recebida nesse período desse cliente."_s);
        x[Rotina::REL_AREC_CLI] = de(Rotina::REL_APAG_FOR, u"Relatório de Contas A Receber por Cliente %V"_s,
                                     {{u"I"_s, {H(4), 1}}, {u"II"_s, {H(10), 5}}}, valorTotal,
                                     u"Nenhuma conta a receber nesse período deste cliente."_s);
        // Reading by issue date comes from the twin; the layouts 20 to 22 are the ones used with
        // it here.
        x[Rotina::REL_ARECDEMIS] =
            de(Rotina::REL_APAGDEMIS, u"Relatório de Contas a Receber (Ordenado por D.Emissão) %V"_s,
               {{u"I"_s, {H(51), 20}}, {u"II"_s, {H(52), 21}}, {u"III"_s, {H(53), 22}}}, valorTotal, semARec);
        {
            // No twin: the one-customer listing read by issue date.
            Membro m = de(Rotina::REL_APAG_FOR,
                          u"Relatório de Contas A Receber por Cliente (Ordenado por D.Emissão) %V"_s,
                          {{u"I"_s, {H(51), 20}}, {u"II"_s, {H(54), 23}}}, valorTotal,
                          u"Nenhuma Conta a Receber nesse período deste Cliente"_s);
            // The twin is the same one that REL_AREC_CLI takes, so the issue date has to be set on
            // this copy; without it the report would keep the twin's choice of date.
            m.porData = PorData::Emissao;
            x[Rotina::REL_AREC_CLIDEMIS] = m;
        }
        // Variant II needs two heading lines, hence HH in place of H.
        x[Rotina::REL_RECAREC] = de(Rotina::REL_PAGAPAG, u"Relatório de Contas Recebidas/A Receber %V"_s,
                                    {{u"I"_s, {H(55), 9}}, {u"II"_s, {HH(56, 57), 10}}}, recebidoAberto,
                                    u"Nenhuma Conta Recebida/A Receber nesse período"_s);
        x[Rotina::REL_RECAREC_CLI] =
            de(Rotina::REL_PAGAPAG_FOR, u"Relatório de Contas Recebidas/A Receber por Cliente %V"_s,
               {{u"I"_s, {H(14), 11}}, {u"II"_s, {HH(15, 38), 12}}}, recebidoAberto,
               u"Nenhuma Conta Recebida/A Receber nesse período deste Cliente"_s);
        x[Rotina::REL_RESREC] =
            de(Rotina::REL_RESPAG, u"Relatório Resumido de Contas Recebidas"_s, {{u"I"_s, {H(58), 14}}},
               {T(u"Valor Total de Contas Recebidas nesse Período"_s, u"q"_s)}, semRec);
        // The same two messages as elsewhere in two roles: the one with the full stop is the
        // general text, the other the filter text. Their order matters.
        x[Rotina::REL_RESAREC] =
            de(Rotina::REL_RESAPAG, u"Relatório Resumido de Contas a Receber"_s, {{u"I"_s, {H(59), 14}}},
               {T(u"Valor Total de Contas a Receber nesse Período"_s, u"q"_s)}, semARec2, semARec);
        // Both sums appear in one report, so the labels carry p and a in place of the single q.
        x[Rotina::REL_RESRECAREC] =
            de(Rotina::REL_RESPAGAPAG, u"Relatório Resumido de Contas Recebidas/A Receber"_s,
               {{u"I"_s, {H(60), 15}}},
               {T(u"Valor Total de Contas Recebidas nesse Período"_s, u"p"_s),
                T(u"Valor Total de Contas a Receber nesse Período"_s, u"a"_s)},
               u"Nenhuma Conta Recebida ou a Receber nesse período"_s, semARec);
        {
            Membro m = de(Rotina::RPAGAS_FOR, u"Relatório de Contas Recebidas por Clientes %V"_s,
                          {{u"I"_s, {H(27), 16}}}, {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec);
            // The copy still holds the twin's group label at this point. Without this line each
            // customer's total would be printed under the payables wording.
            m.grupo = {T(u"Valor Total de Contas Recebidas deste Cliente"_s, u"q"_s)};
            x[Rotina::RRECEBIDAS_CLI] = m;
        }
        {
            Membro m =
                de(Rotina::RAPAGAR_FOR, u"Relatório de Contas a Receber por Clientes %V"_s,
                   {{u"I"_s, {H(61), 16}}}, {T(u"Valor Total de Contas a Receber"_s, u"q"_s)}, semARec2);
            m.grupo = {T(u"Valor Total de Contas a Receber deste Cliente"_s, u"q"_s)};
            x[Rotina::RARECEBER_CLI] = m;
        }
        {
            Membro m =
                de(Rotina::RPAGASAPAG_FOR, u"Relatório de Contas Recebidas/A Receber por Clientes %V"_s,
                   {{u"I"_s, {HH(15, 62), 17}}},
                   {T(u"Valor Total de Contas Recebidas"_s, u"p"_s),
                    T(u"Valor Total de Contas a Receber"_s, u"a"_s)},
                   u"Nenhuma conta recebida/a receber nesse período."_s, semRec);
            // Two labels, to match the two report totals: a customer's received part and open part
            // are summed apart.
            m.grupo = {T(u"Valor Total de Contas Recebidas deste Cliente"_s, u"p"_s),
                       T(u"Valor Total de Contas a Receber deste Cliente"_s, u"a"_s)};
            x[Rotina::RRECEBIDASAREC_CLI] = m;
        }
        // Held in variables because the report over all customer groups and the report of a single
        // group use the same variants.
        const QMap<QString, Variante> varARecGrc = {
            {u"I"_s, {H(63), 2}}, {u"II"_s, {H(64), 3}}, {u"III"_s, {HH(65, 66), 13}}};
        const QMap<QString, Variante> varRecGrc = {
            {u"I"_s, {H(67), 2}}, {u"II"_s, {H(68), 3}}, {u"III"_s, {HH(65, 69), 13}}};
        {
            Membro m = de(Rotina::RAPAGAR_GRF, u"Relatório de Contas a Receber por Grupo de Clientes %V"_s,
                          varARecGrc, {T(u"Valor Total a Receber"_s, u"q"_s)}, semARec2);
            m.grupo = {T(u"Valor Total de Contas a Receber deste Grupo de Clientes"_s, u"q"_s)};
            m.ordemTRE = 14;  // a group's rows by due date
            x[Rotina::RARECEBER_GRC] = m;
        }
        {
            Membro m = de(Rotina::RPAGAS_GRF, u"Relatório de Contas Recebidas por Grupo de Clientes %V"_s,
                          varRecGrc, {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec);
            m.grupo = {T(u"Valor Total de Contas Recebidas deste Grupo de Clientes"_s, u"q"_s)};
            // The same sort order as for the open accounts by customer group above.
            m.ordemTRE = 14;
            m.pagoPositivo = false;  // no test of the instalment's received amount
            x[Rotina::RRECEBIDAS_GRC] = m;
        }
        // No group label is set for the single-group reports, so they keep whatever the twin has
        // there.
        x[Rotina::RARECEBER_UMGRC] =
            de(Rotina::RAPAGAR_UMGRF, u"Relatório de Contas a Receber de um Grupo de Clientes %V"_s,
               varARecGrc, {T(u"Valor Total a Receber"_s, u"q"_s)}, semARec2,
               u"Nenhuma conta a receber para esse grupo de clientes nesse período."_s);
        x[Rotina::RRECEBIDAS_UMGRC] =
            de(Rotina::RPAGAS_UMGRF, u"Relatório de Contas Recebidas de um Grupo de Clientes %V"_s, varRecGrc,
               {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec);
        {
            Membro m = de(Rotina::REL_APAGTOTDIA, u"Relatório de Contas a Receber"_s, {{u"I"_s, {H(70), 2}}},
                          {T(u"Valor Total a Receber"_s, u"q"_s)}, semARec2);
            // Written out without T because the day falls inside the text. The 29 characters
            // before %D, a 10-character day and the 26 dots reach column 65, which puts the colon
            // in column 66 like the labels that T makes.
            m.grupo = {{u"Valor Total a Receber do dia:%D..........................:"_s, u"q"_s}};
            x[Rotina::REL_ARECTOTDIA] = m;
        }
        // Layouts 2, 3 and 13 are those of the customer-group reports; the headings alone are
        // different.
        const QMap<QString, Variante> varARecGre = {
            {u"I"_s, {H(70), 2}}, {u"II"_s, {H(72), 3}}, {u"III"_s, {HH(73, 74), 13}}};
        const QMap<QString, Variante> varRecGre = {
            {u"I"_s, {H(75), 2}}, {u"II"_s, {H(76), 3}}, {u"III"_s, {HH(77, 78), 13}}};
        {
            Membro m =
                de(Rotina::RAPAGAR_GPA, u"Relatório de Contas a Receber por Grupos de Contas a Receber %V"_s,
                   varARecGre, {T(u"Valor Total a Receber"_s, u"q"_s)}, semARec2);
            // Set after de(), which has no argument for group labels.
            m.grupo = {T(u"Valor Total de Contas a Receber deste Grupo de Contas a Receber"_s, u"q"_s)};
            x[Rotina::RARECEBER_GRE] = m;
        }
        {
            Membro m =
                de(Rotina::RPAGAS_GPA, u"Relatório de Contas Recebidas por Grupos de Contas a Receber %V"_s,
                   varRecGre, {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec);
            m.grupo = {T(u"Valor Total de Contas Recebidas deste Grupo de Contas a Receber"_s, u"q"_s)};
            x[Rotina::RRECEBIDAS_GRE] = m;
        }
        x[Rotina::RARECEBER_UMGRE] =
            de(Rotina::RAPAGAR_UMGPA, u"Relatório de Contas a Receber de um Grupo de Contas a Receber %V"_s,
               {{u"I"_s, {H(70), 2}}, {u"II"_s, {H(72), 3}}, {u"III"_s, {HH(77, 79), 13}}},
               {T(u"Valor Total a Receber"_s, u"q"_s)}, semARec2,
               u"Nenhuma conta a receber desse grupo de contas a receber nesse período."_s);
        // Variant III uses layout 131 here and in the received report of a single subgroup, while
        // the reports over several groups use 13. The shared varRecGre therefore doesn't fit.
        x[Rotina::RRECEBIDAS_UMGRE] =
            de(Rotina::RPAGAS_UMGPA, u"Relatório de Contas Recebidas de um Grupo de Contas a Receber %V"_s,
               {{u"I"_s, {H(75), 2}}, {u"II"_s, {H(76), 3}}, {u"III"_s, {HH(73, 78), 131}}},
               {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec,
               u"Nenhuma conta recebida desse grupo de contas a receber nesse período."_s);
        {
            Membro m = de(Rotina::RAPAGAR_GPASGP,
                          u"Relatório de Contas a Receber por Grupos e Subgrupos de Contas a Receber %V"_s,
                          {{u"I"_s, {H(70), 2}}, {u"II"_s, {H(72), 3}}, {u"III"_s, {HH(73, 74), 13}}},
                          {T(u"Valor Total de Contas a Receber"_s, u"q"_s)}, semARec2);
            // This label is 62 characters long with "V.Total". With "Valor Total" it would be 66,
            // one more than the 65 columns that T fills with dots, and the colon would leave
            // column 66.
            m.subgrupo = {T(u"V.Total de Contas a Receber deste Subgrupo de Contas a Receber"_s, u"q"_s)};
            m.grupo = {T(u"V.Total de Contas a Receber deste Grupo de Contas a Receber"_s, u"q"_s)};
            // Set in the four reports that break groups down into subgroups, whether they cover
            // every group or one.
            m.periodoComGrupo = true;
            x[Rotina::RARECEBER_GRESGR] = m;
        }
        {
            Membro m = de(Rotina::RPAGAS_GPASGP,
                          u"Relatório de Contas Recebidas por Grupos e Subgrupos de Contas a Receber %V"_s,
                          varRecGre, {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec);
            // Group and subgroup labels are both replaced, as this report closes a total at either
            // level.
            m.subgrupo = {T(u"V.Total de Contas Recebidas deste Subgrupo de Contas a Receber"_s, u"q"_s)};
            m.grupo = {T(u"V.Total de Contas Recebidas deste Grupo de Contas a Receber"_s, u"q"_s)};
            m.periodoComGrupo = true;
            x[Rotina::RRECEBIDAS_GRESGR] = m;
        }
        {
            Membro m = de(Rotina::RAPAGAR_UMGPASGP,
                          u"Relatório de Contas a Receber de um Grupo e Subgrupos de Contas a Receber %V"_s,
                          {{u"I"_s, {H(70), 2}}, {u"II"_s, {H(72), 3}}, {u"III"_s, {HH(73, 74), 13}}},
                          {T(u"Valor Total de Contas a Receber"_s, u"q"_s)}, semARec2,
                          u"Nenhuma conta a receber nesse período deste grupo de contas a receber."_s);
            // With one group chosen, the subgroup label is the one replaced; the group label stays
            // as the twin has it.
            m.subgrupo = {T(u"V.Total de Contas a Receber deste Subgrupo de Contas a Receber"_s, u"q"_s)};
            m.periodoComGrupo = true;
            x[Rotina::RARECEBER_UMGRESGR] = m;
        }
        {
            Membro m = de(Rotina::RPAGAS_UMGPASGP,
                          u"Relatório de Contas Recebidas de um Grupo e Subgrupos de Contas a Receber %V"_s,
                          varRecGre, {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec,
                          u"Nenhuma conta recebida nesse período deste grupo de contas a receber."_s);
            // The received counterpart of the report above: the label is changed at subgroup level
            // and the rest is inherited.
            m.subgrupo = {T(u"V.Total de Contas Recebidas deste Subgrupo de Contas a Receber"_s, u"q"_s)};
            m.periodoComGrupo = true;
            x[Rotina::RRECEBIDAS_UMGRESGR] = m;
        }
        // Has the same variants as the single-group report RARECEBER_UMGRE, so a change to those
        // headings usually concerns both places.
        x[Rotina::RARECEBER_UMSGR] = de(
            Rotina::RAPAGAR_UMSGP, u"Relatório de Contas a Receber de um Subgrupo de Contas a Receber %V"_s,
            {{u"I"_s, {H(70), 2}}, {u"II"_s, {H(72), 3}}, {u"III"_s, {HH(77, 79), 13}}},
            {T(u"Valor Total a Receber"_s, u"q"_s)}, semARec2,
            u"Nenhuma conta a receber desse subgrupo de contas a receber nesse período."_s);
        // Likewise repeats the variants of RRECEBIDAS_UMGRE, layout 131 included.
        x[Rotina::RRECEBIDAS_UMSGR] =
            de(Rotina::RPAGAS_UMSGP, u"Relatório de Contas Recebidas de um Subgrupo de Contas a Receber %V"_s,
               {{u"I"_s, {H(75), 2}}, {u"II"_s, {H(76), 3}}, {u"III"_s, {HH(73, 78), 131}}},
               {T(u"Valor Total de Contas Recebidas"_s, u"q"_s)}, semRec,
               u"Nenhuma conta recebida desse subgrupo de contas a receber nesse período."_s);
        return x;
    }();
    return h;
}

}  // namespace

// Returns a reference into the constant table. For a name the table lacks, the two routines
// written out as functions included, the answer is an empty member.
const Membro& membroReceber(NomeRotina rotina) { return membroDe(membros(), rotina); }

// Those two are not in the table, so their names are added here by hand, and the sort has to come
// after that. A further routine of that sort needs a line here and another in
// registraRelatoriosReceber.
QStringList rotinasReceber() {
    QStringList l = nomesDe(membros());
    l << Rotina::RARECAPAG.texto() << Rotina::REL_AREC_UMCLI40.texto();
    l.sort();
    return l;
}

// Open receivables and open payables due in the period, receivables first
// on each day; both balances tested unrounded.
void RARECAPAG(const QString& modo, const QDate& de, const QDate& ate, const QString&) {
    EsqueletoRelatorio r(modo, u"Relatório de Contas a Receber e Contas a Pagar"_s, H(71),
                         rel::periodo(de, ate), 57);
    // Keeps the full instalments while the scratch table sorts them. The position in this vector
    // is the link between the two, so it must not be reordered or changed once the rows are made.
    std::vector<Parcela> linhas;
    // Taken by value because the copy is stamped with its side before it is stored. That letter
    // later picks the sum the amount goes to.
    for (Parcela p : abertas(RECEBER(), de, ate, false)) {
        p.tipo = u'R';
        linhas.push_back(p);
    }
    for (Parcela p : abertas(PAGAR(), de, ate, false)) {
        p.tipo = u'P';
        linhas.push_back(p);
    }
    rel::Rascunho& tre = rel::TRE00();
    // The scratch table comes from outside this function, so it is emptied first. Rows left by an
    // earlier use would be printed too and would put the row numbers out of step with the vector.
    tre.limpa();
    // One row for every instalment, in the vector's order and with none left out; the lookup by
    // row number further down depends on it.
    for (const Parcela& p : linhas) {
        rel::LinhaTRE& l = tre.inclui();
        l.TRE_Codigo = QString(p.tipo);
        // The rows hold what is needed for sorting; the printed line is made from the instalment
        // itself.
        l.TRE_Desc[5] = p.parte;
        l.TRE_Desc[2] = p.nome;
        l.TRE_Desc[4] = p.doc;
        l.TRE_Data[1] = p.venc;
        l.TRE_VAL[1] = p.quantia;
    }
    // Tested after both sides are in, so the message appears only when neither receivables nor
    // payables were found.
    if (!r.confere(!tre.vazio(), u"Nenhuma conta a receber ou a pagar nesse período."_s)) return;
    r.abre();
    // The letter on each instalment chooses which of the two grows. Receivables of 300 and
    // payables of 120 close with 300, 120 and a difference of 180; the other way round the
    // difference is -180.
    double rec = 0, pag = 0;
    for (const rel::LinhaTRE* l : tre.ordem(5)) {
        // The rows arrive in sorted order, and the row number leads back to the instalment each
        // was made from.
        const Parcela& p = linhas[size_t(l->seq)];
        // One instalment can give several lines of text, so the result is walked and not printed
        // as one.
        for (const QString& s : monta(24, p, L13::Grupo).texto) r.linha(s);
        (p.tipo == u'R' ? rec : pag) += p.quantia;
    }
    r.regra();
    r.linha(u"Legenda: R = Conta a Receber / P = Conta a Pagar"_s);
    // T is used here for its dotted text alone; the sums are joined on directly and not matched by
    // name.
    r.finaliza({T(u"Valor Total de Contas a Receber"_s, u""_s).texto + rel::valor(rec),
                T(u"Valor Total de Contas a Pagar"_s, u""_s).texto + rel::valor(pag),
                T(u"Contas a Receber - Contas a Pagar"_s, u""_s).texto + rel::valor(rec - pag)});
}

// One customer's open receivables as a 40-column text.
void REL_AREC_UMCLI40(const QString& modo, const QDate& de, const QDate& ate, const QString& clienteDialogo) {
    // Padded with blanks on the right to 6, so "12" becomes "12" and four blanks. The code stands
    // before the date in the range key, and a shorter one would shift the date out of its place.
    const QString cliente = clienteDialogo.trimmed().leftJustified(6, u' ');
    rel::Tabelas tab({u"REC"_s, u"CLI"_s});
    const QString nome = rel::busca(tab[u"CLI"_s], 1, cliente, u"CLI_Nome"_s);
    const QString titulo = u"Contas a Receber de um Cliente"_s;
    const QString per = rel::periodo(de, ate);  // composed before: four-digit years
    // Serves the emptiness test and nothing else. The rows to print are read again by abertas with
    // the same side, dates and customer.
    rel::Faixa f(tab[u"REC"_s], RECEBER().ordemParteVenc, rel::chaveData(cliente, de),
                 rel::chaveData(cliente, ate));
    if (f.vazia()) {
        rel::mensagens().aviso(u"Nenhuma conta a receber nesse período deste cliente."_s, u"Informação"_s);
        return;
    }
    // Passes true where RARECAPAG passes false, so the open balance is tested after rounding to
    // the cent: 0.004 counts as 0.00 here.
    const std::vector<Parcela> linhas = abertas(RECEBER(), de, ate, true, cliente);
    Relatorio R;
    CABECALHO40(R, titulo, QDate::currentDate(), 1, modo, true);
    IDADOS(R, u"Lançamento Documento  D.Venc.   V.a Rec."_s);
    ILINHA40(R);
    IDADOS(R, per);
    // 8 for the label, 6 for the code, the slash and 20 of the name make 35 of the 40 columns.
    IDADOS(R, u"Cliente:"_s + cliente + u'/' + rel::corta(nome, 20));
    ILINHA40(R);
    double total = 0;
    for (const Parcela& p : linhas) {
        for (const QString& s : monta(25, p, L13::Grupo).texto) IDADOS(R, s);
        // Adds up the open balance, whereas RARECAPAG sums the amount held in quantia.
        total += p.saldo();
    }
    ILINHA40(R);
    // The label takes 26 columns, which leaves 14 of the 40 for the amount.
    IDADOS(R, u"Valor Total..............:"_s + rel::valor(total));
    // The blank lines are part of the text, so they must be written before the report is closed.
    for (int i = 0; i < 6; ++i) IDADOS(R, QString());
    FINALIZA_RELATORIO4048(R, modo, titulo);
}

}  // namespace parc

void registraRelatoriosReceber() {
    // Both iterators come from the same static table. The hash gives no fixed order, which doesn't
    // matter as each member is registered under its own name.
    for (auto it = parc::membros().begin(); it != parc::membros().end(); ++it)
        parc::registraMembro(it.key(), it.value());
    // Values are read with value(), which gives an empty QVariant past the end of the list, so a
    // caller may leave out the variant.
    REGISTRA_ROTINA(Rotina::RARECAPAG, [](const QVariantList& a) {
        parc::RARECAPAG(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(),
                        a.value(3).toString());
        return QVariant();
    });
    // The fourth value is the customer code here and not a variant; the first three are in the
    // usual order.
    REGISTRA_ROTINA(Rotina::REL_AREC_UMCLI40, [](const QVariantList& a) {
        parc::REL_AREC_UMCLI40(a.value(0).toString(), a.value(1).toDate(), a.value(2).toDate(),
                               a.value(3).toString());
        return QVariant();
    });
}
