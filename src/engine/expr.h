// Key-expression compiler and evaluator: the xBase subset the schemas use
// (field references, string literals, numbers, +, =, ==, <>, !=, .AND., .OR., .NOT.,
// UPPER, DTOS, STR, STRZERO, VAL, DAY, SUBSTR, ALLTRIM, TRIM, LEFT and registered
// functions).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

#include "engine/table.h"

namespace engine {

// What an expression reads: the fields of one row.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int fieldCount() const = 0;
    virtual const FieldDef& fieldDef(int pos) const = 0;
    virtual int fieldPos(const QString& name) const = 0;  // -1 when missing
    virtual QVariant value(int pos) const = 0;            // as Table::value
};

enum class KeyType : char { Text = 'C', Number = 'N', Date = 'D', Logical = 'L' };

class Expr {
public:
    // Throws Error(Expression) naming the missing field or function.
    static std::unique_ptr<Expr> compile(const QString& text, const RowSource& schema);
    virtual ~Expr() = default;
    virtual QVariant eval(const RowSource& row) const = 0;
    virtual KeyType type() const = 0;
    // Key length in bytes once encoded (text keys: characters, fixed for an order).
    virtual int keyLength() const = 0;
    virtual QString text() const = 0;
};

// Keys as bytes whose byte order (memcmp) is the key order:
// text: Windows-1252, blank-padded/cut to `length`; date: "YYYYMMDD" (blank
// date: 8 blanks); number: 8 bytes, order-preserving; logical: "F"/"T".
QByteArray encodeKey(const QVariant& v, KeyType type, int length);
// The bytes a seek or scope value stands for (text: not padded, a prefix).
QByteArray encodeSeek(const QVariant& v, KeyType type, int length);
QVariant decodeKey(const QByteArray& key, KeyType type);
// UPPER as key expressions apply it (stays inside Windows-1252, keeps the length).
QString upperCase(const QString& s);

}  // namespace engine
