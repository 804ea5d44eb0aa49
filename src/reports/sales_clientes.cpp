// Sales by customer group: by status or by payment form, every customer
// group with subtotals or one group.
#include "common/decodifica.h"
#include "reports/sales_documentos.h"

using namespace rel;
using namespace vbrel;

namespace {

// The headings must follow the column widths used in the row loop of porGrupos(). With a code and
// a date of ten characters each, "F.Pag." starts at column 47 counted from 0 (11 + 11 + 7 + 17 +
// 1), and the rows of all three amount layouts end at 80 characters.
const QString CAB_F =
    QStringLiteral("Código     Data       Cliente                  F.Pag.   Desc.(R$)  Valor C/Desc.");
const QString CAB_CA =
    QStringLiteral("Código     Data       Cliente                           Desc.(R$)  Valor C/Desc.");
const QString CAB_X =
    QStringLiteral("Código     Data       Cliente               Convênio      Desc.(R$)   V. C/Desc.");

// `letra`: a status ("F", "C", "A") or, with `forma`, a payment form of the
// finalised sales. `grupo`: one customer group (null: every group).
void porGrupos(const QString& modo, const QDate& de, const QDate& ate, const QString& letra, bool forma,
               const QString* grupo) {
    // Declared before `docs`, so it is destroyed after it: the destructor of Documentos still
    // clears scopes on tables that `f` owns.
    Fontes f;
    const bool umGrupo = grupo != nullptr;
    const QString codGrp = umGrupo ? codGrupo(*grupo) : QString();
    // The layout of the lines: "F", "C" (also the forms but agreement), "A" or "X".
    const QString layout = forma ? (letra == u"X" ? QStringLiteral("X") : QStringLiteral("C")) : letra;
    // Layout "A" has no amount columns, so it prints neither group subtotals nor final totals.
    const bool somas = layout != u"A";

    QString titulo;
    if (!forma) {
        titulo = umGrupo ? QStringLiteral("Relatório de Vendas por Grupos de um Grupo") +
                               (letra == u"A" ? QStringLiteral("s") : QString()) +
                               QStringLiteral(" de Clientes (")
                         : QStringLiteral("Relatório de Vendas por Grupos de Clientes (");
        titulo += nomeSituacao(letra, true) + QStringLiteral(") I");
    } else {
        titulo = umGrupo ? QStringLiteral("Relatório de Vendas Finalizadas de um Grupo de Clientes ")
                         : QStringLiteral("Relatório de Vendas Finalizadas por Grupos de Clientes ");
        if (letra == u"P") titulo += QStringLiteral("e por Data ");
        titulo += u'(' + formaTitulo(letra, true) + QStringLiteral(") I");
    }
    QString cab = layout == u"F" ? CAB_F : layout == u"X" ? CAB_X : CAB_CA;
    if (layout == u"A") cab = QStringLiteral("Código     Data       Cliente");

    // Payment-form reports and status "F" go by finalisation date, the other statuses by document
    // date. The row's printed date below repeats this condition, so that it is the date that put
    // the document in the period.
    Documentos docs(f,
                    Selecao{.tipo = QStringLiteral("V"),
                            .por = (forma || letra == u"F") ? Por::Finalizacao : Por::Data,
                            .cliente = {},
                            .vendedor = {}},
                    de, ate);
    EsqueletoRelatorio r(modo, titulo, cab, periodo(de, ate), 57);
    if (umGrupo) r.linhasPeriodo({entidade(QStringLiteral("Grupo:"), codGrp, f.descGrc(codGrp))});
    const QString vazio = QStringLiteral("Nenhuma venda nesse período.");
    // First of two checks: this one stops when the period has no sales at all. The second, after
    // the rows are collected, stops when there were sales but none passed the status, payment-form
    // or group filter.
    if (!r.confere(!docs.vazia(), vazio)) return;

    // Both fields come from one customer lookup: value 0 is the customer's group and value 1 the
    // name.
    Nomes cliente(f.tab(QStringLiteral("CLI")), 1,
                  QStringList{QStringLiteral("CLI_CodGRU"), QStringLiteral("CLI_Nome")});
    Rascunho& tre = TRE00();
    // TRE00() is a shared work table, so rows left by an earlier use must go before this report
    // adds its own.
    tre.limpa();
    docs.paraCada([&](const Doc& d) {
        // With `forma`, `letra` is compared with the payment form and the status must be "F" as
        // well; otherwise `letra` is the status itself. For example, "X" with `forma` keeps
        // finalised sales whose payment form is "X".
        if (forma ? (d.situ != u"F" || d.formaP != letra) : d.situ != letra) return;
        const QVariantList& c = cliente.valores(d.codCli);
        const QString grp = c.value(0).toString();
        // codGrp was already trimmed by codGrupo(), so the stored code is trimmed too before
        // comparing; padding would otherwise make equal codes differ.
        if (umGrupo && grp.trimmed() != codGrp) return;
        LinhaTRE& l = tre.inclui();
        // The row keeps what the print loop needs, so documents are not read again: Desc[1] group
        // name, Desc[2] customer name, Desc[3] payment form in words, Desc[4] customer code,
        // Desc[5] agreement code, VAL[1] value and VAL[2] discount.
        l.TRE_Codigo = d.codigo;
        l.TRE_Cod2 = grp;
        l.TRE_Desc[1] = f.descGrc(grp);
        l.TRE_Desc[2] = c.value(1).toString();
        l.TRE_Desc[3] = RETORNAFORMAPVB(d.formaP);
        l.TRE_Data[1] = (forma || letra == u"F") ? d.dfin : d.data;
        l.TRE_VAL[1] = d.valorP;
        l.TRE_VAL[2] = d.descPV;
        l.TRE_Desc[4] = d.codCli;
        l.TRE_Desc[5] = d.codCon;
    });
    QString nada = vazio;
    if (forma)
        nada = QStringLiteral("Nenhuma venda finalizada ") + formaMensagem(letra) +
               QStringLiteral(" nesse período") +
               (umGrupo ? QStringLiteral(" para esse grupo de clientes.") : QStringLiteral("."));
    else if (umGrupo)
        nada = QStringLiteral("Nenhuma venda nesse período para esse grupo de clientes.");
    if (!r.confere(!tre.vazio(), nada)) return;

    r.abre();
    double gDesc = 0, gVal = 0, tDesc = 0, tVal = 0;
    QString cabeca;
    // Captures `cabeca` by reference, so it prints the text held at the moment it is called, not
    // the empty string of now.
    const auto abre = [&](EsqueletoRelatorio& rr) {
        rr.destaque(cabeca);
        rr.regra();
    };
    Quebra quebra(r, abre, abre, [&](EsqueletoRelatorio& rr) {
        if (somas)
            rr.bloco(
                {T(QStringLiteral("Valor Total dos Descontos nas Vendas deste Grupo de Clientes"), gDesc),
                 T(QStringLiteral("Valor Total das Vendas deste Grupo de Clientes com Desconto"), gVal)},
                true, true);
        rr.regra();
        // Cleared after printing, so that the next group's subtotals start from zero; tDesc and
        // tVal run on through the whole report.
        gDesc = gVal = 0;
    });
    for (const LinhaTRE* l : tre.ordem(14)) {
        if (!umGrupo) {
            // The heading must be set before passa(), which receives the group code and may open
            // the new group with it. With a single group this step is skipped, since the group is
            // already named under the period line.
            cabeca = QStringLiteral("Grupo:") + l->TRE_Cod2 + u'/' + l->TRE_Desc[1];
            quebra.passa(l->TRE_Cod2);
        }
        const QString ini =
            l->TRE_Codigo + u' ' + data(l->TRE_Data[1]) + u' ' + corta(l->TRE_Desc[4], 6) + u'/';
        if (layout == u"A")
            r.linha(ini + corta(l->TRE_Desc[2], 46));
        else if (layout == u"F")
            r.linha(ini + corta(l->TRE_Desc[2], 17) + u' ' + corta(l->TRE_Desc[3], 8) + u' ' +
                    V(l->TRE_VAL[2], 9) + u' ' + V(l->TRE_VAL[1]));
        else if (layout == u"X") {
            // The agreement code is cut to 4 first, and that same text is both printed and used to
            // look up the name.
            const QString con = corta(l->TRE_Desc[5], 4);
            r.linha(ini + corta(l->TRE_Desc[2], 14) + u' ' + con + u'/' + corta(f.nomeCon(con), 8) + u' ' +
                    V(l->TRE_VAL[2], 9) + u' ' + V(l->TRE_VAL[1], 12));
        } else
            r.linha(ini + corta(l->TRE_Desc[2], 26) + u' ' + V(l->TRE_VAL[2], 9) + u' ' + V(l->TRE_VAL[1]));
        // Added after passa(), so that a subtotal printed at a group change does not yet include
        // the new group's first row.
        gDesc += l->TRE_VAL[2];
        gVal += l->TRE_VAL[1];
        tDesc += l->TRE_VAL[2];
        tVal += l->TRE_VAL[1];
    }
    // Closes the last group, which has no following group to close it, before the grand totals are
    // printed.
    if (!umGrupo) quebra.termina();
    if (somas)
        r.finaliza({T(QStringLiteral("Valor Total dos Descontos"), tDesc),
                    T(QStringLiteral("Valor Total das Vendas com Descontos"), tVal)});
    else
        r.finalizaSemRegra();
}

}  // namespace

// The four routines share porGrupos() and the argument order mode, start date, end date, letter
// and, for one group, its code. An argument beyond the end of the list reads as an empty text or a
// null date.
void vbrel::registraGruposClientes() {
    const auto S = [](const QVariantList& a, int i) { return a.value(i).toString(); };
    registra(Rotina::RVENDASGRC, [S](const QVariantList& a) {
        porGrupos(S(a, 0), a.value(1).toDate(), a.value(2).toDate(), S(a, 3), false, nullptr);
    });
    registra(Rotina::RVENDASFINALIZADASGRC, [S](const QVariantList& a) {
        porGrupos(S(a, 0), a.value(1).toDate(), a.value(2).toDate(), S(a, 3), true, nullptr);
    });
    registra(Rotina::RVENDASUMGRC, [S](const QVariantList& a) {
        // The local copy lives until porGrupos() returns, which is as long as the pointer is used.
        // Even an empty code gives a non-null pointer and so selects the one-group report.
        const QString g = S(a, 4);
        porGrupos(S(a, 0), a.value(1).toDate(), a.value(2).toDate(), S(a, 3), false, &g);
    });
    registra(Rotina::RVENDASFINALIZADASUMGRC, [S](const QVariantList& a) {
        const QString g = S(a, 4);
        porGrupos(S(a, 0), a.value(1).toDate(), a.value(2).toDate(), S(a, 3), true, &g);
    });
}
