// Tables a shared routine needs: each alias not open yet is opened through
// OPEN_FILES and closed again when the guard ends, so the calling screen
// keeps its own tables as they are.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/table.h"

class AbreSeFechada {
public:
    explicit AbreSeFechada(const QStringList& aliases);
    ~AbreSeFechada();
    AbreSeFechada(const AbreSeFechada&) = delete;
    AbreSeFechada& operator=(const AbreSeFechada&) = delete;

    engine::Table& operator[](const QString& alias) { return engine::areas().area(alias); }
    const QStringList& abertas() const { return abertas_; }  // the aliases this guard opened

private:
    QStringList abertas_;
};
