// SPDX-License-Identifier: MIT

// Runs the built program with a given standard input and compares what it
// writes, byte for byte, and its exit status.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

std::string roots(const std::string &x1, const std::string &x2)
{
    return "x1=" + x1 + ":\n x2=" + x2 + "\n";
}

// How printf shows the NaN that 0/0 makes: x86 sets its sign bit.
#if defined(__x86_64__) || defined(__i386__)
const std::string kMadeNan = "-nan";
#else
const std::string kMadeNan = "nan";
#endif

struct Dialogue {
    const char *name;
    std::string input;
    std::string report; // what follows the prompt
};

std::ostream &operator<<(std::ostream &os, const Dialogue &d)
{
    return os << d.name;
}

const std::vector<Dialogue> kDialogues = {
    {"x2_minus_3x_plus_2", "1 -3 2\n", kTwoRoots + roots("1", "2")},
    {"one_number_a_line", "1\n-3\n2\n", kTwoRoots + roots("1", "2")},
    {"tabs_and_no_final_newline", " 1\t-3  2", kTwoRoots + roots("1", "2")},
    {"fourth_number_not_read", "1 -3 2 7\n", kTwoRoots + roots("1", "2")},
    {"2x2_minus_7x_plus_3", "2 -7 3\n", kTwoRoots + roots("0.5", "3")},
    {"x2_minus_x_minus_1", "1 -1 -1\n", kTwoRoots + roots("-0.618034", "1.61803")},
    {"x2_plus_2x_plus_1", "1 2 1\n", kOneRoot + roots("-1", "-1")},
    {"x2_plus_2x_plus_0_99999999", "1 2 0.99999999\n", kOneRoot + roots("-1", "-1")},
    {"x2", "1 0 0\n", kOneRoot + roots("-0", "-0")},
    {"x2_plus_1", "1 0 1\n", kNoRoot},
    {"minus_x2_plus_4", "-1 0 4\n", kTwoRoots + roots("2", "-2")},
    {"discriminant_equal_to_eps", "-2.5e-8 0 1\n", kTwoRoots + roots("6324.56", "-6324.56")},
    // Missing or malformed numbers leave a = 1, b = 2, c = 4 as they were.
    {"no_input", "", kNoRoot},
    {"only_a_given", "2\n", kNoRoot},
    {"commas_stop_the_read", "1,2,3\n", kNoRoot},
    {"letters", "abc\n", kNoRoot},
    // Infinities and NaN are printed as they come.
    {"0x2_plus_2x_plus_1", "0 2 1\n", kTwoRoots + roots("-inf", kMadeNan)},
    {"0x2_plus_0x_plus_5", "0 0 5\n", kOneRoot + roots(kMadeNan, kMadeNan)},
    {"nan_x2_plus_x_plus_1", "nan 1 1\n", kTwoRoots + roots("nan", "nan")},
    {"x2_plus_1e200x_plus_1", "1 1e200 1\n", kTwoRoots + roots("-inf", "inf")},
    // Subnormal numbers stay as they are: flush-to-zero would print -0 twice
    // for the first and -nan for the second's x2.
    {"x2_plus_1e_320x", "1 1e-320 0\n", kOneRoot + roots("-4.99994e-321", "-4.99994e-321")},
    {"1e_320x2_plus_x", "1e-320 1 0\n", kTwoRoots + roots("-inf", "0")},
    // A fused multiply-add in the discriminant would give no root for the
    // first and two for the second.
    {"fma_3x2_plus_10_2x_plus_8_67", "3 10.2 8.67\n", kOneRoot + roots("-1.7", "-1.7")},
    {"fma_3x2_plus_47857_8x_plus_190864085_07", "3 47857.8 190864085.07\n",
     kOneRoot + roots("-7976.3", "-7976.3")},
};

class Dialogues : public testing::TestWithParam<Dialogue> {};

TEST_P(Dialogues, PrintPromptThenReport)
{
    const Result r = run_program(GetParam().input);
    EXPECT_EQ(r.out, kPrompt + GetParam().report);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Cli, Dialogues, testing::ValuesIn(kDialogues),
                         [](const testing::TestParamInfo<Dialogue> &param) {
                             return std::string(param.param.name);
                         });

TEST(Cli, IgnoresArguments)
{
    const Result r = run_program("1 -3 2\n", Stdin::Given, Stdout::Captured, {"--help", "-v", "5"});
    EXPECT_EQ(r.out, kPrompt + kTwoRoots + roots("1", "2"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Cli, ClosedStdinKeepsStartingValues)
{
    const Result r = run_program("", Stdin::Closed);
    EXPECT_EQ(r.out, kPrompt + kNoRoot);
    EXPECT_EQ(r.status, 0);
}

// Lost output is the one failure reported: one line with the system's reason
// on standard error, and status 1.
TEST(Cli, WriteErrorOnFullDevice)
{
    const Result r = run_program("1 -3 2\n", Stdin::Given, Stdout::DevFull);
    EXPECT_EQ(r.err, std::string("quadratic: write error: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(r.status, 1);
}

// Reading 1e999 leaves ERANGE in errno; the reason given must still be the
// write's own.
TEST(Cli, WriteErrorAfterAnOutOfRangeNumber)
{
    const Result r = run_program("1e999 -3 2\n", Stdin::Given, Stdout::DevFull);
    EXPECT_EQ(r.err, std::string("quadratic: write error: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Cli, WriteErrorOnClosedStdout)
{
    const Result r = run_program("1 -3 2\n", Stdin::Given, Stdout::Closed);
    EXPECT_EQ(r.err, std::string("quadratic: write error: ") + std::strerror(EBADF) + "\n");
    EXPECT_EQ(r.status, 1);
}

// Reads from fd until EOF, or until a line break when stop_at_newline is set.
// Gives up after 10 s without data, so that a prompt that never comes fails
// the test instead of hanging it.
std::string read_pipe(int fd, bool stop_at_newline)
{
    std::string s;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
            break;
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        s.append(buf, static_cast<std::size_t>(n));
        if (stop_at_newline && s.find('\n') != std::string::npos)
            break;
    }
    return s;
}

// A script that waits for the prompt before it sends the coefficients.
TEST(Cli, PromptReachesAPipeBeforeTheRead)
{
    std::signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    for (int fd : {to_child[1], from_child[0]})
        fcntl(fd, F_SETFD, FD_CLOEXEC);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&fa, from_child[1], 1);
    pid_t pid;
    const int rc = spawn_program(fa, {}, pid);
    close(to_child[0]);
    close(from_child[1]);
    ASSERT_EQ(rc, 0) << std::strerror(rc);

    EXPECT_EQ(read_pipe(from_child[0], true), kPrompt);
    const std::string answer = "1 -3 2\n";
    EXPECT_EQ(write(to_child[1], answer.data(), answer.size()),
              static_cast<ssize_t>(answer.size()));
    close(to_child[1]);
    EXPECT_EQ(read_pipe(from_child[0], false), kTwoRoots + roots("1", "2"));
    close(from_child[0]);
    EXPECT_EQ(wait_for(pid), 0);
}

} // namespace
