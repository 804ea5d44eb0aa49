/*
 * Appends log lines through a private handle on the LOG table, stamped with the signed-in user and
 * the current time; when the open or the append fails, the line is dropped without telling the
 * caller.
 */
#include "common/gera_log.h"

#include <QDateTime>
#include <memory>

#include "data/ambiente.h"
#include "data/arquivos.h"
#include "data/catalogo.h"
#include "data/trava.h"
#include "engine/table.h"

using namespace Qt::Literals::StringLiterals;

bool LOG_LIGADO() {
    const Ambiente& a = AMB();
    return a.AMB_LOGSN == u"S"_s && a.AMB_LOGINSN == u"S"_s;
}

void GERA_LOG(const QString& texto) {
    if (!LOG_LIGADO()) return;
    // A handle of its own: a screen holding LOG keeps its row and limits.
    std::unique_ptr<engine::Table> t = ABRE_AVULSA(u"LOG"_s);
    if (!t || !t->append()) return;
    // Declared after t, so it is destroyed first, while the table it was given still exists.
    TravaLinha trava = TravaLinha::adota(*t);
    // Read once, so date and time agree even around midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    t->setValue(u"LOG_CodUSU"_s, AMB().AMB_CODUSU);
    t->setValue(u"LOG_DATA"_s, agora.date());
    t->setValue(u"LOG_Hora"_s, agora.time().toString(u"hh:mm:ss"_s));
    t->setValue(u"LOG_Desc"_s, texto.left(60));
    t->commit();
}

void gravaLogs(const QStringList& linhas) {
    for (const QString& s : linhas) GERA_LOG(s);
}
