#include "recognition/engines/OpenMPEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_MACOS
#include <mach-o/dyld.h>
#endif

void ensureSingleThreadedOpenMP(int argc, char **argv)
{
    const char *current = std::getenv("OMP_THREAD_LIMIT");
    if (current && std::strcmp(current, "1") == 0)
        return;
#ifdef Q_OS_UNIX
    if (::setenv("OMP_THREAD_LIMIT", "1", 1) != 0 || argc < 1 || !argv || !argv[0])
        return;
    std::fflush(nullptr);
#ifdef Q_OS_LINUX
    ::execv("/proc/self/exe", argv);
#elif defined(Q_OS_MACOS)
    char path[4096];
    std::uint32_t size = sizeof(path);
    if (_NSGetExecutablePath(path, &size) == 0)
        ::execv(path, argv);
#endif
    ::execvp(argv[0], argv);
    // Still here: the program cannot be started again. Run on; OpenMP may not see the limit.
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    _putenv_s("OMP_THREAD_LIMIT", "1");
#endif
}
