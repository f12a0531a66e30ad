#pragma once
// Program variables that one thread writes while another reads them without the program mutex: a
// slider the host moves on the audio thread (or a restore sets) and the controller reads on the UI
// thread, the panel's mouse state. They are single doubles read and written whole; these relaxed
// atomic accesses keep them so in the memory model (no torn value, no data race). Code on the
// writing thread, or under the mutex, may go on reading them plainly.
#include <atomic>

#include "runtime/number.h"

namespace jsfx {

static_assert(std::atomic_ref<double>::is_always_lock_free);
static_assert(alignof(Var) >= std::atomic_ref<double>::required_alignment);

inline double readShared(Var& v) noexcept { return std::atomic_ref<double>(v.value).load(std::memory_order_relaxed); }

inline void writeShared(Var& v, double x) noexcept { std::atomic_ref<double>(v.value).store(x, std::memory_order_relaxed); }

}  // namespace jsfx
