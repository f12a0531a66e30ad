#pragma once
// A buffer of program memory as the effect's routines see it.
//
// Element i is program-memory slot first + i. Reads give the stored double; every store applies the
// store rule of the number model (through jsfx::SlotRef), so that a routine writes buffers exactly as
// compiled code would. A view is bound once, when the program sets its base variables; indexes are
// checked in debug builds.
#include <algorithm>
#include <cassert>
#include <cstddef>

#include "runtime/memory.h"
#include "runtime/number.h"

namespace korvante {

class Slots {
public:
    Slots() = default;
    // `length` slots from `first`; the memory map guarantees that they lie inside program memory.
    Slots(jsfx::ProgramMemory& memory, int first, int length) noexcept
        : data_(memory.data() + first), length_(static_cast<std::size_t>(length)) {
        assert(first >= 0 && length >= 0 && first + length <= memory.size());
    }

    jsfx::SlotRef operator[](int i) const noexcept {
        assert(i >= 0 && static_cast<std::size_t>(i) < length_);
        return jsfx::SlotRef(data_[i]);
    }
    // The `length` elements from element `offset` on, as a view of their own.
    Slots part(int offset, int length) const noexcept {
        assert(offset >= 0 && length >= 0 && static_cast<std::size_t>(offset + length) <= length_);
        Slots s;
        s.data_ = data_ + offset;
        s.length_ = static_cast<std::size_t>(length);
        return s;
    }
    // Sets the first `count` elements (at most the whole view) to 0.
    void clear(int count) const noexcept {
        const std::size_t c = count > 0 ? static_cast<std::size_t>(count) : 0;
        std::fill_n(data_, c < length_ ? c : length_, 0.0);
    }
    double* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return length_; }

private:
    double* data_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace korvante
