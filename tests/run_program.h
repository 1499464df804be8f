// SPDX-License-Identifier: MIT

// Runs the quadratic program as a user or a script would, for the tests:
// given bytes on standard input, what it writes captured; and the texts it
// prints. The program is chosen when the tests run (tested()): this build's
// own, or another one, such as the musl build's, the WebAssembly module or
// the one a package installed. In a cross build the program runs under the
// same emulator as the tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/types.h>

#include <spawn.h>
#endif

// The program that the end-to-end tests run, chosen when they run:
//   QUADRATIC_TEST_PROGRAM   its path, a relative one from the top of the
//                            source tree; this build's own program when it
//                            is unset or empty
//   QUADRATIC_TEST_EMULATOR  the command that runs it, its words separated
//                            by blanks, the first found on PATH unless it
//                            has a slash, the others with a slash that are
//                            not options paths like the program's, such as
//                            "qemu-aarch64 -L /usr/aarch64-linux-gnu" or
//                            "sh cmake/toolchains/wasi-run"; empty for
//                            none; this build's emulator when it is unset
//   QUADRATIC_TEST_LIBC      the program's C library, whose texts of errors
//                            the tests expect: glibc, musl, wasi, windows or
//                            other; this build's when it is unset or empty
// A program or an emulator that cannot be run, or a C library that is none
// of these, fails every test before it starts, saying why; each test
// program says first what it runs (say_what_is_tested()).
struct Tested {
    std::vector<std::string> emulator; // the emulator's program found on PATH
    std::string program;
    std::string libc;
};
const Tested &tested();

// The emulator's words, then the program.
std::vector<std::string> tested_command();

// Says what the tests run, and its kind (program_kind()), and where the
// environment names what cannot be run, ends the test program with the
// reason: every test program that runs the program calls it before any test
// starts, as a failure, where GoogleTest would count the tests as skipped.
void say_what_is_tested();

// What kind of program the file is, read off its first bytes: "static ELF
// for x86-64" or "dynamic ELF for AArch64" (a dynamic one names its loader
// in a PT_INTERP program header), "PE for x86-64", "WebAssembly module",
// "script" (#!), or "file of an unknown kind".
std::string program_kind(const std::string &path);

// The tested program's C library: glibc, musl, wasi, windows or other.
const char *tested_libc();

// Whether the tested program is an ELF program for x86 (its header's
// machine is EM_386 or EM_X86_64), whose long double is the x87's 80 bits.
// musl reads numbers in long double, which is binary128 on 64-bit ARM.
bool tested_program_x86();

// Whether the program runs under an emulator, or the tests do.
bool under_emulator();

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

// Given, Closed, Directory, WriteOnly and DevNullReadWrite exist on Windows
// too, with NUL for /dev/null.
enum class Stdin {
    Given,             // `input`, from a file
    Closed,            // no descriptor 0
    Directory,         // a directory opened for reading
    WriteOnly,         // /dev/null opened for writing only
    DevNullReadWrite,  // /dev/null opened for reading and writing, once for
                       // every stream that is, as Python's subprocess.DEVNULL
    Terminal,          // a pseudo-terminal, `input` typed at it before the start
    HungUpTerminal,    // a pseudo-terminal whose other side was closed
    HangingUpTerminal, // a pseudo-terminal, `input` typed at it, that hangs
                       // up once the program has written to standard output
    TimingOutTerminal, // a pseudo-terminal, `input` typed at it, not in
                       // lines, whose reads give up after 0.1 s (MIN 0, TIME 1)
    ResetSocket,       // a socket that gives `input`, then fails: its peer went
                       // away without reading what it was sent
    EmptyPipe,         // a pipe that is not blocking, with nothing in it yet
                       // and its writer still there
};

// Captured, Closed and DevNullReadWrite exist on Windows too.
enum class Stdout {
    Captured,         // to a file, so fully buffered
    Terminal,         // to a pseudo-terminal, so line-buffered; captured raw
    HungUpTerminal,   // to a pseudo-terminal whose other side was closed
    DevFull,          // /dev/full, where every write fails
    Closed,           // no descriptor 1
    BrokenPipe,       // a pipe that nobody reads
    DevNullReadWrite, // /dev/null for reading and writing, as Python's DEVNULL
                      // and Node's stdio 'ignore' open it for standard output
};

// Standard error, which the tests capture but where Python's DEVNULL or
// Node's stdio 'ignore' is asked for.
enum class Stderr { Captured, DevNullReadWrite };

// What the program does on SIGPIPE: the default, as a shell starts it, or
// ignore it, as the test process does. Windows has no signals.
enum class Sigpipe { Default, Ignored };

// The calls of the program that strace can make fail: its reads of
// standard input, a file (read(2) or readv(2)), its writes (write(2) or
// writev(2)), and its requests for memory from the system (brk(2) and
// mmap(2)), where every one from the nth on fails.
enum class Call { Read, Write, Allocation };

// The call of the program that fails once.
struct FailingCall {
    Call call = Call::Write;
    int nth = 0; // which of those calls fails, counted from 1; 0 for none
    int error = 0;
};

// How a run is set up besides its input. All but the given input, the
// captured output, the arguments and the streams that exist on Windows are
// for Unix only; cannot_show() says where they cannot be had.
struct Conditions {
    Stdin in = Stdin::Given;
    Stdout out = Stdout::Captured;
    Stderr err = Stderr::Captured;
    std::vector<std::string> args = {};
    // Faults that strace plants: one call that fails, and every ioctl(2) of
    // the program failing with EIO, as on a terminal that has hung up.
    FailingCall failing = {};
    bool ioctls_fail = false;
    // The program's address space limit in KiB (RLIMIT_AS); 0 for none.
    long memory_kib = 0;
    Sigpipe sigpipe = Sigpipe::Default;
    // Signals that the program starts with ignored, as nohup ignores SIGHUP
    // and a shell SIGINT for a command run in the background, rather than
    // their defaults.
    std::vector<int> ignored = {};
    int timeout_ms = 10000; // a run that takes longer is killed

    // Whether the run is under strace.
    bool traced() const { return failing.nth > 0 || ioctls_fail; }
};

struct Result {
    int status;     // the exit status, or 128 + the signal that ended it
    bool timed_out; // killed after the time allowed
    std::string out, err;
    // Where the program left the offset of standard input, a given file, on
    // Unix; -1 elsewhere.
    long long input_offset = -1;
};

// Runs the program with `input` on standard input, under the given
// conditions, with their arguments after its name.
Result run_program(const std::string &input, const Conditions &conditions = {});

// The tested program's words for an error that the system gives: its C
// library's, which for some numbers are not those of the C library the tests
// are built with, about the error that its runtime passes on.
std::string reason(int error);

// Why the tested program cannot be run under these conditions, or empty:
// the faults need strace, the memory limit a program that can start under
// it, a WebAssembly runtime cannot show some kinds of stream, qemu-user
// an ignored signal with glibc, and Windows most of them.
std::string cannot_show(const Conditions &conditions);

#ifndef _WIN32
// Starts the program with the given file actions, which it then destroys.
// Returns posix_spawn's result: 0, or the error number. The test process
// itself ignores SIGPIPE from then on, so that a program that stopped
// reading cannot end it. `input` is what strace is to take for standard
// input where it fails a read: the path of its file, or for a socket
// socket:[INODE], as Linux names it.
int spawn_program(posix_spawn_file_actions_t &fa, const Conditions &conditions, pid_t &pid,
                  const std::string &input = "/dev/stdin");

// Waits for the process and returns its exit status, or 128 + its signal;
// with a time allowed, kills its process group once it has passed.
int wait_for(pid_t pid, int timeout_ms = -1);

// Closes the descriptor, if it is one, and marks it closed (-1).
void close_fd(int &fd);

// All that a file holds, read from its start.
std::string slurp(std::FILE *f);
#endif
