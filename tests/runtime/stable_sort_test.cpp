// The audio thread's stable sort and bounded append: equal keys keep their order, with the scratch
// list's reserve or without it, and a full list takes nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "runtime/stable_sort.h"

namespace jsfx {
namespace {

using Item = std::pair<int, int>;  // key, position in the input
bool byKey(const Item& a, const Item& b) { return a.first < b.first; }

TEST(StableSortBounded, MatchesTheStandardStableSortForEverySizeAndScratch) {
    std::mt19937 random(7);
    for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 100u, 1000u, 5000u}) {
        for (std::size_t scratchCapacity : {std::size_t{0}, n}) {
            std::vector<Item> items;
            for (std::size_t k = 0; k < n; ++k) items.push_back({static_cast<int>(random() % 20), static_cast<int>(k)});
            std::vector<Item> expected = items;
            std::stable_sort(expected.begin(), expected.end(), byKey);
            std::vector<Item> scratch;
            scratch.reserve(scratchCapacity);
            const std::size_t reserved = scratch.capacity(), itemCapacity = items.capacity();
            stableSortBounded(items, scratch, byKey);
            EXPECT_EQ(items, expected) << n << " items, scratch " << scratchCapacity;
            EXPECT_EQ(scratch.capacity(), reserved) << "no list grew";
            EXPECT_EQ(items.capacity(), itemCapacity);
        }
    }
}

TEST(PushWithinCapacity, AFullListTakesNothing) {
    std::vector<int> items;
    items.reserve(2);
    EXPECT_TRUE(pushWithinCapacity(items, 1));
    EXPECT_TRUE(pushWithinCapacity(items, 2));
    EXPECT_FALSE(pushWithinCapacity(items, 3));
    EXPECT_EQ(items, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace jsfx
