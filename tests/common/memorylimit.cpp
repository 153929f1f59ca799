/*
 * Caps the address space at its present size, read in pages from /proc/self/statm, plus the
 * margin; with the hard limit lowered too, an unprivileged process cannot raise it again.
 */
#include "common/memorylimit.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

bool limitAddressSpace(long long margin)
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    long long pages = -1;
    const bool read = std::fscanf(statm, "%lld", &pages) == 1 && pages > 0;
    std::fclose(statm);
    if (!read)
        return false;
    const rlim_t bytes = rlim_t(pages * ::sysconf(_SC_PAGESIZE) + margin);
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}
