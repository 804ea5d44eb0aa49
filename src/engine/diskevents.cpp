#include "engine/diskevents.h"

#include <atomic>
#include <mutex>

namespace engine {

namespace {
std::atomic<bool> g_listening{false};
std::mutex g_mutex;  // calls come one at a time, whatever the thread
DiskObserver g_observer;
}  // namespace

void setDiskObserver(DiskObserver observer) {
    const std::lock_guard<std::mutex> l(g_mutex);
    g_observer = std::move(observer);
    g_listening.store(bool(g_observer), std::memory_order_relaxed);
}

namespace detail {
void noteDiskEvent(const QString& file, DiskEvent what) {
    if (!g_listening.load(std::memory_order_relaxed)) return;
    const std::lock_guard<std::mutex> l(g_mutex);
    if (g_observer) g_observer(file, what);
}
}  // namespace detail

}  // namespace engine
