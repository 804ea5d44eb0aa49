// Cash-book reports: the cash book of a period, with or without the
// previous balance, credits or debits only, one customer or supplier,
// summaries per party and lists grouped by customer or supplier group.
#include "ledger/livro.h"
#include "reports/comum.h"
#include "reports/rotinas.h"

using namespace rel;
using namespace relrep;

namespace {

// Prints the cash-book reports as fixed-width text from the FLU table. registraCaixa binds the
// public routines, thin wrappers that fix the flags of five workers: fluxo, fluxoDC, fluxoParte,
// resumo and porGrupos. A worker opens its tables, selects a range of FLU, stops if the range is
// empty, then prints its rows and closes with totals. The first three print straight from the
// range, while resumo and porGrupos first collect rows in the shared scratch table of TRE00 and
// print from there. Captions and row expressions share column positions, so a width changed in one
// has to be changed in the other.
const QString CAP_FLU =
    QStringLiteral("Data       Referente                                           D/C         Valor");
// Counting from zero, Cliente starts at column 36, where the rows of fluxo put the code: 10 for
// the date, a blank, 24 of the reference and another blank.
const QString CAP_FLU_CLI =
    QStringLiteral("Data       Referente                Cliente                    D/C         Valor");
// Documento starts at column 53, which the rows reach with a 10-character date, a blank, the
// reference cut to 41 and a blank.
const QString CAP_FLU2 =
    QStringLiteral("Data       Referente                                 Documento D/C         Valor");
// Second heading line of the two-line layouts. linhaRef searches it for D/C, so that text has to
// stay in it.
const QString CAP_REF =
    QStringLiteral("Referente                                                      D/C         Valor");

// Pairs a printed label with the key of the total it shows. The keys C, D and S must match those
// that soma and abreSaldo add to; a key spelled differently here would not find their sums.
const Rotulos TOTAIS_FLU = {
    {QStringLiteral("Valor Total de Créditos..........................................:"),
     QStringLiteral("C")},
    {QStringLiteral("Valor Total de Débitos...........................................:"),
     QStringLiteral("D")},
    {QStringLiteral("Saldo............................................................:"),
     QStringLiteral("S")},
};

// Adds a row's value to the credits or debits and to the balance.
void soma(Totais& t, const QString& dc, double v) {
    // Only an exact "C" is a credit; whatever else the field holds, blank included, counts as a
    // debit. Values are expected unsigned, as the sign comes from the letter: C 100 followed by D
    // 30 leaves C at 100, D at 30 and S at 70.
    if (dc == u"C") {
        t.soma(QStringLiteral("C"), v);
        t.soma(QStringLiteral("S"), v);
    } else {
        t.soma(QStringLiteral("D"), v);
        t.soma(QStringLiteral("S"), -v);
    }
}

// "Referente ... D/C Valor": the second line of the two-line layouts.
QString linhaRef(const QString& refer, const QString& dc, double v) {
    // The column is read from the caption, so the letter stays under its heading if CAP_REF is
    // respaced. It is 63 counting from zero, and one letter, a blank and a 14-character amount
    // fill 63 to 78.
    return naColuna(refer, CAP_REF.indexOf(QStringLiteral("D/C")), dc + u' ' + valor(v));
}

// Opening values of the totals and the opening line for a previous balance.
QString abreSaldo(Totais& tot, double anterior, const QDate& de, int colunaDC) {
    // The previous balance also enters the credit or debit total, not just the balance, so the
    // closing lines still satisfy credits minus debits equals balance. With -50 the debits start
    // at 50 and the balance at -50; zero adds nothing to either side.
    if (anterior > 0) {
        tot.soma(QStringLiteral("C"), anterior);
    } else if (anterior < 0) {
        tot.soma(QStringLiteral("D"), -anterior);
    }
    // The balance takes the signed value, unlike the two sides above, which hold positive amounts.
    tot.soma(QStringLiteral("S"), anterior);
    // The printed amount has no sign, so the letter carries it: -50 comes out as D and 50. A zero
    // balance is shown as a credit.
    const QString dc = anterior < 0 ? QStringLiteral("D ") : QStringLiteral("C ");
    // The balance is dated the day before the period: a report starting on the 10th shows it on
    // the 9th.
    return naColuna(data(de.addDays(-1)) + QStringLiteral(" Saldo Anterior"), colunaDC,
                    dc + valor(qAbs(anterior)));
}

// REL_FLU, REL_FLU2 and REL_FLU4 differ in layout only.
enum class Layout { Um, Dois, Quatro };

// Walks the period once, printing and totalling in the same pass. The layout changes the captions,
// the row format and the closing; the variant independently decides on the opening balance and the
// customer column.
void fluxo(const QString& modo, const QDate& de, const QDate& ate_, const QString& variante, Layout lay) {
    // The variant text carries two independent flags, one at its end and one at its start: "CLI
    // Com Saldo" sets both, "CLI" just the second. The comparison is case-sensitive.
    const bool comSaldo = variante.endsWith(QStringLiteral("Com Saldo"));
    const bool cli = variante.startsWith(QStringLiteral("CLI"));
    Tabelas tab({QStringLiteral("FLU"), QStringLiteral("CLI"), QStringLiteral("FOR")});
    engine::Table& flu = tab[QStringLiteral("FLU")];
    Nomes nomeCli(tab[QStringLiteral("CLI")], 1, QStringLiteral("CLI_Nome"));
    Nomes nomeFor(tab[QStringLiteral("FOR")], 1, QStringLiteral("FOR_Razao"));

    QString titulo = comSaldo ? QStringLiteral("Relatório de Caixa com Saldo Anterior")
                              : QStringLiteral("Relatório de Caixa ");
    if (comSaldo && cli) titulo += u' ';
    QString cap = cli ? CAP_FLU_CLI : CAP_FLU;
    // The layout has the last word on the caption. The customer column exists only in layout Um,
    // so with the other two a CLI variant changes at most a blank at the end of the title.
    if (lay == Layout::Dois) cap = CAP_FLU2;
    if (lay == Layout::Quatro)
        cap = QStringLiteral(
                  "Data     C/F Cliente/Fornecedor                                       Documento\n") +
              CAP_REF;
    // Without a valid start date there is no "before" to add up, so the balance stays zero; the
    // opening line is still printed when the variant asks for it.
    const double anterior = comSaldo && de.isValid() ? fin::saldoAnteriorCaixa(flu, de) : 0;

    Faixa faixa(flu, 1, de, ate_);
    EsqueletoRelatorio r(modo, titulo, cap, periodo(de, ate_));
    // This check comes before the balance line, so a period without entries ends the report here
    // even if a previous balance exists.
    if (!r.confere(!faixa.vazia(), lay == Layout::Quatro
                                       ? QStringLiteral("Nenhum lançamento de caixa nesse período.")
                                       : QStringLiteral("Nenhuma Movimentação nesse período")))
        return;
    Totais tot;
    // Where the detail lines put D/C: one column right of the caption in
    // layouts I to III ("D/C" + " " + the 14-character amount ending in
    // column 80); under it in the second line of layout IV.
    const int colDC = lay == Layout::Quatro ? CAP_REF.indexOf(QStringLiteral("D/C")) : 80 - 16;
    // The opening balance must be added before the rows, both to stand first on paper and to make
    // the closing balance the one carried forward: 200 before, then C 100 and D 30, closes at 270.
    if (comSaldo) {
        r.linha(abreSaldo(tot, anterior, de, colDC));
        if (lay == Layout::Quatro) r.regra();
    }
    faixa.paraCada([&](engine::Table& t) {
        const QString dc = t.str(QStringLiteral("FLU_DC"));
        const double v = t.num(QStringLiteral("FLU_Valor"));
        const QString dt = data(t.date(QStringLiteral("FLU_Data")));
        const QString refer = t.str(QStringLiteral("FLU_Refer"));
        const QString doc = t.str(QStringLiteral("FLU_Doc"));
        const QString codCli = t.str(QStringLiteral("FLU_CodCli"));
        const QString codFor = t.str(QStringLiteral("FLU_CodFor"));
        switch (lay) {
            case Layout::Um:
                // With a 6-character code the parts before the letter take 10+1+24+1+6+1+20+1 = 64
                // columns, which is colDC. Changing either cut moves the letter away from the
                // balance line above.
                if (cli)
                    r.linha(dt + u' ' + refer.left(24) + u' ' + codCli + u'/' + corta(nomeCli(codCli), 20) +
                            u' ' + dc + u' ' + valor(v));
                else
                    r.linha(dt + u' ' + refer + QStringLiteral("   ") + dc + u' ' + valor(v));
                break;
            case Layout::Dois:
                // A 10-character document brings the letter to the same column 64: 10+1+41+1+10+1.
                r.linha(dt + u' ' + corta(refer, 41) + u' ' + doc + u' ' + dc + u' ' + valor(v));
                break;
            case Layout::Quatro: {
                QString l1;
                // The customer wins if an entry has both codes. Codes are trimmed for the test
                // since a blank-filled field means no party, but printed untrimmed to keep the
                // width: 10+3+6+1+49+1 puts the document at column 70, the column the entry
                // without a party uses below.
                if (!codCli.trimmed().isEmpty())
                    l1 = dt + QStringLiteral(" C ") + codCli + u'/' + corta(nomeCli(codCli), 49) + u' ' + doc;
                else if (!codFor.trimmed().isEmpty())
                    l1 = dt + QStringLiteral(" F ") + codFor + u'/' + corta(nomeFor(codFor), 49) + u' ' + doc;
                else
                    l1 = naColuna(dt, 70, doc);
                r.linhas({l1, linhaRef(refer, dc, v)});
                // A rule closes each two-line entry, which is why this layout ends with
                // finalizaSemRegra further down: the totals already have a rule above them.
                r.regra();
                break;
            }
        }
        soma(tot, dc, v);
    });
    if (lay == Layout::Quatro)
        r.finalizaSemRegra(tot.linhasGerais(TOTAIS_FLU));
    else
        r.finaliza(tot.linhasGerais(TOTAIS_FLU));
}

// Filters one side of the cash book. The letter arrives in the variant argument of REL_FLU_DC and
// REL_FLU_DC2 and serves both as row filter and to choose the title and the total's label.
void fluxoDC(const QString& modo, const QDate& de, const QDate& ate_, const QString& dc, bool dois) {
    Tabelas tab({QStringLiteral("FLU")});
    Faixa faixa(tab[QStringLiteral("FLU")], 1, de, ate_);
    const QString titulo = dc == u"C" ? QStringLiteral("Relatório de Caixa (Somente Créditos)")
                                      : QStringLiteral("Relatório de Caixa (Somente Débitos)");
    const QString cap =
        dois ? QStringLiteral(
                   "Data       Referente                                   Documento           Valor")
             : QStringLiteral(
                   "Data       Referente                                                       Valor");
    EsqueletoRelatorio r(modo, titulo, cap, periodo(de, ate_));
    if (!r.confere(!faixa.vazia(), QStringLiteral("Nenhuma Movimentação nesse período"))) return;
    // The check above looks at the whole period, not at the chosen side. A credits report over a
    // period with debits only gets past it, prints no detail row and closes with a total of zero,
    // so the report is opened here without waiting for a row.
    r.abre();
    double total = 0;
    faixa.paraCada([&](engine::Table& t) {
        // Skips to the next entry; the return leaves the lambda, not the report.
        if (t.str(QStringLiteral("FLU_DC")) != dc) return;
        const double v = t.num(QStringLiteral("FLU_Valor"));
        const QString dt = data(t.date(QStringLiteral("FLU_Data")));
        // Both forms end the amount in column 80. The first adds up as 10+1+43+1+10+1+14; in the
        // second, five blanks replace the three blanks, letter and blank that REL_FLU prints
        // there.
        if (dois)
            r.linha(dt + u' ' + corta(t.str(QStringLiteral("FLU_Refer")), 43) + u' ' +
                    t.str(QStringLiteral("FLU_Doc")) + u' ' + valor(v));
        else
            r.linha(dt + u' ' + t.str(QStringLiteral("FLU_Refer")) + QStringLiteral("     ") + valor(v));
        total += v;
    });
    // With one side filtered out a balance would mean nothing, so a single sum is kept instead of
    // a Totais.
    r.finaliza(
        {(dc == u"C" ? QStringLiteral("Valor Total de Créditos..........................................:")
                     : QStringLiteral("Valor Total de Débitos...........................................:")) +
         valor(total)});
}

// One customer (order 4) or one supplier (order 5) in a period.
void fluxoParte(const QString& modo, const QDate& de, const QDate& ate_, const QString& variante,
                const QString& codigo, bool cliente) {
    const QString aliasParte = cliente ? QStringLiteral("CLI") : QStringLiteral("FOR");
    Tabelas tab({QStringLiteral("FLU"), aliasParte});
    const QString nome = cliente ? busca(tab[aliasParte], 1, codigo, QStringLiteral("CLI_Nome"))
                                 : busca(tab[aliasParte], 1, codigo, QStringLiteral("FOR_Razao"));
    // Orders 4 and 5 are searched by party code and date together. Both limits carry the same
    // code, so the range holds just this party's entries within the dates and the loop needs no
    // filter.
    Faixa faixa(tab[QStringLiteral("FLU")], cliente ? 4 : 5, chaveData(codigo, de), chaveData(codigo, ate_));
    // "II" adds the document column and cuts the reference to 41; other variants print the
    // reference in full, without the document.
    const bool dois = variante == u"II";
    EsqueletoRelatorio r(modo,
                         cliente ? QStringLiteral("Relatório de Caixa de um Cliente")
                                 : QStringLiteral("Relatório de Caixa de um Fornecedor"),
                         dois ? CAP_FLU2 : CAP_FLU, periodo(de, ate_));
    r.linhasPeriodo(
        {(cliente ? QStringLiteral("Cliente:") : QStringLiteral("Fornecedor:")) + codigo + u'/' + nome});
    if (!r.confere(!faixa.vazia(),
                   cliente ? QStringLiteral("Nenhuma Movimentação nesse período para esse Cliente")
                           : QStringLiteral("Nenhuma Movimentação nesse período para esse Fornecedor")))
        return;
    Totais tot;
    faixa.paraCada([&](engine::Table& t) {
        const QString dc = t.str(QStringLiteral("FLU_DC"));
        const double v = t.num(QStringLiteral("FLU_Valor"));
        const QString dt = data(t.date(QStringLiteral("FLU_Data")));
        if (dois)
            r.linha(dt + u' ' + corta(t.str(QStringLiteral("FLU_Refer")), 41) + u' ' +
                    t.str(QStringLiteral("FLU_Doc")) + u' ' + dc + u' ' + valor(v));
        else
            r.linha(dt + u' ' + t.str(QStringLiteral("FLU_Refer")) + QStringLiteral("   ") + dc + u' ' +
                    valor(v));
        soma(tot, dc, v);
    });
    r.finaliza(tot.linhasGerais(TOTAIS_FLU));
}

// Summary per customer or supplier: one scratch row per party.
void resumo(const QString& modo, const QDate& de, const QDate& ate_, bool cliente) {
    // Reads the period by date, gathers it into one row per party and prints afterwards, because a
    // party's sums are not known until the last entry has been read.
    const QString aliasParte = cliente ? QStringLiteral("CLI") : QStringLiteral("FOR");
    Tabelas tab({QStringLiteral("FLU"), aliasParte});
    Nomes nome(tab[aliasParte], 1, cliente ? QStringLiteral("CLI_Nome") : QStringLiteral("FOR_Razao"));
    Faixa faixa(tab[QStringLiteral("FLU")], 1, de, ate_);
    EsqueletoRelatorio r(
        modo,
        cliente ? QStringLiteral("Relatório Resumido de Caixa por Clientes")
                : QStringLiteral("Relatório Resumido de Caixa por Fornecedores"),
        cliente ? QStringLiteral(
                      "Cliente                                    Créditos       Débitos          Saldo")
                : QStringLiteral(
                      "Fornecedor                                 Créditos       Débitos          Saldo"),
        periodo(de, ate_));
    if (!r.confere(!faixa.vazia(),
                   cliente ? QStringLiteral("Nenhuma Movimentação nesse período para clientes.")
                           : QStringLiteral("Nenhuma Movimentação nesse período para fornecedores.")))
        return;
    // The scratch table is also filled by porGrupos, so it is emptied before use; rows left there
    // would be printed as if they belonged to this report.
    Rascunho& tre = TRE00();
    tre.limpa();
    Totais tot;
    faixa.paraCada([&](engine::Table& t) {
        const QString cod = t.str(cliente ? QStringLiteral("FLU_CodCli") : QStringLiteral("FLU_CodFor"));
        // Entries without a party on this side are left out of the rows and of the totals alike.
        // The closing balance is therefore that of the listed parties, not of the whole cash book.
        if (cod.trimmed().isEmpty()) return;
        // A code seen again gets its existing row back, so the amounts below are added up. C 100,
        // C 50 and D 30 for one customer give a single row with 150, 30 and a balance of 120.
        LinhaTRE& l = tre.acumula(cod);
        l.TRE_Cod3 = cod;
        l.TRE_Desc[1] = nome(cod);
        const double v = t.num(QStringLiteral("FLU_Valor"));
        // The same split as in soma, with anything but "C" as a debit, so the columns add up to
        // the general totals.
        const QString dc = t.str(QStringLiteral("FLU_DC"));
        (dc == u"C" ? l.TRE_VAL[1] : l.TRE_VAL[2]) += v;
        soma(tot, dc, v);
    });
    // A second check is needed because the period may hold entries, none of them with a customer
    // or supplier.
    if (!r.confere(!tre.vazio(),
                   cliente ? QStringLiteral("Nenhum movimento de caixa para clientes nesse período")
                           : QStringLiteral("Nenhum movimento de caixa para fornecedores nesse período")))
        return;
    for (const LinhaTRE* l : tre.ordem(3))
        r.linha(l->TRE_Cod3 + u'/' + corta(l->TRE_Desc[1], 30) + u' ' +
                valor(l->TRE_VAL[1], QStringLiteral("@E 99,999,999.99")) + u' ' +
                valor(l->TRE_VAL[2], QStringLiteral("@E 99,999,999.99")) + u' ' +
                valor(l->TRE_VAL[1] - l->TRE_VAL[2], QStringLiteral("@E 99,9999,999.99")));
    r.finaliza(tot.linhasGerais(TOTAIS_FLU));
}

// The cash book grouped by customer group or supplier group; `umGrupo`
// blank for every group.
void porGrupos(const QString& modo, const QDate& de, const QDate& ate_, const QString& variante, bool cliente,
               const QString& umGrupo, bool soUm) {
    // Works in two passes: the first copies the wanted entries to the scratch table along with
    // their group, the second walks them by group with headings and subtotals. The group is not in
    // the cash entry, so the FLU range cannot supply that order itself.
    const QString aliasParte = cliente ? QStringLiteral("CLI") : QStringLiteral("FOR");
    const QString aliasGrupo = cliente ? QStringLiteral("GRC") : QStringLiteral("GRF");
    Tabelas tab({QStringLiteral("FLU"), aliasParte, aliasGrupo});
    engine::Table& parte = tab[aliasParte];
    Nomes grupoDesc(tab[aliasGrupo], 1, cliente ? QStringLiteral("GRC_Desc") : QStringLiteral("GRF_Desc"));
    const QString campoNome = cliente ? QStringLiteral("CLI_Nome") : QStringLiteral("FOR_Razao");
    const QString campoGrupo = cliente ? QStringLiteral("CLI_CodGRU") : QStringLiteral("FOR_CODGRU");
    const bool dois = variante == u"II";

    QString titulo;
    if (soUm)
        titulo = cliente ? QStringLiteral("Relatório de Caixa de um Grupo de Clientes ")
                         : QStringLiteral("Relatório de Caixa de um Grupo de Fornecedores ");
    else
        titulo = cliente ? QStringLiteral("Relatório de Caixa por Grupos de Clientes ")
                         : QStringLiteral("Relatório de Caixa por Grupos de Fornecedores ");
    // The variant is printed as part of the title and also selects the two-line layout when it is
    // "II".
    titulo += variante;
    QString cap =
        dois ? QStringLiteral(
                   "Data       Cliente                                                    Documento\n") +
                   CAP_REF
             : QStringLiteral(
                   "Data       Cliente                                   Documento D/C         Valor");
    // Both texts are 10 characters long, so the captions to the right do not move. The search for
    // Documento further down depends on that.
    if (!cliente) cap.replace(QStringLiteral("Cliente   "), QStringLiteral("Fornecedor"));

    Faixa faixa(tab[QStringLiteral("FLU")], 1, de, ate_);
    EsqueletoRelatorio r(modo, titulo, cap, periodo(de, ate_), 57);
    if (!r.confere(!faixa.vazia(), QStringLiteral("Nenhum lançamento de caixa nesse período."))) return;

    Rascunho& tre = TRE00();
    tre.limpa();
    Nomes nomes(parte, 1, campoNome);
    faixa.paraCada([&](engine::Table& t) {
        const QString cod = t.str(cliente ? QStringLiteral("FLU_CodCli") : QStringLiteral("FLU_CodFor"));
        // The group is read from the party's record, so an entry whose code is blank or has no
        // record cannot be placed and is left out of rows and totals.
        if (cod.trimmed().isEmpty() || !nomes.existe(cod)) return;
        // This is the group the party has now. Moving a customer to another group moves its past
        // entries too the next time the report is run.
        const QString grp = nomes.campo(cod, campoGrupo);
        // Trimming both sides keeps field padding from hiding a match. A blank umGrupo together
        // with soUm selects the parties without a group.
        if (soUm && grp.trimmed() != umGrupo.trimmed()) return;
        // One row per cash entry, unlike resumo, which adds up per party.
        LinhaTRE& l = tre.inclui();
        l.TRE_Cod3 = cod;
        l.TRE_Cod2 = grp;
        // Parties without a group skip the lookup and come out together under a heading with no
        // description.
        l.TRE_Desc[1] = grp.trimmed().isEmpty() ? QString() : grupoDesc(grp);
        l.TRE_Desc[2] = nomes(cod);
        l.TRE_Desc[3] = t.str(QStringLiteral("FLU_Refer"));
        l.TRE_Codigo = t.str(QStringLiteral("FLU_Doc"));
        l.TRE_Oper = t.str(QStringLiteral("FLU_DC"));
        l.TRE_VAL[1] = t.num(QStringLiteral("FLU_Valor"));
        l.TRE_Data[1] = t.date(QStringLiteral("FLU_Data"));
    });
    if (!r.confere(!tre.vazio(),
                   soUm
                       ? (cliente ? QStringLiteral("Nenhum lançamento de caixa para esse grupo nesse período")
                                  : QStringLiteral("Nenhum lançamento de caixa nesse período deste grupo."))
                       : (cliente ? QStringLiteral("Nenhum lançamento de caixa nesse período.")
                                  : QStringLiteral("Nenhum lançamento de caixa nesse período"))))
        return;

    Totais tot;
    const QString sufixo = cliente ? QStringLiteral("clientes") : QStringLiteral("fornecedores");
    // Pads to 65 and adds the colon, making 66 characters; a 14-character amount then ends in
    // column 80 whatever the length of the suffix.
    auto rotulo = [](const QString& s) { return s.leftJustified(65, u'.') + u':'; };
    const Rotulos subtotais = {
        {rotulo(QStringLiteral("Créditos deste grupo de ") + sufixo), QStringLiteral("C")},
        {rotulo(QStringLiteral("Débitos deste grupo de ") + sufixo), QStringLiteral("D")},
        {rotulo(QStringLiteral("Saldo deste grupo de ") + sufixo), QStringLiteral("S")},
    };
    const Rotulos gerais = {
        {QStringLiteral("Valor total de créditos..........................................:"),
         QStringLiteral("C")},
        {QStringLiteral("Valor total de débitos...........................................:"),
         QStringLiteral("D")},
        {QStringLiteral("Saldo total......................................................:"),
         QStringLiteral("S")},
    };
    // The heading lambda holds this by reference and prints what it contains at the moment of the
    // call, so it must be set before quebra can ask for a heading.
    QString grupoAtual;
    auto cabeca = [&](EsqueletoRelatorio& rr) {
        rr.destaque(grupoAtual);
        rr.regra();
    };
    // For a single group the subtotals would repeat the general totals, so they are not printed.
    // The group sums are cleared either way.
    Quebra quebra(r, cabeca, cabeca, [&](EsqueletoRelatorio& rr) {
        if (!soUm) rr.bloco(tot.linhasGrupo(subtotais), true, true);
        tot.zeraGrupo();
    });
    for (const LinhaTRE* l : tre.ordem(14)) {
        grupoAtual = QStringLiteral("Grupo:") + l->TRE_Cod2 + u'/' + l->TRE_Desc[1];
        // The order of steps matters. The heading text is already the new group's, but this row
        // has not been added yet, so a break prints the finished group alone. If group 01 has C
        // 100 and D 30 and group 02 opens with C 500, the break shows 100, 30 and 70, clears them,
        // and only then does soma add the 500.
        quebra.passa(l->TRE_Cod2 + l->TRE_Desc[1]);
        const QString dt = data(l->TRE_Data[1]);
        if (dois) {
            // Documento is in the first line of the caption, so its index in the text is also its
            // column.
            r.linhas({naColuna(dt + u' ' + l->TRE_Cod3 + u'/' + l->TRE_Desc[2],
                               cap.indexOf(QStringLiteral("Documento")), l->TRE_Codigo),
                      linhaRef(l->TRE_Desc[3], l->TRE_Oper, l->TRE_VAL[1])});
            r.regra();
        } else {
            // Adds up like the one-line layouts of fluxo: 10+1+6+1+34+1 puts the document at
            // column 53 and, with 10 characters for it, the letter at 64.
            r.linha(dt + u' ' + l->TRE_Cod3 + u'/' + corta(l->TRE_Desc[2], 34) + u' ' + l->TRE_Codigo + u' ' +
                    l->TRE_Oper + u' ' + valor(l->TRE_VAL[1]));
        }
        soma(tot, l->TRE_Oper, l->TRE_VAL[1]);
    }
    // No later row triggers the break for the last group, so it is closed here, before finaliza,
    // to have its subtotals printed ahead of the general totals.
    quebra.termina();
    r.finaliza(tot.linhasGerais(gerais));
}

}  // namespace

void REL_FLU(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    fluxo(modo, de, ate, variante, Layout::Um);
}
void REL_FLU2(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    fluxo(modo, de, ate, variante, Layout::Dois);
}
void REL_FLU4(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    fluxo(modo, de, ate, variante, Layout::Quatro);
}
// The variant here is the side to list, "C" or "D", not a layout or balance option.
void REL_FLU_DC(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    fluxoDC(modo, de, ate, variante, false);
}
void REL_FLU_DC2(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    fluxoDC(modo, de, ate, variante, true);
}
void REL_FLUCLI(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                const QString& cliente) {
    fluxoParte(modo, de, ate, variante, cliente, true);
}
void REL_FLUFOR(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                const QString& fornecedor) {
    fluxoParte(modo, de, ate, variante, fornecedor, false);
}
void REL_RESFLUCLI(const QString& modo, const QDate& de, const QDate& ate) { resumo(modo, de, ate, true); }
void REL_RESFLUFOR(const QString& modo, const QDate& de, const QDate& ate) { resumo(modo, de, ate, false); }
// The blank group is not used as a filter, since soUm is false.
void RFLUXOGRC(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    porGrupos(modo, de, ate, variante, true, QString(), false);
}
void RFLUXOUMGRC(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                 const QString& grupo) {
    porGrupos(modo, de, ate, variante, true, grupo, true);
}
void RFLUXOGRF(const QString& modo, const QDate& de, const QDate& ate, const QString& variante) {
    porGrupos(modo, de, ate, variante, false, QString(), false);
}
void RFLUXOUMGRF(const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
                 const QString& grupo) {
    porGrupos(modo, de, ate, variante, false, grupo, true);
}

// Routines are sorted by signature into three tables, and a small adapter unpacks the argument
// list for each: mode, start date, end date, then the variant and a code where the routine takes
// them. A new routine goes into the table matching its parameters; the position of the arguments
// is the contract with the callers.
void relrep::registraCaixa() {
    using F4 = void (*)(const QString&, const QDate&, const QDate&, const QString&);
    using F5 = void (*)(const QString&, const QDate&, const QDate&, const QString&, const QString&);
    using F3 = void (*)(const QString&, const QDate&, const QDate&);
    const std::pair<NomeRotina, F4> v4[] = {
        {Rotina::REL_FLU, REL_FLU},       {Rotina::REL_FLU2, REL_FLU2},       {Rotina::REL_FLU4, REL_FLU4},
        {Rotina::REL_FLU_DC, REL_FLU_DC}, {Rotina::REL_FLU_DC2, REL_FLU_DC2}, {Rotina::RFLUXOGRC, RFLUXOGRC},
        {Rotina::RFLUXOGRF, RFLUXOGRF}};
    // The function pointer is copied into the lambda under its own name. The tables are local to
    // this function, so a reference to an entry would dangle once registration is over.
    for (const auto& [n, f] : v4)
        registra(n, [f = f](const QVariantList& a) { f(S(a, 0), D(a, 1), D(a, 2), S(a, 3)); });
    // The fifth argument is a customer, supplier or group code, depending on the routine.
    const std::pair<NomeRotina, F5> v5[] = {{Rotina::REL_FLUCLI, REL_FLUCLI},
                                            {Rotina::REL_FLUFOR, REL_FLUFOR},
                                            {Rotina::RFLUXOUMGRC, RFLUXOUMGRC},
                                            {Rotina::RFLUXOUMGRF, RFLUXOUMGRF}};
    for (const auto& [n, f] : v5)
        registra(n, [f = f](const QVariantList& a) { f(S(a, 0), D(a, 1), D(a, 2), S(a, 3), S(a, 4)); });
    // The summaries have a single layout, so they take no variant.
    const std::pair<NomeRotina, F3> v3[] = {{Rotina::REL_RESFLUCLI, REL_RESFLUCLI},
                                            {Rotina::REL_RESFLUFOR, REL_RESFLUFOR}};
    for (const auto& [n, f] : v3)
        registra(n, [f = f](const QVariantList& a) { f(S(a, 0), D(a, 1), D(a, 2)); });
}
