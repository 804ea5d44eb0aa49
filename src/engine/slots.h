// Slots found by a dense number (an index page, a table block) in two steps:
// a directory of fixed stretches, each allocated when first used. A handle
// that reads a few pages of a big file holds a few stretches, so opening it
// costs what opening a small one does.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T, unsigned Bits = 9>
class SparseSlots {
public:
    static constexpr size_t kStretch = size_t(1) << Bits;

    // The slot, or null when its stretch was never used.
    T* find(size_t i) const {
        const size_t s = i >> Bits;
        if (s >= dir_.size() || !dir_[s]) return nullptr;
        return &(*dir_[s])[i & (kStretch - 1)];
    }
    // The slot, its stretch made (value-initialised) when missing.
    T& at(size_t i) {
        const size_t s = i >> Bits;
        if (s >= dir_.size()) dir_.resize(s + 1);
        if (!dir_[s]) dir_[s] = std::make_unique<Stretch>();
        return (*dir_[s])[i & (kStretch - 1)];
    }
    bool empty() const { return dir_.empty(); }
    void clear() { dir_.clear(); }
    // One past the highest slot number a stretch covers.
    size_t span() const { return dir_.size() << Bits; }
    // The first slot number at or after i inside a used stretch (span() when none).
    size_t nextUsed(size_t i) const {
        for (size_t s = i >> Bits; s < dir_.size(); ++s)
            if (dir_[s]) return std::max(i, s << Bits);
        return span();
    }

private:
    using Stretch = std::array<T, kStretch>;
    std::vector<std::unique_ptr<Stretch>> dir_;
};

}  // namespace engine
