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
#include <fstream>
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

// The file's first bytes, enough for an ELF header and its program headers,
// or a PE header; empty if it cannot be read.
std::string file_start(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::string bytes(65536, '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    return bytes;
}

// The unsigned number of `size` bytes at `at`, little- or big-endian; 0
// past the end.
unsigned long long number_at(const std::string &bytes, std::size_t at, std::size_t size,
                             bool little)
{
    if (at > bytes.size() || size > bytes.size() - at)
        return 0;
    unsigned long long n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + (little ? size - 1 - i : i)]);
        n = n << 8 | byte;
    }
    return n;
}

bool is_elf(const std::string &bytes)
{
    return bytes.compare(0, 4,
                         "\x7f"
                         "ELF") == 0 &&
           bytes.size() >= 52;
}

// The ELF header's e_machine, or -1 for a file that is no ELF program.
int elf_machine(const std::string &bytes)
{
    return is_elf(bytes) ? static_cast<int>(number_at(bytes, 18, 2, bytes[5] == 1)) : -1;
}

// The CPU that an ELF machine number names, with its word size where one
// number is for both.
std::string elf_cpu(int machine, bool wide)
{
    switch (machine) {
    case 3: return "x86";
    case 4: return "m68k";
    case 8: return wide ? "MIPS64" : "MIPS";
    case 15: return "PA-RISC";
    case 20: return "PowerPC";
    case 21: return "PowerPC64";
    case 22: return wide ? "s390x" : "s390";
    case 40: return "ARM";
    case 62: return "x86-64";
    case 183: return "AArch64";
    case 243: return wide ? "RV64" : "RV32";
    case 0x9026: return "Alpha";
    default: return "machine " + std::to_string(machine);
    }
}

// Whether one of the ELF program's program headers is PT_INTERP: it names
// the dynamic loader that starts it.
bool has_interpreter(const std::string &bytes)
{
    const bool wide = bytes[4] == 2, little = bytes[5] == 1;
    const auto headers = number_at(bytes, wide ? 32 : 28, wide ? 8 : 4, little);
    const auto size = number_at(bytes, wide ? 54 : 42, 2, little);
    const auto count = number_at(bytes, wide ? 56 : 44, 2, little);
    for (unsigned long long i = 0; i < count; ++i) {
        const auto at = headers + i * size;
        if (at < bytes.size() && number_at(bytes, static_cast<std::size_t>(at), 4, little) == 3)
            return true;
    }
    return false;
}

// Before the first test of each test program.
class SaysWhatIsTested : public testing::Environment {
public:
    void SetUp() override { say_what_is_tested(); }
};
const testing::Environment *const says_what_is_tested =
    testing::AddGlobalTestEnvironment(new SaysWhatIsTested);

} // namespace

std::string program_kind(const std::string &path)
{
    const std::string bytes = file_start(path);
    if (is_elf(bytes))
        return std::string(has_interpreter(bytes) ? "dynamic" : "static") + " ELF for " +
               elf_cpu(elf_machine(bytes), bytes[4] == 2);
    if (bytes.compare(0, 4, std::string("\0asm", 4)) == 0)
        return "WebAssembly module";
    if (bytes.compare(0, 2, "#!") == 0)
        return "script";
    if (bytes.compare(0, 2, "MZ") == 0) {
        // The PE header's offset is at 0x3c; its machine follows "PE\0\0".
        const auto offset = number_at(bytes, 0x3c, 4, true);
        const auto pe = static_cast<std::size_t>(offset);
        if (offset + 6 <= bytes.size() && bytes.compare(pe, 4, std::string("PE\0\0", 4)) == 0) {
            const auto machine = number_at(bytes, pe + 4, 2, true);
            const char *cpu = machine == 0x8664   ? "x86-64"
                              : machine == 0x14c  ? "x86"
                              : machine == 0xaa64 ? "ARM64"
                                                  : nullptr;
            return std::string("PE for ") + (cpu ? cpu : "machine " + std::to_string(machine));
        }
    }
    return "file of an unknown kind";
}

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
    std::printf("The end-to-end tests run %s%s, a %s, expecting the texts of %s\n", command.c_str(),
                t.program.c_str(), program_kind(t.program).c_str(), t.libc.c_str());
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
    const int machine = elf_machine(file_start(tested().program));
    return machine == 3 || machine == 62;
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
