// SPDX-License-Identifier: MIT

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "app/default_fp_mode.h"
#include "solver/quadratic.h"
#include "table.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// What x1 and x2 hold before each call; a count of 0 must leave them so.
constexpr double kBefore1 = 0x1.5p+7;
constexpr double kBefore2 = -0x1.5p+7;

// Expected values were worked by hand or computed with Python's IEEE doubles
// (one correctly rounded operation at a time), and are written exactly.
struct Case {
    const char *name;
    double a, b, c;
    int count;
    double x1, x2;
};

const Case kCases[] = {
    {"x2_minus_3x_plus_2", 1, -3, 2, 2, 1, 2},
    {"2x2_minus_7x_plus_3", 2, -7, 3, 2, 0.5, 3},
    {"x2_minus_x_minus_1", 1, -1, -1, 2, -0x1.3c6ef372fe950p-1, 0x1.9e3779b97f4a8p+0},
    {"x2_plus_2x_plus_1", 1, 2, 1, 1, -1, -1},
    // D = 0x1.5798ee4p-25, about 4e-8: below EPS, so one root.
    {"x2_plus_2x_plus_0_99999999", 1, 2, 0.99999999, 1, -1, -1},
    {"x2_plus_1", 1, 0, 1, 0, kBefore1, kBefore2},
    // D = -0x1.5798eep-25, about -4e-8: no root, though |D| < EPS.
    {"x2_plus_2x_plus_1_00000001", 1, 2, 1.00000001, 0, kBefore1, kBefore2},
    // (4a)c = 2^-1072 * 0.25 is the least subnormal number, so D = -2^-1074:
    // below zero, however little.
    {"5e_324x2_plus_0_25", 5e-324, 0, 0.25, 0, kBefore1, kBefore2},
    {"x2", 1, 0, 0, 1, -0.0, -0.0},
    // x1 = (1 - 1)/2 is +0; as -(-1 + 1)/2, which -fno-signed-zeros would
    // allow, it would be -0.
    {"x2_minus_x", 1, -1, 0, 2, 0.0, 1},
    // a < 0: x1 carries -sqrt(D) and is the larger root.
    {"minus_x2_plus_4", -1, 0, 4, 2, 2, -2},
    // D is exactly EPS (4a = -EPS, scaling by 4 is exact): two roots.
    {"minus_2_5e_8_x2_plus_1", -2.5e-8, 0, 1, 2, 0x1.8b48e29793d2fp+12, -0x1.8b48e29793d2fp+12},
    // a = 0: no special case, so -4/0 and 0/0.
    {"0x2_plus_2x_plus_1", 0, 2, 1, 2, -inf, nan},
    {"0x2_plus_0x_plus_5", 0, 0, 5, 1, nan, nan},
    {"nan_x2_plus_x_plus_1", nan, 1, 1, 2, nan, nan},
    // b*b and (4a)c overflow: D = inf - inf, a NaN, which x86 makes with its
    // sign bit set; it is not below zero all the same.
    {"1e300x2_plus_1e200x_plus_1e300", 1e300, 1e200, 1e300, 2, nan, nan},
    // b*b overflows: D = inf, so sqrt(D) = inf.
    {"x2_plus_1e200x_plus_1", 1, 1e200, 1, 2, -inf, inf},
    // Subnormal numbers, which flush-to-zero would turn into zeros.
    // 1e-320 is 2024 * 2^-1074; b*b underflows to 0, so D = 0 and the root is
    // -1012 * 2^-1074, exact.
    {"x2_plus_1e_320x", 1, 1e-320, 0, 1, -0x3f4p-1074, -0x3f4p-1074},
    // D = 1 and 2a = 2e-320: x1 = -2/2e-320 overflows, x2 = 0/2e-320.
    {"1e_320x2_plus_x", 1e-320, 1, 0, 2, -inf, 0.0},

    // Cases a fused multiply-add would change, whichever product it keeps
    // unrounded; b*b and (4a)*c round to the same double here.
    // 3x2 + 10.2x + 8.67 = 3(x + 1.7)^2: D = 0 here, about -7e-15 with an FMA.
    {"fma_3x2_plus_10_2x_plus_8_67", 3, 10.2, 8.67, 1, -0x1.b333333333333p+0,
     -0x1.b333333333333p+0},
    // D = 0 here, 1.26e-7 or 2.38e-7 (at least EPS) with an FMA.
    {"fma_3x2_plus_47857_8x_plus_190864085_07", 3, 47857.8, 190864085.07, 1, -0x1.f284ccccccccdp+12,
     -0x1.f284ccccccccdp+12},
    // D = 0x1.eb851eb851eb0p+1; with an FMA its last bits and x1's differ.
    {"fma_6x2_minus_4_8x_plus_0_8", 6, -4.8, 0.8, 2, 0x1.e4c353ff64304p-3, 0x1.2068c499c08d8p-1},

    // Cases where an estimate, refined by Newton's steps, misses the last
    // bit: of the square root of D = 13, and of 1/(2a) = 1/3 or of the
    // quotient 10/3 itself.
    {"x2_minus_3_25", 1, 0, -3.25, 2, -0x1.cd82b446159f3p+0, 0x1.cd82b446159f3p+0},
    {"1_5x2_minus_5x", 1.5, -5, 0, 2, 0.0, 0x1.aaaaaaaaaaaabp+1},

    // A case reassociation would change: 4a overflows, so (4a)c = -inf and
    // D = inf; as (4c)a, D would be 4e307 and both roots zeros.
    {"minus_1e308_x2_plus_0_1", -1e308, 0, 0.1, 2, nan, nan},
};

// The table runs in the floating-point mode the program runs in: the
// program sets it first, whatever start-up code its link brought (an
// -Ofast link's flush-to-zero), and so does this test program before its
// tests.
class DefaultFpMode : public testing::Environment {
    void SetUp() override { use_default_fp_mode(); }
};
testing::Environment *const kDefaultFpMode = testing::AddGlobalTestEnvironment(new DefaultFpMode);

std::uint64_t bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// Equal to the last bit, signed zeros included. Any NaN matches any NaN: the
// sign and payload of a NaN made by 0/0 differ between CPUs.
testing::AssertionResult same_double(double expected, double actual)
{
    if (std::isnan(expected) ? std::isnan(actual) : bits(expected) == bits(actual))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << std::hexfloat << "expected " << expected << ", got " << actual;
}

class SolveQuadratic : public testing::TestWithParam<Case> {};

TEST_P(SolveQuadratic, CountAndRoots)
{
    const Case &equation = GetParam();
    double x1 = kBefore1, x2 = kBefore2;
    EXPECT_EQ(solve_quadratic(equation.a, equation.b, equation.c, x1, x2), equation.count);
    EXPECT_TRUE(same_double(equation.x1, x1)) << "x1";
    EXPECT_TRUE(same_double(equation.x2, x2)) << "x2";
}

// Any coefficient may be passed as x1 or x2 too, as in
// solve_quadratic(a, b, c, b, x2): the results must be those of separate
// variables.
TEST_P(SolveQuadratic, CoefficientAlsoPassedAsARoot)
{
    const Case &equation = GetParam();
    static const char *const names[] = {"a", "b", "c"};
    for (int input = 0; input < 3; ++input) {
        for (int root = 1; root <= 2; ++root) {
            SCOPED_TRACE(std::string(names[input]) + " passed as x" + std::to_string(root));
            double coefficients[3] = {equation.a, equation.b, equation.c};
            double &shared = coefficients[input];
            double other = root == 1 ? kBefore2 : kBefore1;
            double &x1 = root == 1 ? shared : other;
            double &x2 = root == 1 ? other : shared;
            const double before1 = x1, before2 = x2;
            EXPECT_EQ(solve_quadratic(coefficients[0], coefficients[1], coefficients[2], x1, x2),
                      equation.count);
            EXPECT_TRUE(same_double(equation.count == 0 ? before1 : equation.x1, x1)) << "x1";
            EXPECT_TRUE(same_double(equation.count == 0 ? before2 : equation.x2, x2)) << "x2";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Equations, SolveQuadratic, testing::ValuesIn(kCases), RowName());

TEST(Eps, IsTheDoubleNearestTenToTheMinusSeven)
{
    EXPECT_TRUE(same_double(0x1.ad7f29abcaf48p-24, EPS));
}

} // namespace
