// SPDX-License-Identifier: MIT

// Runs the built quadratic program as a user or a script would, for the
// tests: given bytes on standard input, what it writes captured; and the
// texts it prints. In a cross build the program runs under the same
// emulator as the tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>

#include <spawn.h>
#endif

// The program's texts, each with its line break.
inline const std::string kPrompt = "shemoitanet kv. gant. koeficientebi: a, b, c\n";
inline const std::string kNoRoot = "D<0 ar aqvs amoxsna\n";
inline const std::string kOneRoot = "D<EPS=1e-07 aqvs 1 fesvi\n";
inline const std::string kTwoRoots = "D>EPS=1e-07 aqvs 2 fesvi\n";

// `lf`, a text with LF line breaks, as the program's text stream writes it
// on this platform: unchanged, or on Windows with CR LF for each LF.
inline std::string platform_text(const std::string &lf)
{
#ifdef _WIN32
    std::string s;
    for (const char c : lf) {
        if (c == '\n')
            s += '\r';
        s += c;
    }
    return s;
#else
    return lf;
#endif
}

// Given: `input` from a file. Closed: no descriptor 0. Directory: a
// directory opened for reading. WriteOnly: /dev/null opened for writing only.
// Only Given exists on Windows.
enum class Stdin { Given, Closed, Directory, WriteOnly };
// Captured: to a file. DevFull: /dev/full, where every write fails. Closed: no
// descriptor 1. BrokenPipe: a pipe that nobody reads. Only Captured exists
// on Windows.
enum class Stdout { Captured, DevFull, Closed, BrokenPipe };

struct Result {
    int status;     // the exit status, or 128 + the signal that ended it
    bool timed_out; // killed after the time allowed
    std::string out, err;
};

// Runs the program with `input` on standard input (unless closed) and the
// given arguments after its name. A run that takes longer than `timeout_ms`
// is killed and reported as timed out.
Result run_program(const std::string &input, Stdin in_mode = Stdin::Given,
                   Stdout out_mode = Stdout::Captured, std::vector<std::string> args = {},
                   int timeout_ms = 10000);

#ifndef _WIN32
// What the program does on SIGPIPE: the default, as a shell starts it, or
// ignore it, as the test process does.
enum class Sigpipe { Default, Ignored };

// Starts the program with the given file actions, which it then destroys.
// Returns posix_spawn's result: 0, or the error number. The test process
// itself ignores SIGPIPE from then on, so that a program that stopped
// reading cannot end it.
int spawn_program(posix_spawn_file_actions_t &fa, std::vector<std::string> args, pid_t &pid,
                  Sigpipe sigpipe = Sigpipe::Default);

// Waits for the process and returns its exit status, or 128 + its signal.
int wait_for(pid_t pid);

// All that a file holds, read from its start.
std::string slurp(std::FILE *f);
#endif
