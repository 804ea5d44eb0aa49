// Input rules of edit fields (see input.h).
#include "kit/input.h"

#include <climits>
#include <cmath>

#include "base/pictures.h"
#include "engine/cp1252.h"

namespace kit {
namespace {

// The template of a picture: what follows the functions ("@E 999.99").
QString templateOf(const QString& picture) {
    if (!picture.startsWith(QLatin1Char('@'))) return picture;
    const int sp = picture.indexOf(QLatin1Char(' '));
    // "@E 999.99" gives "999.99"; "@E" alone gives an empty template, which restricts nothing.
    return sp < 0 ? QString() : picture.mid(sp + 1);
}

// ASCII digits only; QChar::isDigit would also take the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether a template slot takes `c` as typed: a blank fills no digit slot.
bool typedSlotTakes(QChar slot, QChar c) {
    if (c == QLatin1Char(' ') && (slot == QLatin1Char('9') || slot == QLatin1Char('#'))) return false;
    return base::slotTakes(slot, c);
}

// Digit slots of a numeric template, before and after its decimal point;
// a picture without digit slots takes any number of either.
struct Digits {
    // INT_MAX means no limit. digitsOf sets both counts or neither, so testing `whole` alone tells
    // whether the picture has digit slots.
    int whole = INT_MAX;
    int decimals = INT_MAX;
    QString literals;  // template characters shown as they are ("%")
};

// "999,999.99" gives 6 whole digits and 2 decimals, and "999.99%" gives 3, 2 and the literal "%".
// Commas, points and blanks are neither counted nor kept as literals.
Digits digitsOf(const QString& picture) {
    const QString t = templateOf(picture);
    Digits d;
    if (!t.contains(QLatin1Char('9')) && !t.contains(QLatin1Char('#'))) return d;
    d.whole = d.decimals = 0;
    const int dot = t.indexOf(QLatin1Char('.'));
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('9') || c == QLatin1Char('#'))
            ++(dot >= 0 && i > dot ? d.decimals : d.whole);
        else if (c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(' '))
            d.literals += c;
    }
    return d;
}

// A typed number reduced to its sign and its digits and marks; false when it
// holds a character the picture does not take.
bool scanNumber(const QString& text, const Digits& d, bool& negative, QString& body) {
    negative = false;
    body.clear();
    for (QChar c : text) {
        // Blanks and literals are skipped wherever they stand, so with "999.99%" the text "-12,5
        // %" leaves negative = true and body = "12,5".
        if (c == QLatin1Char(' ') || d.literals.contains(c)) continue;
        if (isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Marks are kept as typed, since only the callers can tell a decimal mark from a
            // grouping one.
            body += c;
        } else if (c == QLatin1Char('-') && body.isEmpty() && !negative) {
            negative = true;
        } else {
            return false;
        }
    }
    return true;
}

int digitCount(const QString& s) {
    int n = 0;
    for (QChar c : s) n += isDigit(c) ? 1 : 0;
    return n;
}

}  // namespace

bool storableText(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) return false;
    }
    // A character the code page lacks does not survive the round trip, so the result differs from
    // the text.
    return engine::fromCp1252(engine::toCp1252(text)) == text;
}

bool takesText(const QString& text, const QString& picture) {
    if (!storableText(text)) return false;
    const QString t = templateOf(picture);
    if (t.isEmpty()) return true;
    // Each character is matched against the whole template, not against the slot at its own
    // position, and the length is not checked. Order and length therefore remain unverified when
    // this returns true.
    for (QChar c : text) {
        bool ok = false;
        for (QChar slot : t) {
            if (typedSlotTakes(slot, c) || slot == c) {
                ok = true;
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// Finds the decimal mark, checks the grouping of the whole part, then counts digits against the
// picture. With "999,999.99", "1.234,56" splits at the comma into "1.234" and "56" and gives
// 1234.56. Empty text gives 0, not nullopt.
std::optional<double> typedNumber(const QString& text, const QString& picture) {
    const Digits d = digitsOf(picture);
    bool negative = false;
    QString body;
    if (!scanNumber(text, d, negative, body)) return std::nullopt;
    const int dots = int(body.count(QLatin1Char('.'))), commas = int(body.count(QLatin1Char(',')));
    int decimalAt = -1;
    if (dots > 0 && commas > 0) {
        decimalAt = int(std::max(body.lastIndexOf(QLatin1Char('.')), body.lastIndexOf(QLatin1Char(','))));
        // The decimal mark may appear once only: "1.234,567,890" is refused because its last mark,
        // the comma, occurs twice.
        if (body.count(body[decimalAt]) > 1) return std::nullopt;
    } else if (dots + commas == 1 && d.decimals > 0) {
        // The absent mark has index -1, so the larger index is that of the one present. Two or
        // more marks of the same kind skip this branch and all group thousands: "1.234.567" is
        // 1234567.
        decimalAt = int(std::max(body.indexOf(QLatin1Char('.')), body.indexOf(QLatin1Char(','))));
    }
    if (decimalAt >= 0 && d.decimals == 0) return std::nullopt;
    const QString whole = decimalAt >= 0 ? body.left(decimalAt) : body;
    const QString fraction = decimalAt >= 0 ? body.mid(decimalAt + 1) : QString();
    // Marks in the whole part group thousands: three digits after each.
    for (int i = 0; i < whole.size(); ++i) {
        if (isDigit(whole[i])) continue;
        int j = i + 1;
        while (j < whole.size() && isDigit(whole[j])) ++j;
        // In a picture without decimals "1.234" passes and "1.23" does not. The digits before the
        // first mark are not counted here.
        if (j - i - 1 != 3) return std::nullopt;
    }
    QString digits;
    for (QChar c : whole)
        if (isDigit(c)) digits += c;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    // Leading zeros are gone by now, so "007" needs one slot, while "-99" needs three.
    const int needed = int(digits.size()) + (negative ? 1 : 0);
    if (d.whole != INT_MAX && needed > d.whole) return std::nullopt;
    if (d.decimals != INT_MAX && fraction.size() > d.decimals) return std::nullopt;
    // The added zeros keep the string a complete number when a part is missing: "12" becomes
    // "12.0" and ",5" becomes "0.50".
    const double v = (QString(digits.isEmpty() ? QStringLiteral("0") : digits) + QLatin1Char('.') + fraction +
                      QLatin1Char('0'))
                         .toDouble();
    return negative ? -v : v;
}

// Looser than typedNumber, as it judges text still being typed: with "9,999", "1.2" is not yet a
// number but passes, because "1.234" may follow.
bool numberCharsFit(const QString& text, const QString& picture) {
    const Digits d = digitsOf(picture);
    bool negative = false;
    QString body;
    if (!scanNumber(text, d, negative, body)) return false;
    if (typedNumber(text, picture)) return true;
    if (d.whole == INT_MAX) return true;
    // Whole digits never outgrow the picture, whichever way the marks are
    // read: all of them grouping thousands (more digits to come), or the
    // last one marking the decimals.
    auto wholeFits = [&](const QString& part) {
        QString digits;
        for (QChar c : part)
            if (isDigit(c)) digits += c;
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
        // Leading zeros and the sign are counted as in typedNumber; the two must agree, or a
        // number could be blocked while it is typed.
        return int(digits.size()) + (negative ? 1 : 0) <= d.whole;
    };
    if (wholeFits(body)) return true;
    const int last = int(std::max(body.lastIndexOf(QLatin1Char('.')), body.lastIndexOf(QLatin1Char(','))));
    // Group sizes are not checked here. With "9,999.99", "12.34,56" has six digits, too many as a
    // whole number, but passes as 1234 with two decimals.
    return d.decimals > 0 && last >= 0 && wholeFits(body.left(last)) &&
           digitCount(body.mid(last + 1)) <= d.decimals;
}

bool numberFits(double value, const QString& picture) {
    const Digits d = digitsOf(picture);
    // Must come before the formatting below, where `decimals` would otherwise be INT_MAX.
    if (d.whole == INT_MAX) return true;
    // Rounding to the picture's decimals comes first because it can add a digit: 999.996 in
    // "999.99" becomes "1000.00", whose four whole digits do not fit.
    const QString s = QString::number(std::abs(value), 'f', d.decimals);
    const int dot = int(s.indexOf(QLatin1Char('.')));
    QString whole = dot < 0 ? s : s.left(dot);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    return int(whole.size()) + (value < 0 ? 1 : 0) <= d.whole;
}

QString numberTakes(const QString& picture) {
    const Digits d = digitsOf(picture);
    if (d.whole == INT_MAX) return QStringLiteral("somente números");
    if (d.decimals == 0)
        return QStringLiteral("somente números inteiros de até %1 dígito%2")
            .arg(d.whole)
            .arg(d.whole == 1 ? "" : "s");
    // One arg() call fills both places of %2, so "dígito" and "inteiro" take the same plural
    // ending.
    return QStringLiteral("somente números de até %1 dígito%2 inteiro%2 e %3 decima%4")
        .arg(d.whole)
        .arg(d.whole == 1 ? "" : "s")
        .arg(d.decimals)
        .arg(d.decimals == 1 ? "l" : "is");
}

// The checks run from the most specific reason to the most general: control character, character
// outside the code page, then the template.
QString textRefusal(const QString& text, const QString& picture) {
    if (takesText(text, picture)) return QString();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
            return QStringLiteral("não aceita caracteres de controle (como o de código %1)").arg(int(u));
    }
    for (int i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one character (an emoji).
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        // The same round trip as in storableText, made one character at a time so that the message
        // can name the culprit.
        if (engine::fromCp1252(engine::toCp1252(one)) != one)
            return QStringLiteral(
                       "não aceita o caractere \"%1\" (aceita letras, números e os sinais usuais do teclado)")
                .arg(one);
        // Steps over the second half of a surrogate pair, which would otherwise be tested alone.
        i += n - 1;
    }
    const QString t = templateOf(picture);
    if (t.isEmpty()) return QString();
    bool digitsOnly = true;
    for (QChar c : t)
        if (c != QLatin1Char('9') && c != QLatin1Char('#')) digitsOnly = false;
    // "99999" is told as digits only, while "99999-999" is shown whole because of its hyphen.
    return digitsOnly ? QStringLiteral("aceita somente dígitos")
                      : QStringLiteral("aceita somente o formato %1").arg(t);
}

QString typedText(const QString& text, const QString& picture) {
    // Blanks inside the text stay; without a template, the outer ones do too.
    return templateOf(picture).isEmpty() ? text : text.trimmed();
}

// Only digits count: an empty text, "  /  /  " and even letters alone are all blank.
bool blankDateText(const QString& text) {
    for (QChar c : text)
        if (c.isDigit()) return false;
    return true;
}

}  // namespace kit
