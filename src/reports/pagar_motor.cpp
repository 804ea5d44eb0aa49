/*
 * Runs the instalment reports for payables and receivables alike: a Membro describes the report,
 * and its Lado names the tables and fields. executa picks the variant, builds a Contexto and has
 * coleta read the period's rows into Parcela records; the form then selects the shape that prints
 * them. The cheque listing goes to cheques, which calls coleta itself and adds the cheques.
 * resumo, agrupado and cheques sort through the shared scratch table TRE00, which is cleared
 * before each filling, so one report must be done with it before another fills it. abertas gives
 * the collected rows without printing.
 */
#include "reports/pagar_motor.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>

#include "base/pictures.h"
#include "common/numeros.h"
#include "engine/table.h"
#include "printing/pagina.h"
#include "reports/pagar_linhas.h"

using namespace rel;
using namespace Qt::StringLiterals;

namespace parc {

// --- the two sides ------------------------------------------------------------

const Lado& PAGAR() {
    // Built once, on the first call, and shared by all later callers. The index numbers that
    // coleta uses (ordemVenc, ordemEmis, ordemParteVenc, ordemParteEmis) are not set here or in
    // RECEBER, so both sides take them from the defaults of Lado.
    static const Lado l = [] {
        Lado x;
        x.tabela = u"PAG"_s;
        x.historico = u"PPA"_s;
        x.parte = u"FOR"_s;
        x.grupoParte = u"GRF"_s;
        x.grupo = u"GPA"_s;
        x.subgrupo = u"SGP"_s;
        x.codigo = u"PAG_Codigo"_s;
        x.emis = u"PAG_Emis"_s;
        x.venc = u"PAG_Venc"_s;
        x.valor = u"PAG_Valor"_s;
        x.acre = u"PAG_ACRE"_s;
        x.desc = u"PAG_DESC"_s;
        x.vpago = u"PAG_VPago"_s;
        x.dpagto = u"PAG_DPAGTO"_s;
        x.can = u"PAG_Can"_s;
        x.codParte = u"PAG_CODFOR"_s;
        x.refer = u"PAG_REFER"_s;
        x.doc = u"PAG_DOC"_s;
        x.port = u"PAG_PORT"_s;
        x.idGrupo = u"PAG_IDGPA"_s;
        x.idSub = u"PAG_IDSGP"_s;
        x.histCodigo = u"PPA_PAGCod"_s;
        x.histData = u"PPA_Data"_s;
        x.histValor = u"PPA_Valor"_s;
        x.parteNome = u"FOR_Razao"_s;
        x.parteGrupo = u"FOR_CODGRU"_s;
        x.grupoParteDesc = u"GRF_Desc"_s;
        x.grupoDesc = u"GPA_Desc"_s;
        x.subDesc = u"SGP_Desc"_s;
        x.subIdGrupo = u"SGP_IDGPA"_s;
        x.rotuloParte = u"Fornecedor:"_s;
        return x;
    }();
    return l;
}

// The receivables side: the substitution table of the twins.
const Lado& RECEBER() {
    static const Lado l = [] {
        Lado x;
        x.tabela = u"REC"_s;
        x.historico = u"RRE"_s;
        x.parte = u"CLI"_s;
        x.grupoParte = u"GRC"_s;
        x.grupo = u"GRE"_s;
        x.subgrupo = u"SGR"_s;
        x.codigo = u"REC_Codigo"_s;
        x.emis = u"REC_Emis"_s;
        x.venc = u"REC_Venc"_s;
        x.valor = u"REC_Valor"_s;
        x.acre = u"REC_ACRE"_s;
        x.desc = u"REC_DESC"_s;
        x.vpago = u"REC_VPago"_s;
        x.dpagto = u"REC_DPAGTO"_s;
        x.can = u"REC_Can"_s;
        x.codParte = u"REC_CodCli"_s;
        x.refer = u"REC_REFER"_s;
        x.doc = u"REC_DOC"_s;
        x.port = u"REC_PORT"_s;
        x.idGrupo = u"REC_IDGRE"_s;
        x.idSub = u"REC_IDSGR"_s;
        x.histCodigo = u"RRE_RECCod"_s;
        x.histData = u"RRE_Data"_s;
        x.histValor = u"RRE_Valor"_s;
        x.parteNome = u"CLI_Nome"_s;
        x.parteGrupo = u"CLI_CodGRU"_s;
        x.grupoParteDesc = u"GRC_Desc"_s;
        x.grupoDesc = u"GRE_Desc"_s;
        x.subDesc = u"SGR_Desc"_s;
        x.subIdGrupo = u"SGR_IDGRE"_s;
        x.rotuloParte = u"Cliente:"_s;
        return x;
    }();
    return l;
}

// Finds the text numbered n by a linear search of the included table, whose strings are read as
// UTF-8. A number that is not listed gives a null string.
QString H(int n) {
    struct Item {
        int n;
        const char* t;
    };
    static const Item tabela[] = {
#include "reports/pagar_cabecalhos.inc"
    };
    for (const Item& i : tabela)
        if (i.n == n) return QString::fromUtf8(i.t);
    return {};
}

// --- the rows ---------------------------------------------------------------------

namespace {

// What one run shares between its steps: the member, its side, the tables and the name lookups. m
// and L are references, so the Membro and its Lado must outlive the Contexto. Members are
// initialised in the order they are declared, and the lookups are built from tab, so tab has to
// stay above them.
struct Contexto {
    const Membro& m;
    const Lado& L;
    Tabelas tab;
    Nomes parte, grupoParte, grupo, sub;

    // Each lookup lists the fields it gives, and callers address them by position: for a party 0
    // is the name and 1 its group, for a subgroup 0 is the description and 1 the group it belongs
    // to. Reordering a list changes what those callers read.
    Contexto(const Membro& m, const QStringList& extras)
        : m(m),
          L(*m.lado),
          tab(QStringList{m.lado->tabela, m.lado->historico, m.lado->parte, m.lado->grupoParte, m.lado->grupo,
                          m.lado->subgrupo} +
              extras),
          parte(tab[L.parte], 1, {L.parteNome, L.parteGrupo}),
          grupoParte(tab[L.grupoParte], 1, QStringList{L.grupoParteDesc}),
          grupo(tab[L.grupo], 1, QStringList{L.grupoDesc}),
          sub(tab[L.subgrupo], 1, {L.subDesc, L.subIdGrupo}) {}

    QString descGrupo(double id) { return grupo.texto(id, 0); }
    QString descSub(double id) { return sub.texto(id, 0); }
    QString descGrupoParte(const QString& cod) { return grupoParte.texto(cod, 0); }
};

// Copies the current row of t and joins the party by its code. data and quantia stay at their
// defaults, because their source depends on the report; coleta fills them afterwards.
Parcela lePar(Contexto& c, engine::Table& t) {
    const Lado& L = c.L;
    Parcela p;
    p.codigo = t.str(L.codigo);
    p.parte = t.str(L.codParte);
    p.refer = t.str(L.refer);
    p.doc = t.str(L.doc);
    p.port = t.str(L.port);
    p.emis = t.date(L.emis);
    p.venc = t.date(L.venc);
    p.dpagto = t.date(L.dpagto);
    p.valor = t.num(L.valor);
    p.acre = t.num(L.acre);
    p.desc = t.num(L.desc);
    p.vpago = t.num(L.vpago);
    p.idGrupo = t.num(L.idGrupo);
    p.idSub = t.num(L.idSub);
    p.cancelada = t.str(L.can) == u"S";
    bool achou = false;
    const QVariantList& v = c.parte.valores(p.parte, &achou);
    // value() gives an empty variant for a missing position, so a short list leaves name and group
    // blank. Whether the party exists is kept apart in achouParte, not judged by a blank name.
    p.nome = v.value(0).toString();
    p.grupoParte = v.value(1).toString();
    p.achouParte = achou;
    return p;
}

// Whether a row belongs to the member's entity (and, for the party-grouped
// listings, whether its party exists).
bool daEntidade(const Membro& m, const Parcela& p, const QVariant& ent) {
    switch (m.forma) {
        case Forma::PorParte:
        case Forma::PorGrupoParte:
            return p.achouParte;
        case Forma::UmGrupoParte:
        case Forma::GrupoParte:
            // Both codes are trimmed, so padding blanks do not decide the match.
            return p.achouParte && p.grupoParte.trimmed() == ent.toString().trimmed();
        case Forma::UmGrupo:
        case Forma::UmGrupoSub:
            return p.idGrupo == ent.toDouble();
        case Forma::UmSub:
            return p.idSub == ent.toDouble();
        // Forma::Parte also ends here and passes: coleta has already limited the rows to the
        // party, by comparing codes for paid rows and by the index range for the others.
        default:
            return true;
    }
}

// faixaVazia tells that the date range itself held nothing, while linhas may also be empty because
// the filters dropped every row. The shapes need both facts to choose between msgVazio and
// msgFiltro.
struct Coleta {
    bool faixaVazia = true;
    std::vector<Parcela> linhas;
};

// A party code as stored: the dialog's field may hold it with blanks around.
QString codigoParte(engine::Table& par, const Lado& L, const QVariant& ent) {
    // The code is padded to the field's width so that it lines up with the date behind it in the
    // index key: at width 6, "12" gets four blanks. Width 6 is also used when the field is not
    // found. A longer code is not cut.
    const int pos = par.fieldPos(L.codParte);
    return ent.toString().trimmed().leftJustified(pos >= 0 ? par.fieldDef(pos).width : 6, u' ');
}

// Collects the rows in one of two ways. Paid rows come from the history table, each line leading
// to its instalment, so an instalment with two payments in the period gives two rows. The other
// sets walk the instalment table itself, by issue or due date, and give at most one row per
// instalment. Cancelled instalments are dropped in both.
Coleta coleta(Contexto& c, const QDate& de, const QDate& ate, const QVariant& ent) {
    const Membro& m = c.m;
    const Lado& L = c.L;
    Coleta out;
    engine::Table& par = c.tab[L.tabela];
    const QString parte = codigoParte(par, L, ent);
    if (m.conjunto == Conjunto::Pagas) {
        engine::Table& h = c.tab[L.historico];
        Faixa f(h, 3, de, ate);
        out.faixaVazia = f.vazia();
        f.paraCada([&](engine::Table& t) {
            const QString cod = t.str(L.histCodigo);
            // The lookup is by instalment code, so par goes back to index 1 with no scope before
            // each seek.
            par.clearScope();
            par.setOrder(1);
            // A history line with a blank code, or whose instalment no longer exists, is passed
            // over and so reaches no total.
            if (cod.trimmed().isEmpty() || !par.seek(cod)) return;
            Parcela p = lePar(c, par);
            if (p.cancelada) return;
            if (m.pagoPositivo && !(p.vpago > 0)) return;
            if (m.forma == Forma::Parte && p.parte != ent.toString().leftJustified(p.parte.size(), u' '))
                return;
            if (!daEntidade(m, p, ent)) return;
            // Date and amount come from the payment act, not from the instalment: payments of 40
            // and 60 on an instalment of 100 give rows of 40 and 60.
            p.data = t.date(L.histData);
            p.quantia = t.num(L.histValor);
            out.linhas.push_back(std::move(p));
        });
        return out;
    }
    const bool porEmis = m.porData == PorData::Emissao;
    std::unique_ptr<Faixa> f;
    // These indexes have the party in front of the date, so the range from party plus `de` to
    // party plus `ate` holds this party's rows alone. The other forms range over the date only,
    // and daEntidade sorts out the entity.
    if (m.forma == Forma::Parte) {
        f = std::make_unique<Faixa>(par, porEmis ? L.ordemParteEmis : L.ordemParteVenc, chaveData(parte, de),
                                    chaveData(parte, ate));
    } else {
        f = std::make_unique<Faixa>(par, porEmis ? L.ordemEmis : L.ordemVenc, de, ate);
    }
    out.faixaVazia = f->vazia();
    f->paraCada([&](engine::Table& t) {
        Parcela p = lePar(c, t);
        if (p.cancelada) return;
        // arredonda decides whether the balance is taken to the cent before the test. A remainder
        // of 0.004 counts as open without it, but becomes 0 and is dropped with it.
        if (m.conjunto == Conjunto::Abertas && p.saldo(m.arredonda) <= 0) return;
        if (m.pagoPositivo && !(p.vpago > 0)) return;
        if (!daEntidade(m, p, ent)) return;
        switch (m.dataValor) {
            case DataValor::VencAberto:
                p.data = p.venc;
                // Taken to the cent even when the test above was not, so a row kept for a
                // remainder of 0.004 shows 0.00.
                p.quantia = p.saldo();
                break;
            case DataValor::UltPagPago:
                p.data = p.dpagto;
                p.quantia = p.vpago;
                break;
            // No payment act is read on this path, so quantia stays 0 and the date stays empty
            // unless the next step sets it.
            case DataValor::Pagamento:
                break;
        }
        // Issued listings show the date they were selected by, in place of one set above. Only
        // UltPagPago keeps the date of the last payment.
        if (m.conjunto == Conjunto::Emitidas && m.dataValor != DataValor::UltPagPago)
            p.data = porEmis ? p.emis : p.venc;
        out.linhas.push_back(std::move(p));
    });
    return out;
}

// Puts the variant where the title holds "%V", with "I" for an empty one. The copy is needed
// because replace() changes the string it is called on.
QString numeral(const QString& titulo, const QString& variante) {
    QString t = titulo;
    return t.replace(u"%V"_s, variante.isEmpty() ? u"I"_s : variante);
}

// Adds a row's amounts to the totals: "q" the report's amount, "a" the open
// balance shown (0 when negative), "p" the paid amount.
void soma(Totais& tot, const Parcela& p) {
    tot.soma(u"q"_s, p.quantia);
    tot.soma(u"a"_s, p.abertoMostrado());
    tot.soma(u"p"_s, p.vpago);
}

void imprime(EsqueletoRelatorio& r, const Linhas& l) {
    r.linhas(l.texto, l.fim == Linhas::Iguais ? QString(80, u'=') : QString());
    if (l.fim == Linhas::Regra) r.regra();
}

// Ends the report with its totals; no rule before them when the rows end
// with a rule or a line of "=" already.
void fecha(EsqueletoRelatorio& r, const QStringList& totais, bool semRegra) {
    if (semRegra)
        r.finalizaSemRegra(totais);
    else
        r.finaliza(totais);
}

// A closing block of a group: [rule], the labels in bold, a rule.
void blocoGrupo(EsqueletoRelatorio& r, const QStringList& linhas, bool regraAntes) {
    // The continuation is dropped first, so that a page turned here does not repeat the headings
    // of a group that is ending. The totals are kept together: the check asks for their lines plus
    // one, four for three totals, and turns the page beforehand if they do not fit.
    r.continuacao({});
    if (!r.cabeNaFolha(linhas.size() + 1)) r.quebraPagina();
    if (regraAntes) r.regra();
    r.bloco(linhas, true);
    r.regra();
}

// Headings of a group, each in bold with a rule under it.
void cabecas(EsqueletoRelatorio& r, const QStringList& linhas) {
    for (const QString& l : linhas) {
        r.destaque(l);
        r.regra();
    }
}

// --- the shapes -------------------------------------------------------------------

void lista(Contexto& c, const Coleta& col, EsqueletoRelatorio& r, int layout, const QVariant& ent) {
    const Membro& m = c.m;
    // The entity's line joins the period block before r.abre(), so that the first page already has
    // it.
    if (m.forma == Forma::Parte) {
        const QString cod = ent.toString().trimmed();
        r.linhasPeriodo({c.L.rotuloParte + cod + u'/' + c.parte.texto(cod, 0)});
    } else if (m.forma == Forma::GrupoParte) {
        const QString cod = ent.toString().trimmed();
        r.linhasPeriodo({u"Grupo de Fornecedor:"_s + cod + u'/' + c.descGrupoParte(cod)});
    }
    // An empty range ends the report here. Rows lost only to the filters end it just when
    // antesDasPaginas is set; otherwise the report opens and prints its totals without any rows.
    if (!r.confere(!col.faixaVazia, m.msgVazio)) return;
    if (m.antesDasPaginas &&
        !r.confere(!col.linhas.empty(), m.msgFiltro.isEmpty() ? m.msgVazio : m.msgFiltro))
        return;
    r.abre();
    Totais tot;
    Linhas::Fim fim = Linhas::Nada;
    for (const Parcela& p : col.linhas) {
        const Linhas l = monta(layout, p, m.espacamento);
        fim = l.fim;
        imprime(r, l);
        soma(tot, p);
    }
    // With no rows the loop never set fim. Laying out a blank Parcela shows how this layout ends,
    // so the choice of a rule before the totals is the same as with rows: layout 4 ends in "=" and
    // gets none.
    if (col.linhas.empty()) fim = monta(layout, Parcela(), m.espacamento).fim;
    fecha(r, tot.linhasGerais(m.totais), fim != Linhas::Nada);
}

void totDia(Contexto& c, const Coleta& col, EsqueletoRelatorio& r, int layout) {
    const Membro& m = c.m;
    // Rows print in the order coleta gave them, and a day is compared only with the row before it,
    // so a date that came back later would get a second total.
    if (!r.confere(!col.faixaVazia && !col.linhas.empty(), m.msgVazio)) return;
    r.abre();
    Totais tot;
    QDate dia;
    bool primeiro = true;
    // Closes the day held in `dia`, so it must run before `dia` takes the new row's date. Only the
    // group sums are cleared; the report's totals keep growing.
    const auto linhaDia = [&] {
        QString t = m.grupo.value(0).texto;
        r.regra();
        r.destaque(t.replace(u"%D"_s, data(dia)) + valor(tot.grupo(u"q"_s)));
        r.regra();
        tot.zeraGrupo();
    };
    for (const Parcela& p : col.linhas) {
        if (!primeiro && p.data != dia) linhaDia();
        primeiro = false;
        dia = p.data;
        imprime(r, monta(layout, p, m.espacamento));
        soma(tot, p);
    }
    // No later row closes the last day, so it is closed here. The check at the top has made sure
    // that there was at least one row.
    linhaDia();
    r.finaliza(tot.linhasGerais(m.totais));
}

// Adds the rows up by party in the scratch table and prints one line per party. TRE_VAL[1] holds
// the open balance for issued listings and the report's amount for the others, which is why its
// total goes under "a" or "q"; TRE_VAL[2], the paid sum, is filled for issued listings only.
void resumo(Contexto& c, const Coleta& col, EsqueletoRelatorio& r, int layout) {
    const Membro& m = c.m;
    if (!r.confere(!col.faixaVazia, m.msgVazio)) return;
    Rascunho& tre = TRE00();
    tre.limpa();
    for (const Parcela& p : col.linhas) {
        LinhaTRE& l = tre.acumula(p.parte);
        l.TRE_Cod3 = p.parte;
        l.TRE_Desc[1] = p.nome;
        if (m.conjunto == Conjunto::Emitidas) {
            const double a = p.saldo();
            // An overpaid instalment must not reduce what the party owes on the others: balances
            // of 100 and -30 add up to 100, not 70.
            if (a > 0) l.TRE_VAL[1] += a;
            l.TRE_VAL[2] += p.vpago;
        } else {
            l.TRE_VAL[1] += p.quantia;
        }
    }
    if (!r.confere(!tre.vazio(), m.msgFiltro.isEmpty() ? m.msgVazio : m.msgFiltro)) return;
    r.abre();
    Totais tot;
    for (const LinhaTRE* l : tre.ordem(3)) {
        const QString parte = corta(l->TRE_Cod3, 6) + u'/';
        // The line is built from sums, not from a Parcela, so monta is not used. The two branches
        // repeat layouts 14 and 15 of pagar_linhas.cpp by hand, and a change there must be made
        // here too. Any number other than 14 prints like 15.
        if (layout == 14)
            r.linha(parte + corta(l->TRE_Desc[1], 50) + QString(9, u' ') + valor(l->TRE_VAL[1]));
        else
            r.linha(parte + corta(l->TRE_Desc[1], 43) + u' ' + valor(l->TRE_VAL[2]) + u' ' +
                    valor(l->TRE_VAL[1]));
        tot.soma(m.conjunto == Conjunto::Emitidas ? u"a"_s : u"q"_s, l->TRE_VAL[1]);
        tot.soma(u"p"_s, l->TRE_VAL[2]);
    }
    r.finaliza(tot.linhasGerais(m.totais));
}

// The grouped shapes: the rows go through the scratch table in the member's
// order, with up to two levels of breaks.

// Entity headings of the one-entity shapes, added to the period block (on
// every page); gives the entity's description.
QString cabecasEntidade(Contexto& c, const QVariant& ent, QStringList& blocoPeriodo) {
    switch (c.m.forma) {
        case Forma::UmGrupoParte: {
            const QString cod = ent.toString().trimmed();
            const QString desc = c.descGrupoParte(cod);
            blocoPeriodo << u"Grupo:"_s + cod + u'/' + desc;
            return desc;
        }
        case Forma::UmGrupo:
        case Forma::UmGrupoSub: {
            const QString desc = c.descGrupo(ent.toDouble());
            blocoPeriodo << u"Grupo:"_s + desc;
            return desc;
        }
        case Forma::UmSub: {
            // The entity is only the subgroup's id, so its group is read from the second field of
            // the lookup. The description handed back is the group's, not the subgroup's, and
            // rascunhoAgrupado stores it in every row.
            const double idg = c.sub.valores(ent.toDouble()).value(1).toDouble();
            const QString desc = c.descGrupo(idg);
            blocoPeriodo << u"Grupo:"_s + desc << u"Subgrupo:"_s + c.descSub(ent.toDouble());
            return desc;
        }
        default:
            return {};
    }
}

// The rows into the scratch table, each with the description of its group;
// gives the rows by scratch sequence.
std::vector<const Parcela*> rascunhoAgrupado(Contexto& c, const Coleta& col, Rascunho& tre,
                                             const QString& entDesc) {
    tre.limpa();
    std::vector<const Parcela*> porSeq;
    porSeq.reserve(col.linhas.size());
    for (const Parcela& p : col.linhas) {
        LinhaTRE& l = tre.inclui();
        // Rows are found again as porSeq[l->seq], which needs seq to count from 0 in the order of
        // inclusion, one entry per line. The pointers lead into col.linhas, so that vector must
        // stay alive and unchanged until printing is done.
        porSeq.push_back(&p);
        l.TRE_Codigo = p.codigo;
        l.TRE_Cod2 = p.grupoParte;
        l.TRE_Cod3 = p.parte;
        l.TRE_CodN = p.idGrupo;
        l.TRE_CodN2 = p.idSub;
        l.TRE_Desc[2] = p.nome;
        l.TRE_Desc[3] = p.refer;
        l.TRE_Desc[4] = p.doc;
        l.TRE_Desc[5] = p.parte;
        l.TRE_Data[1] = p.data;
        l.TRE_Data[2] = p.dpagto;
        l.TRE_VAL[1] = p.quantia;
        l.TRE_VAL[2] = p.saldo();
        l.TRE_VAL[3] = p.valor;
        switch (c.m.forma) {
            case Forma::PorParte:
                l.TRE_Desc[1] = p.nome;
                break;
            case Forma::PorGrupoParte:
            case Forma::UmGrupoParte:
                l.TRE_Desc[1] = c.descGrupoParte(p.grupoParte);
                break;
            case Forma::PorGrupo:
            case Forma::PorGrupoSub:
            case Forma::UmGrupo:
            case Forma::UmGrupoSub:
                l.TRE_Desc[1] = c.descGrupo(p.idGrupo);
                l.TRE_Desc[6] = c.descSub(p.idSub);
                break;
            case Forma::UmSub:
                l.TRE_Desc[1] = entDesc;
                break;
            default:
                break;
        }
    }
    return porSeq;
}

// The scratch order a grouped shape is read in.
int ordemAgrupado(const Membro& m) {
    // The order has to keep the rows of a break level together, because imprimeAgrupado compares a
    // row only with the one before; a scattered group would be headed and totalled several times.
    // ordemTRE counts only for PorGrupoParte, where 0 means order 9.
    switch (m.forma) {
        case Forma::PorParte:
            return 11;
        case Forma::PorGrupoParte:
            return m.ordemTRE ? m.ordemTRE : 9;
        case Forma::PorGrupoSub:
        case Forma::UmGrupoSub:
            return 19;
        default:
            return 2;
    }
}

// A break level: key and heading line of a row, and its totals labels.
struct Nivel {
    std::function<QString(const Parcela&)> chave;
    std::function<QString(const Parcela&, bool primeiro)> cabeca;
    // Points into the Membro, which must outlive the level.
    const Rotulos* rotulos;
};

// A fixed width keeps joined keys apart: group 1 with subgroup 23 and group 12 with subgroup 3
// would both read "123" without the leading zeros.
QString idTxt(double v) { return base::STRZERO(v, 8); }

// The break levels of a grouped shape, outer first.
std::vector<Nivel> niveisDe(Contexto& c) {
    const Membro& m = c.m;
    std::vector<Nivel> niveis;
    const Nivel porGrupo{[](const Parcela& p) { return idTxt(p.idGrupo); },
                         [&c](const Parcela& p, bool) { return u"Grupo:"_s + c.descGrupo(p.idGrupo); },
                         &m.grupo};
    switch (m.forma) {
        case Forma::PorParte:
            niveis.push_back(
                {[](const Parcela& p) { return p.parte; },
                 [&c](const Parcela& p, bool) { return c.L.rotuloParte + p.parte + u'/' + p.nome; },
                 &m.grupo});
            break;
        case Forma::PorGrupoParte:
            niveis.push_back({[](const Parcela& p) { return p.grupoParte; },
                              [&c](const Parcela& p, bool primeiro) {
                                  // `primeiro` is true only for the report's first row, so
                                  // cabecalhoPrimeiro can head the first group alone; when it is
                                  // empty, that group uses prefixoGrupo like the rest.
                                  const QString pre = primeiro && !c.m.cabecalhoPrimeiro.isEmpty()
                                                          ? c.m.cabecalhoPrimeiro
                                                          : c.m.prefixoGrupo;
                                  return pre + p.grupoParte + u'/' + c.descGrupoParte(p.grupoParte);
                              },
                              &m.grupo});
            break;
        case Forma::PorGrupo:
            niveis.push_back(porGrupo);
            break;
        case Forma::PorGrupoSub:
            niveis.push_back(porGrupo);
            // PorGrupoSub has the group as outer level and shares the subgroup level below with
            // UmGrupoSub, whose single group is already named by cabecasEntidade.
            [[fallthrough]];
        case Forma::UmGrupoSub:
            niveis.push_back({[](const Parcela& p) { return idTxt(p.idGrupo) + idTxt(p.idSub); },
                              [&c](const Parcela& p, bool) { return u"Subgrupo:"_s + c.descSub(p.idSub); },
                              &m.subgrupo});
            break;
        // UmGrupoParte, UmGrupo and UmSub get no break level: their entity stands in the period
        // block and the rows run on without group totals.
        default:
            break;
    }
    return niveis;
}

// Prints the scratch rows in `ordem`: at each change of a level the levels
// under it close with their totals and the new headings follow.
void imprimeAgrupado(Contexto& c, EsqueletoRelatorio& r, int layout,
                     const std::vector<const Parcela*>& porSeq, int ordem, const QStringList& blocoPeriodo) {
    const Membro& m = c.m;
    const std::vector<Nivel> niveis = niveisDe(c);
    // A blank Parcela is laid out only to learn whether the rows end with a rule or a line of "=",
    // in which case the totals after them normally need no rule in front.
    const bool linhasComRegra = monta(layout, Parcela(), m.espacamento).fim != Linhas::Nada;
    Totais tot;  // the report's sums and the outer level's
    // These three vectors run parallel to niveis, outer level first: the sums, the key of the open
    // group and its heading.
    std::vector<Totais> somaNivel(niveis.size());
    std::vector<QString> atual(niveis.size());
    std::vector<QStringList> cabAtual(niveis.size());
    bool primeiro = true;

    // Sets what a page turned inside a group repeats: the period block if it travels with the
    // groups, then the headings of the open levels. The lists are captured by value because the
    // function runs later, when these locals are gone.
    const auto continua = [&] {
        QStringList linhas;
        for (const QStringList& cl : cabAtual) linhas << cl;
        const QStringList acima = m.periodoComGrupo ? blocoPeriodo : QStringList();
        r.continuacao([linhas, acima](EsqueletoRelatorio& e) {
            if (!acima.isEmpty()) {
                for (const QString& l : acima) e.destaque(l);
                e.regra();
            }
            cabecas(e, linhas);
        });
    };
    const auto fechaNivel = [&](size_t i) {
        // regraSubSempre asks for a rule before a subgroup's totals even if the rows bring their
        // own. The subgroup is the inner of two levels, or the only level of UmGrupoSub, hence the
        // two tests.
        const bool sub = i == niveis.size() - 1 && niveis.size() == 2;
        const bool regraAntes = !linhasComRegra || (sub && m.regraSubSempre) ||
                                (m.forma == Forma::UmGrupoSub && m.regraSubSempre);
        blocoGrupo(r, somaNivel[i].linhasGerais(*niveis[i].rotulos), regraAntes);
        somaNivel[i] = Totais();
    };

    r.abre();
    if (m.periodoComGrupo) {
        for (const QString& l : blocoPeriodo) r.destaque(l);
        r.regra();
    }
    for (const LinhaTRE* l : TRE00().ordem(ordem)) {
        const Parcela& p = *porSeq[size_t(l->seq)];
        // The first level that changes; every level under it changes too.
        size_t muda = niveis.size();
        for (size_t i = 0; i < niveis.size(); ++i)
            if (primeiro || niveis[i].chave(p) != atual[i]) {
                muda = i;
                break;
            }
        if (muda < niveis.size()) {
            // Inner levels close before outer ones: with two levels and a change in the outer,
            // muda is 0 and i takes 1, then 0. On the first row nothing is open yet.
            if (!primeiro)
                for (size_t i = niveis.size(); i-- > muda;) fechaNivel(i);
            // The old headings are dropped before space is reserved, since a page turned at that
            // point would repeat them. continua() comes after the new headings are printed, or
            // they could appear twice on one page.
            r.continuacao({});
            QStringList novas;
            for (size_t i = muda; i < niveis.size(); ++i) {
                atual[i] = niveis[i].chave(p);
                cabAtual[i] = {niveis[i].cabeca(p, primeiro)};
                novas << cabAtual[i];
            }
            r.reserva(int(novas.size()) * 1 + 1);
            cabecas(r, novas);
            continua();
        }
        primeiro = false;
        imprime(r, monta(layout, p, m.espacamento));
        // Added only after the old levels have closed, so the row counts in the new group's sums.
        soma(tot, p);
        for (Totais& t : somaNivel) soma(t, p);
    }
    // No later row closes the last groups. Once they are closed the continuation goes too, so that
    // a page turned for the report's totals shows no group heading.
    for (size_t i = niveis.size(); i-- > 0;) fechaNivel(i);
    r.continuacao({});
    // blocoGrupo ends with a rule, so once there are levels the totals need no other.
    fecha(r, tot.linhasGerais(m.totais), linhasComRegra || !niveis.empty());
}

void agrupado(Contexto& c, const Coleta& col, EsqueletoRelatorio& r, int layout, const QVariant& ent,
              const QString& per) {
    const Membro& m = c.m;
    if (!r.confere(!col.faixaVazia, m.msgVazio)) return;
    // The period line and the entity headings: under the column heading on
    // every page, or (periodoComGrupo) only with the group headings.
    QStringList blocoPeriodo{per};
    const QString entDesc = cabecasEntidade(c, ent, blocoPeriodo);
    // The first entry is the period, which executa has already handed to the report in this case,
    // so only the entity headings are added. With periodoComGrupo the report got an empty period,
    // and imprimeAgrupado prints the whole block.
    if (!m.periodoComGrupo) r.linhasPeriodo(blocoPeriodo.mid(1));
    Rascunho& tre = TRE00();
    const std::vector<const Parcela*> porSeq = rascunhoAgrupado(c, col, tre, entDesc);
    if (!r.confere(!tre.vazio(), m.msgFiltro.isEmpty() ? m.msgVazio : m.msgFiltro)) return;
    // Reads the rows back from the same TRE00, so nothing may clear it between the filling and
    // this call.
    imprimeAgrupado(c, r, layout, porSeq, ordemAgrupado(m), blocoPeriodo);
}

// Open payables and open issued cheques of the period, by date.
void cheques(Contexto& c, const QDate& de, const QDate& ate, EsqueletoRelatorio& r, int layout) {
    const Membro& m = c.m;
    Coleta col = coleta(c, de, ate, QVariant());
    engine::Table& cem = c.tab[u"CEM"_s];
    Faixa f(cem, 4, de, ate);
    f.paraCada([&](engine::Table& t) {
        // Only cheques with status "A" join the list.
        if (t.str(u"CEM_Situ"_s) != u"A") return;
        Parcela p;
        p.tipo = u'C';
        p.codigo = t.str(u"CEM_Codigo"_s);
        p.parte = t.str(u"CEM_CodFor"_s);
        p.nome = c.parte.texto(p.parte, 0);
        p.doc = t.str(u"CEM_DOC"_s);
        p.data = t.date(u"CEM_BOMP"_s);
        p.quantia = t.num(u"CEM_Valor"_s);
        col.linhas.push_back(p);
    });
    // The scratch table merges the two sources into one order. seq is the position in col.linhas,
    // so that vector must not grow or be sorted from here on.
    Rascunho& tre = TRE00();
    tre.limpa();
    for (const Parcela& p : col.linhas) {
        LinhaTRE& l = tre.inclui();
        l.TRE_Codigo = p.codigo;
        l.TRE_Desc[5] = QString(p.tipo);
        l.TRE_Desc[3] = p.parte;
        l.TRE_Desc[2] = p.nome;
        l.TRE_Desc[4] = p.doc;
        l.TRE_Data[1] = p.data;
        l.TRE_VAL[1] = p.quantia;
    }
    // The test covers both sources together, so a period with cheques but no payables still
    // prints; faixaVazia speaks for the payables alone and is not used.
    if (!r.confere(!tre.vazio(), m.msgVazio)) return;
    r.abre();
    Totais tot;
    for (const LinhaTRE* l : tre.ordem(5)) {
        const Parcela& p = col.linhas[size_t(l->seq)];
        imprime(r, monta(layout, p, m.espacamento));
        // Each kind has its own sum under its letter, "P" or "C", and "q" takes both.
        tot.soma(QString(p.tipo), p.quantia);
        tot.soma(u"q"_s, p.quantia);
    }
    r.finaliza(tot.linhasGerais(m.totais));
}

}  // namespace

// Runs coleta on a bare Membro, so whatever is not set here, such as the date to select by and the
// source of quantia, follows the defaults of Membro. An empty `parte` means every party. The rows
// are values and stay valid after the local Contexto is gone.
std::vector<Parcela> abertas(const Lado& lado, const QDate& de, const QDate& ate, bool arredonda,
                             const QString& parte) {
    Membro m;
    m.lado = &lado;
    m.conjunto = Conjunto::Abertas;
    m.arredonda = arredonda;
    if (!parte.isEmpty()) m.forma = Forma::Parte;
    Contexto c(m, {});
    return coleta(c, de, ate, parte.isEmpty() ? QVariant() : QVariant(parte)).linhas;
}

void executa(const Membro& m, const QString& modo, const QDate& de, const QDate& ate, const QString& variante,
             const QVariant& entidade) {
    const QString v = variante.isEmpty() ? u"I"_s : variante;
    // An unknown variant falls back to the first in the map, so variantes must not be empty. The
    // title still shows the variant that was asked for.
    const Variante var = m.variantes.contains(v) ? m.variantes.value(v) : m.variantes.first();
    const bool comTRE = m.forma != Forma::Lista && m.forma != Forma::Parte && m.forma != Forma::GrupoParte &&
                        m.forma != Forma::TotDia;
    QString per = periodo(de, ate);
    if (m.forma == Forma::Cheques) per += u" - P = Contas a Pagar / C = Cheques Emitidos"_s;
    EsqueletoRelatorio r(modo, numeral(m.titulo, v), var.cabecalho, m.periodoComGrupo ? QString() : per,
                         comTRE ? 57 : 58);
    // The cheque table is added only for the cheque listing, the one shape that reads it.
    Contexto c(m, m.forma == Forma::Cheques ? QStringList{u"CEM"_s} : QStringList{});
    if (m.forma == Forma::Cheques) {
        cheques(c, de, ate, r, var.layout);
        return;
    }
    const Coleta col = coleta(c, de, ate, entidade);
    switch (m.forma) {
        case Forma::Lista:
        case Forma::Parte:
        case Forma::GrupoParte:
            lista(c, col, r, var.layout, entidade);
            break;
        case Forma::TotDia:
            totDia(c, col, r, var.layout);
            break;
        case Forma::Resumo:
            resumo(c, col, r, var.layout);
            break;
        // A Forma without a case here prints as a grouped shape; unless ordemAgrupado and niveisDe
        // know it, it gets order 2 and no breaks.
        default:
            agrupado(c, col, r, var.layout, entidade, per);
            break;
    }
}

}  // namespace parc
