#pragma once
// Stable sort of a small, usually already ordered list without touching the heap: hosts deliver
// events in order, so the usual case is a check; a short unordered list is insertion-sorted in
// place, and only a list longer than `inPlaceLimit` goes to std::stable_sort (which may allocate).
#include <algorithm>
#include <cstddef>
#include <vector>

namespace jsfx {

template <class T, class Less>
void stableSortSmall(std::vector<T>& items, Less less, std::size_t inPlaceLimit) {
    if (std::is_sorted(items.begin(), items.end(), less)) return;
    if (items.size() > inPlaceLimit) {
        std::stable_sort(items.begin(), items.end(), less);
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = items[i];
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

}  // namespace jsfx
