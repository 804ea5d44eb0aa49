// Row-lock bracket: the lock taken on the current row (or adopted after an
// append, which leaves the new row locked) is released when the scope ends,
// an exception included, so no failed save leaves a row held. Released by
// an exception, the row's pending changes are dropped first: the save that
// failed writes nothing on its way out.
#pragma once

#include <exception>

#include "engine/table.h"

class TravaLinha {
public:
    // Locks the current row of `t`; test with `if (trava)`.
    explicit TravaLinha(engine::Table& t) : t_(t.lock() ? &t : nullptr) {}
    // Takes over a lock the caller already holds (append, APPENDCODIGO).
    static TravaLinha adota(engine::Table& t) { return TravaLinha(&t); }
    // Tables of one row (settings, company): the current row locked, or,
    // at the end of the table, a new row appended (and locked).
    static TravaLinha atualOuNova(engine::Table& t) {
        if (!t.eof()) return TravaLinha(t);
        return TravaLinha(t.append() ? &t : nullptr);
    }
    TravaLinha(TravaLinha&& o) noexcept : t_(o.t_), excecoes_(o.excecoes_) { o.t_ = nullptr; }
    TravaLinha(const TravaLinha&) = delete;
    TravaLinha& operator=(const TravaLinha&) = delete;
    TravaLinha& operator=(TravaLinha&&) = delete;
    ~TravaLinha() {
        try {
            if (t_ && std::uncaught_exceptions() > excecoes_) t_->discard();
            solta();
        } catch (...) {
            // Releasing during an unwind: the first error is the one reported.
        }
    }
    explicit operator bool() const { return t_ != nullptr; }
    // Writes pending changes and releases now.
    void solta() {
        engine::Table* t = t_;
        t_ = nullptr;
        if (t) t->unlock();
    }

private:
    explicit TravaLinha(engine::Table* t) : t_(t) {}
    engine::Table* t_;
    int excecoes_ = std::uncaught_exceptions();  // unwinding when built
};
