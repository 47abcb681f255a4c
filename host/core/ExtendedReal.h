#pragma once
// The 10-byte extended real of the component streams: a 64-bit mantissa with
// an explicit integer bit, then 15 bits of exponent (bias 16383) and the sign,
// all little-endian.  The conversions use integer arithmetic only, so they
// give the same bytes on every compiler and processor.

#include <array>
#include <cstdint>

using TExtendedBytes = std::array<std::uint8_t, 10>;

// Exact: every double, including denormals, infinities and NaN payloads, has
// an extended value of the same magnitude.
TExtendedBytes DoubleToExtended(double value);

// Rounds to the nearest double, halves to even; values beyond the double
// range become infinities, values below half the smallest denormal become
// zero of the same sign.  Exact for every value DoubleToExtended produced.
double ExtendedToDouble(const TExtendedBytes& bytes);
