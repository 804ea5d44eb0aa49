// What a save of a row a screen showed is told about that row. Several
// stations share the data: the save acts on the row the user saw, so it
// takes the screen's reading of it (a row's `LinhaLida`, a document's notes
// `ObsLida`, the lines a payment dialog totalled, a grid row's
// `filtro::Tela::mostrada`). A caller that no screen stands behind (a
// routine run directly, the rows another save carries along) says so with
// `semTela`. There is no third way: a null pointer, 0, NULL, `{}` or a
// reading made on the spot (an empty `LinhaLida()`) do not compile where a
// reading belongs.
#pragma once

#include <type_traits>

// "No screen shows this row": the save acts on the row its code finds now
// and writes what it is given. Only `semTela` is one.
struct SemTela {
    explicit constexpr SemTela(int) {}
};
inline constexpr SemTela semTela{0};

// The reading a screen keeps of the row it shows (`T`: what it read), or
// `semTela`. The screen keeps it while the save runs: a save refused by
// another station's change may make it the row as stored now, so that a
// second save is made knowingly.
template <class T>
class DaTela {
public:
    DaTela(T& lida) noexcept : lida_(&lida) {}
    DaTela(const T&&) = delete;  // read on the spot: nothing a screen showed
    DaTela(SemTela) noexcept {}
    // The same reading, handed on read-only.
    template <class U, class = std::enable_if_t<std::is_same_v<T, const U>>>
    DaTela(const DaTela<U>& o) noexcept : lida_(o.lida_) {}

    // What the screen read; false for `semTela`.
    explicit operator bool() const noexcept { return lida_ != nullptr; }
    T& operator*() const noexcept { return *lida_; }
    T* operator->() const noexcept { return lida_; }

private:
    template <class>
    friend class DaTela;
    T* lida_ = nullptr;
};
