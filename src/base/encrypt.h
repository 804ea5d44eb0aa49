// The kit's string scrambling, used for the security switches of C000.
// For a text of n bytes, byte i becomes ROL8(b XOR (n mod 256), i mod 8) XOR
// K[i mod 12]; the inverse is ROR8(b XOR K[i mod 12], i mod 8) XOR (n mod 256).
// The length never changes. Text is scrambled as Windows-1252 bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace base {

// The key phrase is 12 bytes: a shorter one is blank-padded, a longer one cut.
QByteArray encryptBytes(const QByteArray& text, const QByteArray& key);
QByteArray decryptBytes(const QByteArray& text, const QByteArray& key);

QString ENCRYPT(const QString& text, const QString& key);
QString DECRYPT(const QString& text, const QString& key);

}  // namespace base
