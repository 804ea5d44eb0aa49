// Key-expression compiler: text -> a tree of typed nodes, built once per order
// and evaluated per row without re-parsing.
#include "engine/expr.h"

#include <QHash>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/values.h"

namespace engine {

// ---------------------------------------------------------------------------
// Registered functions

namespace {

// Pairs the name table with the mutex that guards it; both functions that touch the table take the
// lock first. Keys are stored in upper case, so lookups ignore case.
struct FunctionRegistry {
    std::mutex mutex;
    QHash<QString, ExprFunction> functions;
};

// A function-local static is built on first use, so a registration made from another file's static
// initialiser still finds a live table.
FunctionRegistry& registry() {
    static FunctionRegistry r;
    return r;
}

// Copies the function out while the lock is held, so the caller can run it later without the lock
// and a concurrent registration cannot disturb it. On a miss, *out is left untouched.
bool lookupFunction(const QString& name, ExprFunction* out) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    auto it = r.functions.constFind(name.toUpper());
    if (it == r.functions.constEnd()) return false;
    *out = it.value();
    return true;
}

}  // namespace

// Registering a name again replaces the earlier entry, but expressions already compiled keep the
// copy they were built with. A name that matches a built-in is stored yet not reached from an
// expression, because makeCall searches the built-ins first.
void registerFunction(const QString& name, ExprFunction fn) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.mutex);
    r.functions.insert(name.trimmed().toUpper(), std::move(fn));
}

// ---------------------------------------------------------------------------
// Values and nodes

namespace {

// Only the member selected by t is meaningful. Nodes reuse one Val as they work, so the other
// members may hold leftovers from earlier steps, such as the number that STR has just turned into
// text.
struct Val {
    KeyType t = KeyType::Text;
    QString s;
    double n = 0;
    QDate d;
    bool b = false;
};

QVariant toVariant(const Val& v) {
    switch (v.t) {
        case KeyType::Text:
            return v.s;
        case KeyType::Number:
            return v.n;
        case KeyType::Date:
            return v.d;
        case KeyType::Logical:
            return v.b;
    }
    return {};
}

// A QVariant from a field or a registered function, read as the node's type.
void fromVariant(const QVariant& q, KeyType t, Val& out) {
    out.t = t;
    switch (t) {
        case KeyType::Text:
            out.s = q.toString();
            break;
        case KeyType::Number:
            out.n = q.toDouble();
            break;
        case KeyType::Date:
            out.d = q.toDate();
            break;
        case KeyType::Logical:
            out.b = q.toBool();
            break;
    }
}

// Upper case that keeps the length and stays inside Windows-1252: ASCII and
// the Latin-1 letters; characters without a one-to-one capital stay as they are.
QChar upperChar(QChar c) {
    ushort u = c.unicode();
    if (u < 0x80) return (u >= 'a' && u <= 'z') ? QChar(u - 32) : c;
    // The lower-case letters in this block sit 32 above their capitals, for example 0xE9 to 0xC9.
    // 0xF7 is the division sign and has no capital.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return QChar(u - 32);
    switch (u) {
        // These four have capitals outside the regular offset of 32, so each is mapped by hand.
        case 0xFF:
            return QChar(0x178);
        case 0x161:
            return QChar(0x160);
        case 0x153:
            return QChar(0x152);
        case 0x17E:
            return QChar(0x17D);
        default:
            return c;
    }
}

QString upperText(const QString& s) {
    QString r = s;
    // The non-const data() call detaches r from s, so writing through p leaves the caller's string
    // unchanged.
    QChar* p = r.data();
    for (qsizetype i = 0, n = r.size(); i < n; ++i) p[i] = upperChar(p[i]);
    return r;
}

// Half away from zero, as the xBase STR does, with the rounding the fields store.
QString strNumber(double v, int len, int dec) {
    if (len < 1) len = 1;
    if (dec < 0) dec = 0;
    const QString s = decimalText(v, dec);
    if (s.isEmpty() || s.size() > len) return QString(len, QLatin1Char('*'));
    return s.rightJustified(len, QLatin1Char(' '));
}

// Pads with zeros where strNumber pads with blanks, and moves a minus sign to the front. For -5 in
// 4 places the text goes from "  -5" to "   5", then "0005", then "-005".
QString strZero(double v, int len, int dec) {
    QString s = strNumber(v, len, dec);
    // An overflow is already full of asterisks and must not be padded or signed.
    if (s.startsWith(QLatin1Char('*'))) return s;
    bool neg = s.contains(QLatin1Char('-'));
    // Blanking the sign joins it to the leading blanks, so the loop below turns its place into a
    // zero as well.
    if (neg) s.replace(QLatin1Char('-'), QLatin1Char(' '));
    for (qsizetype i = 0; i < s.size() && s[i] == QLatin1Char(' '); ++i) s[i] = QLatin1Char('0');
    if (neg) {
        if (s.startsWith(QLatin1Char('0')))
            s[0] = QLatin1Char('-');
        else
            return QString(len, QLatin1Char('*'));
    }
    return s;
}

// Reads the longest numeric prefix: leading blanks, one optional sign, digits and at most one
// point. " -12.5kg" gives -12.5 and "1E5" gives 1, since an exponent is not accepted. Text with no
// number in front gives 0.
double valText(const QString& s) {
    qsizetype i = 0, n = s.size();
    while (i < n && s[i] == QLatin1Char(' ')) ++i;
    qsizetype start = i;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
    bool dot = false;
    while (i < n) {
        QChar c = s[i];
        // isDigit also accepts digits of other scripts, so the range check limits the scan to
        // ASCII.
        if (c.isDigit() && c.unicode() < 0x80) {
            ++i;
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            ++i;
        } else {
            break;
        }
    }
    bool ok = false;
    // A prefix with no digits, such as "" or "-", fails to convert and ends up as 0 through ok.
    double v = s.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

// Gives year, month and day as eight digits, so plain text order is date order: 5 March 2024
// becomes "20240305". An invalid date, or a year outside 0 to 9999, gives eight blanks, which
// keeps the width fixed and sorts before any digits.
QString dtos(const QDate& d) {
    int y = 0, m = 0, day = 0;
    if (d.isValid()) d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 0 || y > 9999) return QString(8, QLatin1Char(' '));
    QString r(8, Qt::Uninitialized);
    QChar* p = r.data();
    const int parts[8] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, day / 10, day % 10};
    for (int i = 0; i < 8; ++i) p[i] = QChar(ushort('0' + parts[i]));
    return r;
}

// Strips blanks only; tabs and other white space stay. Text with nothing to strip is returned as
// it is, which shares the string data instead of copying it.
QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return n == s.size() ? s : s.left(n);
}

QString ltrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    return i == 0 ? s : s.mid(i);
}

// A node owns its children, so freeing the root frees the tree. The parser settles type, len and
// constant while building, and eval relies on operand types having been checked then.
class Node {
public:
    virtual ~Node() = default;
    // Leaves the result in out, with out.t set to the node's type. Most nodes also let their first
    // operand write into out and then change it in place, so out must not be read as an input.
    virtual void eval(const RowSource& row, Val& out) const = 0;
    KeyType type = KeyType::Text;
    int len = 0;  // text: the width the value normally has
    // True when the value can be had without a row. makeBuiltIn relies on this to evaluate size
    // arguments while compiling. A node that leaves it false is simply treated as varying per row.
    bool constant = false;
};
using NodeP = std::unique_ptr<Node>;

class Literal : public Node {
public:
    explicit Literal(Val v) : v_(std::move(v)) {
        type = v_.t;
        len = type == KeyType::Text ? int(v_.s.size()) : 0;
        constant = true;
    }
    void eval(const RowSource&, Val& out) const override { out = v_; }
    const Val& value() const { return v_; }

private:
    Val v_;
};

// Keeps the field's position rather than its name, so the rows given to eval must number their
// fields as the schema did at compile time.
class FieldRef : public Node {
public:
    FieldRef(int pos, const FieldDef& def) : pos_(pos) {
        switch (def.type) {
            case FieldType::Character:
                type = KeyType::Text;
                break;
            case FieldType::Numeric:
                type = KeyType::Number;
                break;
            case FieldType::Date:
                type = KeyType::Date;
                break;
            case FieldType::Logical:
                type = KeyType::Logical;
                break;
        }
        len = type == KeyType::Text ? def.width : 0;
        // Kept for every type, unlike len, because makeBuiltIn takes the default STR width and
        // decimals of a numeric field from here.
        width = def.width;
        decimals = def.decimals;
    }
    void eval(const RowSource& row, Val& out) const override { fromVariant(row.value(pos_), type, out); }
    int width = 0, decimals = 0;

private:
    int pos_;
};

enum class Op { Add, Sub, Mul, Div, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, And, Or };

// Without exact, the left side is first cut to the length of the right, so "ABC" against "AB"
// compares as equal and "ABC" > "AB" is false. A shorter left side is not padded and sorts first.
int compareText(const QString& l, const QString& r, bool exact) {
    if (!exact && l.size() > r.size()) return QStringView(l).left(r.size()).compare(QStringView(r));
    return l.compare(r);
}

class Binary : public Node {
public:
    Binary(Op op, NodeP a, NodeP b) : op_(op), a_(std::move(a)), b_(std::move(b)) {}
    void eval(const RowSource& row, Val& out) const override {
        // The left operand lives in out and the right one in r, so evaluating the right side
        // cannot overwrite the left.
        Val r;
        if (op_ == Op::And || op_ == Op::Or) {
            a_->eval(row, out);
            // When the left side decides the result, out already holds it. The right side is then
            // not evaluated at all, so a registered function in it is not called for that row.
            if (op_ == Op::And ? !out.b : out.b) return;  // short circuit
            b_->eval(row, out);
            return;
        }
        a_->eval(row, out);
        b_->eval(row, r);
        switch (op_) {
            case Op::Add:
                if (out.t == KeyType::Text)
                    out.s += r.s;
                else if (out.t == KeyType::Date)
                    out.d = out.d.isValid() ? out.d.addDays(qint64(r.n)) : out.d;
                else
                    out.n += r.n;
                return;
            case Op::Sub:
                if (out.t == KeyType::Text) {
                    // xBase "-": trailing blanks of the left move to the end.
                    qsizetype total = out.s.size() + r.s.size();
                    // "AB  " - "CD" gives "ABCD  ": the two trailing blanks move to the end and
                    // the total stays at 6. That fixed total is why parseAdd can add the two
                    // widths for "-" just as for "+".
                    out.s = rtrim(out.s) + r.s;
                    out.s = out.s.leftJustified(total, QLatin1Char(' '));
                } else if (out.t == KeyType::Date && r.t == KeyType::Date) {
                    // daysTo counts from the right date to the left one, so the difference is
                    // positive when the left is later. If either date is blank the difference is
                    // 0.
                    double days = (out.d.isValid() && r.d.isValid()) ? double(r.d.daysTo(out.d)) : 0.0;
                    out.t = KeyType::Number;
                    out.n = days;
                } else if (out.t == KeyType::Date) {
                    // Day counts lose their fraction, and a blank date stays blank whatever is
                    // subtracted.
                    out.d = out.d.isValid() ? out.d.addDays(-qint64(r.n)) : out.d;
                } else {
                    out.n -= r.n;
                }
                return;
            case Op::Mul:
                out.n *= r.n;
                return;
            case Op::Div:
                // Dividing by zero yields 0 instead of infinity or NaN, so the key stays an
                // ordinary number.
                out.n = r.n == 0 ? 0 : out.n / r.n;
                return;
            // The comparison operators leave the switch here and are handled below; the arithmetic
            // cases have already returned.
            default:
                break;
        }
        // Holds the order of the operands as negative, zero or positive, which the second switch
        // turns into the answer for the operator.
        int c = 0;
        bool exact = op_ == Op::ExactEq;
        switch (out.t) {
            case KeyType::Text:
                if (op_ == Op::Eq || op_ == Op::Ne) {
                    // "=" asks whether the left side begins with the right side, so "ABC" = "AB"
                    // is true and "AB" = "ABC" is false. An empty right side matches everything.
                    // "==" goes through compareText and needs the full text.
                    bool eq = out.s.size() >= r.s.size() && out.s.startsWith(r.s);
                    c = eq ? 0 : 1;
                } else {
                    c = compareText(out.s, r.s, exact);
                }
                break;
            case KeyType::Number:
                c = out.n < r.n ? -1 : (out.n > r.n ? 1 : 0);
                break;
            case KeyType::Date: {
                // Blank dates count as day 0, so two blanks are equal and a blank sorts before
                // every date with a positive day number.
                qint64 x = out.d.isValid() ? out.d.toJulianDay() : 0;
                qint64 y = r.d.isValid() ? r.d.toJulianDay() : 0;
                c = x < y ? -1 : (x > y ? 1 : 0);
                break;
            }
            case KeyType::Logical:
                // False sorts before true, as 0 - 1 is negative.
                c = int(out.b) - int(r.b);
                break;
        }
        bool res = false;
        switch (op_) {
            case Op::Eq:
            case Op::ExactEq:
                res = c == 0;
                break;
            case Op::Ne:
                res = c != 0;
                break;
            case Op::Lt:
                res = c < 0;
                break;
            case Op::Le:
                res = c <= 0;
                break;
            case Op::Gt:
                res = c > 0;
                break;
            case Op::Ge:
                res = c >= 0;
                break;
            default:
                break;
        }
        // The tag changes only now because the switch above still needed the operand type in
        // out.t.
        out.t = KeyType::Logical;
        out.b = res;
    }

private:
    Op op_;
    NodeP a_, b_;
};

class Not : public Node {
public:
    explicit Not(NodeP a) : a_(std::move(a)) { type = KeyType::Logical; }
    void eval(const RowSource& row, Val& out) const override {
        a_->eval(row, out);
        out.b = !out.b;
    }

private:
    NodeP a_;
};

class Negate : public Node {
public:
    explicit Negate(NodeP a) : a_(std::move(a)) { type = KeyType::Number; }
    void eval(const RowSource& row, Val& out) const override {
        a_->eval(row, out);
        out.n = -out.n;
    }

private:
    NodeP a_;
};

enum class Fn {
    Upper,
    Dtos,
    Str,
    StrZero,
    Val,
    Day,
    Month,
    Year,
    Substr,
    Left,
    Right,
    AllTrim,
    RTrim,
    LTrim
};

// Applies a function in place to its first argument, which is evaluated into out. makeCall has
// checked the argument count and types, so args_[0] exists. Functions whose result type differs
// from the argument's must also reset out.t.
class BuiltIn : public Node {
public:
    BuiltIn(Fn fn, std::vector<NodeP> args) : fn_(fn), args_(std::move(args)) {}
    void eval(const RowSource& row, Val& out) const override {
        args_[0]->eval(row, out);
        switch (fn_) {
            case Fn::Upper:
                out.s = upperText(out.s);
                return;
            case Fn::Dtos:
                out.s = dtos(out.d);
                out.t = KeyType::Text;
                return;
            case Fn::Str:
            case Fn::StrZero: {
                // The defaults hold only when no length is given. For a field of width 8 with 2
                // decimals, STR(PRICE) uses 8 and 2, while STR(PRICE, 8) uses 8 and 0.
                int l = defLen, d = defDec;
                Val x;
                if (args_.size() > 1) {
                    args_[1]->eval(row, x);
                    l = int(x.n);
                    d = 0;
                }
                if (args_.size() > 2) {
                    args_[2]->eval(row, x);
                    d = int(x.n);
                }
                // These caps bound the size of the text built for each row; strNumber takes care
                // of the lower limits.
                if (l > 1024) l = 1024;
                if (d > 15) d = 15;
                out.s = fn_ == Fn::Str ? strNumber(out.n, l, d) : strZero(out.n, l, d);
                out.t = KeyType::Text;
                return;
            }
            case Fn::Val:
                out.n = valText(out.s);
                out.t = KeyType::Number;
                return;
            case Fn::Day:
            case Fn::Month:
            case Fn::Year: {
                // A blank date gives 0 for day, month and year.
                double v = 0;
                if (out.d.isValid())
                    v = fn_ == Fn::Day ? out.d.day() : fn_ == Fn::Month ? out.d.month() : out.d.year();
                out.n = v;
                out.t = KeyType::Number;
                return;
            }
            case Fn::Substr: {
                Val x;
                args_[1]->eval(row, x);
                qsizetype size = out.s.size();
                qsizetype start = qsizetype(x.n);
                // For six characters, -2 becomes 6 - 2 + 1 = 5, the first of the last two. A start
                // still before the text is moved to 1 by the next line.
                if (start < 0) start = size + start + 1;  // counted from the end
                if (start < 1) start = 1;
                // Everything from start to the end, which also limits an explicit count.
                // SUBSTR("ABCDEF", 3, 2) has 4 characters available and takes 2, giving "CD".
                qsizetype count = size - start + 1;
                if (args_.size() > 2) {
                    args_[2]->eval(row, x);
                    count = std::min<qsizetype>(count, qsizetype(x.n));
                }
                // start is 1-based while mid is 0-based. A start past the end or a count of zero
                // or less gives empty text.
                out.s = (start > size || count <= 0) ? QString() : out.s.mid(start - 1, count);
                return;
            }
            case Fn::Left:
            case Fn::Right: {
                Val x;
                args_[1]->eval(row, x);
                // QString::left and right return the whole string for a negative count, so it is
                // raised to 0 to give empty text.
                qsizetype k = std::max<qsizetype>(0, qsizetype(x.n));
                out.s = fn_ == Fn::Left ? out.s.left(k) : out.s.right(k);
                return;
            }
            case Fn::AllTrim:
                out.s = ltrim(rtrim(out.s));
                return;
            case Fn::RTrim:
                out.s = rtrim(out.s);
                return;
            case Fn::LTrim:
                out.s = ltrim(out.s);
                return;
        }
    }
    // Used when STR or STRZERO has only one argument; makeBuiltIn replaces them with the field's
    // own width and decimals when it can.
    int defLen = 10, defDec = 0;

private:
    Fn fn_;
    std::vector<NodeP> args_;
};

// Calls a registered function with the row's argument values. It does not set constant, even for
// literal arguments, because the function may answer differently on each call.
class Registered : public Node {
public:
    Registered(ExprFunction fn, std::vector<NodeP> args) : fn_(std::move(fn)), args_(std::move(args)) {}
    void eval(const RowSource& row, Val& out) const override {
        QVariantList list;
        list.reserve(qsizetype(args_.size()));
        for (const auto& a : args_) {
            // out serves as scratch for each argument in turn; toVariant takes the value before
            // the next one overwrites it.
            a->eval(row, out);
            list.append(toVariant(out));
        }
        // The result is converted to the type fixed at compile time, so the key keeps one type
        // even if the function returns another kind for some row.
        fromVariant(fn_(list), type, out);
    }

private:
    ExprFunction fn_;
    std::vector<NodeP> args_;
};

// ---------------------------------------------------------------------------
// Parser

enum class Tok { End, Name, Number, String, LParen, RParen, Comma, Op, True, False, And, Or, NotTok };

// Operators all share the kind Op and are told apart by text. For numbers and dotted words, text
// serves only the error messages.
struct Token {
    Tok kind = Tok::End;
    QString text;  // name upper-cased, string content, operator
    double num = 0;
    int pos = 0;
};

// Recursive descent with one token of look-ahead in tok_. Each parse method starts with tok_ on
// its first token and leaves it on the first token it did not use. From loosest to tightest the
// levels are .OR., .AND., .NOT., comparison, + and -, * and /, sign, primary. Types are checked as
// nodes are joined.
class Parser {
public:
    // The schema is held by reference and used only while parsing; the finished tree does not
    // refer to it.
    Parser(const QString& text, const RowSource& schema) : src_(text), schema_(schema) {}

    NodeP parseAll() {
        next();
        NodeP n = parseOr();
        // parseOr stops at the first token it cannot use, so anything left over, such as a second
        // name after a complete expression, is an error.
        if (tok_.kind != Tok::End) fail(QStringLiteral("unexpected \"%1\"").arg(tok_.text));
        return n;
    }

private:
    // Reports the 1-based position of tok_. Callers that have already read past the culprit put
    // its token back into tok_ first, so that the message points at it.
    [[noreturn]] void fail(const QString& why) const {
        throw Error(Error::Kind::Expression, QString(),
                    QStringLiteral("%1 in key expression \"%2\" (at %3)").arg(why, src_).arg(tok_.pos + 1));
    }

    // Reads the token at i_ into tok_ and moves i_ past it. At the end of the text the kind stays
    // End, with the position just after the last character.
    void next() {
        const QString& s = src_;
        qsizetype n = s.size();
        while (i_ < n && s[i_].isSpace()) ++i_;
        tok_ = Token();
        tok_.pos = int(i_);
        if (i_ >= n) return;
        QChar c = s[i_];
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype st = i_;
            while (i_ < n && (s[i_].isLetterOrNumber() || s[i_] == QLatin1Char('_'))) ++i_;
            tok_.kind = Tok::Name;
            tok_.text = s.mid(st, i_ - st).toUpper();
            // alias->field: the alias part is dropped (keys read their own row)
            if (i_ + 1 < n && s[i_] == QLatin1Char('-') && s[i_ + 1] == QLatin1Char('>')) {
                i_ += 2;
                // Reading on replaces the alias token with the field's, including its position.
                // The arrow must follow the alias directly, but blanks may come after it.
                next();
                if (tok_.kind != Tok::Name) fail(QStringLiteral("field name expected after \"->\""));
            }
            return;
        }
        // A point starts a number only when a digit follows, which separates .5 from .T. and the
        // other dotted words.
        if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < n && s[i_ + 1].isDigit())) {
            qsizetype st = i_;
            while (i_ < n && (s[i_].isDigit() || s[i_] == QLatin1Char('.'))) ++i_;
            bool ok = false;
            // The scan gathers every digit and point, so "1.2.3" is taken whole and rejected here
            // instead of being split into two numbers.
            tok_.num = s.mid(st, i_ - st).toDouble(&ok);
            if (!ok) fail(QStringLiteral("bad number"));
            tok_.kind = Tok::Number;
            tok_.text = s.mid(st, i_ - st);
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Text runs to the next quote of the same kind. There is no escape, but the other kind
            // of quote may appear inside.
            qsizetype end = s.indexOf(c, i_ + 1);
            if (end < 0) fail(QStringLiteral("unterminated text"));
            tok_.kind = Tok::String;
            tok_.text = s.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return;
        }
        if (c == QLatin1Char('.')) {
            static const struct {
                const char* word;
                Tok kind;
            } words[] = {{".AND.", Tok::And}, {".OR.", Tok::Or},  {".NOT.", Tok::NotTok}, {".T.", Tok::True},
                         {".F.", Tok::False}, {".Y.", Tok::True}, {".N.", Tok::False}};
            for (const auto& w : words) {
                QLatin1StringView lw(w.word);
                // Case is ignored, and the word must include both points with no blanks between.
                if (QStringView(s).mid(i_).startsWith(lw, Qt::CaseInsensitive)) {
                    tok_.kind = w.kind;
                    tok_.text = lw.toString();
                    i_ += lw.size();
                    return;
                }
            }
            fail(QStringLiteral("unexpected \".\""));
        }
        ++i_;
        tok_.text = QString(c);
        switch (c.unicode()) {
            case '(':
                tok_.kind = Tok::LParen;
                return;
            case ')':
                tok_.kind = Tok::RParen;
                return;
            case ',':
                tok_.kind = Tok::Comma;
                return;
            case '+':
            case '-':
            case '*':
            case '/':
            case '#':
            case '$':
                tok_.kind = Tok::Op;
                return;
            case '=':
            case '<':
            case '>':
            case '!':
                tok_.kind = Tok::Op;
                if (i_ < n) {
                    QChar d = s[i_];
                    // Joins ==, <>, <=, >= and != into one token. Without this, "<=" would reach
                    // the parser as two operators.
                    if ((c == QLatin1Char('=') && d == QLatin1Char('=')) ||
                        (c == QLatin1Char('<') && d == QLatin1Char('>')) ||
                        (c != QLatin1Char('=') && d == QLatin1Char('='))) {
                        tok_.text += d;
                        ++i_;
                    }
                }
                // A lone "!" means .NOT.; "!=" has grown to two characters by now and stays an
                // operator.
                if (tok_.text == QLatin1String("!")) tok_.kind = Tok::NotTok;
                return;
            default:
                break;
        }
        --i_;
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }

    bool isOp(const char* op) const { return tok_.kind == Tok::Op && tok_.text == QLatin1String(op); }

    // Compares the type settled at compile time, so a mismatch is found before any row is read.
    void need(KeyType want, const Node& n, const char* what) const {
        if (n.type != want) fail(QStringLiteral("type mismatch for %1").arg(QLatin1String(what)));
    }

    // The loop makes chains group to the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C. The
    // other binary levels work the same way.
    NodeP parseOr() {
        NodeP l = parseAnd();
        while (tok_.kind == Tok::Or) {
            next();
            NodeP r = parseAnd();
            need(KeyType::Logical, *l, ".OR.");
            need(KeyType::Logical, *r, ".OR.");
            l = makeBinary(Op::Or, std::move(l), std::move(r), KeyType::Logical);
        }
        return l;
    }

    NodeP parseAnd() {
        NodeP l = parseNot();
        while (tok_.kind == Tok::And) {
            next();
            NodeP r = parseNot();
            need(KeyType::Logical, *l, ".AND.");
            need(KeyType::Logical, *r, ".AND.");
            l = makeBinary(Op::And, std::move(l), std::move(r), KeyType::Logical);
        }
        return l;
    }

    // Sits above comparison, so .NOT. A = B negates the whole comparison. The recursion allows
    // repeated .NOT., but an operand of a comparison needs parentheses to start with one.
    NodeP parseNot() {
        if (tok_.kind == Tok::NotTok) {
            next();
            NodeP a = parseNot();
            need(KeyType::Logical, *a, ".NOT.");
            return std::make_unique<Not>(std::move(a));
        }
        return parseCompare();
    }

    NodeP parseCompare() {
        NodeP l = parseAdd();
        while (tok_.kind == Tok::Op) {
            Op op;
            const QString& t = tok_.text;
            if (t == QLatin1String("="))
                op = Op::Eq;
            else if (t == QLatin1String("=="))
                op = Op::ExactEq;
            else if (t == QLatin1String("<>") || t == QLatin1String("!=") || t == QLatin1String("#"))
                op = Op::Ne;
            else if (t == QLatin1String("<"))
                op = Op::Lt;
            else if (t == QLatin1String("<="))
                op = Op::Le;
            else if (t == QLatin1String(">"))
                op = Op::Gt;
            else if (t == QLatin1String(">="))
                op = Op::Ge;
            else
                break;
            // t refers to the text inside tok_, which next() overwrites, so the operator is copied
            // for the error message.
            QString opText = t;
            next();
            NodeP r = parseAdd();
            if (l->type != r->type) fail(QStringLiteral("type mismatch for \"%1\"").arg(opText));
            // The result is logical and becomes the left side of any further comparison, so A = B
            // = .T. compares the outcome of A = B with true.
            l = makeBinary(op, std::move(l), std::move(r), KeyType::Logical);
        }
        return l;
    }

    NodeP parseAdd() {
        NodeP l = parseMul();
        while (isOp("+") || isOp("-")) {
            bool plus = isOp("+");
            next();
            NodeP r = parseMul();
            // Allowed pairs are text with text, number with number, date plus or minus number, and
            // date minus date, which gives a number of days. A number plus a date is rejected, so
            // the date must come first.
            KeyType lt = l->type, rt = r->type;
            KeyType res;
            if (lt == KeyType::Text && rt == KeyType::Text)
                res = KeyType::Text;
            else if (lt == KeyType::Number && rt == KeyType::Number)
                res = KeyType::Number;
            else if (lt == KeyType::Date && rt == KeyType::Number)
                res = KeyType::Date;
            else if (!plus && lt == KeyType::Date && rt == KeyType::Date)
                res = KeyType::Number;
            else
                fail(QStringLiteral("type mismatch for \"%1\"").arg(plus ? '+' : '-'));
            // Taken before the nodes are moved into the new one. Two text fields of widths 10 and
            // 5 give a key part of 15.
            int len = l->len + r->len;
            l = makeBinary(plus ? Op::Add : Op::Sub, std::move(l), std::move(r), res);
            l->len = res == KeyType::Text ? len : 0;
        }
        return l;
    }

    NodeP parseMul() {
        NodeP l = parseUnary();
        while (isOp("*") || isOp("/")) {
            bool mul = isOp("*");
            next();
            NodeP r = parseUnary();
            if (l->type != KeyType::Number || r->type != KeyType::Number)
                fail(QStringLiteral("type mismatch for \"%1\"").arg(mul ? '*' : '/'));
            l = makeBinary(mul ? Op::Mul : Op::Div, std::move(l), std::move(r), KeyType::Number);
        }
        return l;
    }

    NodeP parseUnary() {
        if (isOp("-") || isOp("+")) {
            bool neg = isOp("-");
            next();
            NodeP a = parseUnary();
            need(KeyType::Number, *a, "unary sign");
            // A plus sign adds no node, so the operand keeps its constant flag and a field stays
            // recognisable to makeBuiltIn.
            if (!neg) return a;
            return std::make_unique<Negate>(std::move(a));
        }
        return parsePrimary();
    }

    static NodeP makeBinary(Op op, NodeP a, NodeP b, KeyType res) {
        // Read before the moves below empty a and b.
        bool c = a->constant && b->constant;
        auto n = std::make_unique<Binary>(op, std::move(a), std::move(b));
        n->type = res;
        n->constant = c;
        return n;
    }

    NodeP parsePrimary() {
        // A copy, because next() replaces tok_ while the value or name is still needed.
        Token t = tok_;
        switch (t.kind) {
            case Tok::Number: {
                next();
                Val v;
                v.t = KeyType::Number;
                v.n = t.num;
                return std::make_unique<Literal>(v);
            }
            case Tok::String: {
                next();
                Val v;
                v.t = KeyType::Text;
                v.s = t.text;
                return std::make_unique<Literal>(v);
            }
            case Tok::True:
            case Tok::False: {
                next();
                Val v;
                v.t = KeyType::Logical;
                v.b = t.kind == Tok::True;
                return std::make_unique<Literal>(v);
            }
            case Tok::LParen: {
                next();
                NodeP n = parseOr();
                if (tok_.kind != Tok::RParen) fail(QStringLiteral("\")\" expected"));
                next();
                return n;
            }
            case Tok::Name: {
                next();
                // An opening parenthesis decides between function and field, so a field may share
                // its name with a function.
                if (tok_.kind == Tok::LParen) return parseCall(t);
                int pos = schema_.fieldPos(t.text);
                if (pos < 0) {
                    tok_ = t;
                    fail(QStringLiteral("no field %1").arg(t.text));
                }
                return std::make_unique<FieldRef>(pos, schema_.fieldDef(pos));
            }
            case Tok::End:
                fail(QStringLiteral("unexpected end"));
            default:
                fail(QStringLiteral("unexpected \"%1\"").arg(t.text));
        }
    }

    // name refers to the copy held by parsePrimary, so it survives the next() calls made here. An
    // empty list is accepted at this point; makeCall checks the count.
    NodeP parseCall(const Token& name) {
        next();  // past "("
        std::vector<NodeP> args;
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                args.push_back(parseOr());
                if (tok_.kind == Tok::Comma) {
                    next();
                    continue;
                }
                break;
            }
        }
        if (tok_.kind != Tok::RParen) fail(QStringLiteral("\")\" expected"));
        next();
        return makeCall(name, std::move(args));
    }

    NodeP makeCall(const Token& name, std::vector<NodeP> args) {
        static const struct {
            const char* name;
            Fn fn;
            int minArgs, maxArgs;
            KeyType arg0;
        } builtins[] = {
            {"UPPER", Fn::Upper, 1, 1, KeyType::Text},   {"DTOS", Fn::Dtos, 1, 1, KeyType::Date},
            {"STR", Fn::Str, 1, 3, KeyType::Number},     {"STRZERO", Fn::StrZero, 1, 3, KeyType::Number},
            {"VAL", Fn::Val, 1, 1, KeyType::Text},       {"DAY", Fn::Day, 1, 1, KeyType::Date},
            {"MONTH", Fn::Month, 1, 1, KeyType::Date},   {"YEAR", Fn::Year, 1, 1, KeyType::Date},
            {"SUBSTR", Fn::Substr, 2, 3, KeyType::Text}, {"LEFT", Fn::Left, 2, 2, KeyType::Text},
            {"RIGHT", Fn::Right, 2, 2, KeyType::Text},   {"ALLTRIM", Fn::AllTrim, 1, 1, KeyType::Text},
            {"TRIM", Fn::RTrim, 1, 1, KeyType::Text},    {"RTRIM", Fn::RTrim, 1, 1, KeyType::Text},
            {"LTRIM", Fn::LTrim, 1, 1, KeyType::Text},
        };
        const QString& fname = name.text;
        // Built-ins are tried first. A matching name with the wrong arguments is an error and does
        // not fall back to a registered function.
        for (const auto& b : builtins) {
            if (fname != QLatin1String(b.name)) continue;
            int argc = int(args.size());
            // This check has to precede the use of args[0] below, since the list may be empty.
            if (argc < b.minArgs || argc > b.maxArgs) {
                tok_ = name;
                fail(QStringLiteral("wrong number of arguments to %1").arg(fname));
            }
            if (args[0]->type != b.arg0) {
                tok_ = name;
                fail(QStringLiteral("type mismatch for %1").arg(fname));
            }
            // In every built-in, the arguments after the first are sizes or positions and so must
            // be numbers.
            for (int k = 1; k < argc; ++k) {
                if (args[k]->type != KeyType::Number) {
                    tok_ = name;
                    fail(QStringLiteral("type mismatch for %1").arg(fname));
                }
            }
            return makeBuiltIn(b.fn, std::move(args));
        }
        ExprFunction fn;
        if (!lookupFunction(fname, &fn)) {
            tok_ = name;
            fail(QStringLiteral("no function %1").arg(fname));
        }
        // The result's type and width come from a call on blank arguments of
        // the arguments' types and widths, as xBase does on a blank row.
        QVariantList blanks;
        for (const auto& a : args) {
            switch (a->type) {
                case KeyType::Text:
                    blanks.append(QString(a->len, QLatin1Char(' ')));
                    break;
                case KeyType::Number:
                    blanks.append(0.0);
                    break;
                case KeyType::Date:
                    blanks.append(QDate());
                    break;
                case KeyType::Logical:
                    blanks.append(false);
                    break;
            }
        }
        QVariant sample;
        try {
            // The function really runs once during compilation, so it must cope with blank text,
            // 0, an invalid date and false. An exception derived from std::exception becomes an
            // expression error at the function's name.
            sample = fn(blanks);
        } catch (const std::exception& e) {
            tok_ = name;
            fail(QStringLiteral("function %1 failed: %2").arg(fname, QString::fromUtf8(e.what())));
        }
        auto node = std::make_unique<Registered>(std::move(fn), std::move(args));
        if (isNumberType(sample.typeId())) {
            node->type = KeyType::Number;
        } else if (sample.typeId() == QMetaType::QDate) {
            node->type = KeyType::Date;
        } else if (sample.typeId() == QMetaType::Bool) {
            node->type = KeyType::Logical;
        } else {
            // Anything else counts as text, and the sample's length becomes the key width. A
            // function that returns an empty text for blank arguments therefore gets len 0.
            node->type = KeyType::Text;
            node->len = int(sample.toString().size());
        }
        return node;
    }

    // Works out the result type, key width and STR defaults, all before args is moved into the
    // node. Where a size is known only per row, the width falls back to one taken from the first
    // argument or the defaults.
    NodeP makeBuiltIn(Fn fn, std::vector<NodeP> args) {
        const Node& a0 = *args[0];
        KeyType type = KeyType::Text;
        int len = 0;
        int defLen = 10, defDec = 0;
        // Gives dflt for an absent argument, -1 for one that varies per row, and otherwise its
        // value. The callers treat every negative result as unknown, apart from the -2 that SUBSTR
        // passes as its own default.
        auto constNum = [&](size_t k, double dflt) {
            if (k >= args.size()) return dflt;
            if (!args[k]->constant) return -1.0;
            Val v;
            // Stands in for a row, since eval requires one. Constant nodes contain no field
            // references, so its values are not consulted.
            struct NoRow : RowSource {
                int fieldCount() const override { return 0; }
                const FieldDef& fieldDef(int) const override {
                    static FieldDef f;
                    return f;
                }
                int fieldPos(const QString&) const override { return -1; }
                QVariant value(int) const override { return {}; }
            } none;
            args[k]->eval(none, v);
            return v.n;
        };
        switch (fn) {
            case Fn::Upper:
            case Fn::AllTrim:
            case Fn::RTrim:
            case Fn::LTrim:
                // Trimming shortens some values but not all, so the key keeps room for the full
                // width.
                len = a0.len;
                break;
            case Fn::Dtos:
                len = 8;
                break;
            case Fn::Str:
            case Fn::StrZero: {
                // Works only for a bare field, parentheses included, as they add no node.
                // STR(PRICE + 1) is not a field and gets width 10 with no decimals.
                if (auto* f = dynamic_cast<const FieldRef*>(&a0)) {
                    defLen = f->width;
                    defDec = f->decimals;
                }
                double l = constNum(1, defLen);
                len = l < 0 ? defLen : int(l);
                break;
            }
            case Fn::Val:
            case Fn::Day:
            case Fn::Month:
            case Fn::Year:
                type = KeyType::Number;
                break;
            case Fn::Substr: {
                double st = constNum(1, 1);
                // -2 marks a missing count, which means the rest of the text.
                double l = constNum(2, -2);
                int start = st < 0 ? 1 : int(st);
                // SUBSTR(NAME, 3, 4) on a field of width 10 leaves 10 - 3 + 1 = 8 and so has width
                // min(8, 4) = 4. A width of 3 would leave 1.
                int rest = std::max(0, a0.len - std::max(start, 1) + 1);
                len = l == -2 ? rest : (l < 0 ? rest : std::min(rest, int(l)));
                break;
            }
            case Fn::Left:
            case Fn::Right: {
                double l = constNum(1, 0);
                len = l < 0 ? a0.len : std::min(a0.len, int(l));
                break;
            }
        }
        bool c = true;
        // One argument that depends on the row makes the whole call depend on it.
        for (const auto& a : args) c = c && a->constant;
        auto node = std::make_unique<BuiltIn>(fn, std::move(args));
        node->type = type;
        node->len = len;
        node->defLen = defLen;
        node->defDec = defDec;
        node->constant = c;
        return node;
    }

    QString src_;
    const RowSource& schema_;
    qsizetype i_ = 0;
    Token tok_;
};

// Owns the tree and keeps the source text. Each eval starts from a fresh Val, so nothing carries
// over from one row to the next.
class CompiledExpr : public Expr {
public:
    CompiledExpr(QString text, NodeP root) : text_(std::move(text)), root_(std::move(root)) {}
    QVariant eval(const RowSource& row) const override {
        Val v;
        root_->eval(row, v);
        return toVariant(v);
    }
    KeyType type() const override { return root_->type; }
    int keyLength() const override {
        switch (root_->type) {
            case KeyType::Text:
                // A text key is at least one character wide, even when the expression's width is
                // 0, as for an empty literal.
                return std::max(1, root_->len);
            case KeyType::Number:
            case KeyType::Date:
                return 8;
            case KeyType::Logical:
                return 1;
        }
        return 1;
    }
    QString text() const override { return text_; }

private:
    QString text_;
    NodeP root_;
};

}  // namespace

// Throws Error if the text does not parse or its types do not fit, so a returned expression is
// complete. It keeps field positions and not the schema, so the schema need not outlive this call.
std::unique_ptr<Expr> Expr::compile(const QString& text, const RowSource& schema) {
    Parser p(text, schema);
    NodeP root = p.parseAll();
    return std::make_unique<CompiledExpr>(text, std::move(root));
}

// Exposes the mapping behind UPPER(), so text capitalised by a caller matches the keys that
// UPPER() produces.
QString upperCase(const QString& s) { return upperText(s); }

}  // namespace engine
