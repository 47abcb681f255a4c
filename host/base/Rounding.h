#pragma once
// The two conversions from report units to pixels used everywhere: Round is
// to the nearest integer with halves going to the even neighbour, Trunc cuts
// toward zero.

#include <cmath>
#include <cstdint>

inline int Round(double value)
{
    return static_cast<int>(std::nearbyint(value)); // default FE_TONEAREST: ties to even
}

inline int Trunc(double value)
{
    return static_cast<int>(std::trunc(value));
}

// A div B plus one when there is a remainder.
inline int CeilDiv(int a, int b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}
