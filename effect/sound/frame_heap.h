#pragma once
// The max-heap of the phase-gradient engine, in array form. It works in scratch of its own, outside
// program memory: priorities and keys in separate arrays, so that the sift-down, which reads only
// priorities, touches few cache lines; and every slot past the last entry holds a priority below any
// that is pushed (priorities are magnitudes above a positive tolerance), so that children and
// grandchildren are read without checking the heap's end. At the end of a frame the live entries are
// copied to the program's hv/hk buffers, which then hold the heap that the frame left behind.
#include <array>
#include <cstddef>
#include <limits>

#include "effect/program/memory_map.h"
#include "effect/sound/slots.h"

namespace korvante {

class FrameHeap {
public:
    FrameHeap() noexcept {
        priorities_.fill(kAbsent);
        keys_.fill(0);
    }

    int size() const noexcept { return size_; }

    // Dropped when the heap is full (it holds two entries per bin at most, fewer than its capacity).
    // On equal priorities the entry already in place stays above.
    void push(double priority, int key) noexcept {
        if (size_ >= map::kHeapCapacity) return;
        int i = size_++;
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (!(priority_at(parent) < priority)) break;
            move(parent, i);
            i = parent;
        }
        place(i, priority, key);
    }

    // The key with the largest priority (the heap must not be empty). The last entry takes the root's
    // place: it sinks below every child larger than itself, the left one when both are larger and the
    // right one only when that is larger than the left. Done in two steps that place it alike: the
    // hole goes down to a leaf along the larger children (the left one on ties), moving each up, and
    // then back up while the entry above is not larger than the sifted one. Priorities along a path
    // never grow downwards, so it ends where a sift-down from the root would stop. The descent chooses
    // two levels per round, the grandchild alongside the child, without branches, which would be as
    // good as random.
    int pop() noexcept {
        const int key = key_at(0);
        const int last = --size_;
        const double v = priority_at(last);
        const int q = key_at(last);
        place(last, kAbsent, 0);
        if (last == 0) return key;
        int i = 0;
        for (;;) {
            const int l = 2 * i + 1;
            if (l >= last) break;
            const int child = larger(l);
            const int belowLeft = larger(2 * l + 1);
            const int belowRight = larger(2 * l + 3);
            move(child, i);
            i = child;
            const int grandchild = child == l ? belowLeft : belowRight;
            if (grandchild >= last) break;  // the child is a leaf
            move(grandchild, i);
            i = grandchild;
        }
        while (i > 0) {
            const int parent = (i - 1) / 2;
            if (priority_at(parent) > v) break;
            move(parent, i);
            i = parent;
        }
        place(i, v, q);
        return key;
    }

    // Copies the live entries to the program's buffers, returns their count and empties the heap.
    int finish(const Slots& priorities, const Slots& keys) noexcept {
        const int count = size_;
        for (int i = 0; i < count; ++i) {
            priorities.data()[i] = priority_at(i);  // copies of stored values, kept as they are
            keys.data()[i] = static_cast<double>(key_at(i));
            place(i, kAbsent, 0);
        }
        size_ = 0;
        return count;
    }

private:
    static constexpr double kAbsent = -std::numeric_limits<double>::infinity();
    // Children and grandchildren of any entry below the capacity lie inside.
    static constexpr std::size_t kSlots = 2 * static_cast<std::size_t>(map::kHeapCapacity) + 4;

    double priority_at(int i) const noexcept { return priorities_[static_cast<std::size_t>(i)]; }
    int key_at(int i) const noexcept { return keys_[static_cast<std::size_t>(i)]; }
    void place(int i, double priority, int key) noexcept {
        priorities_[static_cast<std::size_t>(i)] = priority;
        keys_[static_cast<std::size_t>(i)] = key;
    }
    void move(int from, int to) noexcept { place(to, priority_at(from), key_at(from)); }
    // The larger of siblings `left` and left + 1 (the left one on ties and beside an absent slot).
    int larger(int left) const noexcept {
        return pick(left, left + 1, priority_at(left + 1) > priority_at(left));
    }
    static int pick(int current, int other, bool takeOther) noexcept {
        return current ^ ((current ^ other) & -static_cast<int>(takeOther));
    }

    std::array<double, kSlots> priorities_;
    std::array<int, kSlots> keys_;
    int size_ = 0;
};

}  // namespace korvante
