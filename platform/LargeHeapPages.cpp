#include "LargeHeapPages.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char *Tunables = "GLIBC_TUNABLES";
constexpr const char *HeapTunable = "glibc.malloc.hugetlb=1";

bool largePagesOnlyWhereAsked()
{
    const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char mode[128] = {};
    const ssize_t n = ::read(fd, mode, sizeof mode - 1);
    ::close(fd);
    return n > 0 && std::strstr(mode, "[madvise]") != nullptr;
}

} // namespace

void restartWithLargeHeapPages(char *argv[])
{
    const char *told = std::getenv(Tunables);
    // Also the mark that this run is the new one: it never runs itself again.
    if (told && std::strstr(told, "glibc.malloc.hugetlb"))
        return;
    if (!largePagesOnlyWhereAsked())
        return;
    std::string tunables = told && *told ? std::string(told) + ':' + HeapTunable : std::string(HeapTunable);
    if (::setenv(Tunables, tunables.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not run anew: the setting stays in the environment, so that programs started later do not try either.
}
