// Keys as bytes whose memcmp order is the key order.
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/cp1252.h"
#include "engine/expr.h"

namespace engine {

namespace {

// Text must be exactly yyyyMMdd once trimmed; anything else gives an invalid date, which
// dateBytes() then stores as blanks, the same key as an empty date.
QDate toDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        return QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    }
    return v.toDate();
}

QByteArray dateBytes(const QDate& d) {
    int y = 0, m = 0, day = 0;
    if (d.isValid()) d.getDate(&y, &m, &day);
    // Four digits hold only years 0 to 9999. The blank key sorts before every real date, as a
    // space (0x20) is below '0' (0x30).
    if (!d.isValid() || y < 0 || y > 9999) return QByteArray(8, ' ');
    const char buf[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                         char('0' + y % 10),   char('0' + m / 10),       char('0' + m % 10),
                         char('0' + day / 10), char('0' + day % 10)};
    return QByteArray(buf, 8);
}

// IEEE doubles made memcmp-ordered: flip the sign bit of positives, every
// bit of negatives; stored big-endian.
QByteArray numberBytes(double d) {
    if (d != d) d = 0;  // NaN sorts as zero
    // Without this -0 would become 7F FF .. FF and sort just below +0, which is 80 00 .. 00.
    if (d == 0) d = 0;  // -0 and +0 alike
    uint64_t u = std::bit_cast<uint64_t>(d);
    // So 1.0 (3FF0...) becomes BFF0..., and -1.0 (BFF0...) becomes 400F FF..., below zero's
    // 8000....
    u = (u & 0x8000000000000000ULL) ? ~u : (u | 0x8000000000000000ULL);
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i) {
        b[i] = char(u & 0xFF);
        u >>= 8;
    }
    return b;
}

double numberFromBytes(const QByteArray& b) {
    if (b.size() < 8) return 0;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u = (u << 8) | uint8_t(b[i]);
    // A set top bit now means the number was not negative, the reverse of the test in
    // numberBytes().
    u = (u & 0x8000000000000000ULL) ? (u & ~0x8000000000000000ULL) : ~u;
    return std::bit_cast<double>(u);
}

QByteArray textBytes(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return toCp1252(v.toString());
}

}  // namespace

QByteArray encodeKey(const QVariant& v, KeyType type, int length) {
    switch (type) {
        case KeyType::Text: {
            QByteArray b = textBytes(v);
            // Every stored key has the order's full width: with length 4, "AB" becomes "AB" and
            // two spaces, and "ABCDE" is cut to "ABCD".
            if (b.size() > length)
                b.truncate(length);
            else if (b.size() < length)
                b.append(length - b.size(), ' ');
            return b;
        }
        case KeyType::Number:
            return numberBytes(v.toDouble());
        case KeyType::Date:
            return dateBytes(toDate(v));
        case KeyType::Logical:
            return QByteArray(1, v.toBool() ? 'T' : 'F');
    }
    return {};
}

// Text is cut but not padded, so a search comparing only the key's own bytes finds "ABC" when
// seeking "AB".
QByteArray encodeSeek(const QVariant& v, KeyType type, int length) {
    if (type != KeyType::Text) return encodeKey(v, type, length);
    QByteArray b = textBytes(v);
    if (b.size() > length) b.truncate(length);
    return b;
}

QVariant decodeKey(const QByteArray& key, KeyType type) {
    switch (type) {
        case KeyType::Text:
            // The padding spaces added by encodeKey() stay in the text.
            return fromCp1252(key);
        case KeyType::Number:
            return numberFromBytes(key);
        case KeyType::Date: {
            if (key.trimmed().isEmpty()) return QDate();
            return QDate::fromString(QString::fromLatin1(key.left(8)), QStringLiteral("yyyyMMdd"));
        }
        case KeyType::Logical:
            return !key.isEmpty() && key[0] == 'T';
    }
    return {};
}

}  // namespace engine
