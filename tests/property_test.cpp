// SPDX-License-Identifier: MIT

// Feeds the program thousands of random byte strings and checks that every
// run ends normally with one of the two report shapes. The strings are built
// from the pieces that the number reader reacts to, mixed with noise.
//
// Reproducible: the seed is fixed, and QUADRATIC_PROPERTY_SEED (a number)
// and QUADRATIC_PROPERTY_RUNS change it and the number of runs (2000, or
// 500 under an emulator). A seed gives the same inputs wherever the C++
// library is the same (the standard leaves the distributions' algorithms to
// it). A failure prints the seed, the run and the input. On Windows the
// output's lines must end in CR LF.

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

// Reads the environment variable `name` as a whole number into `value`, or
// leaves `fallback` there when it is unset or empty. Anything else (letters,
// a sign, a number too large, or 0 where `positive` asks for a count) is
// refused: the test would otherwise run, and pass, with what nobody asked for.
testing::AssertionResult env_number(const char *name, std::uint64_t fallback, bool positive,
                                    std::uint64_t &value)
{
    value = fallback;
    const char *s = std::getenv(name);
    if (!s || !*s)
        return testing::AssertionSuccess();
    char *end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(s, &end, 0);
    if (!std::isdigit(static_cast<unsigned char>(*s)) || *end != '\0' || errno == ERANGE ||
        (positive && n == 0))
        return testing::AssertionFailure()
               << name << "=" << s << " is not " << (positive ? "a positive count" : "a number");
    value = n;
    return testing::AssertionSuccess();
}

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    std::string input()
    {
        if (chance(10))
            return noise(pick(0, 64));
        std::string s;
        if (chance(3)) { // three numbers, as a user would give them
            for (int i = 0; i < 3; ++i)
                s += separators() + (chance(5) ? special() : chance(5) ? hexadecimal() : decimal());
            return s + (chance(2) ? "\n" : noise(pick(0, 4)));
        }
        for (int n = pick(0, 8); n > 0; --n) {
            switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2: s += decimal(); break;
            case 3: s += hexadecimal(); break;
            case 4: s += special(); break;
            case 5: s += noise(pick(1, 4)); break;
            default: s += separators(); break;
            }
        }
        return s;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int one_in) { return pick(1, one_in) == 1; }
    char from(const std::string &set)
    {
        return set[static_cast<std::size_t>(pick(0, static_cast<int>(set.size()) - 1))];
    }

    std::string digits(const std::string &set)
    {
        // Now and then a run far longer than any double needs.
        const int n = chance(40) ? pick(1000, 100000) : pick(0, 25);
        std::string s;
        for (int i = 0; i < n; ++i)
            s += from(set);
        return s;
    }

    std::string sign() { return chance(2) ? "" : std::string(1, from("+-")); }

    // Sign, prefix, digits, maybe a fraction, maybe an exponent (always in
    // decimal digits): "%lf" takes both decimal and hexadecimal numbers so.
    std::string number(const std::string &prefix, const std::string &digit_set,
                       const std::string &exponent_letters)
    {
        std::string s = sign() + prefix + digits(digit_set);
        if (chance(2))
            s += "." + digits(digit_set);
        if (chance(3))
            s += std::string(1, from(exponent_letters)) + sign() + digits("0123456789");
        return s;
    }

    std::string decimal() { return number("", "0123456789", "eE"); }

    std::string hexadecimal()
    {
        return number(std::string("0") + from("xX"), "0123456789abcdefABCDEF", "pP");
    }

    std::string special()
    {
        static const char *const words[] = {
            "inf", "INF", "Inf",   "infinity", "INFINITY",  "infinit",  "in",   "i",  "nan",
            "NAN", "NaN", "nan()", "nan(123)", "nan(0x1f)", "nan(_a1)", "nan(", "na", "n",
            "0x",  "0x.", "0xp1",  ".",        "e5",        "-",        "+",    "--1"};
        return sign() + words[pick(0, static_cast<int>(std::size(words)) - 1)];
    }

    std::string separators()
    {
        std::string s;
        for (int n = pick(1, 3); n > 0; --n)
            s += from(" \t\n\v\f\r");
        return s;
    }

    std::string noise(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            switch (pick(0, 3)) {
            case 0: s += '\0'; break;
            case 1: s += static_cast<char>(pick(0x80, 0xff)); break;
            case 2: s += from(",;:.+-eExXpP_()"); break;
            default: s += static_cast<char>(pick(0x01, 0x7f)); break;
            }
        }
        return s;
    }

    std::mt19937_64 rng_;
};

// A number as "%g" prints it prints the same again after a round trip.
bool is_g_output(const std::string &s)
{
    char *end = nullptr;
    const double x = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0')
        return false;
    char again[64];
    std::snprintf(again, sizeof again, "%g", x);
    return s == again;
}

// The text with each CR LF as LF.
std::string lf_text(const std::string &s)
{
    std::string lf;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != '\r' || i + 1 == s.size() || s[i + 1] != '\n')
            lf += s[i];
    return lf;
}

// Empty when the output has the right shape; else what is wrong with it.
std::string shape_error(const std::string &text)
{
    const std::string out = lf_text(text);
    if (platform_text(out) != text)
        return "line ends other than a text stream's";
    if (out.compare(0, kPrompt.size(), kPrompt) != 0)
        return "no prompt first";
    const std::string report = out.substr(kPrompt.size());
    if (report == kNoRoot)
        return "";
    const bool one = report.compare(0, kOneRoot.size(), kOneRoot) == 0;
    if (!one && report.compare(0, kTwoRoots.size(), kTwoRoots) != 0)
        return "neither report shape";
    // Then "x1=<number>:\n x2=<number>\n", and nothing more.
    const std::string roots = report.substr(one ? kOneRoot.size() : kTwoRoots.size());
    const std::size_t colon = roots.find(":\n x2=");
    if (roots.compare(0, 3, "x1=") != 0 || colon == std::string::npos || roots.back() != '\n')
        return "no roots line";
    const std::string x1 = roots.substr(3, colon - 3);
    const std::string x2 = roots.substr(colon + 6, roots.size() - colon - 7);
    if (x1.find('\n') != std::string::npos || x2.find('\n') != std::string::npos)
        return "more lines than the report";
    if (!is_g_output(x1) || !is_g_output(x2))
        return "a root not as %g prints it";
    if (one && x1 != x2)
        return "one root, but x1 and x2 differ";
    return "";
}

std::string escaped(const std::string &s)
{
    std::string e;
    for (const char c : s.substr(0, 200)) {
        const auto ch = static_cast<unsigned char>(c);
        if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
            e += static_cast<char>(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            e += hex;
        }
    }
    return s.size() > 200 ? e + "... (" + std::to_string(s.size()) + " bytes)" : e;
}

TEST(Property, AnyInputGivesPromptAndOneReport)
{
    std::uint64_t seed = 0, runs = 0;
    ASSERT_TRUE(env_number("QUADRATIC_PROPERTY_SEED", 20261221, false, seed));
    // Under an emulator each run costs much more than natively.
    ASSERT_TRUE(env_number("QUADRATIC_PROPERTY_RUNS", under_emulator() ? 500 : 2000, true, runs));
    Generator gen(seed);
    int failures = 0;
    for (std::uint64_t i = 0; i < runs && failures < 5; ++i) {
        const std::string input = gen.input();
        const Result r = run_program(input);
        const std::string what = r.timed_out      ? "timed out"
                                 : r.status != 0  ? "status " + std::to_string(r.status)
                                 : !r.err.empty() ? "wrote to stderr: " + r.err
                                                  : shape_error(r.out);
        if (!what.empty()) {
            ++failures;
            ADD_FAILURE() << what << "\nseed " << seed << ", run " << i
                          << "\ninput: " << escaped(input) << "\noutput: " << escaped(r.out);
        }
    }
}

} // namespace
