/*
 * Translates between the fixed-width bytes of a DBF row and QVariant values, and rounds numbers by
 * their decimal digits. decodeField picks a reader by field type and turns unreadable dates and
 * numbers into empty or zero values; encodeField does the reverse and throws when a value has the
 * wrong type or does not fit. Numbers on their way to text pass through roundedChars, so
 * decimalText, roundDecimal and the bytes stored by formatNumber agree on how a half is rounded.
 * No state is kept between calls.
 */
#include "engine/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/cp1252.h"

namespace engine {

namespace {

// Spaces and NULs are dropped wherever they stand and a comma counts as the point, so " 1 234,5"
// is read as "1234.5". A blank field gives 0, and so does text that does not start with a number.
double parseNumber(const char* p, int width) {
    char tmp[64];
    int n = 0;
    for (int i = 0; i < width && n < 63; ++i)
        if (p[i] != ' ' && p[i] != '\0') tmp[n++] = p[i];
    if (n == 0) return 0.0;
    tmp[n] = '\0';
    for (int i = 0; i < n; ++i)
        if (tmp[i] == ',') tmp[i] = '.';
    char* end = nullptr;
    const double v = std::strtod(tmp, &end);
    return end == tmp ? 0.0 : v;
}

QDate parseDate(const char* p) {
    int y = 0, m = 0, d = 0;
    // The digits are checked before any arithmetic, so a blank date (8 spaces) leaves here as the
    // empty date.
    for (int i = 0; i < 8; ++i)
        if (p[i] < '0' || p[i] > '9') return {};
    y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
    m = (p[4] - '0') * 10 + (p[5] - '0');
    d = (p[6] - '0') * 10 + (p[7] - '0');
    return QDate(y, m, d);  // invalid values give the empty date
}

[[noreturn]] void mismatch(const DbfField& f, const QVariant& v, const QString& file) {
    throw Error(Error::Kind::Usage, file,
                QStringLiteral("field %1: a value of type %2 does not suit a field of type %3")
                    .arg(f.def.name, QString::fromLatin1(v.typeName() ? v.typeName() : "null"))
                    .arg(QChar(char(f.def.type))));
}

}  // namespace

namespace {

// decimalText into `out` (room for 400 characters); its length,
// or 0 for a value that is not finite.
int roundedChars(double v, int decimals, char* out) {
    if (!std::isfinite(v)) return 0;
    // The clamp also bounds the buffers: the largest double has 309 digits before the point, and
    // 18 more after it stay well under 400.
    decimals = std::clamp(decimals, 0, 18);
    // The reading: 15 significant digits d.dddddddddddddd and a power of ten.
    char sci[32];
    // Precision 14 means 15 digits in all: 2.675 becomes 2.67500000000000e+00. to_chars writes no
    // NUL, so one is added for strchr and atoi; fabs drops the sign, which is put back further
    // down.
    const auto res = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, 14);
    *res.ptr = '\0';
    char* e = std::strchr(sci, 'e');
    long long d = 0;
    for (const char* q = sci; q < e; ++q)
        if (*q != '.') d = d * 10 + (*q - '0');
    const int exp = std::atoi(e + 1);
    // |v| * 10^decimals = d * 10^s; the units of that are the digits to keep.
    const int s = exp - 14 + decimals;
    char digits[400];
    int n = 0;
    if (s >= 0) {
        // Nothing to round: the reading's digits and s zeros.
        n = std::snprintf(digits, sizeof digits, "%lld", d);
        for (int i = 0; i < s && n < int(sizeof digits) - 1; ++i) digits[n++] = '0';
        digits[n] = '\0';
    } else {
        long long m = 0;
        // d has 15 digits, so below s = -15 the result is under a tenth of a unit and m stays 0;
        // the limit also keeps q within a long long. 0.005 to 2 places is the edge: s is -15 and m
        // becomes 1.
        if (s >= -15) {
            long long q = 1;
            for (int i = 0; i < -s; ++i) q *= 10;
            m = (d + q / 2) / q;  // half away from zero, on |v|
        }
        n = std::snprintf(digits, sizeof digits, "%lld", m);
    }
    // At least one digit before the point.
    int len = 0;
    // The sign depends on the rounded digits, not on v: -0.001 to 2 places gives 0.00 without a
    // minus.
    const bool zero = std::strspn(digits, "0") == size_t(n);
    if (v < 0 && !zero) out[len++] = '-';
    // Digits left of the point; negative when there are fewer digits than decimals. For "1" with 2
    // decimals it is -1, and the loop below fills index -1 with a zero to give 0.01.
    const int whole = n - decimals;
    if (whole <= 0) {
        out[len++] = '0';
    } else {
        std::memcpy(out + len, digits, size_t(whole));
        len += whole;
    }
    if (decimals > 0) {
        out[len++] = '.';
        for (int i = whole; i < n; ++i) out[len++] = i < 0 ? '0' : digits[i];
    }
    out[len] = '\0';
    return len;
}

}  // namespace

QString decimalText(double v, int decimals) {
    char text[420];
    const int len = roundedChars(v, decimals, text);
    return QString::fromLatin1(text, len);
}

double roundDecimal(double v, int decimals) {
    // Negative places round left of the point: 1250 to -2 is scaled to 12.5, rounded to 13 and
    // scaled back to 1300.
    if (decimals < 0) {
        const double f = std::pow(10.0, -decimals);
        return roundDecimal(v / f, 0) * f;
    }
    char text[420];
    const int len = roundedChars(v, decimals, text);
    if (len == 0) return 0.0;
    double r = 0;
    std::from_chars(text, text + len, r);
    return r;
}

bool formatNumber(double v, int width, int decimals, char* out) {
    char text[420];
    const int len = roundedChars(v, decimals, text);
    // The width counts the sign and the point, so -12.35 needs 6. A refusal comes before the first
    // write and leaves `out` untouched; on success no NUL is added.
    if (len <= 0 || len > width) return false;
    std::memset(out, ' ', size_t(width - len));
    std::memcpy(out + (width - len), text, size_t(len));
    return true;
}

bool isNumberType(int typeId) {
    switch (typeId) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

QVariant decodeField(const DbfField& f, const char* row) {
    const char* p = row + f.offset;
    switch (f.def.type) {
        case FieldType::Character:
            return fromCp1252(p, f.def.width);
        case FieldType::Numeric:
            return parseNumber(p, f.def.width);
        case FieldType::Date:
            return parseDate(p);
        case FieldType::Logical:
            return *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
    }
    // Reached only when the type is none of the four above; the result is an invalid QVariant.
    return {};
}

// Each refusal is thrown before the first write, so it leaves the row as it was. Null has no mark
// of its own in the row: it becomes spaces in text and dates, 0 in numbers and F in logicals.
void encodeField(const DbfField& f, const QVariant& v, char* row, const QString& file) {
    char* p = row + f.offset;
    const int w = f.def.width;
    switch (f.def.type) {
        case FieldType::Character: {
            if (!v.isValid() || v.isNull()) {
                std::memset(p, ' ', size_t(w));
                return;
            }
            const QByteArray b = toCp1252(v.toString());
            const int n = std::min<int>(w, int(b.size()));
            std::memcpy(p, b.constData(), size_t(n));
            std::memset(p + n, ' ', size_t(w - n));
            return;
        }
        case FieldType::Numeric: {
            double x = 0;
            if (v.isValid() && !v.isNull()) {
                bool ok = false;
                if (isNumberType(v.typeId())) {
                    x = v.toDouble(&ok);
                } else if (v.typeId() == QMetaType::QString) {
                    // A number typed as text, as an edit field may hand it over.
                    const QString t = v.toString().trimmed();
                    x = t.isEmpty() ? 0.0 : t.toDouble(&ok);
                    ok = ok || t.isEmpty();
                }
                if (!ok) mismatch(f, v, file);
            }
            if (!formatNumber(x, w, f.def.decimals, p))
                throw Error(Error::Kind::Width, file,
                            QStringLiteral("field %1 (N %2,%3) cannot hold %4")
                                .arg(f.def.name)
                                .arg(w)
                                .arg(f.def.decimals)
                                .arg(x, 0, 'f', f.def.decimals));
            return;
        }
        case FieldType::Date: {
            QDate d;
            if (v.typeId() == QMetaType::QDate)
                d = v.toDate();
            else if (v.typeId() == QMetaType::QDateTime)
                d = v.toDateTime().date();
            else if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                d = QDate();
            else if (v.isValid() && !v.isNull())
                mismatch(f, v, file);
            if (!d.isValid()) {
                std::memset(p, ' ', 8);
            } else {
                // A year outside these limits would not fit the four places of YYYYMMDD.
                if (d.year() < 0 || d.year() > 9999)
                    throw Error(
                        Error::Kind::Width, file,
                        QStringLiteral("field %1 cannot hold the year %2").arg(f.def.name).arg(d.year()));
                char tmp[16];
                std::snprintf(tmp, sizeof tmp, "%04d%02d%02d", d.year(), d.month(), d.day());
                // Only the 8 digits are copied; the NUL that snprintf adds would land on the next
                // field.
                std::memcpy(p, tmp, 8);
            }
            return;
        }
        case FieldType::Logical:
            if (v.isValid() && !v.isNull() && v.typeId() != QMetaType::Bool) mismatch(f, v, file);
            *p = v.toBool() ? 'T' : 'F';
            return;
    }
}

QDate storedDate(const char* p) { return parseDate(p); }

}  // namespace engine
