// Checks on the engine's own states (a unit's phases, locks held before
// writes, the page caches), compiled in where CORVANE_ENGINE_ASSERTS is
// defined (both builds of scripts/test; not the program scripts/run builds):
// a failed check names itself on stderr and aborts. Each is cheap: a flag or
// a lookup.
#pragma once

#ifdef CORVANE_ENGINE_ASSERTS
#define ENGINE_ASSERT(cond, why) \
    ((cond) ? static_cast<void>(0) : ::engine::detail::assertionFailed(#cond, why, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(cond, why) static_cast<void>(sizeof(!(cond)))
#endif

namespace engine::detail {
[[noreturn]] void assertionFailed(const char* cond, const char* why, const char* file, int line) noexcept;
}
