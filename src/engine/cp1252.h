// Windows-1252 <-> QString with our own 256-entry table.
#pragma once
#include <QByteArray>
#include <QString>

namespace engine {
QString fromCp1252(const char* data, qsizetype len);
inline QString fromCp1252(const QByteArray& b) { return fromCp1252(b.constData(), b.size()); }
// Characters that Windows-1252 cannot hold become '?'.
QByteArray toCp1252(const QString& s);
}  // namespace engine
