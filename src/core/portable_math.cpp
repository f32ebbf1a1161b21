#include "core/portable_math.h"

#include <cmath>
#include <cstdint>

namespace lv {
namespace {

// pi/2 split in three parts whose products with a quadrant number below 2^20 are exact, so the
// reduced argument keeps full double precision (Cody and Waite's reduction).
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050650619224932e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
constexpr double kLargestReduced = 1048576.0 * 1.57079632679489661923;
constexpr double kTwoPi = 6.28318530717958647692;

struct Reduced {
    double r;          // the argument minus quadrant * pi/2, within [-pi/4, pi/4]
    uint32_t quadrant;  // which quarter turn, modulo 4
};

Reduced reduce(double x) {
    // Beyond 2^20 quarter turns the three-part split is no longer exact. fmod is exact in every
    // C library, so the fold into one turn is the same everywhere, if less accurate; no picture
    // reaches such angles.
    if (std::fabs(x) > kLargestReduced) x = std::fmod(x, kTwoPi);
    const double n = std::nearbyint(x * kTwoOverPi);
    const double r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    const auto q = static_cast<int64_t>(n);
    return {r, static_cast<uint32_t>(q & 3)};
}

// Taylor series to the 19th power: on |r| <= pi/4 the first term left out is below 1e-19 of the
// result. Evaluated in Horner form with the reciprocal factorials as constants.
double sinKernel(double r) {
    const double z = r * r;
    double p = -1.0 / 121645100408832000.0;                 // -1/19!
    p = p * z + 1.0 / 355687428096000.0;                     //  1/17!
    p = p * z - 1.0 / 1307674368000.0;                       // -1/15!
    p = p * z + 1.0 / 6227020800.0;                          //  1/13!
    p = p * z - 1.0 / 39916800.0;                            // -1/11!
    p = p * z + 1.0 / 362880.0;                              //  1/9!
    p = p * z - 1.0 / 5040.0;                                // -1/7!
    p = p * z + 1.0 / 120.0;                                 //  1/5!
    p = p * z - 1.0 / 6.0;                                   // -1/3!
    return r + r * z * p;
}

double cosKernel(double r) {
    const double z = r * r;
    double p = 1.0 / 6402373705728000.0;                     //  1/18!
    p = p * z - 1.0 / 20922789888000.0;                      // -1/16!
    p = p * z + 1.0 / 87178291200.0;                         //  1/14!
    p = p * z - 1.0 / 479001600.0;                           // -1/12!
    p = p * z + 1.0 / 3628800.0;                             //  1/10!
    p = p * z - 1.0 / 40320.0;                               // -1/8!
    p = p * z + 1.0 / 720.0;                                 //  1/6!
    p = p * z - 1.0 / 24.0;                                  // -1/4!
    p = p * z + 0.5;                                         //  1/2!
    return 1.0 - z * p;
}

double sineOfQuadrant(const Reduced& a, uint32_t shift) {
    switch ((a.quadrant + shift) & 3) {
        case 0: return sinKernel(a.r);
        case 1: return cosKernel(a.r);
        case 2: return -sinKernel(a.r);
        default: return -cosKernel(a.r);
    }
}

}  // namespace

double portableSin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN for NaN and the infinities
    if (x == 0.0) return x;               // keeps the sign of a negative zero
    return sineOfQuadrant(reduce(x), 0);
}

double portableCos(double x) {
    if (!std::isfinite(x)) return x - x;
    return sineOfQuadrant(reduce(x), 1);
}

float portableSin(float x) { return static_cast<float>(portableSin(static_cast<double>(x))); }

float portableCos(float x) { return static_cast<float>(portableCos(static_cast<double>(x))); }

}  // namespace lv
