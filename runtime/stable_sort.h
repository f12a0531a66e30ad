#pragma once
// A stable sort for the audio thread that never touches the heap. Hosts deliver events in order, so
// the usual case is a check; otherwise runs of 16 are insertion-sorted and merged through `scratch`,
// whose capacity is reserved at set-up. A list longer than that capacity is insertion-sorted whole:
// slow, but still without an allocation.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace jsfx {

namespace detail {

template <class T, class Less>
void insertionSort(T* items, std::size_t count, Less less) {
    for (std::size_t i = 1; i < count; ++i) {
        T item = items[i];
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

}  // namespace detail

template <class T, class Less>
void stableSortBounded(std::vector<T>& items, std::vector<T>& scratch, Less less) {
    if (std::is_sorted(items.begin(), items.end(), less)) return;
    const std::size_t n = items.size();
    if (scratch.capacity() < n) {
        detail::insertionSort(items.data(), n, less);
        return;
    }
    constexpr std::size_t kRun = 16;
    for (std::size_t lo = 0; lo < n; lo += kRun) detail::insertionSort(items.data() + lo, std::min(kRun, n - lo), less);
    scratch.resize(n);  // within the reserved capacity
    T* from = items.data();
    T* to = scratch.data();
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            // std::merge takes equal items from the first range first: the order stays stable.
            std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less);
        }
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}

// Appends `item` when the list's reserved capacity has room; false (nothing added) when it is full.
template <class T>
bool pushWithinCapacity(std::vector<T>& items, const T& item) noexcept {
    if (items.size() >= items.capacity()) return false;
    items.push_back(item);
    return true;
}

}  // namespace jsfx
