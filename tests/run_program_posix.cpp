// SPDX-License-Identifier: MIT

#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

extern char **environ;

std::string slurp(std::FILE *f)
{
    std::string s;
    std::rewind(f);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
    return s;
}

std::string reason(int error)
{
    // musl's texts, which wasi-libc has too, where they differ from glibc's,
    // for the errors that the tests expect.
    const bool musl =
        std::strcmp(tested_libc(), "musl") == 0 || std::strcmp(tested_libc(), "wasi") == 0;
    if (musl && error == EIO)
        return "I/O error";
    if (musl && error == ENOMEM)
        return "Out of memory";
    return std::strerror(error);
}

std::string cannot_show(const Conditions &conditions)
{
#if defined(__SANITIZE_ADDRESS__)
    const bool asan = true;
#elif defined(__has_feature)
    const bool asan = __has_feature(address_sanitizer);
#else
    const bool asan = false;
#endif
    const bool wasi = std::strcmp(tested_libc(), "wasi") == 0;
    const bool musl = std::strcmp(tested_libc(), "musl") == 0;
    if (conditions.traced() && !*QUADRATIC_STRACE)
        return "strace was not found when the tests were configured";
    if (conditions.failing.nth > 0 && conditions.failing.call == Call::Allocation) {
        // Only musl's program, static, asks the system for memory, and only
        // for its own input stream.
        if (wasi)
            return "the WebAssembly module takes its memory from what it starts with, which no "
                   "runtime takes back";
        if (!musl)
            return "the program reads stdin, which needs no memory, and the dynamic loader's "
                   "requests would fail first";
        if (under_emulator())
            return "the emulator's own requests for memory would fail too";
    }
    if (conditions.memory_kib > 0 && asan)
        return "a program built with AddressSanitizer cannot start with its memory limited";
    if (conditions.memory_kib > 0 && under_emulator())
        return "an emulator cannot start with its memory limited";
    if (wasi && conditions.failing.nth > 0 && conditions.failing.call == Call::Write)
        return "strace would count the writes of the WebAssembly runtime too";
    if (wasi && conditions.ioctls_fail)
        return "strace would make the terminal requests of the WebAssembly runtime fail too";
    if (!conditions.ignored.empty() && under_emulator() && !wasi && !musl)
        return "qemu-user catches every signal, and a read that an ignored one interrupts fails "
               "with EINTR, which glibc's stdin does not read again";
    return "";
}

namespace {

int decode(int st)
{
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

long long now_us()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// Polls rather than blocks, so that a run that hangs can be killed. The pause
// grows from 20 us, which keeps short runs short.
bool wait_until(pid_t pid, long long deadline_us, int &status)
{
    long pause_ns = 20000;
    for (;;) {
        int st = 0;
        const pid_t done = waitpid(pid, &st, WNOHANG);
        if (done == pid) {
            status = decode(st);
            return true;
        }
        if (done < 0 && errno != EINTR)
            return false;
        if (now_us() > deadline_us)
            return false;
        const timespec pause{0, pause_ns};
        nanosleep(&pause, nullptr);
        if (pause_ns < 5000000)
            pause_ns *= 2;
    }
}

// Waits until something is written to the file, or the deadline passes.
bool wait_for_output(std::FILE *f, long long deadline_us)
{
    struct stat st;
    while (fstat(fileno(f), &st) == 0 && st.st_size == 0) {
        if (now_us() > deadline_us)
            return false;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

// A pseudo-terminal: the test keeps the master side, the program gets the
// other. Raw, its output reaches the master as written, with no CR added.
struct Pty {
    int master = -1, slave = -1;

    bool open(bool raw)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        const char *name = ptsname(master);
        slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        if (slave < 0)
            return false;
        if (!raw)
            return true;
        termios t;
        if (tcgetattr(slave, &t) != 0)
            return false;
        cfmakeraw(&t);
        return tcsetattr(slave, TCSANOW, &t) == 0;
    }

    // A terminal that does not wait for lines, and whose reads return what
    // there is, or nothing after 0.1 s.
    bool time_out_reads()
    {
        termios t;
        if (tcgetattr(slave, &t) != 0)
            return false;
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 1;
        return tcsetattr(slave, TCSANOW, &t) == 0;
    }

    // A terminal whose master side is closed, which hangs it up.
    bool open_hung_up()
    {
        if (!open(false))
            return false;
        close_fd(master);
        return true;
    }

    // What the program wrote, once nothing holds the other side open: the
    // master then reads the rest, then fails.
    std::string drain()
    {
        std::string s;
        char buf[4096];
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
            s.append(buf, static_cast<std::size_t>(n));
        return s;
    }

    ~Pty()
    {
        close_fd(slave);
        close_fd(master);
    }
};

// A new file for reading and writing, in the temporary directory, with a
// name, which strace resolves standard input to when it fails its reads; the
// caller removes it.
std::FILE *named_tmpfile(std::string &path)
{
    const char *dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/quadratic-input-XXXXXX";
    const int fd = mkstemp(path.data());
    return fd < 0 ? nullptr : fdopen(fd, "w+");
}

bool write_all(int fd, const std::string &s)
{
    return write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
}

// The emulator's command, if any, then the program's path, under the
// wrappers that the conditions asks for. `input` is the path that strace
// resolves standard input to.
std::vector<std::string> command(const Conditions &conditions, const std::string &input)
{
    std::vector<std::string> argv;
    if (conditions.traced()) {
        // LeakSanitizer cannot work in a process that is being traced.
        const char *asan = std::getenv("ASAN_OPTIONS");
        const std::string asan_options = std::string(asan ? asan : "") + ":detect_leaks=0";
        argv = {QUADRATIC_STRACE, "-f", "--quiet=all", "-o", "/dev/null"};
        argv.insert(argv.end(), {"-E", "ASAN_OPTIONS=" + asan_options});
        // glibc writes with write(2), musl with writev(2); either may read
        // with read(2) or readv(2).
        std::string traced;
        if (const FailingCall &f = conditions.failing; f.nth > 0) {
            traced = f.call == Call::Read    ? "read,readv"
                     : f.call == Call::Write ? "write,writev"
                                             : "brk,mmap";
            // Only the reads of standard input, which the tracer names by
            // the file's path: the dynamic loader, an emulator or a
            // sanitizer's run-time read other files first.
            if (f.call == Call::Read)
                argv.insert(argv.end(), {"-P", input});
            const std::string error = std::to_string(f.error);
            const std::string when =
                std::to_string(f.nth) + (f.call == Call::Allocation ? "+" : "");
            argv.insert(argv.end(),
                        {"-e", "inject=" + traced + ":error=" + error + ":when=" + when});
        }
        if (conditions.ioctls_fail) {
            traced += traced.empty() ? "ioctl" : ",ioctl";
            argv.insert(argv.end(), {"-e", "inject=ioctl:error=" + std::to_string(EIO)});
        }
        argv.insert(argv.end(), {"-e", "trace=" + traced, "--"});
    }
    if (conditions.memory_kib > 0) {
        const std::string limit = "ulimit -v " + std::to_string(conditions.memory_kib);
        argv.insert(argv.end(), {"/bin/sh", "-c", limit + R"( && exec "$@")", "sh"});
    }
    const std::vector<std::string> program = tested_command();
    argv.insert(argv.end(), program.begin(), program.end());
    argv.insert(argv.end(), conditions.args.begin(), conditions.args.end());
    return argv;
}

} // namespace

void close_fd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

int wait_for(pid_t pid, int timeout_ms)
{
    int status = 0;
    if (timeout_ms >= 0 && wait_until(pid, now_us() + timeout_ms * 1000LL, status))
        return status;
    if (timeout_ms >= 0)
        kill(-pid, SIGKILL);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return decode(st);
}

int spawn_program(posix_spawn_file_actions_t &fa, const Conditions &conditions, pid_t &pid,
                  const std::string &input)
{
    signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group of its own, so that a run that is killed takes with
    // it whatever it started (strace's tracee, an emulator's children).
    short flags = POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
    if (conditions.sigpipe == Sigpipe::Default) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &set);
        flags |= POSIX_SPAWN_SETSIGDEF;
    }
    posix_spawnattr_setflags(&attr, flags);
    std::vector<std::string> args = command(conditions, input);
    std::vector<char *> argv;
    for (auto &s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // A signal that is ignored stays ignored in the program.
    std::vector<void (*)(int)> dispositions;
    for (const int s : conditions.ignored)
        dispositions.push_back(signal(s, SIG_IGN));
    const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), environ);
    for (std::size_t i = conditions.ignored.size(); i-- > 0;)
        signal(conditions.ignored[i], dispositions[i]);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return rc;
}

Result run_program(const std::string &input, const Conditions &conditions)
{
    Result r{-1, false, "", ""};
    std::string in_path;
    std::FILE *in = named_tmpfile(in_path), *out = std::tmpfile(), *err = std::tmpfile();
    EXPECT_TRUE(in && out && err);
    if (!in || !out || !err) {
        std::remove(in_path.c_str());
        return r;
    }
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);

    Pty in_pty, out_pty;
    // The test's copies of the program's standard input and output, where
    // they are made here, and a pipe's writer, held until the end.
    int in_end = -1, pipe_end = -1, writer = -1;
    std::string traced_input = "/dev/stdin";
    // One /dev/null for all the streams that ask for it, as Python opens it.
    int dev_null = -1;
    if (conditions.in == Stdin::DevNullReadWrite || conditions.out == Stdout::DevNullReadWrite ||
        conditions.err == Stderr::DevNullReadWrite) {
        dev_null = open("/dev/null", O_RDWR | O_CLOEXEC);
        EXPECT_GE(dev_null, 0) << std::strerror(errno);
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    switch (conditions.in) {
    case Stdin::Given: posix_spawn_file_actions_adddup2(&fa, fileno(in), 0); break;
    case Stdin::Closed: posix_spawn_file_actions_addclose(&fa, 0); break;
    case Stdin::Directory:
        posix_spawn_file_actions_addopen(&fa, 0, "/", O_RDONLY | O_DIRECTORY, 0);
        break;
    case Stdin::WriteOnly:
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_WRONLY, 0);
        break;
    case Stdin::DevNullReadWrite: posix_spawn_file_actions_adddup2(&fa, dev_null, 0); break;
    case Stdin::Terminal:
    case Stdin::HangingUpTerminal: // hung up once the program has written
        EXPECT_TRUE(in_pty.open(false) && write_all(in_pty.master, input)) << std::strerror(errno);
        posix_spawn_file_actions_adddup2(&fa, in_pty.slave, 0);
        break;
    case Stdin::HungUpTerminal:
        EXPECT_TRUE(in_pty.open_hung_up()) << std::strerror(errno);
        posix_spawn_file_actions_adddup2(&fa, in_pty.slave, 0);
        break;
    case Stdin::TimingOutTerminal:
        EXPECT_TRUE(in_pty.open(false) && in_pty.time_out_reads() &&
                    write_all(in_pty.master, input))
            << std::strerror(errno);
        posix_spawn_file_actions_adddup2(&fa, in_pty.slave, 0);
        break;
    case Stdin::ResetSocket: {
        // Closing a socket with data unread in it resets the connection:
        // its peer reads what was sent to it, then ECONNRESET.
        int ends[2] = {-1, -1};
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0)
            << std::strerror(errno);
        EXPECT_TRUE(write_all(ends[1], input) && write_all(ends[0], "unread"));
        close_fd(ends[1]);
        in_end = ends[0];
        struct stat st;
        if (fstat(in_end, &st) == 0)
            traced_input = "socket:[" + std::to_string(st.st_ino) + "]";
        posix_spawn_file_actions_adddup2(&fa, in_end, 0);
        break;
    }
    case Stdin::EmptyPipe: {
        // The program's reading end is not blocking; the test holds the
        // writing end until the program is done.
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0) << std::strerror(errno);
        EXPECT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0) << std::strerror(errno);
        in_end = ends[0];
        writer = ends[1];
        posix_spawn_file_actions_adddup2(&fa, in_end, 0);
        break;
    }
    }
    switch (conditions.out) {
    case Stdout::Captured: posix_spawn_file_actions_adddup2(&fa, fileno(out), 1); break;
    case Stdout::Terminal:
        EXPECT_TRUE(out_pty.open(true)) << std::strerror(errno);
        posix_spawn_file_actions_adddup2(&fa, out_pty.slave, 1);
        break;
    case Stdout::HungUpTerminal:
        EXPECT_TRUE(out_pty.open_hung_up()) << std::strerror(errno);
        posix_spawn_file_actions_adddup2(&fa, out_pty.slave, 1);
        break;
    case Stdout::DevFull: posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0); break;
    case Stdout::Closed: posix_spawn_file_actions_addclose(&fa, 1); break;
    case Stdout::BrokenPipe: {
        // A pipe whose read end is closed before the program starts.
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        close_fd(ends[0]);
        pipe_end = ends[1];
        posix_spawn_file_actions_adddup2(&fa, pipe_end, 1);
        break;
    }
    case Stdout::DevNullReadWrite: posix_spawn_file_actions_adddup2(&fa, dev_null, 1); break;
    }
    posix_spawn_file_actions_adddup2(
        &fa, conditions.err == Stderr::DevNullReadWrite ? dev_null : fileno(err), 2);

    pid_t pid;
    const long long deadline = now_us() + conditions.timeout_ms * 1000LL;
    const int rc = spawn_program(fa, conditions, pid, traced_input);
    // The program holds its own copies.
    close_fd(pipe_end);
    close_fd(in_end);
    close_fd(dev_null);
    close_fd(in_pty.slave);
    close_fd(out_pty.slave);
    EXPECT_EQ(rc, 0) << std::strerror(rc);
    if (rc == 0 && conditions.in == Stdin::HangingUpTerminal) {
        EXPECT_TRUE(wait_for_output(out, deadline)) << "no output before the time allowed";
        close_fd(in_pty.master);
    }
    if (rc == 0) {
        if (!wait_until(pid, deadline, r.status)) {
            kill(-pid, SIGKILL);
            r.status = wait_for(pid);
            r.timed_out = true;
        }
        // The program's standard input shares the file's offset.
        if (conditions.in == Stdin::Given)
            r.input_offset = lseek(fileno(in), 0, SEEK_CUR);
        r.out = conditions.out == Stdout::Terminal ? out_pty.drain() : slurp(out);
        r.err = slurp(err);
    }
    close_fd(writer);
    std::fclose(in);
    std::remove(in_path.c_str());
    std::fclose(out);
    std::fclose(err);
    return r;
}
