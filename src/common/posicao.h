// A table's place kept across a look at it: screens browse the very tables
// that lookups and number proposals read.
#pragma once

namespace engine {
class Table;
}

// Remembers a table's order (and, when asked, its row) and restores it.
class KeepOrder {
public:
    explicit KeepOrder(engine::Table& t, bool keepRow = false);
    ~KeepOrder();
    KeepOrder(const KeepOrder&) = delete;
    KeepOrder& operator=(const KeepOrder&) = delete;

private:
    engine::Table& t_;
    int order_;
    int rec_;
    bool atEnd_;
    bool keepRow_;
};
