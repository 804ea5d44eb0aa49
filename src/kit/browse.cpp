// The browse grid: a table model that reads the work area on demand.
#include "kit/browse.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <iterator>

#include "base/pictures.h"
#include "engine/table.h"
#include "kit/kit.h"

namespace kit {

// keyNo counts from 1, so the first row gets the yellowish shade. Even rows differ from the
// selected white by a single step of blue.
QColor rowBackground(int keyNo, bool selected) {
    if (selected) return QColor(255, 255, 255);
    return (keyNo % 2) ? QColor(255, 255, 215) : QColor(255, 255, 254);
}

namespace {

constexpr int kRowHeight = 20;  // pixels, every row

// widest is worked out once, when the column is added, and is used to size numeric columns.
struct Column {
    QString header;
    CellFn value;
    QString picture;
    int width = 0;
    QString widest;  // the widest value of a numeric picture, as shown
};

// Blank pixels a cell keeps on each side of its text.
int cellMargin(const QWidget* view) {
    // Qt's common style pads item text by the same amount, so widths computed with it agree with
    // what is painted.
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// One row as shown, with texts and numeric holding an entry for each column, in column order.
struct RowData {
    QStringList texts;
    QList<bool> numeric;
    bool red = false;
};

class BrowseModel : public QAbstractTableModel {
public:
    explicit BrowseModel(Browse::Impl* d) : d(d) {}
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    // Repaints one row. A negative row, meaning there was no current one, is ignored.
    void rowChanged(int row) {
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount({}) - 1));
    }
    Browse::Impl* d;
};

// Paints the selected row on white (as every other row, by key parity,
// keeps its colour) with a frame, so red text stays red when selected.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        // Read before the flag is cleared below. Without the clearing, the base class would paint
        // its own highlight over the row colour and the text colour.
        const bool selected = opt.state & QStyle::State_Selected;
        opt.state &= ~QStyle::State_Selected;
        opt.state &= ~QStyle::State_HasFocus;
        painter->fillRect(opt.rect, index.data(Qt::BackgroundRole).value<QColor>());
        QStyledItemDelegate::paint(painter, opt, index);
        if (selected) {
            painter->save();
            painter->setPen(QPen(QColor(0, 0, 128), 1));
            painter->drawLine(opt.rect.topLeft(), opt.rect.topRight());
            painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            painter->restore();
        }
    }
    // A text cut by its column shows whole on hover.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // Numeric cells return no tooltip text and so never show one. For text, the measured width
        // plus both margins is compared with the cell, which matches the painted cut.
        const QString text = index.data(Qt::ToolTipRole).toString();
        const QFontMetrics fm(index.data(Qt::FontRole).value<QFont>());
        if (!text.isEmpty() && fm.horizontalAdvance(text) + 2 * cellMargin(view) > option.rect.width())
            QToolTip::showText(event->globalPos(), text, view);
        else
            QToolTip::hideText();
        return true;
    }
};

}  // namespace

// Three numberings meet here: grid rows from 0, key numbers from 1, and the table's physical
// record numbers. known and cache are valid only for the order and contents seen at the last
// refresh, which clears both.
struct Browse::Impl {
    engine::Table* t = nullptr;
    QList<Column> cols;
    RowRule red;
    RowFn onActivate;
    bool enabled = true;

    // Kept sorted so that recnoAt can find the nearest known row on either side.
    mutable QMap<int, int> known;  // grid row -> physical row, for the rows seen so far
    mutable QHash<int, RowData> cache;
    int count = 0;
    // Grid row of the selection, or -1 when there is none.
    int current = -1;

    BrowseModel* model = nullptr;
    QPointer<QTableView> view;
    // Set while syncView moves the selection, so the view's signal does not call select again.
    bool syncing = false;

    // Keeps the table where the screen left it while the grid reads other rows.
    struct Keep {
        engine::Table* t;
        int recno;
        bool eof;
        explicit Keep(engine::Table* t) : t(t), recno(t->recNo()), eof(t->eof()) {}
        ~Keep() {
            // Past the end there is no record to go back to, so that state is rebuilt by stepping
            // beyond the last one. In an empty table goBottom is already at the end and no step is
            // taken.
            if (eof) {
                t->goBottom();
                if (!t->eof()) t->skip(1);
            } else {
                t->goTo(recno);
            }
        }
    };

    // Physical row of grid row `row`: walked from the nearest row already
    // known (or from the top or bottom), remembering every row passed.
    int recnoAt(int row) const {
        // 0 stands for no such row; callers treat any value below 1 that way.
        if (row < 0 || row >= count) return 0;
        auto hit = known.constFind(row);
        if (hit != known.constEnd()) return *hit;
        int from = -1;   // -1: start at the top; count: start at the bottom
        int best = row;  // distance from the top
        // Picks the shortest walk. With 100 rows and only row 60 known, row 70 is 70 steps from
        // the top, 29 from the bottom and 10 from row 60, so the walk starts at 60.
        if (count - 1 - row < best) {
            from = count;
            best = count - 1 - row;
        }
        // lowerBound gives the first known row after the wanted one, since an exact hit has
        // already returned; the entry before it is the nearest known row on the other side.
        auto above = known.lowerBound(row);
        if (above != known.constEnd() && above.key() - row < best) {
            from = above.key();
            best = above.key() - row;
        }
        if (above != known.constBegin()) {
            auto below = std::prev(above);
            if (row - below.key() < best) from = below.key();
        }
        Keep keep(t);
        int at;
        if (from == -1) {
            t->goTop();
            at = 0;
        } else if (from == count) {
            t->goBottom();
            at = count - 1;
        } else {
            t->goTo(known.value(from));
            at = from;
        }
        if (t->eof() || t->bof()) return 0;
        known.insert(at, t->recNo());
        const int step = row > at ? 1 : -1;
        while (at != row) {
            t->skip(step);
            if (t->eof() || t->bof()) return 0;  // the table changed under the grid
            at += step;
            known.insert(at, t->recNo());
        }
        // The result is taken before keep is destroyed and moves the table back.
        return t->recNo();
    }

    // Reads a row once and keeps its formatted texts, so the several roles Qt asks for per cell
    // cost one table read. The reference lasts only until another call adds a row or empties the
    // cache, so use it at once.
    const RowData& rowData(int row) const {
        auto it = cache.constFind(row);
        if (it != cache.constEnd()) return *it;
        RowData data;
        const int recno = recnoAt(row);
        if (recno > 0) {
            Keep keep(t);
            t->goTo(recno);
            for (const auto& c : cols) {
                const QVariant v = c.value ? c.value(*t) : QVariant();
                // Decides right alignment, trimming and column fitting further on, so it goes by
                // the value's type and not by the picture.
                const bool num = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                 v.typeId() == QMetaType::LongLong;
                QString text = c.picture.isEmpty() && num ? base::TRANSFORM(v, QStringLiteral("@E"))
                                                          : base::TRANSFORM(v, c.picture);
                // Text without a picture is shown as stored.
                if (v.typeId() == QMetaType::QString && c.picture.isEmpty()) text = v.toString();
                data.texts << text;
                data.numeric << num;
            }
            // The rule must run while the table still stands on this row, before keep restores it.
            data.red = red ? red(*t) : false;
        } else {
            // A row that cannot be reached gets blank cells, so the lists still match the columns.
            for (int i = 0; i < cols.size(); ++i) {
                data.texts << QString();
                data.numeric << false;
            }
        }
        // Bounds memory on long scrolls. It is emptied before the insert, so the reference
        // returned stays valid.
        if (cache.size() > 2000) cache.clear();
        return *cache.insert(row, data);
    }

    // Column widths: a number never cut (its picture's widest value, or a
    // wider value present in the rows around the current one), a header
    // caption never cut; text keeps the width asked for. `first` sets the
    // widths; later calls only widen numeric columns.
    void fitColumns(bool first) {
        if (!view) return;
        const QFontMetrics fm(fonts().gets);
        const int cw = fm.averageCharWidth();
        const int pad = 2 * cellMargin(view);
        QHeaderView* h = view->horizontalHeader();
        // A window of up to 30 rows keeps this cheap on large tables: with current at 20 it covers
        // rows 5 to 34.
        const int from = std::max(0, current - 15), to = std::min(count, from + 30);
        for (int i = 0; i < cols.size(); ++i) {
            int need = cols[i].widest.isEmpty() ? 0 : fm.horizontalAdvance(cols[i].widest) + pad;
            for (int r = from; r < to; ++r) {
                const RowData& rd = rowData(r);
                if (rd.numeric.value(i))
                    need = std::max(need, fm.horizontalAdvance(rd.texts[i].trimmed()) + pad);
            }
            // The first pass takes the largest of the width asked for, the numeric need and the
            // header caption. Later passes never shrink a column, so widths set by the user are
            // lost only when a number would be cut.
            if (first) {
                const int asked = cols[i].width > 0 ? cols[i].width * cw + 10 : h->defaultSectionSize();
                view->setColumnWidth(i, std::max({asked, need, h->sectionSizeHint(i)}));
            } else if (need > view->columnWidth(i)) {
                view->setColumnWidth(i, need);
            }
        }
    }

    void syncView() {
        if (!view) return;
        syncing = true;
        if (current >= 0) {
            view->selectRow(current);
            view->scrollTo(model->index(current, 0));
        } else {
            view->clearSelection();
        }
        syncing = false;
    }
};

// A valid parent means a cell, and cells of a flat table have no children.
int BrowseModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : d->count; }
int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : d->cols.size();
}

// Cell content comes from rowData, so asking for any such role of an unseen row moves the table
// and puts it back.
QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= d->count) return {};
    switch (role) {
        case Qt::DisplayRole: {
            // Numbers without the picture's leading blanks: the column is
            // made wide enough and the value is right-aligned.
            const auto& r = d->rowData(index.row());
            if (index.column() >= r.texts.size()) return QString();
            return r.numeric.value(index.column()) ? r.texts[index.column()].trimmed()
                                                   : r.texts[index.column()];
        }
        case Qt::ToolTipRole: {
            // Only text may be cut by its column: the whole of it on hover.
            const auto& r = d->rowData(index.row());
            if (index.column() >= r.texts.size() || r.numeric.value(index.column())) return {};
            return r.texts[index.column()].trimmed();
        }
        case Qt::ForegroundRole:
            return d->rowData(index.row()).red ? QColor(Qt::red) : QColor(Qt::black);
        case Qt::BackgroundRole:
            // Adds 1 because the colour goes by key number; being computed on demand, it follows
            // the current row.
            return rowBackground(index.row() + 1, index.row() == d->current);
        case Qt::FontRole:
            return fonts().gets;
        case Qt::TextAlignmentRole: {
            const auto& r = d->rowData(index.row());
            const bool num = index.column() < r.numeric.size() && r.numeric[index.column()];
            return QVariant::fromValue(Qt::AlignVCenter | (num ? Qt::AlignRight : Qt::AlignLeft));
        }
        default:
            return {};
    }
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= d->cols.size()) return {};
    if (role == Qt::DisplayRole) return d->cols[section].header;
    // Lets code outside the model read the widest numeric text of a column.
    if (role == Browse::WidestRole) return d->cols[section].widest;
    return {};
}

Browse::Browse(engine::Table& table) : d(new Impl) {
    d->t = &table;
    d->model = new BrowseModel(d.get());
}

Browse::~Browse() {
    // The view goes before the model it shows. If a parent widget already destroyed it, the
    // QPointer is null and the delete does nothing.
    delete d->view.data();
    delete d->model;
}

// Returns the grid so that calls can be chained.
Browse& Browse::column(const QString& header, CellFn value, const QString& picture, int width) {
    d->cols.append({header, std::move(value), picture, width, base::pictureWidest(picture)});
    return *this;
}

Browse& Browse::column(const QString& header, const QString& fieldName, const QString& picture, int width) {
    // The field is read by name from whichever row the table stands on when the cell is built.
    return column(
        header, [fieldName](engine::Table& t) { return t.value(fieldName); }, picture, width);
}

Browse& Browse::redWhen(RowRule rule) {
    d->red = std::move(rule);
    return *this;
}

Browse& Browse::onActivate(RowFn fn) {
    d->onActivate = std::move(fn);
    return *this;
}

engine::Table& Browse::table() const { return *d->t; }

// Call this after the table's rows or order change. It drops the remembered rows, counts again and
// takes the table's present position as the selection, moving the table only when that position is
// not a row of the grid.
void Browse::refresh() {
    d->model->beginReset();
    d->known.clear();
    d->cache.clear();
    d->count = d->t->keyCount();
    d->current = -1;
    d->model->endReset();
    if (d->count > 0) {
        // A grid never rests past the end: a soft seek beyond the last key shows the last row.
        if (d->t->eof()) d->t->goBottom();
        // Key number 1 is grid row 0. A record outside the current order gives a number out of
        // range, and the grid falls back to the first row.
        const int k = d->t->keyNo();
        d->current = (k >= 1 && k <= d->count) ? k - 1 : -1;
        if (d->current < 0) {
            d->t->goTop();
            d->current = d->t->eof() ? -1 : 0;
        }
        // Gives recnoAt a starting point beside the visible rows, sparing a walk from either end.
        if (d->current >= 0) d->known.insert(d->current, d->t->recNo());
    }
    // Must follow the choice of the current row, since both calls work around it.
    d->fitColumns(false);
    d->syncView();
}

void Browse::setOrder(int order) {
    d->t->setOrder(order);
    refresh();
}

void Browse::setEnabled(bool on) {
    // Remembered here because the view may not exist yet; widget() applies it on creation.
    d->enabled = on;
    if (d->view) d->view->setEnabled(on);
}

bool Browse::isEnabled() const { return d->enabled; }
int Browse::rowCount() const { return d->count; }
int Browse::currentRow() const { return d->current; }

// Moves the table as well as the selection, so code using the work area sees the chosen record.
// Returns false, with nothing moved, for a row out of range or no longer reachable.
bool Browse::select(int row) {
    if (row < 0 || row >= d->count) return false;
    const int recno = d->recnoAt(row);
    if (recno <= 0) return false;
    const int old = d->current;
    d->t->goTo(recno);
    d->current = row;
    // Both rows change colour, the one left and the one entered.
    d->model->rowChanged(old);
    d->model->rowChanged(row);
    d->syncView();
    return true;
}

// Does not reposition the table: it relies on select and refresh having left it on the current
// row.
void Browse::activate() {
    if (d->current >= 0 && d->onActivate) d->onActivate(*d->t);
}

QString Browse::cell(int row, int col) const {
    if (row < 0 || row >= d->count || col < 0 || col >= d->cols.size()) return QString();
    // value() yields an empty string if the row has no such text.
    return d->rowData(row).texts.value(col);
}

bool Browse::isRed(int row) const { return row >= 0 && row < d->count && d->rowData(row).red; }
QColor Browse::background(int row) const { return rowBackground(row + 1, row == d->current); }
int Browse::columnCount() const { return d->cols.size(); }
QString Browse::header(int col) const { return d->cols.value(col).header; }
QAbstractItemModel* Browse::model() const { return d->model; }

namespace {
class GridView : public QTableView {
public:
    explicit GridView(Browse* b) : b(b) {}

protected:
    // Enter activates the row and is not passed on to QTableView; other keys keep their usual
    // effect.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            b->activate();
            return;
        }
        QTableView::keyPressEvent(e);
    }

private:
    Browse* b;
};
}  // namespace

QWidget* Browse::widget() const {
    // Without a screen there is no view, yet selection and cell reading still work, since neither
    // depends on one.
    if (headless()) return nullptr;
    // Built on the first request and handed out again afterwards. If its parent destroys it, the
    // next call builds another.
    if (!d->view) {
        auto* v = new GridView(const_cast<Browse*>(this));
        v->setModel(d->model);
        v->setItemDelegate(new RowDelegate(v));
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->verticalHeader()->setVisible(false);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->verticalHeader()->setDefaultSectionSize(kRowHeight);
        v->setFont(fonts().gets);
        v->setEnabled(d->enabled);
        v->setMinimumHeight(kRowHeight * 8);
        // Must be set before fitColumns and syncView, which do nothing without a view.
        d->view = v;
        d->fitColumns(true);
        auto* self = const_cast<Browse*>(this);
        QObject::connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, v,
                         [self](const QModelIndex& cur) {
                             // Reacts only to moves made by the user with keys or mouse; those
                             // made by syncView are already reflected in current.
                             if (!self->d->syncing && cur.isValid() && cur.row() != self->d->current)
                                 self->select(cur.row());
                         });
        QObject::connect(v, &QTableView::doubleClicked, v, [self](const QModelIndex&) { self->activate(); });
        d->syncView();
    }
    return d->view;
}

}  // namespace kit
