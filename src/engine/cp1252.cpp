#include "engine/cp1252.h"

#include <array>

namespace engine {
namespace {

// 0x80..0x9F of Windows-1252; the five holes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 control of the same value so that no byte is ever lost.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 256> makeTable() {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = char16_t(i);
    for (int i = 0; i < 32; ++i) t[0x80 + i] = kHigh[i];
    return t;
}
constexpr std::array<char16_t, 256> kTable = makeTable();

char encodeOne(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return char(0x80 + i);
    return '?';
}

}  // namespace

QString fromCp1252(const char* data, qsizetype len) {
    QString s(len, Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < len; ++i) out[i] = QChar(kTable[static_cast<unsigned char>(data[i])]);
    return s;
}

QByteArray toCp1252(const QString& s) {
    QByteArray b(s.size(), Qt::Uninitialized);
    char* out = b.data();
    const QChar* in = s.constData();
    for (qsizetype i = 0; i < s.size(); ++i) out[i] = encodeOne(in[i].unicode());
    return b;
}

}  // namespace engine
