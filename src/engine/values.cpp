#include "engine/values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/cp1252.h"

namespace engine {

namespace {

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

bool formatNumber(double v, int width, int decimals, char* out) {
    if (!std::isfinite(v)) return false;
    static const double kPow[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    char text[96];
    int len = 0;
    double x = decimals <= 18 ? v * kPow[decimals] : v * std::pow(10.0, decimals);
    // Half away from zero on the decimal value the user meant: 2.675 is
    // stored in binary just below itself and must still give 2.68.
    x = std::round(x + std::copysign(std::fabs(x) * 1e-15, x));
    if (std::fabs(x) < 9e15) {
        long long a = std::llabs(static_cast<long long>(x));
        const bool neg = x < 0 && a != 0;
        if (decimals > 0) {
            const long long p = static_cast<long long>(kPow[decimals]);
            len = std::snprintf(text, sizeof text, "%s%lld.%0*lld", neg ? "-" : "", a / p, decimals, a % p);
        } else {
            len = std::snprintf(text, sizeof text, "%s%lld", neg ? "-" : "", a);
        }
    } else {
        len = std::snprintf(text, sizeof text, "%.*f", decimals, x / std::pow(10.0, decimals));
    }
    if (len <= 0 || len > width) return false;
    std::memset(out, ' ', size_t(width - len));
    std::memcpy(out + (width - len), text, size_t(len));
    return true;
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
    return {};
}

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
                switch (v.typeId()) {
                    case QMetaType::Double:
                    case QMetaType::Float:
                    case QMetaType::Int:
                    case QMetaType::UInt:
                    case QMetaType::LongLong:
                    case QMetaType::ULongLong:
                    case QMetaType::Long:
                    case QMetaType::Short:
                        x = v.toDouble(&ok);
                        break;
                    case QMetaType::QString: {  // a number typed as text, as an edit field may hand it over
                        const QString t = v.toString().trimmed();
                        x = t.isEmpty() ? 0.0 : t.toDouble(&ok);
                        ok = ok || t.isEmpty();
                        break;
                    }
                    default:
                        break;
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
                if (d.year() < 0 || d.year() > 9999)
                    throw Error(
                        Error::Kind::Width, file,
                        QStringLiteral("field %1 cannot hold the year %2").arg(f.def.name).arg(d.year()));
                char tmp[16];
                std::snprintf(tmp, sizeof tmp, "%04d%02d%02d", d.year(), d.month(), d.day());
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
