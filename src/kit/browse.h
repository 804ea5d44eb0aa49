// The browse grid over a work area. The model asks the engine::Table for
// its rows on demand (never a copy), in the area's current order and scope;
// the grid's current row is the table's current row.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QWidget;

namespace engine {
class Table;
}

namespace kit {

using CellFn = std::function<QVariant(engine::Table&)>;
using RowRule = std::function<bool(engine::Table&)>;
using RowFn = std::function<void(engine::Table&)>;

// Row colours shared with screens that paint their own lists.
QColor rowBackground(int keyNo,
                     bool selected);  // odd key numbers RGB(255,255,215), even (255,255,254), selected white

class Browse {
public:
    explicit Browse(engine::Table& table);
    ~Browse();
    Browse(const Browse&) = delete;
    Browse& operator=(const Browse&) = delete;

    // Columns, left to right. `value` reads the table's current row; the
    // picture formats it (base::TRANSFORM); width in characters (0 = auto).
    Browse& column(const QString& header, CellFn value, const QString& picture = QString(), int width = 0);
    // Shortcut: a column showing a field of the table.
    Browse& column(const QString& header, const QString& fieldName, const QString& picture = QString(),
                   int width = 0);
    Browse& redWhen(RowRule rule);  // rows drawn in red text when true
    Browse& onActivate(RowFn fn);   // double click / Enter on a row

    engine::Table& table() const;

    // Re-reads the table after it changed (appends, deletes, order, scope or
    // seek) and selects the table's current row.
    void refresh();
    void setOrder(int order);  // table.setOrder + refresh, keeps the row
    void setEnabled(bool on);
    bool isEnabled() const;

    int rowCount() const;    // rows in the scope
    int currentRow() const;  // 0-based, -1 when empty
    // Makes row `row` (0-based) current: the table moves to it. False when out of range.
    bool select(int row);
    void activate();  // as a double click on the current row

    // What the grid shows (also for tests): cell text as formatted, whether
    // the row is red, its background (by key parity; selected row white).
    QString cell(int row, int col) const;
    bool isRed(int row) const;
    QColor background(int row) const;
    int columnCount() const;
    QString header(int col) const;

    // The model's horizontal header answers this role with the widest value
    // of a column's numeric picture (empty for other columns).
    static constexpr int WidestRole = 0x0100 + 1;  // Qt::UserRole + 1
    QAbstractItemModel* model() const;
    QWidget* widget() const;  // the view, created on first use when not headless
    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace kit
