/*
 * Turns engine errors into Portuguese sentences for the user. The specialised functions each test
 * for one kind or class of error and return an empty string for another, so they can be tried in
 * turn; erroDeTabela does that for a failed save and ends with a general sentence. The sentences
 * for values too big share a table from field names to words, reached from a caught error or,
 * through naoCabeNoCampo, before anything is written.
 */
#include "common/erros_tabela.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "data/arquivos.h"
#include "engine/table.h"
#include "engine/unitofwork.h"
#include "engine/values.h"

namespace {

// What the screens and printouts call the numbers a routine works out or a
// user types, by field: the one place the sentence of values too big finds
// its words. A register field is named by its caption in the register.
const QHash<QString, QString>& palavras() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Keys must be upper case, since palavrasDoCampo upper-cases what it looks up; each value
    // starts with its article because it goes right after "para".
    static const QHash<QString, QString> p = {
        // Documents and their totals.
        {"VB_VALORT", "o total da venda"},
        {"VB_VALORP", "o valor total a pagar"},
        {"VB_DESCPV", "o desconto"},
        {"VB_DESCSV", "o desconto nos serviços"},
        {"VB_ENTRADA", "a entrada"},
        {"VB_TROCO", "o troco"},
        {"ORC_TOTAL", "o total do orçamento"},
        {"VCO_TOTAL", "o total da venda consignada"},
        {"ORS_VALORT", "o total do orçamento de ordem de serviço"},
        {"PDC_TOTAL", "o total do pedido de compra"},
        {"PDC_VDESC", "o desconto do pedido de compra"},
        {"PDC_VACRE", "o acréscimo do pedido de compra"},
        {"IVB_QUANT", "a quantidade do item"},
        {"IVB_VALOR", "o valor unitário do item"},
        {"IOR_QUANT", "a quantidade do item"},
        {"IOR_VALOR", "o valor unitário do item"},
        {"IVC_QUANT", "a quantidade do item"},
        {"IVC_VALOR", "o valor unitário do item"},
        {"IOO_QUANT", "a quantidade do item"},
        {"IOO_VALOR", "o valor unitário do item"},
        {"IPC_QUANT", "a quantidade do item"},
        {"IPC_VALOR", "o valor unitário do item"},
        // Products and stock.
        {"PRO_PVENDA", "o campo \"Preço de Venda\""},
        {"PRO_PCUSTO", "o campo \"Preço de Custo\""},
        {"PRO_MARGEM", "o campo \"Margem de Lucro\""},
        {"PRO_QUANT", "o estoque do produto"},
        {"MMC_QUANT", "a quantidade movimentada no estoque"},
        {"MMC_VALOR", "o valor da movimentação de estoque"},
        // Money ledgers.
        {"FLU_VALOR", "o valor do lançamento no caixa"},
        {"LCB_VALOR", "o valor do lançamento bancário"},
        {"COB_SALDO", "o saldo da conta bancária"},
        {"REC_VALOR", "o valor da conta a receber"},
        {"REC_VPAGO", "o valor recebido da conta"},
        {"REC_TOTAL", "o valor total da conta a receber"},
        {"PAG_VALOR", "o valor da conta a pagar"},
        {"PAG_VPAGO", "o valor pago da conta"},
        {"PAG_TOTAL", "o valor total da conta a pagar"},
        {"RRE_VALOR", "o valor do recebimento"},
        {"PPA_VALOR", "o valor do pagamento"},
        {"CHE_VALOR", "o valor do cheque"},
        {"CEM_VALOR", "o valor do cheque emitido"},
        {"LCO_VALOR", "o valor do lançamento do convênio"},
        {"LCO_VPAGO", "o valor pago do lançamento do convênio"},
        {"CCV_VALOR", "o valor da comissão"},
        {"CCV_VALORT", "o valor sobre o qual a comissão é calculada"},
    };
    return p;
}

}  // namespace

// A field the table lacks gives QHash's default, an empty QString, which valorGrandeDemaisPara
// turns into the sentence without a name.
QString palavrasDoCampo(const QString& campo) { return palavras().value(campo.toUpper()); }

// The parameter hides the function palavras() here. It is printed as given, so a field name passed
// by mistake would reach the user.
QString valorGrandeDemaisPara(const QString& palavras) {
    if (palavras.trimmed().isEmpty()) return QStringLiteral("O valor é grande demais e não foi gravado.");
    return QStringLiteral("O valor é grande demais para %1 e não foi gravado.").arg(palavras);
}

QString valorGrandeDemais(const QString& campo) { return valorGrandeDemaisPara(palavrasDoCampo(campo)); }

// Never empty for a Width error, whatever its detail says: erroDeTabela takes an empty string as
// "not this error".
QString valorGrandeDemais(const engine::Error& e) {
    if (e.kind() != engine::Error::Kind::Width) return QString();
    // The engine names the field first in its detail ("field MMC_VALOR ...").
    static const QRegularExpression campo(QStringLiteral("^field (\\w+)"));
    // "field MMC_VALOR ..." captures MMC_VALOR, which becomes "o valor da movimentação de
    // estoque"; without a match captured(1) is empty and the sentence names nothing.
    return valorGrandeDemais(campo.match(e.detail()).captured(1));
}

QString naoCabeNoCampo(const engine::Table& t, const QString& campo, double valor, const QString& palavras) {
    const int p = t.fieldPos(campo);
    // An unknown field also gives the empty answer, so a misspelt name looks just like a value
    // that fits.
    if (p < 0) return QString();
    const engine::FieldDef& f = t.fieldDef(p);
    if (f.type != engine::FieldType::Numeric) return QString();
    // The engine's own formatting decides, as it does when the row is written.
    QByteArray bytes(f.width, ' ');
    // The buffer must hold f.width bytes for formatNumber to fill; only the true or false result
    // is used and the text is dropped.
    if (engine::formatNumber(valor, f.width, f.decimals, bytes.data())) return QString();
    return palavras.isEmpty() ? valorGrandeDemais(f.name) : valorGrandeDemaisPara(palavras);
}

QString alteracaoInterrompida(const engine::Error& e) {
    // The pointer form of dynamic_cast gives null for another class instead of throwing. Callers
    // must catch by reference: an error copied into a plain engine::Error loses its derived class
    // and would match none of these tests.
    if (!dynamic_cast<const engine::UnrecoveredUnit*>(&e)) return QString();
    const QFileInfo tabela(e.file());
    // Both texts go in through one arg call, so a "%2" inside the file name is not taken for a
    // marker.
    return QStringLiteral(
               "A tabela %1 não pode ser usada: uma alteração interrompida em outra estação de trabalho "
               "precisa ser desfeita antes, por uma estação que possa gravar na pasta %2. Nada foi lido "
               "nem gravado nesta tabela; abra o sistema numa estação com esse direito e tente novamente.")
        .arg(tabela.fileName(), tabela.absolutePath());
}

QString aberturaRetida(const engine::Error& e) {
    if (!dynamic_cast<const engine::OpenWithheld*>(&e)) return QString();
    // Shown as it stands, so the code that raises OpenWithheld must word its detail for the user;
    // an empty detail would read as no match.
    return e.detail();
}

QString gravacaoNaoIniciada(const engine::Error& e) {
    if (!dynamic_cast<const engine::JournalTaken*>(&e)) return QString();
    return QStringLiteral(
        "A gravação não foi feita: outra estação de trabalho removeu da pasta de dados o arquivo de "
        "controle desta gravação quando ele acabava de ser criado. Nada foi gravado, tente novamente.");
}

QString pastaIlegivel(const engine::Error& e) {
    if (!dynamic_cast<const engine::FolderUnreadable*>(&e)) return QString();
    return QStringLiteral(
               "A pasta de dados %1 não pôde ser lida nesta estação de trabalho. Nada foi gravado, "
               "tente novamente.")
        .arg(e.file());
}

QString indiceARefazer(const engine::Error& e) {
    if (!dynamic_cast<const IndiceNaoRefeito*>(&e)) return QString();
    return QStringLiteral(
               "O índice da tabela %1 precisa ser refeito, e isso só é possível com a tabela fechada nas "
               "outras estações de trabalho. Feche o programa nas outras estações de trabalho e tente "
               "novamente; o índice será refeito ao abrir a tabela.")
        .arg(QFileInfo(e.file()).fileName());
}

QString gravacaoNaoPermitida(const engine::Error& e) {
    if (!dynamic_cast<const engine::NotWritable*>(&e)) return QString();
    // e.file() goes in uncut, unlike in the lock sentences, so the user sees whatever path the
    // error carries.
    return QStringLiteral(
               "Este usuário não tem permissão para gravar no arquivo %1. Nada foi gravado; peça ao "
               "administrador que dê a esse arquivo as mesmas permissões e o mesmo grupo das outras "
               "tabelas da pasta.")
        .arg(e.file());
}

// Refused locks come first, then the narrower sentences in turn, and the first non-empty one is
// returned. A test for a new error class must stand above the last return, which accepts anything.
QString erroDeTabela(const engine::Error& e) {
    if (auto* l = dynamic_cast<const engine::LockRefused*>(&e)) {
        const QString arq = QFileInfo(l->file()).fileName();
        // A record number above 0 means one row is held; otherwise the sentence speaks of the
        // whole table.
        if (l->recno() > 0)
            return QStringLiteral(
                       "O registro %1 de %2 está em uso por outra estação. Nada foi gravado, tente "
                       "novamente.")
                .arg(l->recno())
                .arg(arq);
        return QStringLiteral("A tabela %1 está em uso por outra estação. Nada foi gravado, tente novamente.")
            .arg(arq);
    }
    if (const QString grande = valorGrandeDemais(e); !grande.isEmpty()) return grande;
    if (const QString interrompida = alteracaoInterrompida(e); !interrompida.isEmpty()) return interrompida;
    if (const QString retida = aberturaRetida(e); !retida.isEmpty()) return retida;
    if (const QString naoIniciada = gravacaoNaoIniciada(e); !naoIniciada.isEmpty()) return naoIniciada;
    if (const QString ilegivel = pastaIlegivel(e); !ilegivel.isEmpty()) return ilegivel;
    if (const QString negada = gravacaoNaoPermitida(e); !negada.isEmpty()) return negada;
    return QStringLiteral("Não foi possível gravar em %1 (%2). Nada foi gravado, tente novamente.")
        .arg(QFileInfo(e.file()).fileName(), e.detail());
}
