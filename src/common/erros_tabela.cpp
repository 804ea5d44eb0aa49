#include "common/erros_tabela.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "data/arquivos.h"
#include "engine/table.h"
#include "engine/unitofwork.h"
#include "engine/values.h"

QString valorGrandeDemais(const QString& campo) {
    return QStringLiteral("O valor é grande demais para o campo %1 e não foi gravado.").arg(campo);
}

QString valorGrandeDemais(const engine::Error& e) {
    if (e.kind() != engine::Error::Kind::Width) return QString();
    // The engine names the field first in its detail ("field MMC_VALOR ...").
    static const QRegularExpression campo(QStringLiteral("^field (\\w+)"));
    const QString nome = campo.match(e.detail()).captured(1);
    return valorGrandeDemais(nome.isEmpty() ? QFileInfo(e.file()).fileName() : nome);
}

QString naoCabeNoCampo(const engine::Table& t, const QString& campo, double valor) {
    const int p = t.fieldPos(campo);
    if (p < 0) return QString();
    const engine::FieldDef& f = t.fieldDef(p);
    if (f.type != engine::FieldType::Numeric) return QString();
    // The engine's own formatting decides, as it does when the row is written.
    QByteArray bytes(f.width, ' ');
    if (engine::formatNumber(valor, f.width, f.decimals, bytes.data())) return QString();
    return valorGrandeDemais(f.name);
}

QString alteracaoInterrompida(const engine::Error& e) {
    if (!dynamic_cast<const engine::UnrecoveredUnit*>(&e)) return QString();
    const QFileInfo tabela(e.file());
    return QStringLiteral(
               "A tabela %1 não pode ser usada: uma alteração interrompida em outra estação de trabalho "
               "precisa ser desfeita antes, por uma estação que possa gravar na pasta %2. Nada foi lido "
               "nem gravado nesta tabela; abra o sistema numa estação com esse direito e tente novamente.")
        .arg(tabela.fileName(), tabela.absolutePath());
}

QString indiceARefazer(const engine::Error& e) {
    if (!dynamic_cast<const IndiceNaoRefeito*>(&e)) return QString();
    return QStringLiteral(
               "O índice da tabela %1 precisa ser refeito, e isso só é possível com a tabela fechada nas "
               "outras estações de trabalho. Feche o programa nas outras estações de trabalho e tente "
               "novamente; o índice será refeito ao abrir a tabela.")
        .arg(QFileInfo(e.file()).fileName());
}
