// SPDX-License-Identifier: MIT

#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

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

} // namespace

int wait_for(pid_t pid)
{
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return decode(st);
}

int spawn_program(posix_spawn_file_actions_t &fa, std::vector<std::string> args, pid_t &pid,
                  Sigpipe sigpipe)
{
    signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (sigpipe == Sigpipe::Default) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &set);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    }
    // The emulator's command, if any, then the program's path.
    static const char *const command[] = {QUADRATIC_COMMAND};
    args.insert(args.begin(), std::begin(command), std::end(command));
    std::vector<char *> argv;
    for (auto &s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return rc;
}

Result run_program(const std::string &input, Stdin in_mode, Stdout out_mode,
                   std::vector<std::string> args, int timeout_ms)
{
    std::FILE *in = std::tmpfile(), *out = std::tmpfile(), *err = std::tmpfile();
    EXPECT_TRUE(in && out && err);
    if (!in || !out || !err)
        return {-1, false, "", ""};
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);

    // A pipe whose read end is closed before the program starts.
    int broken[2] = {-1, -1};
    if (out_mode == Stdout::BrokenPipe) {
        EXPECT_EQ(pipe(broken), 0);
        close(broken[0]);
    }

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    switch (in_mode) {
    case Stdin::Given:
        posix_spawn_file_actions_adddup2(&fa, fileno(in), 0);
        break;
    case Stdin::Closed:
        posix_spawn_file_actions_addclose(&fa, 0);
        break;
    case Stdin::Directory:
        posix_spawn_file_actions_addopen(&fa, 0, "/", O_RDONLY | O_DIRECTORY, 0);
        break;
    case Stdin::WriteOnly:
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_WRONLY, 0);
        break;
    }
    switch (out_mode) {
    case Stdout::Captured:
        posix_spawn_file_actions_adddup2(&fa, fileno(out), 1);
        break;
    case Stdout::DevFull:
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Stdout::Closed:
        posix_spawn_file_actions_addclose(&fa, 1);
        break;
    case Stdout::BrokenPipe:
        posix_spawn_file_actions_adddup2(&fa, broken[1], 1);
        break;
    }
    posix_spawn_file_actions_adddup2(&fa, fileno(err), 2);

    pid_t pid;
    const long long deadline = now_us() + timeout_ms * 1000LL;
    const int rc = spawn_program(fa, std::move(args), pid);
    if (broken[1] >= 0)
        close(broken[1]);
    Result r{-1, false, "", ""};
    EXPECT_EQ(rc, 0) << std::strerror(rc);
    if (rc == 0) {
        if (!wait_until(pid, deadline, r.status)) {
            kill(pid, SIGKILL);
            r.status = wait_for(pid);
            r.timed_out = true;
        }
        r.out = slurp(out);
        r.err = slurp(err);
    }
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return r;
}
