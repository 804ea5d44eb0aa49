/*
 * Shows notices about payables, receivables, the agenda and low stock, proposes a backup when the
 * last one is not recent, and opens help pages. The first three share one helper, which opens the
 * tables and calls the other screen only after its checks pass. The stock notice builds its own
 * list in the work table TRE and displays it in a grid. The backup reminder takes the last date
 * from UBA and hands over to BACKUP() if the user agrees.
 */
#include "maintenance/avisos.h"

#include <QUrl>
#include <QUrlQuery>

#include "common/fabricante.h"
#include "common/routines.h"
#include "commonscreens/credito.h"
#include "commonscreens/per_usu.h"
#include "commonscreens/validacoes.h"
#include "data/ambiente.h"
#include "data/arquivos.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"
#include "maintenance/backup.h"

using namespace Qt::Literals::StringLiterals;

namespace manut {

namespace {

// A notice screen that belongs to another area, reached by name: switched
// off only by "N", skipped without a word when the user lacks the code, and
// nothing is opened while that screen is not in the program.
void agenda(const QString& chave, const QString& codigo, const QStringList& tabelas, NomeRotina rotina,
            const QVariantList& args) {
    if (chave == u"N"_s) return;
    if (!PER_USU(codigo, false)) return;
    if (!EXISTE_ROTINA(rotina)) return;
    OPEN_FILES(tabelas);
    CHAMA_ROTINA(rotina, args);
}

// `caminho` must start with a slash, since nothing is put between it and the site. With
// `comVersao`, "/suporte.php" becomes "/suporte.php?versao=<CVERSAO>&prog=VOKR".
QString pagina(const QString& caminho, bool comVersao) {
    QUrl u(u"https://"_s + FABRICANTE_SITE() + caminho);
    if (comVersao) {
        QUrlQuery q;
        q.addQueryItem(u"versao"_s, AMB().CVERSAO);
        q.addQueryItem(u"prog"_s, u"VOKR"_s);
        u.setQuery(q);
    }
    return u.toString(QUrl::FullyEncoded);
}

}  // namespace

void MOSTRARCPAGAR() {
    agenda(AMB().AMB_MOSTRARPAG, u"3.5"_s, {u"PAG"_s, u"PA1"_s, u"FOR"_s}, Rotina::MANUT_PAG, {u"Ini"_s});
}

void MOSTRARCRECEBER() {
    agenda(AMB().AMB_MOSTRARREC, u"3.4"_s, {u"REC"_s, u"RE1"_s, u"CLI"_s, u"VEN"_s}, Rotina::MANUT_REC,
           {u"Ini"_s});
}

void MOSTRARAGENDA() {
    agenda(AMB().AMB_MOSTRARAGENDA, u"1.8"_s, {u"AVI"_s, u"VEN"_s, u"CLI"_s, u"TVI"_s, u"GRC"_s},
           Rotina::MANUT_AVI, {});
}

void MOSTRARESTQMIN() {
    const Ambiente& a = AMB();
    if (a.AMB_MOSTRARESTQMIN == u"N"_s) return;
    OPEN_FILES({u"PRO"_s, u"TRE"_s});
    if (!ISOPEN(u"PRO"_s) || !ISOPEN(u"TRE"_s)) return;
    // The grid is bound to TRE itself with no filter set here, so rows left from an earlier use
    // would be listed as products.
    LIMPATRE();
    engine::Table& pro = engine::areas().area(u"PRO"_s);
    engine::Table& tre = engine::areas().area(u"TRE"_s);
    pro.setOrder(9);
    for (pro.goTop(); !pro.eof(); pro.skip()) {
        // A quantity equal to the minimum is listed: with a minimum of 10, a product with 10
        // appears and one with 11 does not.
        if (pro.num(u"PRO_QUANT"_s) > pro.num(u"PRO_EMIN"_s)) continue;
        if (!tre.append()) continue;
        // TRE has general-purpose fields; the grid columns below depend on this mapping: DESC2 is
        // the unit, QUANT1 the minimum, QUANT2 the maximum, QUANT3 the current stock.
        tre.setValue(u"TRE_CODIGO"_s, pro.str(u"PRO_CODIGO"_s));
        tre.setValue(u"TRE_DESC1"_s, pro.str(u"PRO_DESC"_s));
        tre.setValue(u"TRE_DESC2"_s, pro.str(u"PRO_UNID"_s));
        tre.setValue(u"TRE_QUANT1"_s, pro.num(u"PRO_EMIN"_s));
        tre.setValue(u"TRE_QUANT2"_s, pro.num(u"PRO_EMAX"_s));
        tre.setValue(u"TRE_QUANT3"_s, pro.num(u"PRO_QUANT"_s));
        tre.commit();
    }
    tre.unlock();
    tre.setOrder(3);
    tre.goTop();
    if (tre.eof()) return;

    kit::Dialog d(u"fEstqMin"_s, u"Produtos com quantidade igual ou abaixo do estoque mínimo"_s);
    kit::Browse& g = d.grid(u"GRID"_s, tre);
    const QString q15 = a.AMB_PICTUREQ15;
    g.column(u"Cód.Prod."_s, u"TRE_CODIGO"_s, QString(), 10);
    g.column(u"Descrição do Produto"_s, u"TRE_DESC1"_s, QString(), 50);
    g.column(
        u"Unid."_s, [](engine::Table& t) { return t.str(u"TRE_DESC2"_s).left(2); }, QString(), 5);
    g.column(u"Estq.Mín."_s, u"TRE_QUANT1"_s, u"@E 999,999,999"_s);
    g.column(u"Estq.Máx."_s, u"TRE_QUANT2"_s, u"@E 999,999,999"_s);
    g.column(u"Quant.Atual"_s, u"TRE_QUANT3"_s, q15);
    // Computed per row, not stored: a maximum of 50 and a stock of 8 show 42.
    g.column(
        u"Máx - Quant.Atual"_s,
        [](engine::Table& t) { return t.num(u"TRE_QUANT2"_s) - t.num(u"TRE_QUANT3"_s); }, q15);
    d.button(u"Fechar"_s, u"&Fechar"_s).picture(u"bmpfechar"_s).cancel().action([](kit::Dialog& dd) {
        dd.close();
    });
    d.exec();
    CLOSE_ALL();
}

// Only the first record of UBA counts. A table that did not open, an empty one or a null date all
// lead to the "never done" question.
void VERIFICAUBA(const QDate& hoje) {
    QDate ultimo;
    OPEN_FILES({u"UBA"_s});
    if (ISOPEN(u"UBA"_s)) {
        engine::Table& uba = engine::areas().area(u"UBA"_s);
        uba.goTop();
        if (!uba.eof()) ultimo = uba.date(u"UBA_Data"_s);
        // Closed before the question, so UBA is not kept open while the dialog waits for an
        // answer.
        engine::areas().close(u"UBA"_s);
    }
    QString pergunta;
    if (ultimo.isNull()) {
        pergunta = u"O backup nunca foi feito, deseja fazer o backup dos dados ?"_s;
    } else {
        const qint64 dias = ultimo.daysTo(hoje);
        // A backup made on the 10th brings no question on the 10th or 11th; on the 12th it asks,
        // saying 2 days. A date in the future gives a negative count and is silent too.
        if (dias <= 1) return;
        pergunta = u"O último backup foi feito a "_s + QString::number(dias) +
                   u" dias atrás, deseja fazer o backup dos dados ?"_s;
    }
    if (kit::MsgYesNo(pergunta, u"Confirme"_s))
        BACKUP();
    else
        kit::MsgInfo(
            u"É muito importante fazer o backup dos dados, o backup deve ser feito de preferência uma vez "
            u"ao dia."_s,
            u"Informação"_s);
}

void SUGESTAO() { ABREURL(pagina(u"/sugestao.php"_s, true)); }
void SUPORTE() { ABREURL(pagina(u"/contatoprog.php"_s, true)); }
// Unlike the two pages above, this one gets no version or program in its address.
void VIDEOS() { ABREURL(pagina(u"/vokrvideos.php"_s, false)); }

}  // namespace manut
