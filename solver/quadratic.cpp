// SPDX-License-Identifier: MIT

#include "solver/quadratic.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The results are defined as those of binary64 arithmetic with each operation
// rounded on its own, in the order written. This file keeps them so however
// it is compiled, by this project's build or by hand with other flags: it
// undoes what a pragma can undo, is written so that the flags it cannot
// undo have nothing to change (nothing to fuse, reorder or compare as if
// there were no NaN), and refuses to compile where it can do neither. Each
// refusal begins with its cause, the macro that says it or the flag, which
// the tests look for; the words after it may change.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");

// Clang's precise mode (#pragma float_control(precise, on), below) undoes
// what its flags change in the arithmetic. Clang has it for the CPUs where
// it has strict floating point: x86, POWER and IBM Z, and ARM64 from Clang
// 16; elsewhere it ignores the pragma, with a warning.
#if defined(__clang__) && (defined(__x86_64__) || defined(__i386__) || defined(__powerpc__) ||     \
                           defined(__s390x__) || (defined(__aarch64__) && __clang_major__ >= 16))
#define QUADRATIC_CLANG_PRECISE 1
#else
#define QUADRATIC_CLANG_PRECISE 0
#endif

// FLT_EVAL_METHOD 0 and 1 both evaluate a double as a double (1 widens only
// floats, of which there are none here); 2 evaluates it as a long double,
// and -1 in a precision the compiler does not say: GCC's x87 arithmetic.
// Clang 15 says -1 too wherever reassociation or reciprocals are allowed,
// whatever the precision; where precise mode turns them off again, and
// x87 arithmetic is refused below by its own test, the arithmetic is
// binary64's. Clang 15 refuses -ffp-eval-method with those flags.
#if !defined(FLT_EVAL_METHOD)
#error "FLT_EVAL_METHOD undefined: the precision of double arithmetic is unknown"
#elif FLT_EVAL_METHOD == 2
#error                                                                                             \
    "FLT_EVAL_METHOD == 2: double arithmetic is evaluated in long double precision; build without -mfpmath=387 and -ffp-eval-method=extended (on 32-bit x86, with -msse2 -mfpmath=sse)"
#elif FLT_EVAL_METHOD == -1 &&                                                                     \
    !(defined(__clang__) && __clang_major__ == 15 && QUADRATIC_CLANG_PRECISE)
#error                                                                                             \
    "FLT_EVAL_METHOD == -1: the precision of double arithmetic is indeterminable; build without -mno-sse2 and -mfpmath=387 (on 32-bit x86, with -msse2 -mfpmath=sse); Clang 15 says -1 for -fassociative-math, -freciprocal-math, -funsafe-math-optimizations and -ffast-math too, and has no precise mode to undo them on this CPU: build without them"
#elif FLT_EVAL_METHOD < -1 || FLT_EVAL_METHOD > 2
#error "FLT_EVAL_METHOD > 2 or < -1: double arithmetic may be evaluated in a wider precision"
#endif

// On x86, Clang computes with the x87 unit while it says FLT_EVAL_METHOD 0
// in some builds: -mno-sse2 on x86-64, a 32-bit CPU with SSE but not SSE2
// (-march=pentium3), -ffp-eval-method=source. GCC and Clang define
// __SSE2_MATH__ where double arithmetic is SSE2's.
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
#error                                                                                             \
    "__SSE2_MATH__ undefined: double arithmetic is the x87 unit's, not SSE2's; build without -mno-sse2, -mfpmath=387 and a -march without SSE2 such as pentium3; on 32-bit x86, with -msse2 -mfpmath=sse"
#endif

// m68k's 68881 family computes in 80-bit registers and keeps their exponent
// range when it rounds to double precision, so that b*b may not overflow
// where binary64 does; FLT_EVAL_METHOD says 0 on a 68040 or 68060 all the
// same, and no flag of GCC 12 changes that for C++. Software floating point
// is exact.
#if defined(__HAVE_68881__)
#error                                                                                             \
    "__HAVE_68881__: the 68881 family rounds to double but keeps its registers' wider exponent range"
#endif

#if defined(__FAST_MATH__)
#error                                                                                             \
    "__FAST_MATH__: fast-math rearranges the arithmetic and drops infinities and NaN; build without it: without -ffast-math, -Ofast and -ffp-model=fast"
#elif defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "__FINITE_MATH_ONLY__: -ffinite-math-only drops infinities and NaN; build without it"
#endif

// GCC 12 and later say which parts of fast-math are on; GCC before 12 says
// only that some flag departs from IEEE 754 (__GCC_IEC_559 0, which it also
// says for a CPU without floating-point hardware, such as armel's).
#if defined(__ASSOCIATIVE_MATH__)
#error                                                                                             \
    "__ASSOCIATIVE_MATH__: -fassociative-math reorders the operations; build without it and without -funsafe-math-optimizations"
#endif
#if defined(__RECIPROCAL_MATH__)
#error                                                                                             \
    "__RECIPROCAL_MATH__: -freciprocal-math multiplies by reciprocals instead of dividing; build without it and without -funsafe-math-optimizations"
#endif
#if defined(__NO_SIGNED_ZEROS__)
#error                                                                                             \
    "__NO_SIGNED_ZEROS__: -fno-signed-zeros may change the sign of a zero root; build without it and without -funsafe-math-optimizations"
#endif
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 12 && defined(__GCC_IEC_559) &&         \
    __GCC_IEC_559 == 0
#error                                                                                             \
    "__GCC_IEC_559 == 0: a flag departs from IEEE 754 arithmetic; build without -funsafe-math-optimizations, -fassociative-math, -freciprocal-math, -fno-signed-zeros and -fsingle-precision-constant"
#endif

// GCC's -fsingle-precision-constant makes every floating literal without a
// suffix a float, EPS's too; it would also make a literal to compare EPS with
// a float. So the double nearest 1e-7 is built from integers here, exactly:
// 0x1ad7f29abcaf48 * 2^-76.
static_assert(EPS == static_cast<double>(0x1ad7f29abcaf48) / (1LL << 38) / (1LL << 38),
              "-fsingle-precision-constant: EPS is not the double nearest 1e-7; build without "
              "-fsingle-precision-constant, which makes it a float");

// Clang's parts of fast-math have no macros to test (-fassociative-math,
// -freciprocal-math, -fno-signed-zeros, -fno-honor-nans,
// -fno-honor-infinities, -fapprox-func, and -ffast-math
// -fno-finite-math-only, which sets them all). Precise mode turns them off
// for the rest of this file: each operation as written, and none replaced
// by an estimate. Where Clang has no precise mode, reassociation at least
// is turned off; the code below is written so that the others change
// nothing there either.
#if QUADRATIC_CLANG_PRECISE
#pragma float_control(precise, on)
#elif defined(__clang__)
#pragma clang fp reassociate(off)
#endif

namespace {

// The value stored as a double and read back. What comes back is, to the
// compiler, some double it knows nothing of. So a product that goes through
// here cannot be fused with the operation that uses it into a multiply-add,
// whatever -ffp-contract says and even where a compiler's flag overrides its
// pragmas, as Clang's -ffp-contract=fast does; and no flag that lets it
// assume something of a result (no NaN, no infinity, no sign on a zero) or
// share work between operations (one reciprocal for two divisions by the
// same number) reaches across it.
double rounded(double x)
{
    volatile double stored = x;
    return stored;
}

// The comparisons with 0 and EPS, made on the doubles' bits as integers,
// which no floating-point flag changes: -fno-honor-nans, and -ffast-math
// -fno-finite-math-only, let Clang compare as if there were no NaN, so that
// a NaN discriminant would count as negative. Without the sign bit, the
// bits of doubles that are not NaN are in the order of their magnitudes.
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{0x7ff} << 52;

std::uint64_t bits_of(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// x < 0: false for NaN, and for -0.
bool is_below_zero(double x)
{
    const std::uint64_t magnitude = bits_of(x) & ~sign_bit;
    return bits_of(x) != magnitude && magnitude != 0 && magnitude <= infinity_bits;
}

// x < EPS, for an x that is not below zero: false for NaN.
bool is_below_eps(double x)
{
    return (bits_of(x) & ~sign_bit) < bits_of(EPS);
}

// The square root of x, correctly rounded. Clang's precise mode leaves
// -fapprox-func and -fno-honor-infinities on a call of the square root,
// which then becomes an estimate refined by Newton's steps on POWER (and
// with -mrecip on ARM64): not correctly rounded, and NaN for an infinite
// x. With floating-point exceptions kept, as this function asks, Clang
// emits the square-root instruction itself.
double square_root(double x)
{
#if QUADRATIC_CLANG_PRECISE
#pragma float_control(except, on)
    return __builtin_sqrt(x);
#else
    return std::sqrt(x);
#endif
}

} // namespace

int solve_quadratic(const double &a, const double &b, const double &c, double &x1, double &x2)
{
    // D read back too, so that the tests below see a double and not the
    // result of a subtraction that a flag says is never NaN.
    const double D = rounded(rounded(b * b) - rounded((4.0 * a) * c));
    if (is_below_zero(D))
        return 0;

    const double two_a = a + a;
    const double minus_b = -b;
    if (is_below_eps(D)) {
        const double x = minus_b / two_a;
        x1 = x;
        x2 = x;
        return 1;
    }

    // A NaN discriminant fails both tests above and lands here too. x2 uses
    // minus_b, not b, so that nothing is read after the first store: a caller
    // may pass the same variable as an input and a root. s + (-b) rounds to
    // the same bits as s - b. 2a is read back for each division, so that
    // -freciprocal-math cannot make both into multiplications by one rounded
    // 1/(2a).
    const double s = square_root(D);
    x1 = (minus_b - s) / rounded(two_a);
    x2 = (s + minus_b) / rounded(two_a);
    return 2;
}
