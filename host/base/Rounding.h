#pragma once
// The two conversions from report units to pixels used everywhere: Round is
// to the nearest integer with halves going to the even neighbour, Trunc cuts
// toward zero.
//
// Both keep their result within +-kPixelLimit (2^30), and NaN becomes 0: a
// length beyond what the input checks allow (one a script set, say) is drawn
// at the limit instead of overflowing the int, and adding two results, or a
// result and a line width, still fits an int.

#include <cmath>
#include <cstdint>

constexpr int kPixelLimit = 1 << 30;

inline double ClampToPixelRange(double value)
{
    if (std::isnan(value))
        return 0;
    return value < -kPixelLimit ? -kPixelLimit : value > kPixelLimit ? kPixelLimit : value;
}

inline int Round(double value)
{
    return static_cast<int>(std::nearbyint(ClampToPixelRange(value))); // default FE_TONEAREST: ties to even
}

inline int Trunc(double value)
{
    return static_cast<int>(std::trunc(ClampToPixelRange(value)));
}

// A div B plus one when there is a remainder.
inline int CeilDiv(int a, int b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}
