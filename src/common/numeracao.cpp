/*
 * Finds the next code or id by going to the last row of an order and adding one. PROXCOD and
 * GETNEXTID only propose, while APPENDCODIGO and APPENDID draw the number and append its row under
 * the table's CodeLock.
 */
#include "common/numeracao.h"

#include "common/numeros.h"
#include "common/posicao.h"
#include "engine/table.h"

namespace {

engine::Table& area(const QString& alias) { return engine::areas().area(alias); }

// Expects the order to be set already and moves the row; an empty table gives 1.
double lastId(engine::Table& t, const QString& field) {
    t.goBottom();
    return t.eof() ? 1.0 : t.num(field) + 1.0;
}

}  // namespace

QString PROXCOD(engine::Table& t, int width, const QString& field, int order, const QString& kind) {
    QString code;
    {
        KeepOrder lugar(t, true);  // a screen may be browsing it: the row chosen stays
        t.setOrder(order);
        // Limits the series to one kind: "V" with width 6 spans V000000 to V999999, so the bottom
        // row is that kind's highest.
        if (!kind.isEmpty()) t.setScope(kind + QString(width, u'0'), kind + QString(width, u'9'));
        t.goBottom();
        // An empty series passes an empty text, which counts as 0 and yields "0001" for width 4.
        code = codigoSeguinte(t.eof() ? QString() : t.str(field), width);
        if (!kind.isEmpty()) t.clearScope();
    }
    return code;
}

QString codigoSeguinte(const QString& codigo, int width) {
    return ZEROCOD(QString::number(VALTEXTO(codigo) + 1, 'f', 0), width);
}

QString PROXCOD(const QString& alias, int width, const QString& field, int order, const QString& kind) {
    return PROXCOD(area(alias), width, field, order, kind);
}

double GETNEXTID(const QString& alias, const QString& field, int order) {
    engine::Table& t = area(alias);
    KeepOrder lugar(t, true);  // a screen may be browsing it: the row chosen stays
    t.setOrder(order);
    return lastId(t, field);
}

bool APPENDCODIGO(const QString& alias, int width, const QString& field, QString& codigo, bool& trocou,
                  int ordemBusca, int ordemProx) {
    engine::Table& t = area(alias);
    // A blank code was never proposed: it takes the next one, as a taken one does.
    const bool branco = codigo.trimmed().isEmpty();
    trocou = false;
    codigo = ZEROCOD(codigo, width);
    // Held until the function returns, so the seek, the draw and the commit of the new code cannot
    // interleave with another workstation's.
    engine::Table::CodeLock lock = t.lockNextCode();
    const int old = t.order();
    t.setOrder(ordemBusca);
    // Zero-filling has already turned a blank code into zeros, hence the flag taken beforehand.
    if (branco || t.seek(codigo)) {
        codigo = PROXCOD(t, width, field, ordemProx);
        trocou = true;
    }
    t.setOrder(old);
    if (!t.append()) return false;
    t.setValue(field, codigo);
    t.commit();
    return true;
}

double APPENDID(const QString& alias, const QString& idField, int order) {
    engine::Table& t = area(alias);
    engine::Table::CodeLock lock = t.lockNextCode();
    const int old = t.order();
    t.setOrder(order);
    const double id = lastId(t, idField);
    // Put back before the append, so a refused append also leaves the order as it was.
    t.setOrder(old);
    if (!t.append()) return 0;
    t.setValue(idField, id);
    t.commit();
    return id;
}

QString TEXTO_LANCAMENTO_TROCADO(const QString& planejado, const QString& dado) {
    return QStringLiteral("O lançamento:") + planejado +
           QStringLiteral(
               " está já está sendo utilizado por outro registro, o sistema gerou um novo "
               "número de lançamento automaticamente:") +
           dado;
}
