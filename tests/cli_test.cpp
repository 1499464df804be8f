// SPDX-License-Identifier: MIT

// Runs the built program with a given standard input and compares what it
// writes, byte for byte, and its exit status. Standard input and output that
// fail in the ways of a Unix system are tried on Unix, and on Windows those
// that it has too.

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "table.h"

namespace {

std::string roots(const std::string &x1, const std::string &x2)
{
    return "x1=" + x1 + ":\n x2=" + x2 + "\n";
}

// The text with each NaN's sign dropped. That sign is not the program's to
// choose, and it varies: 0/0 is negative on x86 and with ARM's soft-float,
// positive elsewhere; ARM's multiply-subtract flips the sign of a NaN it is
// given; WebAssembly leaves it open; and mingw-w64's printf prints none. A
// NaN compares by being one.
std::string nan_unsigned(std::string text)
{
    for (std::size_t at; (at = text.find("-nan")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

struct Dialogue {
    const char *name;
    std::string input;
    std::string report; // what follows the prompt
    // What follows it instead with the C libraries named, which read the
    // input otherwise; musl-x87 is musl on x86, where its long double is
    // the x87's, and is musl's answer there before musl's own.
    std::map<std::string, std::string> by_libc = {};
};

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
    // D is about -4e-8: no root, although the threshold is larger than |D|.
    {"x2_plus_2x_plus_1_00000001", "1 2 1.00000001\n", kNoRoot},
    {"minus_x2_plus_4", "-1 0 4\n", kTwoRoots + roots("2", "-2")},
    {"discriminant_equal_to_eps", "-2.5e-8 0 1\n", kTwoRoots + roots("6324.56", "-6324.56")},
    // Missing or malformed numbers leave a = 1, b = 2, c = 4 as they were.
    {"no_input", "", kNoRoot},
    {"only_a_given", "2\n", kNoRoot},
    // -x2 + 2x + 4 and x2 + 4x + 4: the starting values of b and c answer.
    {"only_a_given_minus_1", "-1\n", kTwoRoots + roots("3.23607", "-1.23607")},
    {"only_a_and_b_given", "1 4\n", kOneRoot + roots("-2", "-2")},
    {"commas_stop_the_read", "1,2,3\n", kNoRoot},
    {"letters", "abc\n", kNoRoot},
    // Too large for a double: a = inf, and ERANGE, which is not a read error.
    {"a_out_of_range", "1e999 -3 2\n", kNoRoot},
    // Infinities and NaN are printed as they come.
    {"0x2_plus_2x_plus_1", "0 2 1\n", kTwoRoots + roots("-inf", "nan")},
    {"0x2_plus_0x_plus_5", "0 0 5\n", kOneRoot + roots("nan", "nan")},
    {"nan_x2_plus_x_plus_1", "nan 1 1\n", kTwoRoots + roots("nan", "nan")},
    // A parenthesis after nan that holds more than letters, digits and _, or
    // is not closed: glibc and mingw-w64 read nan and stop before it; musl's
    // conversion fails, as ISO C's scanf says, and 1, 2, 4 answer.
    {"nan_then_a_sign_in_parentheses",
     "nan(-1) 1 1\n",
     kTwoRoots + roots("nan", "nan"),
     {{"musl", kNoRoot}, {"wasi", kNoRoot}}},
    {"nan_then_an_open_parenthesis",
     "nan( 1 1\n",
     kTwoRoots + roots("nan", "nan"),
     {{"musl", kNoRoot}, {"wasi", kNoRoot}}},
    {"x2_plus_1e200x_plus_1", "1 1e200 1\n", kTwoRoots + roots("-inf", "inf")},
    // Subnormal numbers stay as they are: flush-to-zero would print -0 twice
    // for the first and -nan for the second's x2.
    {"x2_plus_1e_320x", "1 1e-320 0\n", kOneRoot + roots("-4.99994e-321", "-4.99994e-321")},
    {"1e_320x2_plus_x", "1e-320 1 0\n", kTwoRoots + roots("-inf", "0")},
    // Just above the two lowest ties in magnitude, -2^-1075 and -3 * 2^-1075,
    // which round to -2^-1074 and -2^-1073: 1/-2^-1074 overflows, and the
    // one root is 2^-1073 / 2.
    {"minus_2_pow_minus_1074_x2_plus_x", "-2.4703282292062328e-324 1 0\n",
     kTwoRoots + roots("inf", "-0")},
    {"x2_minus_2_pow_minus_1073_x", "1 -7.4109846876186982e-324 0\n",
     kOneRoot + roots("4.94066e-324", "4.94066e-324")},
    // Nearer still, musl's conversion rounds them towards zero, to +0 (2/0
    // and 0/0 for the roots) and to -2^-1074 (half of which rounds to 0):
    // from 19 and 20 significant digits with musl's 80-bit long double on
    // x86, from 34 with a binary128 one (wasi-libc's, musl's on 64-bit ARM).
    // mingw-w64's reads the first as -0 (-2/-0 and 0/-0) from 19 digits.
    {"minus_2_pow_minus_1074_from_19_digits",
     "-2.470328229206232721e-324 1 0\n",
     kTwoRoots + roots("inf", "-0"),
     {{"musl-x87", kTwoRoots + roots("-inf", "nan")},
      {"windows", kTwoRoots + roots("inf", "nan")}}},
    {"minus_2_pow_minus_1074_from_34_digits",
     "-2.470328229206232720882843964341107e-324 1 0\n",
     kTwoRoots + roots("inf", "-0"),
     {{"musl", kTwoRoots + roots("-inf", "nan")},
      {"wasi", kTwoRoots + roots("-inf", "nan")},
      {"windows", kTwoRoots + roots("inf", "nan")}}},
    {"minus_2_pow_minus_1073_from_34_digits",
     "1 -7.410984687618698162648531893023321e-324 0\n",
     kOneRoot + roots("4.94066e-324", "4.94066e-324"),
     {{"musl", kOneRoot + roots("0", "0")}, {"wasi", kOneRoot + roots("0", "0")}}},
    // A fused multiply-add in the discriminant would give no root for the
    // first and two for the second.
    {"fma_3x2_plus_10_2x_plus_8_67", "3 10.2 8.67\n", kOneRoot + roots("-1.7", "-1.7")},
    {"fma_3x2_plus_47857_8x_plus_190864085_07", "3 47857.8 190864085.07\n",
     kOneRoot + roots("-7976.3", "-7976.3")},
};

class Dialogues : public testing::TestWithParam<Dialogue> {};

TEST_P(Dialogues, PrintPromptThenReport)
{
    const Dialogue &dialogue = GetParam();
    std::string report = dialogue.report;
    const std::string libc = tested_libc();
    const std::string keys[] = {libc == "musl" && tested_program_x86() ? "musl-x87" : "", libc};
    for (const std::string &key : keys) {
        if (const auto other = dialogue.by_libc.find(key); other != dialogue.by_libc.end()) {
            report = other->second;
            break;
        }
    }
    const Result r = run_program(dialogue.input);
    EXPECT_EQ(nan_unsigned(r.out), platform_text(kPrompt + report));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Cli, Dialogues, testing::ValuesIn(kDialogues), RowName());

TEST(Cli, IgnoresArguments)
{
    Conditions conditions;
    conditions.args = {"--help", "-v", "5"};
    const Result r = run_program("1 -3 2\n", conditions);
    EXPECT_EQ(r.out, platform_text(kPrompt + kTwoRoots + roots("1", "2")));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Standard streams of the kinds a user's may be, healthy or failing. Input
// that cannot be read and output that cannot be written are reported, each
// in one line with the system's reason, the read error first, and give
// status 1; a read error leaves the question unanswered.
struct Outcome {
    std::string out; // what standard output shows, if anything can
    int read_error;  // the reason reported, or 0
    int write_error;
};

struct Streams {
    const char *name;
    std::string input;
    Conditions conditions;
    std::string out;
    int read_error;
    int write_error;
    // What the C libraries named give instead: glibc loses the read's own
    // reason to a conversion after it, so that the program can only say
    // EIO, and its stdin does not read again after an interrupted read.
    std::map<std::string, Outcome> by_libc = {};
};

Conditions streams(Stdin in, Stdout out = Stdout::Captured)
{
    Conditions s;
    s.in = in;
    s.out = out;
    return s;
}

// The nth write of the program fails, by default with EAGAIN, as a
// non-blocking output does when it is full for the moment; the writes after
// it go through.
Conditions nth_write_fails(int n, Stdout out, Sigpipe sigpipe = Sigpipe::Default,
                           int error = EAGAIN)
{
    Conditions s = streams(Stdin::Given, out);
    s.failing = {Call::Write, n, error};
    s.sigpipe = sigpipe;
    return s;
}

// The nth read of standard input, a file, fails, as a device or a
// non-blocking input may fail once; the reads after it go through.
Conditions nth_read_fails(int n, int error)
{
    Conditions s;
    s.failing = {Call::Read, n, error};
    return s;
}

// Every ioctl fails with EIO: standard input, a file, looks like a terminal
// that has hung up to the program if it asks, and it should ask only when
// the input ended before the third number.
Conditions terminal_hung_up_if_asked()
{
    Conditions s;
    s.ioctls_fail = true;
    return s;
}

// A socket that gives `input` and then fails, whose first read fails too.
Conditions reset_after_a_failed_read(int error)
{
    Conditions s = nth_read_fails(1, error);
    s.in = Stdin::ResetSocket;
    return s;
}

// The system refuses the program every request for memory.
Conditions no_memory_from_the_system()
{
    Conditions s;
    s.failing = {Call::Allocation, 1, ENOMEM};
    return s;
}

// /dev/null on all three streams, as subprocess.run(..., stdin=DEVNULL,
// stdout=DEVNULL, stderr=DEVNULL) starts a program.
Conditions dev_null_everywhere()
{
    Conditions s = streams(Stdin::DevNullReadWrite, Stdout::DevNullReadWrite);
    s.err = Stderr::DevNullReadWrite;
    return s;
}

const std::vector<Streams> kStreams = {
    {"stdin_a_directory", "", streams(Stdin::Directory), kPrompt, EISDIR, 0},
    {"stdin_closed", "", streams(Stdin::Closed), kPrompt, EBADF, 0},
    {"stdin_write_only", "", streams(Stdin::WriteOnly), kPrompt, EBADF, 0},
    // /dev/null, however it was opened, ends the input at once and takes
    // what is written.
    {"stdin_dev_null_for_reading_and_writing", "", streams(Stdin::DevNullReadWrite),
     kPrompt + kNoRoot, 0, 0},
    {"stdout_dev_null_for_reading_and_writing", "1 -3 2\n",
     streams(Stdin::Given, Stdout::DevNullReadWrite), "", 0, 0},
    {"dev_null_for_reading_and_writing_everywhere", "", dev_null_everywhere(), "", 0, 0},
    {"stdin_an_empty_pipe_that_does_not_block", "", streams(Stdin::EmptyPipe), kPrompt, EAGAIN, 0},
    // The program's own input stream, where it has one, cannot be had.
    {"no_memory_for_the_input_stream", "1 -3 2\n", no_memory_from_the_system(), kPrompt, ENOMEM, 0},
    // A terminal that has hung up reads as the end of input.
    {"stdin_a_hung_up_terminal", "", streams(Stdin::HungUpTerminal), kPrompt, EIO, 0},
    // It hangs up while the program waits for the end of the line.
    {"stdin_a_terminal_that_hangs_up", "1 4", streams(Stdin::HangingUpTerminal), kPrompt, EIO, 0},
    // Ctrl-D at a terminal that is still there ends the input, as the end
    // of a file does; in the middle of a line, the second one does.
    {"ctrl_d_at_a_terminal", "2\n\x04", streams(Stdin::Terminal), kPrompt + kNoRoot, 0, 0},
    {"ctrl_d_twice_in_a_line", "1 4\x04\x04", streams(Stdin::Terminal),
     kPrompt + kOneRoot + roots("-2", "-2"), 0, 0},
    // A read that times out gives nothing, as the end of input does, and is
    // taken for it: 2, then 2 and 4.
    {"stdin_a_terminal_whose_reads_time_out", "2 ", streams(Stdin::TimingOutTerminal),
     kPrompt + kNoRoot, 0, 0},
    {"hang_up_asked_after_two_numbers", "1 4", terminal_hung_up_if_asked(), kPrompt, EIO, 0},
    {"hang_up_not_asked_after_three_numbers", "1 -3 2", terminal_hung_up_if_asked(),
     kPrompt + kTwoRoots + roots("1", "2"), 0, 0},
    {"hang_up_not_asked_at_malformed_input", "1 abc\n", terminal_hung_up_if_asked(),
     kPrompt + kNoRoot, 0, 0},
    // The same with output to a terminal that has hung up: the failed
    // write's errno is still EIO when the read ends, which alone does not
    // tell a hang-up.
    {"ctrl_d_twice_in_a_line_and_stdout_hung_up", "1 4\x04\x04",
     streams(Stdin::Terminal, Stdout::HungUpTerminal), "", 0, EIO},
    // The read that fails looks for the end of b.
    {"stdin_reset_after_b", "1 -3", streams(Stdin::ResetSocket), kPrompt, ECONNRESET, 0},
    // It looks for the end of c, too large for a double: with glibc the
    // conversion after the failed read leaves ERANGE, and the read's own
    // reason is lost.
    {"stdin_reset_after_c_out_of_range",
     "1 -3 1e999",
     streams(Stdin::ResetSocket),
     kPrompt,
     ECONNRESET,
     0,
     {{"glibc", {kPrompt, EIO, 0}}}},
    // The blank after c ends it, and the failing read is never made.
    {"stdin_reset_after_three_numbers", "1 -3 2 ", streams(Stdin::ResetSocket),
     kPrompt + kTwoRoots + roots("1", "2"), 0, 0},
    // The first read fails, and a C library that reads again then meets the
    // reset: the first reason is the one given.
    {"first_of_two_read_errors", "1 -3", reset_after_a_failed_read(EAGAIN), kPrompt, EAGAIN, 0},
    // A read that fails once, after which the input reads well: the text,
    // or the number too large for a double, that the C library may then
    // convert must not give the reason (EINVAL, ERANGE), nor the reads after
    // it, here the one that finds the end of c.
    {"first_read_fails_before_text", "abc\n", nth_read_fails(1, EAGAIN), kPrompt, EAGAIN, 0},
    {"first_read_fails_before_a_out_of_range", "1e999 -3 2", nth_read_fails(1, ENXIO), kPrompt,
     ENXIO, 0},
    // The second read looks for the end of c. A C library that reads again
    // may still convert all three numbers, but a read failed: no answer.
    {"read_fails_looking_for_the_end_of_c", "1 -3 2", nth_read_fails(2, EAGAIN), kPrompt, EAGAIN,
     0},
    // Interrupted by a signal that the program ignores, as only an emulator
    // or a tracer can: the program's own input stream reads again.
    {"interrupted_read_made_again",
     "1 -3 2",
     nth_read_fails(1, EINTR),
     kPrompt + kTwoRoots + roots("1", "2"),
     0,
     0,
     {{"glibc", {kPrompt, EINTR, 0}}}},

    {"stdout_full", "1 -3 2\n", streams(Stdin::Given, Stdout::DevFull), "", 0, ENOSPC},
    {"stdout_closed", "1 -3 2\n", streams(Stdin::Given, Stdout::Closed), "", 0, EBADF},
    {"stdin_a_directory_and_stdout_full", "", streams(Stdin::Directory, Stdout::DevFull), "",
     EISDIR, ENOSPC},
    // To a file, the prompt is written when it is flushed and the report at
    // the exit.
    {"prompt_lost_in_a_file", "1 -3 2\n", nth_write_fails(1, Stdout::Captured),
     kTwoRoots + roots("1", "2"), 0, EAGAIN},
    {"report_lost_in_a_file", "1 -3 2\n", nth_write_fails(2, Stdout::Captured), kPrompt, 0, EAGAIN},
    // To a terminal, each line is written as it ends.
    {"prompt_lost_at_a_terminal", "1 -3 2\n", nth_write_fails(1, Stdout::Terminal),
     kTwoRoots + roots("1", "2"), 0, EAGAIN},
    {"no_root_line_lost", "1 0 1\n", nth_write_fails(2, Stdout::Terminal), kPrompt, 0, EAGAIN},
    {"one_root_header_lost", "1 2 1\n", nth_write_fails(2, Stdout::Terminal),
     kPrompt + roots("-1", "-1"), 0, EAGAIN},
    {"two_roots_header_lost", "1 -3 2\n", nth_write_fails(2, Stdout::Terminal),
     kPrompt + roots("1", "2"), 0, EAGAIN},
    {"roots_line_lost", "1 -3 2\n", nth_write_fails(3, Stdout::Terminal), kPrompt + kTwoRoots, 0,
     EAGAIN},
    {"write_not_permitted", "1 -3 2\n",
     nth_write_fails(2, Stdout::Captured, Sigpipe::Default, EPERM), kPrompt, 0, EPERM},
    // The failed write leaves ENOMEM in errno, which a read that then meets
    // the end of input must not take for its own.
    {"prompt_lost_for_want_of_memory_then_no_input", "",
     nth_write_fails(1, Stdout::Captured, Sigpipe::Default, ENOMEM), kNoRoot, 0, ENOMEM},
    // The report then fails with EPIPE, a consequence: the first reason is
    // the one given.
    {"first_of_two_write_errors", "1 -3 2\n",
     nth_write_fails(1, Stdout::BrokenPipe, Sigpipe::Ignored), "", 0, EAGAIN},
};

class StreamCases : public testing::TestWithParam<Streams> {};

TEST_P(StreamCases, ReportWhatCannotBeReadOrWritten)
{
    const Streams &streams = GetParam();
    if (const std::string why = cannot_show(streams.conditions); !why.empty())
        GTEST_SKIP() << why;
    const Result r = run_program(streams.input, streams.conditions);
    const auto other = streams.by_libc.find(tested_libc());
    const Outcome expected = other != streams.by_libc.end()
                                 ? other->second
                                 : Outcome{streams.out, streams.read_error, streams.write_error};
    std::string err;
    if (expected.read_error != 0)
        err += "quadratic: read error: " + reason(expected.read_error) + "\n";
    if (expected.write_error != 0)
        err += "quadratic: write error: " + reason(expected.write_error) + "\n";
    EXPECT_EQ(r.out, platform_text(expected.out));
    EXPECT_EQ(r.err, streams.conditions.err == Stderr::Captured ? platform_text(err) : "");
    EXPECT_EQ(r.status, err.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cli, StreamCases, testing::ValuesIn(kStreams), RowName());

// The kind of program that the tests say they run, read off small files laid
// out as the ELF, PE and WebAssembly formats lay out their headers.
struct Kind {
    const char *name;
    std::string bytes;
    const char *kind;
};

// An ELF header of 64 or 32 bits, little- or big-endian, for the machine,
// with a program header of each type after it (3 is PT_INTERP, 1 PT_LOAD).
std::string elf(bool wide, bool little, int machine, const std::vector<int> &types)
{
    const std::size_t header = wide ? 64 : 52, entry = wide ? 56 : 32;
    std::string bytes(header + entry * types.size(), '\0');
    const auto put = [&](std::size_t at, unsigned long long n, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + static_cast<std::size_t>(little ? i : size - 1 - i)] =
                static_cast<char>(n >> (8 * i) & 0xff);
    };
    bytes.replace(0, 4,
                  "\x7f"
                  "ELF");
    bytes[4] = wide ? 2 : 1;
    bytes[5] = little ? 1 : 2;
    bytes[6] = 1;
    put(18, static_cast<unsigned long long>(machine), 2);
    put(wide ? 32 : 28, header, wide ? 8 : 4);
    put(wide ? 54 : 42, entry, 2);
    put(wide ? 56 : 44, types.size(), 2);
    for (std::size_t i = 0; i < types.size(); ++i)
        put(header + i * entry, static_cast<unsigned long long>(types[i]), 4);
    return bytes;
}

// "MZ", the PE header's offset at 0x3c, and there "PE\0\0" and the machine.
std::string pe(int machine)
{
    std::string bytes(0x90, '\0');
    bytes.replace(0, 2, "MZ");
    bytes[0x3c] = static_cast<char>(0x80);
    bytes.replace(0x80, 4, std::string("PE\0\0", 4));
    bytes[0x84] = static_cast<char>(machine & 0xff);
    bytes[0x85] = static_cast<char>(machine >> 8);
    return bytes;
}

const std::vector<Kind> kKinds = {
    {"glibc_x86_64", elf(true, true, 62, {6, 3, 1, 1, 2}), "dynamic ELF for x86-64"},
    {"musl_aarch64", elf(true, true, 183, {1, 1, 4}), "static ELF for AArch64"},
    {"big_endian_mips", elf(false, false, 8, {1, 3}), "dynamic ELF for MIPS"},
    {"mips64el", elf(true, true, 8, {1}), "static ELF for MIPS64"},
    {"s390x_no_program_headers", elf(true, false, 22, {}), "static ELF for s390x"},
    {"i686", elf(false, true, 3, {3}), "dynamic ELF for x86"},
    {"windows_x86_64", pe(0x8664), "PE for x86-64"},
    {"webassembly", std::string("\0asm\1\0\0\0", 8), "WebAssembly module"},
    {"shell_script", "#!/bin/sh\necho 1\n", "script"},
    {"text", "1 -3 2\n", "file of an unknown kind"},
    {"empty", "", "file of an unknown kind"},
    {"cut_elf_header",
     "\x7f"
     "ELF\2\1\1",
     "file of an unknown kind"},
    {"mz_without_pe", std::string("MZ") + std::string(0x40, '\0'), "file of an unknown kind"},
    {"mz_pointing_past_its_end", std::string("MZ") + std::string(0x3a, '\0') + "\x10\x27",
     "file of an unknown kind"},
};

class Kinds : public testing::TestWithParam<Kind> {};

TEST_P(Kinds, ReadOffTheFile)
{
    const Kind &file = GetParam();
    const std::string path = testing::TempDir() + "quadratic-kind-" + file.name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    EXPECT_EQ(std::fwrite(file.bytes.data(), 1, file.bytes.size(), f), file.bytes.size());
    std::fclose(f);
    EXPECT_EQ(program_kind(path), file.kind);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cli, Kinds, testing::ValuesIn(kKinds), RowName());

TEST(Cli, KindOfAMissingFile)
{
    EXPECT_EQ(program_kind(testing::TempDir() + "quadratic-kind-none-such"),
              "file of an unknown kind");
}

#ifndef _WIN32

// glibc keeps the digits of a number in memory while it reads them; a number
// too long for the memory the program may have is a read error, whichever
// coefficient it is and wherever it ends. musl reads numbers without keeping
// their digits.
struct LongNumber {
    const char *name;
    int coefficient;    // 0, 1 or 2: which of 1, -3 and 2 is written long
    std::size_t zeros;  // after its decimal point
    bool last;          // the input ends with it, with no line break after it
    bool fits;          // in the memory allowed, with any C library
    std::string report; // what follows the prompt where it is read
};

constexpr long kMemoryKib = 16 * 1024;

// A number of 8 MiB fills glibc's buffer for its digits exactly; the byte it
// adds after the last one, once it has seen the end of input, needs the
// buffer doubled, past the memory allowed.
constexpr std::size_t kFillsBuffer = 8 << 20;

// "1 -3 2", with the coefficient of the row written with its zeros, and
// nothing after it if it is the last. Made when the row runs: a test program
// that only lists its tests or runs others should not build the long ones.
std::string long_input(const LongNumber &number)
{
    std::string input;
    const char *const numbers[] = {"1", "-3", "2"};
    for (int i = 0; i < 3; ++i) {
        input += numbers[i];
        if (i == number.coefficient)
            input += "." + std::string(number.zeros, '0');
        if (i == number.coefficient && number.last)
            break;
        input += i < 2 ? " " : "\n";
    }
    return input;
}

const std::vector<LongNumber> kLongNumbers = {
    {"a_too_long", 0, 16 << 20, false, false, kTwoRoots + roots("1", "2")},
    {"b_too_long", 1, 16 << 20, false, false, kTwoRoots + roots("1", "2")},
    {"c_too_long", 2, 16 << 20, false, false, kTwoRoots + roots("1", "2")},
    {"a_long_but_within_memory", 0, 1 << 20, false, true, kTwoRoots + roots("1", "2")},
    // Each 8 MiB with its sign and point. Where they are read, a and b leave
    // c = 4: x2 + 2x + 4 and x2 - 3x + 4 have no root.
    {"a_too_long_at_the_end", 0, kFillsBuffer - 2, true, false, kNoRoot},
    {"b_too_long_at_the_end", 1, kFillsBuffer - 3, true, false, kNoRoot},
    {"c_too_long_at_the_end", 2, kFillsBuffer - 2, true, false, kTwoRoots + roots("1", "2")},
};

class LongNumbers : public testing::TestWithParam<LongNumber> {};

TEST_P(LongNumbers, AnswerOrReportNoMemory)
{
    Conditions conditions;
    conditions.memory_kib = kMemoryKib;
    if (const std::string why = cannot_show(conditions); !why.empty())
        GTEST_SKIP() << why;
    const Result r = run_program(long_input(GetParam()), conditions);
    if (GetParam().fits || std::string(tested_libc()) == "musl") {
        EXPECT_EQ(r.out, kPrompt + GetParam().report);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    } else {
        EXPECT_EQ(r.out, kPrompt);
        EXPECT_EQ(r.err, "quadratic: read error: " + reason(ENOMEM) + "\n");
        EXPECT_EQ(r.status, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, LongNumbers, testing::ValuesIn(kLongNumbers), RowName());

// What follows the third number is left unread, for whatever reads the
// input next, as in { quadratic; cat; } < file.
TEST(Cli, LeavesTheRestOfTheInput)
{
    const Result r = run_program("1 -3 2 7\n");
    EXPECT_EQ(r.out, kPrompt + kTwoRoots + roots("1", "2"));
    EXPECT_EQ(r.input_offset, 6);
}

// A reader that has gone away ends the program by SIGPIPE, silently, as it
// ends other filters.
TEST(Cli, NobodyReadingEndsItBySigpipe)
{
    const Conditions conditions = streams(Stdin::Given, Stdout::BrokenPipe);
    if (const std::string why = cannot_show(conditions); !why.empty())
        GTEST_SKIP() << why;
    const Result r = run_program("1 -3 2\n", conditions);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 128 + SIGPIPE);
}

// The program with pipes on its standard input and output, as a script that
// converses with it starts it; standard error goes to a file.
class Conversation {
public:
    explicit Conversation(const Conditions &conditions = {})
    {
        int to_child[2], from_child[2];
        err_ = std::tmpfile();
        if (!err_ || pipe(to_child) != 0)
            return;
        if (pipe(from_child) != 0) {
            close(to_child[0]);
            close(to_child[1]);
            return;
        }
        to_ = to_child[1];
        from_ = from_child[0];
        for (int fd : {to_, from_})
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, to_child[0], 0);
        posix_spawn_file_actions_adddup2(&fa, from_child[1], 1);
        posix_spawn_file_actions_adddup2(&fa, fileno(err_), 2);
        spawn_error_ = spawn_program(fa, conditions, pid_);
        close(to_child[0]);
        close(from_child[1]);
    }

    ~Conversation()
    {
        stop_writing();
        stop_reading();
        if (pid_ > 0)
            wait();
        if (err_)
            std::fclose(err_);
    }

    testing::AssertionResult started() const
    {
        if (err_ && to_ >= 0 && spawn_error_ == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "could not start: " << std::strerror(spawn_error_);
    }

    // What the program writes, up to its first line break, or all of it.
    // Gives up after 10 s without data, so that a prompt that never comes
    // fails the test instead of hanging it.
    std::string read(bool one_line)
    {
        std::string s;
        for (;;) {
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(from_, buf, sizeof buf);
            if (n <= 0)
                break;
            s.append(buf, static_cast<std::size_t>(n));
            if (one_line && s.find('\n') != std::string::npos)
                break;
        }
        return s;
    }

    testing::AssertionResult say(const std::string &s)
    {
        if (write(to_, s.data(), s.size()) == static_cast<ssize_t>(s.size()))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "could not write " << s;
    }

    bool send(int signal) const { return kill(pid_, signal) == 0; }

    // Waits, for 10 s at most, until the program sleeps with no signal
    // pending, or is gone, as Linux says in /proc. After the prompt it has
    // nothing but its input to wait for, and a signal that it has taken has
    // done what it does by then. Elsewhere, waits a second.
    void wait_until_asleep() const
    {
        const std::string path = "/proc/" + std::to_string(pid_) + "/status";
        for (int i = 0; i < 1000; ++i) {
            std::FILE *f = std::fopen(path.c_str(), "r");
            if (!f) {
                if (i == 0)
                    sleep(1);
                return;
            }
            bool asleep = false, pending = false;
            for (char line[256]; std::fgets(line, sizeof line, f);) {
                const std::string l = line;
                if (l.rfind("State:", 0) == 0)
                    asleep = l.find("(sleeping)") != std::string::npos ||
                             l.find("(zombie)") != std::string::npos;
                if (l.rfind("SigPnd:", 0) == 0 || l.rfind("ShdPnd:", 0) == 0)
                    pending = pending || std::strtoull(line + 7, nullptr, 16) != 0;
            }
            std::fclose(f);
            if (asleep && !pending)
                return;
            const timespec pause{0, 10000000};
            nanosleep(&pause, nullptr);
        }
    }

    void stop_writing() { close_fd(to_); }
    void stop_reading() { close_fd(from_); }

    // The program's status; one that is still there, or stopped, after 10 s
    // is killed.
    int wait()
    {
        const int status = wait_for(pid_, 10000);
        pid_ = -1;
        return status;
    }

    std::string err() { return slurp(err_); }

private:
    std::FILE *err_ = nullptr;
    int to_ = -1, from_ = -1;
    int spawn_error_ = 0;
    pid_t pid_ = -1;
};

// A script that waits for the prompt before it sends the coefficients.
TEST(Cli, PromptReachesAPipeBeforeTheRead)
{
    Conversation program;
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.read(true), kPrompt);
    EXPECT_TRUE(program.say("1 -3 2\n"));
    program.stop_writing();
    EXPECT_EQ(program.read(false), kTwoRoots + roots("1", "2"));
    EXPECT_EQ(program.wait(), 0);
    EXPECT_EQ(program.err(), "");
}

// A signal during the read: one that the parent ignores stays ignored, and
// the program answers what it is sent after it; one left to its default
// ends the program, silently, as it ends other programs.
struct Signalled {
    const char *name;
    int signal;
    bool ignored; // by the parent, which starts the program so
};

const std::vector<Signalled> kSignals = {
    // As nohup starts a program.
    {"sighup_ignored", SIGHUP, true},
    // As a shell without job control starts one in the background.
    {"sigint_ignored", SIGINT, true},
    {"sigusr1_ignored", SIGUSR1, true},
    {"sigtstp_ignored", SIGTSTP, true},
    {"sighup", SIGHUP, false},
    // Node would open its inspector on it.
    {"sigusr1", SIGUSR1, false},
};

class SignalCases : public testing::TestWithParam<Signalled> {};

TEST_P(SignalCases, ActAsTheyDoOnAnyProgram)
{
    const Signalled &signalled = GetParam();
    Conditions conditions;
    if (signalled.ignored)
        conditions.ignored = {signalled.signal};
    if (const std::string why = cannot_show(conditions); !why.empty())
        GTEST_SKIP() << why;
    Conversation program(conditions);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.read(true), kPrompt);
    program.wait_until_asleep();
    EXPECT_TRUE(program.send(signalled.signal));
    if (signalled.ignored) {
        program.wait_until_asleep();
        EXPECT_TRUE(program.say("1 -3 2\n"));
        program.stop_writing();
    }
    // The output ends when the program does. One that the signal did not end
    // answers the end of its input afterwards, and the test sees that.
    EXPECT_EQ(program.read(false), signalled.ignored ? kTwoRoots + roots("1", "2") : "");
    program.stop_writing();
    EXPECT_EQ(program.wait(), signalled.ignored ? 0 : 128 + signalled.signal);
    EXPECT_EQ(program.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Cli, SignalCases, testing::ValuesIn(kSignals), RowName());

// Reading 1e999 leaves ERANGE in errno; a write that fails after it must
// still be reported with its own reason. The prompt is read, then the reader
// goes away, so the report's write fails with EPIPE (SIGPIPE ignored).
TEST(Cli, WriteErrorAfterAnOutOfRangeNumber)
{
    Conditions conditions;
    conditions.sigpipe = Sigpipe::Ignored;
    Conversation program(conditions);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.read(true), kPrompt);
    program.stop_reading();
    EXPECT_TRUE(program.say("1e999 -3 2\n"));
    program.stop_writing();
    EXPECT_EQ(program.wait(), 1);
    EXPECT_EQ(program.err(), "quadratic: write error: " + reason(EPIPE) + "\n");
}
#endif

} // namespace
