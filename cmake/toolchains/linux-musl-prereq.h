// SPDX-License-Identifier: MIT

// Read before every source of the musl build. libstdc++'s headers were
// configured for glibc and test __GLIBC_PREREQ, which musl does not define.
// musl is no version of glibc, so every such test is false.
#define __GLIBC_PREREQ(maj, min) 0
