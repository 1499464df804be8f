// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>
#include <cstring>

// Windows and WASI have no terminal requests.
#if !defined(_WIN32) && !defined(__wasi__)
#define QUADRATIC_HAS_TERMIOS 1
#include <termios.h>
#include <unistd.h>
#endif

// musl's scanf, which wasi-libc has too, reads again after a read fails and
// converts what it then gets, which leaves the conversion's errno (EINVAL,
// ERANGE) in place of the read's. There the program reads standard input
// through a stream of its own, which keeps the failed read's reason. musl
// defines no macro: on Linux it is what is left once glibc, uClibc (which
// defines __GLIBC__ too) and Bionic are ruled out.
#if defined(__wasi__) || (defined(__linux__) && !defined(__GLIBC__) && !defined(__BIONIC__))
#define QUADRATIC_OWN_INPUT 1
#include <sys/types.h>
#include <unistd.h>
#endif

#include "app/default_fp_mode.h"
#include "solver/quadratic.h"

namespace {

// The reason for a failure: errno, which the C library sets for every read
// or write that fails, or EIO should it not have.
int failure_reason()
{
    return errno != 0 ? errno : EIO;
}

// Keeps the reason for the first failed write to standard output; later
// failures are usually its consequences.
void check_written(bool written, int &write_errno)
{
    if (!written && write_errno == 0)
        write_errno = failure_reason();
}

// The flags of a stream, read without its lock: the program has one thread.
// glibc inlines these into a test of the flags when optimising, where a call
// of ferror would cost a symbol lookup at every start. Windows has only the
// locking forms.
#ifdef _WIN32
#define QUADRATIC_FERROR(stream) std::ferror(stream)
#define QUADRATIC_FEOF(stream) std::feof(stream)
#else
#define QUADRATIC_FERROR(stream) ferror_unlocked(stream)
#define QUADRATIC_FEOF(stream) feof_unlocked(stream)
#endif

#ifdef QUADRATIC_OWN_INPUT
// Reads standard input for the program's own stream, keeping the reason of
// the first read that fails in the int that `reason` points to. A read that
// a signal interrupted is made again: the program catches no signal, so
// only an emulator that catches them all for it (qemu-user) or a tracer
// can interrupt one, and the signal was then one that the program ignores.
ssize_t read_input(void *reason, char *buffer, std::size_t size)
{
    ssize_t n;
    do
        n = read(STDIN_FILENO, buffer, size);
    while (n < 0 && errno == EINTR);
    int &kept = *static_cast<int *>(reason);
    if (n < 0 && kept == 0)
        kept = failure_reason();
    return n;
}

// Moves standard input's offset for the program's own stream. At the exit
// the C library gives back what the stream read but the program did not
// use, as it does for stdin, so that a command after this one in a script
// reads the input from where the third number ended.
int seek_input(void *, off_t *offset, int whence)
{
    const off_t at = lseek(STDIN_FILENO, *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}
#endif

// Standard input as the program reads it: stdin, or the program's own
// stream where the C library can lose a failed read's reason, which then
// goes to `reason`; null if that stream cannot be had.
std::FILE *open_input(int &reason)
{
#if defined(QUADRATIC_OWN_INPUT)
    return fopencookie(&reason, "r", {read_input, nullptr, seek_input, nullptr});
#elif defined(_WIN32)
    // mingw-w64's scanf saves errno before it skips blanks and puts it back
    // after, so that a read failing there, as the first does on a handle
    // that is closed, write-only or a directory, loses its reason. The first
    // read is made here instead, and its character put back for scanf. At
    // the end of input scanf reads again and finds the end again, a Ctrl-Z
    // at the console too, which the C library remembers.
    errno = 0;
    const int first = std::getc(stdin);
    if (first != EOF)
        std::ungetc(first, stdin);
    else if (std::ferror(stdin) != 0)
        reason = failure_reason();
    return stdin;
#else
    static_cast<void>(reason);
    return stdin;
#endif
}

// A terminal that has hung up reads as the end of input, and answers every
// other request with EIO.
bool input_hung_up()
{
#ifdef QUADRATIC_HAS_TERMIOS
    termios t;
    if (tcgetattr(STDIN_FILENO, &t) != 0 && errno == EIO)
        return true;
#endif
    return false;
}

// Why the read of the coefficients from `in` stopped if standard input could
// not be read, or 0 if it stopped at the end of input, at text that is not a
// number or after the third number. `converted` is what scanf returned, and
// `reason` what open_input() kept of a failed read, if anything.
//
// How many numbers were converted does not matter otherwise: a coefficient
// that is missing or malformed keeps its starting value. An input that could
// not be read is another matter: it would get the answer for the starting
// values, to a question nobody asked.
int read_error(std::FILE *in, int converted, int reason)
{
    // A failed read set errno, where the program's own stream did not keep
    // its reason. When it came while looking for the end of a number too
    // large for a double, the conversion after it left ERANGE there instead,
    // which no read gives: the read's own reason is lost. ERANGE from a
    // number converted before the failure is overwritten by the read's.
    if (QUADRATIC_FERROR(in) != 0)
        return reason != 0 ? reason : errno == ERANGE ? EIO : failure_reason();
    // glibc keeps a number's digits in memory; when that memory cannot be
    // had, scanf gives up with ENOMEM and returns EOF, whatever it converted
    // before. The stream's end-of-file flag is set too if the number ended
    // with the input, and then only errno tells it from the end of input.
    const bool ended = QUADRATIC_FEOF(in) != 0;
    if (converted == EOF && (!ended || errno == ENOMEM))
        return failure_reason();
    // Asked only when the input ended before the third number, so that no
    // other run makes a system call for it.
    if (converted < 3 && ended && input_hung_up())
        return EIO;
    return 0;
}

} // namespace

int main()
{
    use_default_fp_mode();
    double a = 1, b = 2, c = 4;
    double x1 = 0, x2 = 0;
    int write_errno = 0;

    // Flushed at once: on a pipe standard output is fully buffered, and a
    // program driving this one may wait for the prompt before it answers.
    check_written(std::puts("shemoitanet kv. gant. koeficientebi: a, b, c") != EOF, write_errno);
    check_written(std::fflush(stdout) == 0, write_errno);

    int reason = 0;
    std::FILE *const in = open_input(reason);
    int read_errno = 0;
    if (in == nullptr) {
        read_errno = failure_reason();
    } else {
#ifndef __GLIBC__
        // So that ENOMEM after the read can only be the read's own. glibc's
        // scanf sets errno itself whenever it returns EOF, to 0 at the end
        // of input; that saves a symbol lookup at every start.
        errno = 0;
#endif
        const int converted = std::fscanf(in, "%lf%lf%lf", &a, &b, &c);
        read_errno = read_error(in, converted, reason);
    }

    if (read_errno == 0) {
        const int count = solve_quadratic(a, b, c, x1, x2);
        if (count == 0) {
            check_written(std::puts("D<0 ar aqvs amoxsna") != EOF, write_errno);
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
