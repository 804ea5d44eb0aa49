// Test hook on the engine's file writes: every write, flush to disk and
// removal of a file is told as it happens (from flushing threads too), so
// that a test can replay what a power cut at any point would leave. One
// relaxed load a write when nobody listens.
#pragma once

#include <QString>
#include <functional>

namespace engine {

enum class DiskEvent { Write, Sync, Remove };
using DiskObserver = std::function<void(const QString& file, DiskEvent what)>;
void setDiskObserver(DiskObserver observer);  // an empty function turns it off

namespace detail {
void noteDiskEvent(const QString& file, DiskEvent what);
}

}  // namespace engine
