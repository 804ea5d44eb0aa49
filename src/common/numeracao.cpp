#include "common/numeracao.h"

#include "common/numeros.h"
#include "engine/table.h"
#include "kit/browse.h"
#include "kit/dialog.h"
#include "kit/msg.h"

namespace {

engine::Table& area(const QString& alias) { return engine::areas().area(alias); }

const QString kTitulo = QStringLiteral("Informação !");

double lastId(engine::Table& t, const QString& field) {
    t.goBottom();
    return t.eof() ? 1.0 : t.num(field) + 1.0;
}

}  // namespace

QString PROXCOD(engine::Table& t, int width, const QString& field, int order, const QString& kind) {
    const int old = t.order();
    t.setOrder(order);
    if (!kind.isEmpty()) t.setScope(kind + QString(width, u'0'), kind + QString(width, u'9'));
    t.goBottom();
    const QString code = codigoSeguinte(t.eof() ? QString() : t.str(field), width);
    if (!kind.isEmpty()) t.clearScope();
    t.setOrder(old);
    return code;
}

QString codigoSeguinte(const QString& codigo, int width) {
    return ZEROCOD(QString::number(VALTEXTO(codigo) + 1, 'f', 0), width);
}

QString PROXCOD(const QString& alias, int width, const QString& field, int order, const QString& kind) {
    return PROXCOD(area(alias), width, field, order, kind);
}

bool BUSCA_PROXCOD(kit::Dialog& d, const QString& alias, int width, const QString& ctrl, const QString& field,
                   int order) {
    d.setValue(ctrl, PROXCOD(alias, width, field, order));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECOD(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
               const QString& field) {
    const QString code = ZEROCOD(d.value(ctrl).toString(), width);
    d.setValue(ctrl, code);
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const bool taken = t.seek(code);
    t.setOrder(old);
    if (!taken) return true;
    kit::MsgAlert(QStringLiteral("Código já Cadastrado, tente outro"), kTitulo);
    BUSCA_PROXCOD(d, alias, width, ctrl, field, 1);
    return false;
}

bool BUSCA_PROXCODVBOS(kit::Dialog& d, const QString& alias, int width, const QString& ctrl,
                       const QString& field, const QString& kind) {
    d.setValue(ctrl, PROXCOD(alias, width, field, 1, kind));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECODVBOS(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
                   const QString& field, const QString& kind) {
    const QString code = ZEROCOD(d.value(ctrl).toString(), width);
    d.setValue(ctrl, code);
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const bool taken = t.seek(kind + code);
    t.setOrder(old);
    if (!taken) return true;
    kit::MsgAlert(QStringLiteral("Código já Cadastrado, tente outro"), kTitulo);
    BUSCA_PROXCODVBOS(d, alias, width, ctrl, field, kind);
    return false;
}

double GETNEXTID(const QString& alias, const QString& field, int order) {
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const double id = lastId(t, field);
    t.setOrder(old);
    return id;
}

bool BUSCAPROXCODNUMERICO(kit::Dialog& d, const QString& alias, const QString& ctrl, const QString& field,
                          int order) {
    d.setValue(ctrl, GETNEXTID(alias, field, order));
    d.setFocusNow(ctrl);
    return true;
}

bool EXISTECODNUMERICO(kit::Dialog& d, const QString& ctrl, const QString& alias, int order,
                       const QString& field) {
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    const bool taken = t.seek(d.num(ctrl));
    t.setOrder(old);
    if (!taken) return true;
    kit::MsgAlert(QStringLiteral("Código já cadastrado, tente outro."), kTitulo);
    BUSCAPROXCODNUMERICO(d, alias, ctrl, field, order);
    return false;
}

bool EXISTECODID(kit::Dialog& d, const QString& ctrl, const QString& alias, int order, int width,
                 const QString& field, double id, const QString& idField) {
    const QString code = ZEROCOD(d.value(ctrl).toString(), width);
    d.setValue(ctrl, code);
    engine::Table& t = area(alias);
    const int old = t.order();
    t.setOrder(order);
    bool other = false;
    // Every row holding the code is looked at: the edited row keeps its own.
    for (bool hit = t.seek(code); hit && !t.eof() && t.str(field).startsWith(code); t.skip()) {
        if (t.num(idField) != id) {
            other = true;
            break;
        }
    }
    t.setOrder(old);
    if (!other) return true;
    kit::MsgAlert(QStringLiteral("Código já cadastrado, tente outro."), kTitulo);
    return false;
}

void BUSCA(const QString& alias, int order, const QVariant& value, kit::Browse* grid) {
    engine::Table& t = area(alias);
    t.setOrder(order);
    t.seek(value, true);
    if (t.eof()) t.goBottom();
    if (grid) grid->refresh();
}

void BUSCAOLDORDEM(const QString& alias, int order, const QVariant& value, kit::Browse* grid) {
    engine::Table& t = area(alias);
    t.goTop();
    const int old = t.order();
    t.setOrder(order);
    t.goTop();
    t.seek(value, true);
    if (t.eof()) t.goBottom();
    t.setOrder(old);
    if (grid) grid->refresh();
}

bool APPENDCODIGO(const QString& alias, int width, const QString& field, QString& codigo, bool& trocou,
                  int ordemBusca, int ordemProx) {
    engine::Table& t = area(alias);
    // A blank code was never proposed: it takes the next one, as a taken one does.
    const bool branco = codigo.trimmed().isEmpty();
    trocou = false;
    codigo = ZEROCOD(codigo, width);
    engine::Table::CodeLock lock = t.lockNextCode();
    const int old = t.order();
    t.setOrder(ordemBusca);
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

bool APPENDCODIGOVBOS(const QString& alias, int width, const QString& field, const QString& kind,
                      QString& codigo, bool& trocou, const QString& kindField) {
    engine::Table& t = area(alias);
    const bool branco = codigo.trimmed().isEmpty();
    trocou = false;
    codigo = ZEROCOD(codigo, width);
    engine::Table::CodeLock lock = t.lockNextCode();
    const int old = t.order();
    t.setOrder(1);
    if (branco || t.seek(kind + codigo)) {
        codigo = PROXCOD(t, width, field, 1, kind);
        trocou = true;
    }
    t.setOrder(old);
    if (!t.append()) return false;
    t.setValue(field, codigo);
    t.setValue(kindField, kind);
    t.commit();
    return true;
}

double APPENDID(const QString& alias, const QString& idField, int order) {
    engine::Table& t = area(alias);
    engine::Table::CodeLock lock = t.lockNextCode();
    const int old = t.order();
    t.setOrder(order);
    const double id = lastId(t, idField);
    t.setOrder(old);
    if (!t.append()) return 0;
    t.setValue(idField, id);
    t.commit();
    return id;
}

void AVISO_NOVOCODIGO(const QString& codigo, const QString& titulo) {
    kit::MsgInfo(QStringLiteral("Novo Código:") + codigo, titulo);
}

QString TEXTO_LANCAMENTO_TROCADO(const QString& planejado, const QString& dado) {
    return QStringLiteral("O lançamento:") + planejado +
           QStringLiteral(
               " está já está sendo utilizado por outro registro, o sistema gerou um novo "
               "número de lançamento automaticamente:") +
           dado;
}
