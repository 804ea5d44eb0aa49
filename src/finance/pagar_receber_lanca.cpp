// The several-instalment entry of payables and receivables: the plan is
// generated into the side's plan work table, its rows may be changed one by
// one through the instalment dialog, and "Gravar" writes them as one entry.
#include "common/abertura.h"
#include "common/numeracao.h"
#include "common/numeros.h"
#include "common/parcelas.h"
#include "commonscreens/consultas.h"
#include "commonscreens/credito.h"
#include "commonscreens/validacoes.h"
#include "finance/pagar_receber_comum.h"
#include "finance/pagar_receber_telas.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "ledger/planos.h"

namespace fin {

namespace {

using namespace telas;

// Everything the entry's buttons work on.
struct Lancamento {
    // The button actions hold the whole struct by reference, so it must outlive the dialog:
    // lancaParcelas keeps both as locals and declares the dialog second.
    const Lado& s;
    const Textos& tx;
    engine::Table& pl;  // the plan work table, scoped to the entry
    QString pre;        // the plan's field prefix
    // Written to CodINT of each generated row and used as both ends of the table's scope, so the
    // grid and the save work on the rows of this entry.
    double codInt;      // the entry id
    filtro::Tela* tela;
    // Null until colunas builds the grid; gera and the "Alterar" button use it without a test, so
    // colunas has to run before the dialog is shown.
    kit::Browse* grid = nullptr;
};

// Lays out the header fields. Their ids are a contract with leCabecalho, pedidoDoDialogo,
// doLancamento, gera and grava, which read the values back by those ids; the salesperson and
// commission fields exist for receivables alone, so each reader asks `receber` first.
void campos(const Lancamento& e, kit::Dialog& d) {
    d.field(QStringLiteral("Emis"), QStringLiteral("Data da Emissão"), kit::FieldKind::Date)
        .required()
        .value(QDate::currentDate());
    campoParte(e.s, d, e.tx.lancParte, true, e.tx.novaParte);
    d.field(QStringLiteral("NomeParte"), e.tx.lancParteNome, kit::FieldKind::ReadOnly)
        .width(50)
        .sameRow()
        .sideButton(QStringLiteral("NovaParte"), QStringLiteral("Novo"),
                    [&e](kit::Dialog&) { e.tx.novaParte(); });
    d.field(QStringLiteral("PORT"), QStringLiteral("Portador")).width(30);
    d.field(QStringLiteral("REFER"), QStringLiteral("Referente")).width(50);
    d.field(QStringLiteral("DOC"), QStringLiteral("Documento")).width(10);
    if (e.s.receber) {
        d.field(QStringLiteral("CodVen"), QStringLiteral("Vendedor / Funcionário"))
            .width(4)
            .valid([](kit::Dialog& dd) {
                return PEGA_NOMEVENCOMI(dd, QStringLiteral("CodVen"), QStringLiteral("NomeVen"),
                                        QStringLiteral("ComiP"));
            });
        d.field(QStringLiteral("NomeVen"), QString(), kit::FieldKind::ReadOnly)
            .name(QStringLiteral("Nome do Vendedor"))
            .width(50)
            .sameRow();
        d.field(QStringLiteral("ComiP"), QStringLiteral("Comissão(%)"), kit::FieldKind::Number)
            .picture(QStringLiteral("@E 99.99 %"))
            .value(0.0)
            .valid([](kit::Dialog& dd) {
                return CHECAEXISTEVEN(dd, dd.text(QStringLiteral("CodVen")).trimmed(),
                                      QStringLiteral("ComiP"));
            });
    }
    d.field(QStringLiteral("Espaco"), QStringLiteral("Dias/Todo Dia"), kit::FieldKind::Combo)
        .items({QStringLiteral("Número de Dias"), QStringLiteral("Todo Dia")})
        .value(QStringLiteral("Número de Dias"))
        .onChange([](kit::Dialog& dd) {
            TITDN(dd, dd.text(QStringLiteral("Espaco")), QStringLiteral("Dias"));
            // Dias serves both spacing modes, so a change of mode has to check again the number
            // typed under the previous one.
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
        });
    d.field(QStringLiteral("Dias"), QStringLiteral("Nro. de Dias"), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(28.0)
        .valid([](kit::Dialog& dd) {
            CHECADIA31(dd, QStringLiteral("Dias"), dd.text(QStringLiteral("Espaco")));
            // Validation passes whatever the check did, so the user is not held in the field.
            return true;
        });
    d.field(QStringLiteral("Carencia"), QStringLiteral("Carência de Dias 1ªParc."), kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(0.0);
    // Total and down payment: a down payment above the total is warned and zeroed.
    const auto checaEntrada = [](kit::Dialog& dd) {
        // Attached to both amounts because either can break the rule: a down payment of 200.00
        // fits a total of 1.000,00, but no longer fits once the total is lowered to 150,00.
        CHECAEV(dd, QStringLiteral("Entrada"), dd.num(QStringLiteral("Total")));
        return true;
    };
    d.field(QStringLiteral("Total"), QStringLiteral("Valor Total"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(checaEntrada);
    d.field(QStringLiteral("NParcelas"), e.tx.lancNParcelas, kit::FieldKind::Number)
        .picture(QStringLiteral("999"))
        .value(1.0)
        .valid([](kit::Dialog& dd) { return dd.num(QStringLiteral("NParcelas")) > 0; });
    d.field(QStringLiteral("Entrada"), QStringLiteral("Entrada"), kit::FieldKind::Number)
        .picture(kMoney)
        .value(0.0)
        .valid(checaEntrada);
    combosGrupo(e.s, d, 0, 0);
}

// Builds the grid over the scoped plan table and leaves its address in `e.grid`. The cell
// functions run while the dialog is shown, after this function has returned, so they copy the
// prefix and refer to the table itself, not to locals.
void colunas(Lancamento& e, kit::Dialog& d) {
    kit::Browse& g = d.grid(QStringLiteral("GRID"), e.pl);
    e.grid = &g;
    const QString pre = e.pre;
    g.column(QStringLiteral("Lançamento"), pre + QStringLiteral("Codigo"));
    g.column(QStringLiteral("Valor"), pre + QStringLiteral("Valor"), kMoney);
    g.column(QStringLiteral("D.Venc."), pre + QStringLiteral("Venc"));
    g.column(QStringLiteral("Descontos (R$)"), pre + QStringLiteral("DESC"), kMoney);
    g.column(QStringLiteral("Acréscimos (R$)"), pre + QStringLiteral("ACRE"), kMoney);
    engine::Table& pl = e.pl;
    g.column(QStringLiteral("Parcela"), [pre, &pl](engine::Table& t) {
        // The number of instalments is not taken from the row but counted from the scope's keys:
        // in a plan of three rows the second shows parcelaTexto(2, 3).
        return QVariant(parcelaTexto(int(t.num(pre + QStringLiteral("PAR"))), pl.keyCount()));
    });
    g.column(e.tx.colAPagarPlano, aPagarDaLinha(pre), kMoney);
    g.column(QStringLiteral("V.Pago"), pre + QStringLiteral("VPago"), kMoney);
    g.column(QStringLiteral("D.Pagto"), pre + QStringLiteral("DPagto"));
    if (e.s.receber) {
        g.column(QStringLiteral("Comissão(%)"), pre + QStringLiteral("ComiP"), QStringLiteral("@E 999.99 %"));
        g.column(QStringLiteral("Comissão(R$)"), pre + QStringLiteral("ComiR"), kMoney);
    }
}

PedidoPlano pedidoDoDialogo(kit::Dialog& d) {
    PedidoPlano pp;
    pp.emissao = d.date(QStringLiteral("Emis"));
    pp.carencia = int(d.num(QStringLiteral("Carencia")));
    pp.espacamento = d.text(QStringLiteral("Espaco")).startsWith(QStringLiteral("Todo"))
                         ? Espacamento::TodoDia
                         : Espacamento::Dias;
    pp.dias = int(d.num(QStringLiteral("Dias")));
    pp.parcelas = int(d.num(QStringLiteral("NParcelas")));
    pp.total = d.num(QStringLiteral("Total"));
    pp.entrada = d.num(QStringLiteral("Entrada"));
    pp.convencao = Entrada::ComoParcela;
    return pp;
}

// "Gerar Parcelas": the plan rows, numbered from the next free code; the
// header fields are then fixed.
void gera(Lancamento& e, kit::Dialog& d) {
    // Both refusals come before the plan table is touched and put the focus on the field to be
    // filled in.
    if (d.num(QStringLiteral("Total")) <= 0) {
        kit::MsgInfo(QStringLiteral("Valor Total tem que ser maior que 0"), kInfo);
        d.setFocusNow(QStringLiteral("Total"));
        return;
    }
    if (d.text(QStringLiteral("Parte")).trimmed().isEmpty()) {
        kit::MsgInfo(e.tx.lancParteVazia, kInfo);
        d.setFocusNow(QStringLiteral("Parte"));
        return;
    }
    const PedidoPlano pp = pedidoDoDialogo(d);
    const double comiP = e.s.receber ? d.num(QStringLiteral("ComiP")) : 0;
    // These codes are provisional, since nothing is written to the ledger here; a save may replace
    // them, and grava then announces the new ones.
    QString codigo = PROXCOD(e.s.prefixo, 10, campo(e.s, "Codigo"));
    engine::Table& pl = e.pl;
    const QString& pre = e.pre;
    // The scope is lifted while the table is emptied and refilled, and set again on the entry's id
    // once the rows are in.
    pl.clearScope();
    pl.zap();
    for (const ParcelaPlano& x : geraPlano(pp)) {
        pl.append();
        pl.setValue(pre + QStringLiteral("Codigo"), codigo);
        codigo = codigoSeguinte(codigo, 10);
        pl.setValue(pre + QStringLiteral("Valor"), x.valor);
        pl.setValue(pre + QStringLiteral("Venc"), x.vencimento);
        pl.setValue(pre + QStringLiteral("PAR"), double(x.numero));
        pl.setValue(pre + QStringLiteral("CodINT"), e.codInt);
        // A down payment counts as already paid, in full and on its own due date: a down payment
        // row of 200,00 gets VPago 200,00 as well, so nothing of it stays open.
        if (x.entrada) {
            pl.setValue(pre + QStringLiteral("VPago"), x.valor);
            pl.setValue(pre + QStringLiteral("DPagto"), x.vencimento);
        }
        if (e.s.receber) {
            pl.setValue(pre + QStringLiteral("ComiP"), comiP);
            // The commission is worked out per row from that row's amount: 5% of a row of 200,00
            // is 10,00. A percentage of zero stores zero.
            pl.setValue(pre + QStringLiteral("ComiR"), comiP > 0 ? ARRED(comiP / 100.0 * x.valor) : 0.0);
        }
        pl.commit();
        pl.unlock();
    }
    pl.setOrder(1);
    pl.setScope(e.codInt, e.codInt);
    pl.goTop();
    e.grid->refresh();
    // These fields determined the rows, so changing them now would leave the header and the plan
    // in disagreement. Party, bearer, description, document and group are not in the list: they
    // stay open and are read again when a row is changed or the plan is saved.
    for (const char* id : {"Emis", "Espaco", "Dias", "Carencia", "Total", "NParcelas", "Entrada"})
        d.setReadOnly(QString::fromLatin1(id), true);
    if (e.s.receber) {
        d.setReadOnly(QStringLiteral("CodVen"), true);
        d.setReadOnly(QStringLiteral("ComiP"), true);
    }
    // One generation per dialog: a second one would empty the table and discard the changes made
    // to single rows. Saving and changing become possible only now that there are rows.
    d.setEnabled(QStringLiteral("Gerar"), false);
    d.setEnabled(QStringLiteral("Gravar"), true);
    d.setEnabled(QStringLiteral("AlterarParc"), true);
}

// Reads the rows back from the table instead of keeping geraPlano's result, so changes made
// through the instalment dialog are included. The walk moves the table the grid shows, hence the
// return to the top.
QList<Parcela> linhasDoPlano(const Lancamento& e) {
    QList<Parcela> plano;
    engine::Table& pl = e.pl;
    for (pl.goTop(); !pl.eof(); pl.skip()) plano << daLinhaPlano(e.s, pl);
    pl.goTop();
    return plano;
}

// What the entry gives each of its instalments, as the plan-row dialog shows it.
Parcela doLancamento(const Lancamento& e, kit::Dialog& d) {
    Parcela p;
    leCabecalho(d, p);
    p.npar = int(e.pl.keyCount());
    if (e.s.receber) p.codVen = d.text(QStringLiteral("CodVen")).trimmed();
    const QString grupo = d.text(QStringLiteral("Grupo")).trimmed(),
                  subgrupo = d.text(QStringLiteral("Subgrupo")).trimmed();
    // The combos hold descriptions, so the ids are looked up. An empty group leaves both ids at
    // their defaults, and a subgroup is searched for only within a group that was found.
    if (!grupo.isEmpty()) p.idGrupo = e.tx.idGrupo(grupo);
    if (p.idGrupo > 0 && !subgrupo.isEmpty()) p.idSubgrupo = e.tx.idSubgrupo(p.idGrupo, subgrupo);
    return p;
}

// "Gravar": the plan as one entry.
void grava(const Lancamento& e, kit::Dialog& d) {
    QList<Parcela> plano = linhasDoPlano(e);
    CabecalhoPlano c;
    leCabecalho(d, c);
    c.total = d.num(QStringLiteral("Total"));
    c.codInt = e.codInt;
    if (e.s.receber) c.codVen = d.text(QStringLiteral("CodVen")).trimmed();
    // Receivables compare the sum before resolving the group.
    QList<double> valores;
    for (const Parcela& p : plano) valores << p.valor;
    // Rows may have been changed since the generation, so their amounts are added up again: 100,00
    // + 100,00 + 90,00 against a total of 300,00 stops here, with the dialog and the rows kept for
    // correction.
    if (e.s.receber && confereSoma(valores, 0, c.total) != Soma::Confere) {
        kit::MsgInfo(e.s.somaDiferente, kInfo);
        return;
    }
    // On false the message has been given and the combos reloaded, so the user can choose again in
    // the open dialog.
    if (!resolveGrupo(e.s, d, c.idGrupo, c.idSubgrupo)) return;
    Avisos av;
    // The whole plan goes through a single executaLivro call. If it fails, the error is shown and
    // the plan table stays as it was, so "Gravar" can be pressed again; the table is emptied only
    // after success.
    const Resultado r = executaLivro(
        [&](Livro& l) { lancaPlano(l, e.s, c, plano, av, parteLida(e.s, d), vendedorLido(e.s, d)); }, av);
    if (!r) return mostra(r);
    anuncia(av);
    e.pl.clearScope();
    e.pl.zap();
    refaz(e.tela);
    d.close(1);
}

}  // namespace

// Opens the plan table, takes the entry id and runs the dialog. `e.pl` refers to a table handed
// out by `tabelas`, so `tabelas` is declared first and lives until the end.
void lancaParcelas(const Lado& s, filtro::Tela* tela) {
    AbreSeFechada tabelas({s.plano});
    Lancamento e{.s = s,
                 .tx = textos(s),
                 .pl = tabelas[s.plano],
                 .pre = s.plano + u'_',
                 .codInt = proximoCodInt(s),
                 .tela = tela,
                 .grid = nullptr};
    e.pl.clearScope();
    // Leaving through "Fechar" does not empty the table, so rows of an abandoned entry can still
    // be here; they are removed before the new one starts.
    e.pl.zap();
    e.pl.setOrder(1);
    e.pl.setScope(e.codInt, e.codInt);

    kit::Dialog d(e.tx.lancDlg, e.tx.tituloNova);
    campos(e, d);
    colunas(e, d);
    d.button(QStringLiteral("Gerar"), QStringLiteral("Gerar Parcelas")).action([&e](kit::Dialog& dd) {
        gera(e, dd);
    });
    d.button(QStringLiteral("Gravar"), QStringLiteral("Gravar")).enabled(false).action([&e](kit::Dialog& dd) {
        grava(e, dd);
    });
    d.button(QStringLiteral("AlterarParc"), QStringLiteral("Alterar"))
        .enabled(false)
        .action([&e](kit::Dialog& dd) {
            if (e.grid->rowCount() == 0 || e.pl.eof()) return;
            // Works on the row the grid stands on. The header is read afresh at each press, so the
            // row's dialog shows the party, document and group as they are now. No ledger screen
            // is passed, since only the plan changes.
            dadosParcela(e.s, e.tx.modoAltLanc, nullptr, doLancamento(e, dd));
            e.grid->refresh();
        });
    d.button(QStringLiteral("Fechar"), QStringLiteral("Fechar")).cancel().action([&e](kit::Dialog& dd) {
        refaz(e.tela);
        dd.close(0);
    });
    d.exec();
    e.pl.clearScope();
}

}  // namespace fin
