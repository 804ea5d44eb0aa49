/*
 * Works out check digits from weighted digit sums: VCPF and VCNPJ compute two modulo 11 digits,
 * the first feeding the second, and compare them with the text, while DIGITOCODBAR returns a
 * modulo 10 digit.
 */
#include "common/digitos.h"

namespace {

int digitAt(const QString& text, int pos)  // 0-based; non-digits and missing characters count 0
{
    if (pos >= text.size()) return 0;
    const QChar c = text.at(pos);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

// Remainders 0 and 1 give 0, which keeps the result to one digit; sum 162 leaves 8 and gives 3.
int mod11Digit(int sum) {
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Compares characters, so a letter here fails, though digitAt would count it 0 in a sum.
bool digitsMatch(const QString& text, int pos, int d1, int d2) {
    return text.mid(pos, 2) == QString::number(d1) + QString::number(d2);
}

}  // namespace

bool VCPF(const QString& text) {
    if (text.size() < 11) return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += digitAt(text, i) * (10 - i);
    const int d1 = mod11Digit(sum);
    sum = 0;
    for (int i = 0; i < 9; ++i) sum += digitAt(text, i) * (11 - i);
    // For "111444777" d1 is 3: 198 + 6 = 204 leaves 6, so d2 is 5.
    sum += 2 * d1;
    const int d2 = mod11Digit(sum);
    return digitsMatch(text, 9, d1, d2);
}

bool VCNPJ(const QString& text) {
    if (text.size() < 14) return false;
    static const int w1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digitAt(text, i) * w1[i];
    const int d1 = mod11Digit(sum);
    sum = 0;
    for (int i = 0; i < 12; ++i) sum += digitAt(text, i) * w2[i];
    sum += 2 * d1;
    const int d2 = mod11Digit(sum);
    return digitsMatch(text, 12, d1, d2);
}

QString DIGITOCODBAR(const QString& text) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digitAt(text, i) * (i % 2 == 1 ? 3 : 1);
    // The outer % 10 turns 10 into 0 when the sum ends in 0; sum 57 gives 3.
    return QString::number((10 - sum % 10) % 10);
}
