#pragma once

namespace engine {

/// Hands the whole free pages of the heap back to the system. A scene switch frees a scene's
/// nodes, labels and level data all over the heap; glibc keeps such memory resident for reuse
/// unless it lies at the heap's very top, so a long session held a few MB more than a fresh one
/// on the same screen. Elsewhere (the phone's allocator returns free pages itself) it does nothing.
void returnFreedHeapMemory();

}  // namespace engine
