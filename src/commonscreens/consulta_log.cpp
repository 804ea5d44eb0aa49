/*
 * Shows a modal screen for browsing the user action log by user and period. CONSULTA_LOG puts the
 * LOG table under an empty range and hands it to the grid, so nothing is listed at first. The user
 * code is checked by BUSCA_CL, which fills in login and name. The filter button runs FILTRA_CL,
 * which turns code and dates into a new range on that same table and redraws the grid from it.
 */
#include "commonscreens/consulta_log.h"

#include "base/pictures.h"
#include "common/abertura.h"
#include "common/routines.h"
#include "commonscreens/validacoes.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A key no line holds: the grid shows nothing until "Filtrar".
const QString kNada = u"********"_s;

// Brings a typed code to the four digits used as key: "12" becomes "0012". A blank stays empty,
// which the callers test for, and a longer text is not cut.
QString zeros4(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? t : t.rightJustified(4, u'0');
}

void limpaUsuario(kit::Dialog& d) {
    d.setValue(u"CODUSU"_s, QString());
    d.setValue(u"LOGIN"_s, QString());
    d.setValue(u"NOME"_s, QString());
}

}  // namespace

// A blank code is accepted and stands for all users, so only login and name are emptied.
bool BUSCA_CL(kit::Dialog& d) {
    const QString cod = zeros4(d.text(u"CODUSU"_s));
    if (cod.isEmpty()) {
        d.setValue(u"LOGIN"_s, QString());
        d.setValue(u"NOME"_s, QString());
        return true;
    }
    AbreSeFechada abertas({u"USU"_s});
    // Users held elsewhere: the code stays unchecked rather than refused.
    if (!ISOPEN(u"USU"_s)) return true;
    engine::Table& usu = engine::areas().area(u"USU"_s);
    usu.setOrder(1);
    if (!usu.seek(cod)) {
        kit::MsgAlert(u"Usuário não Cadastrado"_s, u"Informação"_s);
        limpaUsuario(d);
        return false;
    }
    // The field gets the padded code back, so it shows the key that was found.
    d.setValue(u"CODUSU"_s, cod);
    d.setValue(u"LOGIN"_s, usu.str(u"USU_Login"_s));
    d.setValue(u"NOME"_s, usu.str(u"USU_Nome"_s));
    return true;
}

// Order 1 is ranged by date alone, order 2 by user code followed by date. User "12" from 1 to 31
// March 2024 gives "001220240301" to "001220240331", which is why the code must be padded first.
int FILTRA_CL(kit::Dialog& d) {
    kit::Browse& g = d.browse(u"GRID"_s);
    engine::Table& log = g.table();
    const QString cod = zeros4(d.text(u"CODUSU"_s));
    const QString ini = base::DTOS(d.date(u"DATAI"_s));
    const QString fim = base::DTOS(d.date(u"DATAF"_s));
    if (cod.isEmpty()) {
        log.setOrder(1);
        log.setScope(ini, fim);
    } else {
        log.setOrder(2);
        log.setScope(cod + ini, cod + fim);
    }
    log.goTop();
    g.refresh();
    const int n = g.rowCount();
    // An empty result disables the grid, and a row is selected only when there is one.
    g.setEnabled(n > 0);
    if (n > 0) g.select(0);
    return n;
}

void CONSULTA_LOG() {
    AbreSeFechada abertas({u"USU"_s, u"LOG"_s});
    if (!ISOPEN(u"LOG"_s)) {
        CLOSE_ALL();
        return;
    }
    engine::Table& log = engine::areas().area(u"LOG"_s);
    log.setOrder(1);
    log.setScope(kNada, kNada);

    const QDate hoje = QDate::currentDate();
    kit::Dialog d(u"fConsulta_LOG"_s, u"Consulta LOG de Usuários"_s);
    // Wide enough for a whole log line (60 characters) beside date and time.
    d.size(860, 560);
    d.field(u"CODUSU"_s, u"Cód.Usuário"_s)
        .width(4)
        .valid(BUSCA_CL)
        .sideButton(u"BUSCAUSU"_s, u"..."_s, [](kit::Dialog& d) {
            // The users register lives above: its lookup is reached by name.
            const QString cod = CHAMA_ROTINA(Rotina::BUSCA_USU).toString();
            if (cod.isEmpty()) return;
            d.setValue(u"CODUSU"_s, cod);
            BUSCA_CL(d);
        });
    d.field(u"LOGIN"_s, u"Login"_s, kit::FieldKind::ReadOnly).width(10);
    d.field(u"NOME"_s, u"Nome"_s, kit::FieldKind::ReadOnly).width(50);
    d.field(u"DATAI"_s, u"Data Inicial"_s, kit::FieldKind::Date).value(hoje);
    d.field(u"DATAF"_s, u"Data Final"_s, kit::FieldKind::Date).value(hoje).valid([](kit::Dialog& d) {
        return CHECADATAFINAL(d, d.date(u"DATAI"_s), u"DATAF"_s);
    });
    kit::Browse& g = d.grid(u"GRID"_s, log);
    g.column(u"Cód.Usu."_s, u"LOG_CodUSU"_s, QString(), 8);
    g.column(
        u"Data"_s, [](engine::Table& t) { return t.date(u"LOG_DATA"_s).toString(u"dd/MM/yyyy"_s); },
        QString(), 10);
    g.column(u"Hora"_s, u"LOG_Hora"_s, QString(), 8);
    g.column(u"Descrição"_s, u"LOG_Desc"_s, QString(), 60);
    d.button(u"Filtrar"_s, u"F&iltrar"_s).action([](kit::Dialog& d) { FILTRA_CL(d); });
    d.button(u"Fechar"_s, u"&Fechar"_s).cancel().action([](kit::Dialog& d) { d.close(0); });
    // The grid stays disabled until FILTRA_CL finds lines.
    d.onInit([](kit::Dialog& d) {
        d.browse(u"GRID"_s).setEnabled(false);
        d.setFocusNow(u"CODUSU"_s);
    });
    d.exec();
    CLOSE_ALL();
}
