// xBase pictures and date helpers.
#include "base/pictures.h"

#include <QRegularExpression>
#include <cmath>

#include "engine/expr.h"
#include "engine/values.h"

namespace base {
namespace {

// Upper case as the table engine folds keys: inside Windows-1252, one letter
// for one ("ß" and "µ" stay), so a typed key seeks what the index holds.
QChar upper(QChar c) { return engine::upperCase(QString(c)).at(0); }

// A picture split into its two halves. has() looks for one letter anywhere among the functions,
// which parse has already upper-cased, so it must be asked with a capital.
struct Picture {
    QString functions;  // letters after "@" (upper case), e.g. "E!", with S<n> kept
    QString tmpl;       // the template, leading blanks kept
    bool has(QChar f) const { return functions.contains(f); }
};

// The first blank ends the functions: "@E 999,999.99" gives "E" and "999,999.99", "@!" gives "!"
// and no template, and "999" is a template alone. Further blanks belong to the template.
Picture parse(const QString& picture) {
    Picture p;
    if (picture.startsWith(QLatin1Char('@'))) {
        const int sp = picture.indexOf(QLatin1Char(' '));
        if (sp < 0) {
            p.functions = picture.mid(1).toUpper();
        } else {
            p.functions = picture.mid(1, sp - 1).toUpper();
            p.tmpl = picture.mid(sp + 1);
        }
    } else {
        p.tmpl = picture;
    }
    return p;
}

bool isDigitSlot(QChar c) { return c == QLatin1Char('9') || c == QLatin1Char('#'); }

// Letters count in either case; other characters are literals. Digit slots qualify too, so code
// that must tell numbers from text asks isDigitSlot first.
bool isTextSlot(QChar c) {
    switch (c.toUpper().unicode()) {
        case '9':
        case '#':
        case 'A':
        case 'N':
        case 'X':
        case 'L':
        case 'Y':
        case '!':
            return true;
        default:
            return false;
    }
}

// |value| rounded half away from zero to `decimals`, as integer and fraction
// digits: the rounding the fields store with, so a screen shows what is kept.
void splitNumber(double value, int decimals, QString& intPart, QString& fracPart) {
    // Works on the magnitude, so callers add the sign themselves. 1234.5 with two decimals gives
    // "1234" and "50".
    QString s = engine::decimalText(std::fabs(value), decimals);
    if (s.isEmpty()) s = QStringLiteral("0");
    const int dot = s.indexOf(QLatin1Char('.'));
    intPart = dot < 0 ? s : s.left(dot);
    fracPart = dot < 0 ? QString() : s.mid(dot + 1);
}

// Fills the template outwards from the decimal point and applies E and B at the end. 1234.5 in "@E
// 999,999.99" first becomes "  1,234.50" and then "  1.234,50". The result is as wide as the
// template.
QString numberWithTemplate(double v, const Picture& p) {
    const QString& t = p.tmpl;
    const int dot = t.indexOf(QLatin1Char('.'));
    int intSlots = 0, decSlots = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (isDigitSlot(t[i])) (dot >= 0 && i > dot ? decSlots : intSlots)++;
    }
    QString ip, fp;
    splitNumber(v, decSlots, ip, fp);
    // The sign needs a digit other than zero left after rounding, so -0.004 with two decimals
    // shows 0.00 and not -0.00.
    const bool negative =
        v < 0 && (ip.count(QLatin1Char('0')) != ip.size() || fp.count(QLatin1Char('0')) != fp.size());
    // A template such as ".99" has no place for the zero; kept, it would count as an overflow and
    // turn 0.5 into asterisks instead of ".50".
    if (ip == QLatin1String("0") && intSlots == 0) ip.clear();
    if (ip == QLatin1String("0") && decSlots > 0 && intSlots > 0) {
        // keep the single zero before the decimal point, as xBase does
    }
    // Tests the value itself, not the rounded digits: 0.001 in "@Z 9.99" still shows 0.00.
    if (p.has(QLatin1Char('Z')) && v == 0) return QString(t.size(), QLatin1Char(' '));

    QString out = t;
    const int needed = ip.size() + (negative ? 1 : 0);
    // The sign takes a slot as well, so -100 does not fit "999" and gives "***". Commas are
    // starred too but the point stays: 1000 in "999.99" gives "***.**".
    if (needed > intSlots) {
        for (int i = 0; i < out.size(); ++i) {
            if (i == dot) continue;
            if (isDigitSlot(t[i]) || t[i] == QLatin1Char(',')) out[i] = QLatin1Char('*');
        }
    } else {
        // Integer part right to left; commas show only with a digit to their left.
        const int intEnd = dot >= 0 ? dot : out.size();
        int k = ip.size() - 1;
        // The width test above guarantees a slot for the sign, so a negative number never loses it
        // in this loop.
        bool signDone = !negative;
        for (int i = intEnd - 1; i >= 0; --i) {
            if (isDigitSlot(t[i])) {
                if (k >= 0) {
                    out[i] = ip[k--];
                } else if (!signDone) {
                    out[i] = QLatin1Char('-');
                    signDone = true;
                } else {
                    out[i] = QLatin1Char(' ');
                }
            } else if (t[i] == QLatin1Char(',')) {
                // A comma left of the first digit is a blank, or the sign when
                // the digits fill the group right of it: "-100,00", not "- 100,00".
                if (k >= 0) {
                    out[i] = QLatin1Char(',');
                } else if (!signDone) {
                    out[i] = QLatin1Char('-');
                    signDone = true;
                } else {
                    out[i] = QLatin1Char(' ');
                }
            }
        }
        // Fraction left to right.
        int j = 0;
        // Without a point intEnd is the template's length and this loop does not run.
        for (int i = intEnd + 1; i < out.size(); ++i) {
            if (isDigitSlot(t[i])) out[i] = j < fp.size() ? fp[j++] : QLatin1Char('0');
        }
    }
    if (p.has(QLatin1Char('E'))) {
        // Swaps both marks in a single pass; two successive replacements would turn every mark
        // into the same one. It comes last because the code above looks for "." and "," in their
        // template roles.
        for (int i = 0; i < out.size(); ++i) {
            if (out[i] == QLatin1Char('.'))
                out[i] = QLatin1Char(',');
            else if (out[i] == QLatin1Char(','))
                out[i] = QLatin1Char('.');
        }
    }
    // Moves the number to the left and pads it again to the template's width, so the field length
    // holds.
    if (p.has(QLatin1Char('B'))) out = out.trimmed().leftJustified(t.size());
    return out;
}

// Writes up to eight decimals and strips the trailing zeros: 12.5 stays "12.5" and 3 becomes "3",
// its point removed as well. With Z, a zero gives an empty string, as there is no template width
// to fill.
QString numberWithoutTemplate(double v, const Picture& p) {
    if (p.has(QLatin1Char('Z')) && v == 0) return QString();
    QString s = QString::number(v, 'f', 8);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (p.has(QLatin1Char('E'))) s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString textWithTemplate(const QString& s, const Picture& p) {
    const QString& t = p.tmpl;
    const bool upperAll = p.has(QLatin1Char('!'));
    QString out;
    // With R, literals are inserted and use up no input: "12345678" in "@R 99999-999" gives
    // "12345-678". Without it, a literal covers the character in its place and the same text in
    // "99999-999" gives "12345-78 ". Either way missing input becomes blanks and the excess is
    // dropped.
    if (p.has(QLatin1Char('R'))) {
        int k = 0;
        for (QChar c : t) {
            if (isTextSlot(c)) {
                QChar ch = k < s.size() ? s[k++] : QLatin1Char(' ');
                out += (c == QLatin1Char('!') || upperAll) ? upper(ch) : ch;
            } else {
                out += c;
            }
        }
    } else {
        for (int i = 0; i < t.size(); ++i) {
            if (isTextSlot(t[i])) {
                QChar ch = i < s.size() ? s[i] : QLatin1Char(' ');
                out += (t[i] == QLatin1Char('!') || upperAll) ? upper(ch) : ch;
            } else {
                out += t[i];
            }
        }
    }
    return out;
}

}  // namespace

// The value's type picks the formatting, not the picture: a date ignores the picture, and a null
// variant gives an empty string.
QString TRANSFORM(const QVariant& value, const QString& picture) {
    const Picture p = parse(picture);
    switch (value.typeId()) {
        case QMetaType::UnknownType:
            return QString();
        case QMetaType::QDate:
            return DTOC(value.toDate());
        case QMetaType::Bool:
            if (p.tmpl.trimmed().toUpper() == QLatin1String("Y"))
                return value.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
            return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: {
            const double v = value.toDouble();
            // A number uses the template only if that has a digit slot; otherwise it is written at
            // its natural length and only the function letters count.
            bool numericTemplate = false;
            for (QChar c : p.tmpl) {
                if (isDigitSlot(c)) numericTemplate = true;
            }
            return numericTemplate ? numberWithTemplate(v, p) : numberWithoutTemplate(v, p);
        }
        default:
            break;
    }
    const QString s = value.toString();
    if (p.tmpl.isEmpty()) return p.has(QLatin1Char('!')) ? engine::upperCase(s) : s;
    return textWithTemplate(s, p);
}

// The way back from a formatted number: "-1.234,56" with "@E" gives -1234.56. Text without a
// usable number, such as a blank field, gives 0.
double VAL_PICTURE(const QString& text, const QString& picture) {
    const Picture p = parse(picture);
    QString s = text.trimmed();
    bool negative = false;
    // Must look before the next statement strips everything but digits and separators. A minus
    // counts anywhere, so "12-" is negative, while a parenthesis counts only at the start.
    if (s.contains(QLatin1Char('-')) || s.startsWith(QLatin1Char('('))) negative = true;
    s.remove(QRegularExpression(QStringLiteral("[^0-9.,]")));
    if (p.has(QLatin1Char('E'))) {
        // Thousands points go first; once the comma has become a point the two could not be told
        // apart.
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        s.remove(QLatin1Char(','));
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) return 0;
    return negative ? -v : v;
}

// The template's length wins; without one, "@S20" gives 20, and 0 means the picture sets no width.
int pictureWidth(const QString& picture) {
    const Picture p = parse(picture);
    if (!p.tmpl.isEmpty()) {
        if (p.has(QLatin1Char('R'))) return p.tmpl.size();
        return p.tmpl.size();
    }
    static const QRegularExpression scroll(QStringLiteral("S(\\d+)"));
    const auto m = scroll.match(p.functions);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Gives the longest text a numeric picture can show, by formatting a number with a 9 in each slot.
// A text slot or a picture without digit slots gives an empty string.
QString pictureWidest(const QString& picture) {
    const Picture p = parse(picture);
    int intSlots = 0, decSlots = 0;
    const int dot = p.tmpl.indexOf(QLatin1Char('.'));
    for (int i = 0; i < p.tmpl.size(); ++i) {
        const QChar c = p.tmpl[i];
        if (isDigitSlot(c))
            (dot >= 0 && i > dot ? decSlots : intSlots)++;
        else if (isTextSlot(c))
            return QString();  // a text template
    }
    if (intSlots + decSlots == 0) return QString();
    // Six integer and two decimal slots give 1000000 - 0.01 = 999999.99; three integer slots alone
    // give 1000 - 1 = 999.
    const double widest = std::pow(10.0, intSlots) - std::pow(10.0, -decSlots);  // every slot a 9
    return TRANSFORM(widest, picture).trimmed();
}

QString applyInputPicture(const QString& text, const QString& picture) {
    const Picture p = parse(picture);
    const bool upperAll = p.has(QLatin1Char('!'));
    bool numericTemplate = !p.tmpl.isEmpty();
    // Numeric here means digits, separators and blanks only. "999.99" is then left as typed, while
    // "9999", having no separator, still goes through the slots below and so refuses letters.
    for (QChar c : p.tmpl) {
        if (!isDigitSlot(c) && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char(' '))
            numericTemplate = false;
    }
    if (p.tmpl.isEmpty() ||
        (numericTemplate && (p.tmpl.contains(QLatin1Char('.')) || p.tmpl.contains(QLatin1Char(',')) ||
                             p.has(QLatin1Char('E'))))) {
        // Free text, or a number typed with its separators: only case rules.
        return upperAll ? engine::upperCase(text) : text;
    }
    // A text template: each slot takes the next input char that fits it,
    // literals are put in place (and skipped when typed).
    const QString& t = p.tmpl;
    // Typing "12ab3" or "12/3" for "99/99" both give "12/3". The loop ends with the input, so "12"
    // stays "12" and gets no slash until another character follows.
    QString out;
    int k = 0;
    for (int i = 0; i < t.size() && k < text.size(); ++i) {
        const QChar slot = t[i];
        if (!isTextSlot(slot)) {
            out += slot;
            if (text[k] == slot) ++k;
            continue;
        }
        // Characters that do not fit are discarded until one does, so a wrong key never moves
        // later input into another slot.
        while (k < text.size()) {
            QChar c = text[k++];
            if (!slotTakes(slot, c)) continue;
            out += (slot == QLatin1Char('!') || upperAll) ? upper(c) : c;
            break;
        }
    }
    return out;
}

// Digit slots also accept blanks, and "#" a sign as well. X, L, Y and "!" take any character, and
// a literal takes none.
bool slotTakes(QChar slot, QChar c) {
    if (!isTextSlot(slot)) return false;
    switch (slot.toUpper().unicode()) {
        case '9':
        case '#':
            return c.isDigit() || c == QLatin1Char(' ') ||
                   (slot == QLatin1Char('#') && (c == QLatin1Char('-') || c == QLatin1Char('+')));
        case 'A':
            return c.isLetter() || c == QLatin1Char(' ');
        case 'N':
            return c.isLetterOrNumber() || c == QLatin1Char(' ');
        default:
            return true;
    }
}

// Reads day, month, year with any single non-digit between them. Blank text, another layout or a
// day that does not exist, such as 31/02/2024, gives a null date.
QDate CTOD(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\D(\\d{1,2})\\D(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return QDate();
    int year = m.captured(3).toInt();
    // Two-digit years from 60 to 99 belong to the 1900s and 00 to 59 to the 2000s: "05/03/60" is
    // 1960, "05/03/59" is 2059.
    if (m.captured(3).size() == 2) year += year >= 60 ? 1900 : 2000;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? d : QDate();
}

// A null date keeps the ten-character width and the slashes, so it fills the same space as a real
// one.
QString DTOC(const QDate& date) {
    if (!date.isValid()) return QStringLiteral("  /  /    ");
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Year first, so text order is date order. A null date gives eight blanks, which keep the width
// and sort before the digits.
QString DTOS(const QDate& date) {
    if (!date.isValid()) return QString(8, QLatin1Char(' '));
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// The width covers sign and point: STR(-12.5, 8, 2) is "-12.50" with two blanks before it. A
// number that does not fit becomes a row of asterisks and is never cut.
QString STR(double value, int width, int decimals) {
    QString ip, fp;
    splitNumber(value, decimals, ip, fp);
    QString s = ip;
    if (decimals > 0) s += QLatin1Char('.') + fp;
    // Adds the sign only if some digit is not zero, as in numberWithTemplate: -0.004 with two
    // decimals has just zeros and a point.
    if (value < 0 && s.count(QLatin1Char('0')) + s.count(QLatin1Char('.')) != s.size())
        s.prepend(QLatin1Char('-'));
    if (s.size() > width) return QString(width, QLatin1Char('*'));
    return s.rightJustified(width, QLatin1Char(' '));
}

// Fills STR's leading blanks with zeros and puts the sign in front: -5 at width 4 goes from "  -5"
// through "0005" to "-005".
QString STRZERO(double value, int width, int decimals) {
    QString s = STR(value, width, decimals);
    // An overflow is handed on as it is, so it cannot be mistaken for a number.
    if (s.startsWith(QLatin1Char('*'))) return s;
    const bool negative = s.contains(QLatin1Char('-'));
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    s.replace(QLatin1Char(' '), QLatin1Char('0'));
    // At least one character stood before the digits, the sign itself, so position 0 holds no
    // digit that would be lost.
    if (negative) s[0] = QLatin1Char('-');
    return s;
}

}  // namespace base
