#pragma once
// The phase-gradient engine's queue for a frame in which no two priorities can be equal. Then every
// max-priority queue pops the same keys in the same order as the engine's binary heap, and this one
// does it without sifting: the entries of the previous frame (even keys) are known before the first
// pop and are read in sorted order, and the entries of this frame (odd keys, one per bin that gets
// settled, with the bin's magnitude) are bits in a map of the open bins ranked by magnitude, so that
// the largest is the first bit set. Frames with equal priorities keep the heap, whose order among
// equal priorities depends on its layout.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "effect/program/memory_map.h"

namespace korvante {

class DistinctQueue {
public:
    // Sets the queue up for a frame: the entries of the previous frame are the bins g of 0..top that
    // are open (settled[g] = 0) with previous[g] > tol, at priority previous[g]; an entry of this frame
    // may later be pushed for any open bin b of 0..top + 1, at priority current[b]. Returns false, with
    // the queue left empty, when two of these priorities are equal or one is NaN.
    bool prepare(const double* current, const double* previous, const double* settled, double tol,
                 int top) noexcept {
        clear();
        int evens = 0;
        int odds = 0;
        for (int b = 0; b <= top + 1; ++b) {
            if (settled[b] != 0.0) continue;
            if (std::isnan(current[b])) return false;
            oddKeys_[at(odds)] = std::bit_cast<std::uint64_t>(current[b]);
            oddBins_[at(odds++)] = b;
            if (b <= top && previous[b] > tol) {
                evenKeys_[at(evens)] = std::bit_cast<std::uint64_t>(previous[b]);
                evenBins_[at(evens++)] = b;
            }
        }
        // Positive doubles (all are above tol > 0) order as their bit patterns do.
        sort(evenKeys_.data(), evenBins_.data(), evens);
        sort(oddKeys_.data(), oddBins_.data(), odds);
        if (!distinct(evenKeys_.data(), evens, oddKeys_.data(), odds)) return false;
        // Largest first: even entries read from the front, ranks of this frame's bins from 0.
        reverse(evenKeys_.data(), evenBins_.data(), evens);
        reverse(oddKeys_.data(), oddBins_.data(), odds);
        for (int r = 0; r < odds; ++r) rankOf_[at(oddBins_[at(r)])] = r;
        evenCount_ = evens;
        words_ = (odds + 63) / 64;
        return true;
    }

    int size() const noexcept { return evenCount_ - evenNext_ + pushed_; }

    // Only for keys of this frame (odd, 2b + 1); the priority is the bin's magnitude given to prepare.
    void push(double /*priority*/, int key) noexcept {
        const int rank = rankOf_[at(key >> 1)];
        bits_[at(rank >> 6)] |= std::uint64_t{1} << (rank & 63);
        if ((rank >> 6) < lowest_) lowest_ = rank >> 6;
        ++pushed_;
    }

    // The key with the largest priority (the queue must not be empty).
    int pop() noexcept {
        while (lowest_ < words_ && bits_[at(lowest_)] == 0) ++lowest_;
        const int rank = lowest_ < words_ ? lowest_ * 64 + std::countr_zero(bits_[at(lowest_)]) : -1;
        if (evenNext_ < evenCount_ &&
            (rank < 0 || evenKeys_[at(evenNext_)] > oddKeys_[at(rank)]))
            return 2 * evenBins_[at(evenNext_++)];
        bits_[at(rank >> 6)] &= bits_[at(rank >> 6)] - 1;
        --pushed_;
        return 2 * oddBins_[at(rank)] + 1;
    }

private:
    static constexpr std::size_t kBins = map::kLargeBins;
    static constexpr std::size_t kWords = (kBins + 63) / 64;

    static std::size_t at(int i) noexcept { return static_cast<std::size_t>(i); }

    void clear() noexcept {
        bits_.fill(0);
        evenCount_ = evenNext_ = pushed_ = words_ = lowest_ = 0;
    }

    // Ascending order of keys, bins alongside: least significant byte first, skipping the bytes that
    // all keys share.
    void sort(std::uint64_t* keys, int* bins, int count) noexcept {
        for (int shift = 0; shift < 64 && count > 1; shift += 8) {
            std::array<int, 257> starts{};
            for (int i = 0; i < count; ++i) ++starts[((keys[i] >> shift) & 255) + 1];
            if (starts[((keys[0] >> shift) & 255) + 1] == count) continue;
            for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
            for (int i = 0; i < count; ++i) {
                const int to = starts[(keys[i] >> shift) & 255]++;
                spareKeys_[at(to)] = keys[i];
                spareBins_[at(to)] = bins[i];
            }
            for (int i = 0; i < count; ++i) {
                keys[i] = spareKeys_[at(i)];
                bins[i] = spareBins_[at(i)];
            }
        }
    }

    static void reverse(std::uint64_t* keys, int* bins, int count) noexcept {
        for (int i = 0, j = count - 1; i < j; ++i, --j) {
            std::swap(keys[i], keys[j]);
            std::swap(bins[i], bins[j]);
        }
    }

    // No key twice, in either ascending list or in both.
    static bool distinct(const std::uint64_t* a, int na, const std::uint64_t* b, int nb) noexcept {
        for (int i = 1; i < na; ++i)
            if (a[i] == a[i - 1]) return false;
        for (int i = 1; i < nb; ++i)
            if (b[i] == b[i - 1]) return false;
        for (int i = 0, j = 0; i < na && j < nb;) {
            if (a[i] == b[j]) return false;
            if (a[i] < b[j]) ++i;
            else ++j;
        }
        return true;
    }

    std::array<std::uint64_t, kBins> evenKeys_, oddKeys_, spareKeys_;
    std::array<int, kBins> evenBins_, oddBins_, spareBins_, rankOf_;
    std::array<std::uint64_t, kWords> bits_{};
    int evenCount_ = 0;
    int evenNext_ = 0;
    int pushed_ = 0;
    int words_ = 0;
    int lowest_ = 0;
};

}  // namespace korvante
