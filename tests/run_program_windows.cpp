// SPDX-License-Identifier: MIT

#include "run_program.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A temporary file that a child process can inherit as a standard handle,
// deleted when the last handle to it is closed.
class TempFile {
public:
    TempFile()
    {
        wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, dir) == 0 || GetTempFileNameW(dir, L"qdr", 0, name) == 0)
            return;
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        handle_ = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    }
    ~TempFile()
    {
        if (ok())
            CloseHandle(handle_);
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }

    bool write(const std::string &s)
    {
        DWORD n = 0;
        return s.empty() ||
               (WriteFile(handle_, s.data(), static_cast<DWORD>(s.size()), &n, nullptr) &&
                n == s.size());
    }

    void rewind() { SetFilePointer(handle_, 0, nullptr, FILE_BEGIN); }

    std::string slurp()
    {
        rewind();
        std::string s;
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(handle_, buf, sizeof buf, &n, nullptr) && n > 0)
            s.append(buf, n);
        return s;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// One argument as the C runtime's command-line parser reads it back.
std::string quoted(const std::string &arg)
{
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are escaped, and so is the quote.
        q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');
    return q + "\"";
}

std::wstring widened(const std::string &utf8)
{
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// A handle that a child process can inherit: NUL, or a directory, opened
// with the access asked for; closed with the object.
class Opened {
public:
    Opened(const wchar_t *path, DWORD access, DWORD flags = 0)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        handle_ = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &inherit, OPEN_EXISTING, flags, nullptr);
    }
    ~Opened()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;

    HANDLE handle() const { return handle_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// The temporary directory, which the tests may open.
std::wstring temp_dir()
{
    wchar_t dir[MAX_PATH + 1];
    return GetTempPathW(MAX_PATH + 1, dir) == 0 ? L"" : dir;
}

} // namespace

std::string reason(int error)
{
    // The program's C library is the tests' own. Windows fails a read of a
    // directory with ERROR_INVALID_FUNCTION, which it gives as EINVAL.
    return std::strerror(error == EISDIR ? EINVAL : error);
}

std::string cannot_show(const Conditions &conditions)
{
    const bool in = conditions.in == Stdin::Given || conditions.in == Stdin::Closed ||
                    conditions.in == Stdin::Directory || conditions.in == Stdin::WriteOnly ||
                    conditions.in == Stdin::DevNullReadWrite;
    const bool out = conditions.out == Stdout::Captured || conditions.out == Stdout::Closed ||
                     conditions.out == Stdout::DevNullReadWrite;
    if (!in || !out)
        return "Windows has no such standard stream";
    if (conditions.traced() || conditions.memory_kib != 0)
        return "Windows has no strace and no limit on a program's memory";
    if (conditions.sigpipe != Sigpipe::Default || !conditions.ignored.empty())
        return "Windows has no signals";
    return "";
}

Result run_program(const std::string &input, const Conditions &conditions)
{
    Result r{-1, false, "", ""};
    if (const std::string why = cannot_show(conditions); !why.empty()) {
        ADD_FAILURE() << why;
        return r;
    }
    TempFile in, out, err;
    EXPECT_TRUE(in.ok() && out.ok() && err.ok()) << "no temporary file: " << GetLastError();
    if (!in.ok() || !out.ok() || !err.ok())
        return r;
    EXPECT_TRUE(in.write(input));
    in.rewind();
    // A closed stream is no handle at all, as Windows starts a program
    // without one.
    const Opened write_only(L"NUL", GENERIC_WRITE), nul(L"NUL", GENERIC_READ | GENERIC_WRITE),
        directory(temp_dir().c_str(), GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS);
    HANDLE in_handle = in.handle();
    switch (conditions.in) {
    case Stdin::Closed: in_handle = nullptr; break;
    case Stdin::Directory: in_handle = directory.handle(); break;
    case Stdin::WriteOnly: in_handle = write_only.handle(); break;
    case Stdin::DevNullReadWrite: in_handle = nul.handle(); break;
    default: break;
    }
    HANDLE out_handle = conditions.out == Stdout::Closed             ? nullptr
                        : conditions.out == Stdout::DevNullReadWrite ? nul.handle()
                                                                     : out.handle();
    HANDLE err_handle = conditions.err == Stderr::DevNullReadWrite ? nul.handle() : err.handle();

    // Under Wine the path may be the build's Unix path: it names the same
    // file on the drive that holds the working directory.
    std::string utf8;
    for (const std::string &arg : tested_command())
        utf8 += (utf8.empty() ? "" : " ") + quoted(arg);
    for (const std::string &arg : conditions.args)
        utf8 += " " + quoted(arg);
    std::wstring line = widened(utf8);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_handle;
    si.hStdOutput = out_handle;
    si.hStdError = err_handle;
    PROCESS_INFORMATION pi{};
    // Wine, loaded, now and then fails a start with ERROR_INTERNAL_ERROR
    // that the next attempt does not: a program that cannot start fails
    // three times.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 1;; ++attempt) {
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &si, &pi);
        error = started ? 0 : GetLastError();
        if (started || error != ERROR_INTERNAL_ERROR || attempt == 3)
            break;
        Sleep(100);
    }
    EXPECT_TRUE(started) << "could not start the program: error " << error;
    if (!started)
        return r;
    CloseHandle(pi.hThread);
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(conditions.timeout_ms)) !=
        WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 255);
        WaitForSingleObject(pi.hProcess, INFINITE);
        r.timed_out = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    r.status = static_cast<int>(code);
    r.out = out.slurp();
    r.err = err.slurp();
    return r;
}
