/*
 * Turns one-letter codes into Portuguese words, mostly padded with blanks so columns line up. Most
 * functions hand a small table and a fallback to decode, which returns the text of the first key
 * that matches; the module and active/inactive functions compare by hand. No state is kept, and an
 * unknown code gives a fallback text, not an error.
 */
#include "common/decodifica.h"

#include <initializer_list>
#include <utility>

#include "common/texto.h"

namespace {

using Pair = std::pair<const char16_t*, const char16_t*>;

// The first matching key wins, so order matters if two could match. `exact` applies to the whole
// table, not to one key. `other` must have the width of the texts, since nothing here pads or
// cuts.
QString decode(const QString& letter, std::initializer_list<Pair> table, const QString& other,
               bool exact = false) {
    for (const auto& [key, text] : table) {
        const QString k = QString::fromUtf16(key);
        if (exact ? IGUALEXATO(letter, k) : IGUAL(letter, k)) return QString::fromUtf16(text);
    }
    return other;
}

}  // namespace

QString RETORNASITUVB(const QString& s) {
    return decode(s, {{u"A", u"Em Aberto "}, {u"F", u"Finalizada"}, {u"C", u"Cancelada "}},
                  QString(10, u' '));
}

QString RETORNAFORMAPVB(const QString& s) {
    // Trailing blanks count: "A Vista ", "Convênio" and the fallback "Não Fin." are all 8
    // characters.
    return decode(s, {{u"V", u"A Vista "}, {u"P", u"A Prazo "}, {u"H", u"Cheque  "}, {u"X", u"Convênio"}},
                  QStringLiteral("Não Fin."));
}

QString RETORNAFORMAPPDC(const QString& s) {
    return decode(s, {{u"V", u"A Vista "}, {u"P", u"A Prazo "}, {u"H", u"Cheque  "}},
                  QStringLiteral("Não Fat."));
}

QString RETORNASITUPDC(const QString& s) {
    return decode(s, {{u"A", u"Em Aberto"}, {u"E", u"Recebido "}, {u"C", u"Cancelado"}}, QString(9, u' '));
}

QString RETORNACHESITU(const QString& s) {
    return decode(s, {{u"A", u"Aberto   "}, {u"B", u"Baixado  "}, {u"C", u"Cancelado"}, {u"V", u"Voltou   "}},
                  QString(9, u' '));
}

QString RETORNA_MMCOPER(const QString& s) {
    return decode(s, {{u"E", u"Entra."}, {u"S", u"Saída "}, {u"T", u"E.Ent."}, {u"R", u"E.Saí."}},
                  QString(6, u' '));
}

QString RETORNA_SITUCOMIVEN(const QString& s) {
    return decode(s, {{u"A", u"Abert."}, {u"P", u"Pend. "}, {u"Q", u"Paga  "}, {u"C", u"Cance."}},
                  QString(6, u' '));
}

// One decode table could not serve here: "O" is compared with IGUALEXATO and the other letters
// with IGUAL.
QString RETORNA_MODULOCOMIVEN(const QString& s) {
    if (IGUAL(s, QStringLiteral("V"))) return QStringLiteral("Venda            ");
    if (IGUAL(s, QStringLiteral("C"))) return QStringLiteral("Contas a Receber ");
    if (IGUAL(s, QStringLiteral("T")) || IGUAL(s, QStringLiteral("Q")))
        return QStringLiteral("Cheques Recebidos");
    if (IGUAL(s, QStringLiteral("S")) || IGUALEXATO(s, QStringLiteral("O")))
        return QStringLiteral("Ordem de Serviço ");
    if (IGUAL(s, QStringLiteral("H"))) return QStringLiteral("Entrada          ");
    return QString(17, u' ');
}

QString RETORNA_SITUAVI(const QString& s) {
    return decode(s, {{u"C", u"Cancelado"}, {u"P", u"Pendente "}, {u"V", u"Visitado "}}, QString(9, u' '),
                  true);
}

QString RETORNA_SITULCO(const QString& s) {
    return decode(s, {{u"A", u"Aberto "}, {u"Q", u"Quitado"}, {u"C", u"Cancel."}}, QString(7, u' '));
}

QString RETORNAAI(const QString& s) {
    // Only two outcomes: a code that does not match "A" reads "Inativo", with no blank fallback
    // and no padding.
    return IGUAL(s, QStringLiteral("A")) ? QStringLiteral("Ativo") : QStringLiteral("Inativo");
}
