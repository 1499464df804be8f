// SPDX-License-Identifier: MIT

#ifndef QUADRATIC_APP_DEFAULT_FP_MODE_H
#define QUADRATIC_APP_DEFAULT_FP_MODE_H

// The solver's results, and the C library's reading and printing of
// numbers, assume the floating-point mode that every process starts in:
// round to nearest, subnormal numbers kept, no exception trapped. Code that
// runs before main can change it. Linked with -ffast-math, -Ofast or
// -funsafe-math-optimizations, GCC's and Clang's drivers add start-up code
// (crtfastmath.o) that turns on flush-to-zero on x86, ARM and MIPS, so that
// subnormal numbers become zero; a preloaded library may call fesetround(),
// which changes the roots' last bits and how printf rounds them.
//
// use_default_fp_mode() sets the CPU's floating-point control register back
// to that mode: one or two instructions that write it, no library call.
// QUADRATIC_RESETS_FP_MODE is 1 where it does, and 0 where the program runs
// in the mode it was started in: where there is no floating-point hardware
// (soft-float arithmetic, armel's, has no mode) or a CPU not named here.
// The build asks it whether the start-up code a link would bring is
// harmless.

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // The x87 unit's control word: round to nearest, 64-bit precision, every
    // exception masked. glibc's printf and scanf round by it, even where the
    // arithmetic is SSE2's.
    static const unsigned short x87_default = 0x037f;
    __asm__ volatile("fldcw %0" : : "m"(x87_default) : "memory");
#if defined(__SSE__)
    // SSE's: round to nearest, every exception masked, flush-to-zero and
    // denormals-are-zero off.
    _mm_setcsr(0x1f80);
#endif
}

#elif defined(__GNUC__) && defined(__aarch64__)
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // FPCR 0: round to nearest, flush-to-zero off, no default NaN, no trap.
    __asm__ volatile("msr fpcr, xzr" : : : "memory");
}

#elif defined(__GNUC__) && defined(__arm__) && defined(__ARM_FP)
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // FPSCR 0: round to nearest, flush-to-zero off, no default NaN, no trap,
    // scalar operations.
    __asm__ volatile("vmsr fpscr, %0" : : "r"(0) : "memory");
}

#elif defined(__GNUC__) && defined(__arm__) && defined(__linux__) &&                               \
    (defined(__thumb2__) || !defined(__thumb__))
#include <sys/auxv.h>
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // Soft-float arithmetic (armel's) has no mode, but where the CPU has a
    // VFP unit all the same, glibc's printf and scanf round by its FPSCR,
    // which fesetround() sets. So FPSCR 0 where the kernel says there is
    // one, written by the instruction's encoding (vmsr fpscr, r0), since the
    // assembler takes no VFP instruction in a soft-float build.
    if ((getauxval(AT_HWCAP) & HWCAP_ARM_VFP) != 0) {
        register unsigned zero __asm__("r0") = 0;
#if defined(__thumb2__)
        __asm__ volatile(".inst.w 0xeee10a10" : : "r"(zero) : "memory");
#else
        __asm__ volatile(".inst 0xeee10a10" : : "r"(zero) : "memory");
#endif
    }
}

#elif defined(__GNUC__) && defined(__mips__) && defined(__mips_hard_float)
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // FCSR: round to nearest, flush-to-zero (FS) off, no trap. Bits 18 and
    // 19 say how NaNs and absolute values are encoded, which the kernel set
    // for the program's ABI: they are kept.
    unsigned fcsr;
    __asm__ volatile("cfc1 %0, $31" : "=r"(fcsr));
    __asm__ volatile("ctc1 %0, $31" : : "r"(fcsr & 0x000c0000u) : "memory");
}

#elif defined(__GNUC__) && defined(__powerpc__) && !defined(_SOFT_FLOAT) && !defined(__NO_FPRS__)
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // FPSCR fields 6 and 7: no trap (VE, OE, UE, ZE, XE), non-IEEE mode (NI)
    // off, round to nearest (RN).
    __asm__ volatile("mtfsfi 6, 0\n\tmtfsfi 7, 0" : : : "memory");
}

#elif defined(__GNUC__) && defined(__s390__) && !defined(__s390_soft_float__)
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // FPC 0: no trap, round to nearest in binary and decimal arithmetic.
    // IBM Z has no flush-to-zero.
    __asm__ volatile("sfpc %0" : : "d"(0) : "memory");
}

#elif defined(__GNUC__) && defined(__riscv) && defined(__riscv_flen)
#define QUADRATIC_RESETS_FP_MODE 1
inline void use_default_fp_mode()
{
    // FCSR 0: round to nearest, no flag raised. RISC-V has no flush-to-zero
    // and never traps: the rounding mode is all there is to set.
    __asm__ volatile("fscsr zero" : : : "memory");
}

#else
#define QUADRATIC_RESETS_FP_MODE 0
inline void use_default_fp_mode() {}
#endif

#endif
