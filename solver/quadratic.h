// SPDX-License-Identifier: MIT

#ifndef QUADRATIC_SOLVER_QUADRATIC_H
#define QUADRATIC_SOLVER_QUADRATIC_H

// A non-negative discriminant below EPS counts as zero. This is the double
// nearest to 1e-7.
inline constexpr double EPS = 1e-7;

// Solves a*x*x + b*x + c = 0 over the reals by the textbook formula and returns
// the number of roots: 0, 1 or 2.
//
// With D = b*b - (4*a)*c: D < 0 gives 0 and leaves x1 and x2 as they were;
// 0 <= D < EPS gives 1 and stores -b/(2a) into both; otherwise (D >= EPS, or D
// is NaN) it gives 2 with x1 = (-b - sqrt(D))/(2a) and x2 = (sqrt(D) - b)/(2a),
// so x1 <= x2 when a > 0 and x1 >= x2 when a < 0.
//
// Every step is one IEEE binary64 operation rounded to nearest, in that order,
// so each result is the same to the last bit on every conforming platform.
// Nothing special is done for a == 0 or for overflow: infinities and NaN come
// out as the arithmetic produces them. The results assume the default
// floating-point environment: round to nearest, subnormal numbers kept (no
// flush-to-zero). Every input is read before a root is stored, so x1 or x2
// may be the same variable as a, b or c.
int solve_quadratic(const double &a, const double &b, const double &c, double &x1, double &x2);

#endif
