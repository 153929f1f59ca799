#pragma once

// Address-space limits say nothing under AddressSanitizer, which reserves
// terabytes of it at start.
#if defined(__SANITIZE_ADDRESS__)
#define QUIZGRID_MEMORY_LIMITS_WORK 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIZGRID_MEMORY_LIMITS_WORK 0
#endif
#endif
#ifndef QUIZGRID_MEMORY_LIMITS_WORK
#define QUIZGRID_MEMORY_LIMITS_WORK 1
#endif

// Allows this process only `margin` bytes of address space beyond what it has
// now, so that any larger allocation fails, whatever the machine and its
// load; false when it cannot. Only for a fresh process: one forked from a
// test reuses the heap its parent freed, which no such limit stops.
bool limitAddressSpace(long long margin);
