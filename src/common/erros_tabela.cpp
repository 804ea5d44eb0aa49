#include "common/erros_tabela.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "engine/table.h"

QString valorGrandeDemais(const engine::Error& e) {
    if (e.kind() != engine::Error::Kind::Width) return QString();
    // The engine names the field first in its detail ("field MMC_VALOR ...").
    static const QRegularExpression campo(QStringLiteral("^field (\\w+)"));
    const QString nome = campo.match(e.detail()).captured(1);
    return QStringLiteral("O valor é grande demais para o campo %1 e não foi gravado.")
        .arg(nome.isEmpty() ? QFileInfo(e.file()).fileName() : nome);
}
