// The record numbers under one key, collected before any of those rows is
// changed: a change may move a row out of the key (the key holds its code or
// status), so a walk that writes as it goes would skip or repeat rows.
#pragma once

#include <QList>
#include <QString>

#include "engine/table.h"

// Order `ordem` limited to the scope `de`..`ate`, top to bottom; the scope is
// cleared after.
inline QList<int> registrosEntre(engine::Table& t, int ordem, const QString& de, const QString& ate) {
    t.clearScope();
    t.setOrder(ordem);
    t.setScope(de, ate);
    QList<int> regs;
    for (t.goTop(); !t.eof(); t.skip()) regs << t.recNo();
    t.clearScope();
    return regs;
}

// Order `ordem` limited to `chave`.
inline QList<int> registrosDaChave(engine::Table& t, int ordem, const QString& chave) {
    return registrosEntre(t, ordem, chave, chave);
}
