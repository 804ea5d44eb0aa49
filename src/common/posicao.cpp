#include "common/posicao.h"

#include "engine/table.h"

KeepOrder::KeepOrder(engine::Table& t, bool keepRow)
    : t_(t), order_(t.order()), rec_(t.recNo()), atEnd_(t.eof()), keepRow_(keepRow) {}

KeepOrder::~KeepOrder() {
    t_.setOrder(order_);
    if (!keepRow_) return;
    // A row appended meanwhile must not take the place of the end.
    if (!atEnd_ && rec_ >= 1 && rec_ <= t_.recCount()) {
        t_.goTo(rec_);
    } else {
        t_.goBottom();
        if (!t_.eof()) t_.skip(1);
    }
}
