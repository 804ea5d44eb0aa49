// A table's place kept across a look at it: screens browse the very tables
// that lookups and number proposals read.
#pragma once

namespace engine {
class Table;
}

// Remembers a table's order (and, when asked, its row) and restores it. A
// table that was at its end goes back to its end, even when rows were
// appended meanwhile.
class KeepOrder {
public:
    explicit KeepOrder(engine::Table& t, bool keepRow = false);
    ~KeepOrder();
    // The row the table is on now stays (a search that moves a grid to what
    // it found); only the order goes back.
    void keepCurrentRow() { keepRow_ = false; }
    KeepOrder(const KeepOrder&) = delete;
    KeepOrder& operator=(const KeepOrder&) = delete;

private:
    engine::Table& t_;
    int order_;
    int rec_;
    bool atEnd_;
    bool keepRow_;
};
