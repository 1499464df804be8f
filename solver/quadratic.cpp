// SPDX-License-Identifier: MIT

#include "solver/quadratic.h"

#include <cfloat>
#include <cmath>
#include <limits>

// The results are defined as those of binary64 arithmetic with each operation
// rounded on its own. Refuse to build where that is not what the compiler
// would produce. Contraction into fused multiply-adds has no macro to test;
// the build turns it off for this file.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "double arithmetic must be evaluated in double precision, not wider (FLT_EVAL_METHOD 0)"
#endif
// m68k's 68881 family computes in 80-bit registers and keeps their exponent
// range when it rounds to double precision, so that b*b may not overflow
// where binary64 does; FLT_EVAL_METHOD says 0 on a 68040 or 68060 all the
// same, and no flag of GCC 12 changes that for C++. Software floating point
// is exact.
#if defined(__HAVE_68881__)
#error "the 68881 family rounds to double but keeps its registers' wider exponent range"
#endif
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "fast-math rearranges the arithmetic and drops infinities and NaN; build without it"
#endif

int solve_quadratic(const double &a, const double &b, const double &c, double &x1, double &x2)
{
    const double D = b * b - (4.0 * a) * c;
    if (D < 0)
        return 0;

    const double two_a = a + a;
    const double minus_b = -b;
    if (D < EPS) {
        const double x = minus_b / two_a;
        x1 = x;
        x2 = x;
        return 1;
    }

    // A NaN discriminant fails both tests above and lands here too. x2 uses
    // minus_b, not b, so that nothing is read after the first store: a caller
    // may pass the same variable as an input and a root. s + (-b) rounds to
    // the same bits as s - b.
    const double s = std::sqrt(D);
    x1 = (minus_b - s) / two_a;
    x2 = (s + minus_b) / two_a;
    return 2;
}
