// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "solver/quadratic.h"

namespace {

// Keeps the reason for the first failed write to standard output; later
// failures are usually its consequences.
void check_written(bool written, int &write_errno)
{
    if (!written && write_errno == 0)
        write_errno = errno != 0 ? errno : EIO;
}

// Whether the read stopped because standard input could not be read, rather
// than at its end. glibc inlines ferror_unlocked into a test of the stream's
// flags when optimising, where a call of ferror would cost a symbol lookup at
// every start; the program has one thread, so the lock is not needed.
bool read_failed()
{
#ifdef __GLIBC__
    return ferror_unlocked(stdin) != 0;
#else
    return std::ferror(stdin) != 0;
#endif
}

} // namespace

int main()
{
    double a = 1, b = 2, c = 4;
    double x1 = 0, x2 = 0;
    int write_errno = 0;

    // Flushed at once: on a pipe standard output is fully buffered, and a
    // program driving this one may wait for the prompt before it answers.
    check_written(std::puts("shemoitanet kv. gant. koeficientebi: a, b, c") >= 0,
                  write_errno);
    check_written(std::fflush(stdout) == 0, write_errno);

    // How many numbers were converted does not matter: a coefficient that is
    // missing or malformed keeps its starting value. An input that could not
    // be read at all is another matter: a directory, a closed descriptor or a
    // terminal that hung up would otherwise get the answer for the starting
    // values, to a question nobody asked. The failed read set errno, which
    // then gives the reason. A number out of range leaves ERANGE there too,
    // without setting the stream's error indicator: that is not an error.
    [[maybe_unused]] const int converted = std::scanf("%lf%lf%lf", &a, &b, &c);
    const int read_errno = read_failed() ? (errno != 0 ? errno : EIO) : 0;

    if (read_errno == 0) {
        const int count = solve_quadratic(a, b, c, x1, x2);
        if (count == 0) {
            check_written(std::puts("D<0 ar aqvs amoxsna") >= 0, write_errno);
        } else {
            if (count == 1)
                check_written(std::printf("D<EPS=%g aqvs 1 fesvi\n", EPS) >= 0, write_errno);
            else
                check_written(std::printf("D>EPS=%g aqvs 2 fesvi\n", EPS) >= 0, write_errno);
            check_written(std::printf("x1=%g:\n x2=%g\n", x1, x2) >= 0, write_errno);
        }
    }

    // Input that could not be read and output that could not be written are
    // the failures this program reports, like any Unix tool, with status 1.
    check_written(std::fclose(stdout) == 0, write_errno);
    if (read_errno != 0)
        std::fprintf(stderr, "quadratic: read error: %s\n", std::strerror(read_errno));
    if (write_errno != 0)
        std::fprintf(stderr, "quadratic: write error: %s\n", std::strerror(write_errno));
    return read_errno != 0 || write_errno != 0 ? 1 : 0;
}
