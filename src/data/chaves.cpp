/*
 * Gives text the form in which index keys store it, and registers the same conversions with the
 * expression engine, so that a key expression and a search run one code. The accent fold goes
 * character by character through a pair table, and DOBRA upper-cases its result. Registration also
 * hands the engine the list of guarded tables.
 */
#include "data/chaves.h"

#include <QVariant>

#include "data/cadastro_lido.h"
#include "engine/expr.h"
#include "engine/table.h"
#include "engine/unitofwork.h"

QString CONVERTEOEM(const QString& text) {
    // Letters the keys fold; every other character (â, ü, ñ...) stays.
    static const struct {
        char16_t from;
        char16_t to;
    } troca[] = {
        {u'ç', u'c'}, {u'á', u'a'}, {u'é', u'e'}, {u'Ç', u'C'}, {u'Á', u'A'}, {u'É', u'E'},
        {u'Í', u'I'}, {u'Ó', u'O'}, {u'Ú', u'U'}, {u'í', u'i'}, {u'ó', u'o'}, {u'ú', u'u'},
        {u'ã', u'a'}, {u'õ', u'o'}, {u'Ã', u'A'}, {u'Õ', u'O'}, {u'à', u'a'}, {u'À', u'A'},
        {u'ê', u'e'}, {u'Ê', u'E'}, {u'Ô', u'O'}, {u'ô', u'o'},
    };
    QString r = text;
    for (QChar& c : r) {
        for (const auto& t : troca) {
            if (c.unicode() == t.from) {
                c = QChar(t.to);
                break;
            }
        }
    }
    return r;
}

QString RETORNA_NUMCNPJ(const QString& text) {
    QString r = text;
    r.remove(QLatin1Char('-'));
    r.remove(QLatin1Char('.'));
    r.remove(QLatin1Char('/'));
    // Padding only lengthens: "12.345.678/0001-95" loses four signs, leaving 14 characters that
    // get four blanks. Longer text is not cut.
    if (r.size() < 18) r += QString(18 - r.size(), QLatin1Char(' '));
    return r;
}

namespace {
QString primeiroTexto(const QVariantList& args) {
    // A call without arguments works on empty text, so RETORNA_NUMCNPJ then answers 18 blanks.
    return args.isEmpty() ? QString() : args.first().toString();
}
}  // namespace

void REGISTRA_FUNCOES_INDICE() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    engine::registerFunction(QStringLiteral("CONVERTEOEM"), [](const QVariantList& args) {
        return QVariant(CONVERTEOEM(primeiroTexto(args)));
    });
    engine::registerFunction(QStringLiteral("RETORNA_NUMCNPJ"), [](const QVariantList& args) {
        return QVariant(RETORNA_NUMCNPJ(primeiroTexto(args)));
    });
    engine::UnitOfWork::setGuardedTables(cadastrosGuardados);
}

QString DOBRA(const QString& text) { return engine::upperCase(CONVERTEOEM(text)); }
