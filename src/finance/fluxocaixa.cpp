// The cash-book screen: the period with its boxes, the balance rule, manual
// entries and deletions; rows are written by the ledger.
#include "base/pictures.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "data/linha_lida.h"
#include "finance/financeiro.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "screens/reg_util.h"

namespace {

const QString INFO = QStringLiteral("Informação");
const QString MONEY = QStringLiteral("@E 999,999,999.99");

// The screen, its filter and the entry dialog all work on this one area, so the order, scope and
// current row set by one are what the others see.
engine::Table& flu() { return engine::areas().area(QStringLiteral("FLU")); }

}  // namespace

// Leaves the area scoped to the rows it added up and standing on the first, so the grid lists just
// what the balance counts. An opening balance of 100 with a credit of 50 and a debit of 30 returns
// 120.
double FILTRO_FLU(const FiltroFLU& f) {
    engine::Table& t = flu();
    double saldo = 0;
    // Drops the range of the previous call before the table goes to the balance routine and
    // changes order.
    t.clearScope();
    if (f.saldoAnterior && (f.creditos || f.debitos))
        saldo = fin::saldoAnteriorCaixa(t, f.inicio, f.creditos, f.debitos);
    if (f.creditos && f.debitos) {
        t.setOrder(1);
        t.setScope(f.inicio, f.fim);
    } else if (f.creditos || f.debitos) {
        const QString dc = f.creditos ? QStringLiteral("C") : QStringLiteral("D");
        // Order 6 is searched by direction and then date, so one letter before both dates keeps
        // the range within a single direction, as in "C20240301" to "C20240331".
        t.setOrder(6);
        t.setScope(dc + base::DTOS(f.inicio), dc + base::DTOS(f.fim));
    } else {
        t.setOrder(6);
        t.setScope(QStringLiteral("N"), QStringLiteral("N"));  // no row has this direction
    }
    for (t.goTop(); !t.eof(); t.skip()) {
        const double v = t.num(QStringLiteral("FLU_Valor"));
        saldo += t.str(QStringLiteral("FLU_DC")) == u"C" ? v : -v;
    }
    // The loop ends past the last row. Going back to the top gives the grid a current row, without
    // which the deletion dialog would not open.
    t.goTop();
    return saldo;
}

bool GRAVA_FLU(ModoFLU modo, const ValoresFLU& v, DaTela<const LinhaLida> lida) {
    if (modo == reg::Modo::Excluir) {
        // A table of its own, so goTo does not move the current row of the shared area. It only
        // supplies the document for the log: if it does not open, the error flag is cleared and
        // the deletion goes on with an empty document.
        std::unique_ptr<engine::Table> f = ABRE_AVULSA(QStringLiteral("FLU"));
        engine::setNetErr(false);
        // Rows of any origin go at once; the document that wrote one is left as it is.
        QString doc;
        if (f) {
            // The document is read before the deletion, while the row is still there.
            f->goTo(v.recno);
            if (!f->eof()) doc = f->str("FLU_Doc");
        }
        if (!CONFERE(fin::executa([&](fin::Livro& l) { fin::excluiCaixa(l, v.recno, lida); }))) return false;
        reg::LOG(QStringLiteral("Exclusão de lançamento de caixa:") + doc);
        return true;
    }
    // The direction travels in `dc`, so the amount is given without a sign: a debit of 30 is 30
    // with "D".
    if (v.valor <= 0) {
        kit::MsgAlert(QStringLiteral("O valor deve ser maior que 0."), INFO);
        return false;
    }
    if (!CONFERE(fin::executa([&](fin::Livro& l) {
            fin::lancaCaixa(l, fin::FLUXO(fin::Fluxo::Manual, v.refer.trimmed(), v.valor, v.data, v.doc,
                                          QString(), v.dc));
        })))
        return false;
    reg::LOG(QStringLiteral("Inclusão de lançamento no caixa:") + v.doc);
    return true;
}

// One dialog serves both modes. For "Incluir" it stays open after each save, ready for another
// entry; for "Excluir" it shows the current row locked and closes once the row is deleted.
void DADOS_FLUXOCAIXA(ModoFLU modo, kit::Browse* grid) {
    const bool excluir = modo == reg::Modo::Excluir;
    engine::Table& t = flu();
    int recno = 0;
    LinhaLida lida;  // the row the deletion dialog shows
    if (excluir) {
        if (!grid || grid->rowCount() == 0 || t.eof()) return;  // nothing to delete
        // The number and the row are taken before the dialog opens, so the button deletes the row
        // that was shown, wherever the area stands by then.
        recno = t.recNo();
        lida = LinhaLida(t);
    }
    static constexpr reg::TituloModo<ModoFLU> titulos[] = {{"Incluir", u"Incluir Lançamento de Caixa"},
                                                           {"Excluir", u"Exclusão de Lançamento de Caixa"}};
    const QString titulo = reg::tituloDe(titulos, modo);
    kit::Dialog d(QStringLiteral("fDados_FluxoCaixa"), titulo);
    d.heading(titulo);
    d.field("FLU_Data", "Data", kit::FieldKind::Date).value(QDate::currentDate()).required();
    d.field("FLU_Valor", "Valor", kit::FieldKind::Number).picture(MONEY).value(0.0);
    d.field("FLU_Doc", "Documento").width(10);
    d.field("FLU_DC", "Débito/Crédito", kit::FieldKind::Combo)
        .items({QStringLiteral("Crédito"), QStringLiteral("Débito")})
        .value(QStringLiteral("Crédito"));
    d.field("FLU_Refer", "Referente").width(50);
    // Puts the form back to the values it opens with; a change to a default above has to be
    // repeated here.
    auto padroes = [](kit::Dialog& dd) {
        dd.setValue("FLU_Data", QDate::currentDate());
        dd.setValue("FLU_Valor", 0.0);
        dd.setValue("FLU_Doc", QString());
        dd.setValue("FLU_DC", QStringLiteral("Crédito"));
        dd.setValue("FLU_Refer", QString());
    };
    if (!excluir) {
        d.button("Gravar", "Gravar").action([padroes](kit::Dialog& dd) {
            ValoresFLU v{.data = dd.date("FLU_Data"),
                         .valor = dd.num("FLU_Valor"),
                         .doc = dd.text("FLU_Doc"),
                         .dc = dd.text("FLU_DC") == u"Débito" ? QStringLiteral("D") : QStringLiteral("C"),
                         .refer = dd.text("FLU_Refer")};
            if (!GRAVA_FLU("Incluir", v, semTela)) {
                // GRAVA_FLU has already shown its message. What was typed stays in the dialog, and
                // the focus moves only when the amount was the reason.
                if (v.valor <= 0) dd.setFocusNow("FLU_Valor");
                return;
            }
            padroes(dd);
            dd.setFocusNow("FLU_Data");
        });
    } else {
        // `lida` is captured by reference, which holds because d.exec() below returns before the
        // variable goes out of scope.
        d.button("Excluir", "Excluir").action([recno, &lida](kit::Dialog& dd) {
            ValoresFLU v;
            v.recno = recno;
            if (GRAVA_FLU("Excluir", v, lida)) dd.close(1);
        });
    }
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    // In deletion mode the stored row replaces the defaults set above, such as today's date. The
    // fields are then disabled, since the button removes row `recno` whatever they contain.
    d.onInit([&](kit::Dialog& dd) {
        if (!excluir) return;
        dd.setValue("FLU_Data", t.date("FLU_Data"));
        dd.setValue("FLU_Valor", t.num("FLU_Valor"));
        dd.setValue("FLU_Doc", t.str("FLU_Doc"));
        dd.setValue("FLU_DC", t.str("FLU_DC") == u"D" ? QStringLiteral("Débito") : QStringLiteral("Crédito"));
        dd.setValue("FLU_Refer", t.str("FLU_Refer"));
        for (const char* id : {"FLU_Data", "FLU_Valor", "FLU_Doc", "FLU_DC", "FLU_Refer"})
            dd.setEnabled(id, false);
    });
    d.exec();
}

void FLUXOCAIXA() {
    engine::Table& t = flu();
    const QDate hoje = QDate::currentDate();
    kit::Dialog d(QStringLiteral("fFluxo_Caixa"), QStringLiteral("Caixa"));
    d.size(980, 620);  // room for the 50-character reference column
    // Captured by reference in `filtra`, which is handed to fields created before the grid exists.
    // It is null until the grid is made, hence the test inside.
    kit::Browse* grid = nullptr;
    auto filtra = [&grid](kit::Dialog& dd) {
        FiltroFLU f;
        f.inicio = dd.date("DATAI");
        f.fim = dd.date("DATAF");
        f.creditos = dd.checked("CRED");
        f.debitos = dd.checked("DEB");
        f.saldoAnterior = dd.checked("SANT");
        const double saldo = FILTRO_FLU(f);
        dd.setValue("SALDO", base::TRANSFORM(saldo, MONEY));
        if (grid) {
            grid->refresh();
            grid->setEnabled(grid->rowCount() > 0);
        }
    };
    d.field("DATAI", "Data Inicial:", kit::FieldKind::Date).value(hoje);
    d.field("DATAF", "Data Final:", kit::FieldKind::Date)
        .value(hoje)
        .sameRow()
        .sideButton("Filtrar", "Filtrar", filtra)
        .valid([](kit::Dialog& dd) { return CHECADATAFINAL(dd, dd.date("DATAI"), "DATAF"); });
    d.group("Mostrar");
    // The boxes refilter as soon as they change, while new dates wait for "Filtrar" or another
    // action that calls `filtra`.
    d.field("CRED", "Créditos", kit::FieldKind::Check).value(true).onChange(filtra);
    d.field("DEB", "Débitos", kit::FieldKind::Check).value(true).sameRow().onChange(filtra);
    d.group(QString());
    d.field("SANT", "Calcular Saldo Com Saldo Anterior", kit::FieldKind::Check).value(false).onChange(filtra);
    kit::Browse& g = d.grid("GRID", t);
    grid = &g;
    g.column("Data", "FLU_Data", QString(), 10);
    g.column("D/C", "FLU_DC", QString(), 3);
    g.column("Valor", "FLU_Valor", MONEY, 14);
    g.column("Referente", "FLU_Refer", QString(), 50);
    g.column("Documento", "FLU_Doc", QString(), 10);
    g.redWhen([](engine::Table& r) { return r.str("FLU_DC") == u"D"; });
    d.field("SALDO", "Saldo:", kit::FieldKind::ReadOnly).width(16);
    d.button("Incluir", "Incluir").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.6.1"))) return;
        DADOS_FLUXOCAIXA(reg::Modo::Incluir, &g);
        // Refilters however the dialog was closed, because several entries may have been saved
        // before "Fechar".
        filtra(dd);
    });
    d.button("Excluir", "Excluir").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.6.2"))) return;
        // Acts on the row the area stands on, which is the one selected in the grid.
        DADOS_FLUXOCAIXA(reg::Modo::Excluir, &g);
        filtra(dd);
    });
    d.button("Transferir", "Transferir para Conta Bancária").action([&](kit::Dialog& dd) {
        if (!reg::PER(QStringLiteral("3.6.3"))) return;
        TRANSFERENCIACAIXACONTA();
        filtra(dd);
    });
    d.button("Fechar", "Fechar").cancel().action([](kit::Dialog& dd) { dd.close(0); });
    // The first run fills the grid and the balance for today, with both directions ticked.
    d.onInit(filtra);
    d.exec();
    // Comes after exec because the grid reads the FLU area for as long as the dialog is open; `t`
    // must not be used past this point.
    engine::areas().closeAll();
}
