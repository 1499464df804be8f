// SPDX-License-Identifier: MIT

#include "run_program.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// What the variable says, and whether it is set at all.
const char *variable(const char *name, bool &set)
{
    const char *value = std::getenv(name);
    set = value != nullptr;
    return value ? value : "";
}

// Why `path` cannot be run, or empty.
std::string not_runnable(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return path + " does not exist (" + std::strerror(errno) + ")";
    if (!S_ISREG(st.st_mode))
        return path + " is not a file";
    return "";
}

// A path as the tests take it: a relative one from the top of the source
// tree, as the README's commands are given.
std::string from_top(const std::string &path)
{
    const bool absolute =
        path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':');
    return absolute ? path : std::string(QUADRATIC_SOURCE_DIR) + "/" + path;
}

// The program that a word names: the path where it has a slash, else the
// first of that name on PATH, or empty. Windows searches PATH itself.
std::string on_path(const std::string &word)
{
    if (word.find('/') != std::string::npos)
        return from_top(word);
#ifdef _WIN32
    return word;
#else
    bool set = false;
    std::istringstream path(variable("PATH", set));
    for (std::string dir; std::getline(path, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + word;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
#endif
}

Tested choose(std::string &error)
{
    Tested t;
    bool set = false;
    t.program = variable("QUADRATIC_TEST_PROGRAM", set);
    if (t.program.empty())
        t.program = QUADRATIC_DEFAULT_PROGRAM;
    else if (t.program = from_top(t.program); !not_runnable(t.program).empty())
        error = "QUADRATIC_TEST_PROGRAM: " + not_runnable(t.program);

    const std::string emulator = variable("QUADRATIC_TEST_EMULATOR", set);
    if (set) {
        // The first word is the program; of the others, those with a slash
        // that are not options are paths.
        std::istringstream words(emulator);
        for (std::string word; words >> word;) {
            const bool path =
                !t.emulator.empty() && word.find('/') != std::string::npos && word[0] != '-';
            t.emulator.push_back(path ? from_top(word) : word);
        }
    } else {
        t.emulator = {QUADRATIC_DEFAULT_EMULATOR};
    }
    if (!t.emulator.empty()) {
        const std::string found = on_path(t.emulator.front());
        if (found.empty())
            error = "QUADRATIC_TEST_EMULATOR: " + t.emulator.front() + " is not on PATH";
        else if (const std::string why = not_runnable(found); !why.empty())
            error = "QUADRATIC_TEST_EMULATOR: " + why;
        else
            t.emulator.front() = found;
    }

    t.libc = variable("QUADRATIC_TEST_LIBC", set);
    if (t.libc.empty())
        t.libc = QUADRATIC_DEFAULT_LIBC;
    else if (t.libc != "glibc" && t.libc != "musl" && t.libc != "wasi" && t.libc != "windows" &&
             t.libc != "other")
        error = "QUADRATIC_TEST_LIBC: " + t.libc + " is none of glibc, musl, wasi, windows, other";
    return t;
}

std::string choice_error;

// Before the first test of each test program.
class SaysWhatIsTested : public testing::Environment {
public:
    void SetUp() override { say_what_is_tested(); }
};
const testing::Environment *const says_what_is_tested =
    testing::AddGlobalTestEnvironment(new SaysWhatIsTested);

} // namespace

const Tested &tested()
{
    static const Tested t = choose(choice_error);
    return t;
}

void say_what_is_tested()
{
    const Tested &t = tested();
    std::string command;
    for (const std::string &word : t.emulator)
        command += word + " ";
    std::printf("The end-to-end tests run %s%s, expecting the texts of %s\n", command.c_str(),
                t.program.c_str(), t.libc.c_str());
    std::fflush(stdout);
    if (!choice_error.empty()) {
        std::fprintf(stderr, "%s\n", choice_error.c_str());
        std::exit(1);
    }
}

const char *tested_libc()
{
    return tested().libc.c_str();
}

bool tested_program_x86()
{
    // e_ident, e_type, then e_machine, little-endian on x86.
    unsigned char header[20] = {};
    std::FILE *f = std::fopen(tested().program.c_str(), "rb");
    const bool read = f && std::fread(header, 1, sizeof header, f) == sizeof header;
    if (f)
        std::fclose(f);
    const int machine = header[18] | header[19] << 8;
    return read &&
           std::memcmp(header,
                       "\x7f"
                       "ELF",
                       4) == 0 &&
           header[5] == 1 && (machine == 3 || machine == 62);
}

bool under_emulator()
{
    return !tested().emulator.empty() || QUADRATIC_TESTS_EMULATED;
}

std::vector<std::string> tested_command()
{
    std::vector<std::string> command = tested().emulator;
    command.push_back(tested().program);
    return command;
}
