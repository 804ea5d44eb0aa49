// Readable gtest output for Qt values.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

// gtest finds these overloads by argument-dependent lookup, so they must stay in the Qt types' own
// namespace, the global one.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Items go unquoted: "a", "b" prints [a | b], and an empty list looks like one holding an empty
// string.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(" | ").toStdString() << ']';
}
// An invalid date prints as nothing.
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
