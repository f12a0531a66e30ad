#pragma once
// The bins of a real transform packed in natural order: slot 0 holds bin 0, slot 1 the last bin (the
// Nyquist bin), slots 2c and 2c + 1 the real and imaginary part of bin c.

namespace korvante {

struct Bin {
    double re, im;
};

// Bin `bin` of a packed spectrum whose last bin is `last`. `sign` turns the imaginary part to the
// convention where a sine's imaginary part is negative, whatever sign the transform uses.
inline Bin unpackBin(const double* packed, int bin, int last, double sign) noexcept {
    if (bin == 0) return {packed[0], 0.0};
    if (bin == last) return {packed[1], 0.0};
    return {packed[2 * bin], sign * packed[2 * bin + 1]};
}

}  // namespace korvante
