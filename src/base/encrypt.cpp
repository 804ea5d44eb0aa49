/*
 * Scrambles and unscrambles byte strings with a length-dependent XOR, a rotation that changes with
 * the position and a repeating key. The QString pair converts to Windows-1252 and back around the
 * byte functions.
 */
#include "base/encrypt.h"

#include <cstdint>

#include "engine/cp1252.h"

namespace base {

namespace {

constexpr int kKeyLength = 12;

// Gives both directions the same 12 bytes, so keys differing only after the twelfth byte act
// alike.
QByteArray fraseDe12(const QByteArray& key) {
    QByteArray k = key.left(kKeyLength);
    while (k.size() < kKeyLength) k.append(' ');
    return k;
}

uint8_t rol8(uint8_t v, int n) { return n == 0 ? v : uint8_t((v << n) | (v >> (8 - n))); }
uint8_t ror8(uint8_t v, int n) { return n == 0 ? v : uint8_t((v >> n) | (v << (8 - n))); }

}  // namespace

// With text "AB" and key "K", n is 2: 0x41 becomes 0x08 and 0x42 becomes 0xA0.
QByteArray encryptBytes(const QByteArray& text, const QByteArray& key) {
    const QByteArray k = fraseDe12(key);
    const uint8_t n = uint8_t(text.size() & 0xFF);
    QByteArray r(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uint8_t b = uint8_t(text[i]) ^ n;
        r[i] = char(rol8(b, int(i % 8)) ^ uint8_t(k[i % kKeyLength]));
    }
    return r;
}

// Undoes the steps in reverse order. It takes n from the scrambled length, so a shortened text
// will not decode.
QByteArray decryptBytes(const QByteArray& text, const QByteArray& key) {
    const QByteArray k = fraseDe12(key);
    const uint8_t n = uint8_t(text.size() & 0xFF);
    QByteArray r(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uint8_t b = uint8_t(text[i]) ^ uint8_t(k[i % kKeyLength]);
        r[i] = char(ror8(b, int(i % 8)) ^ n);
    }
    return r;
}

QString ENCRYPT(const QString& text, const QString& key) {
    return engine::fromCp1252(encryptBytes(engine::toCp1252(text), engine::toCp1252(key)));
}

QString DECRYPT(const QString& text, const QString& key) {
    return engine::fromCp1252(decryptBytes(engine::toCp1252(text), engine::toCp1252(key)));
}

}  // namespace base
