#include "recognition/engines/OpenMPEnvironment.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_MACOS
#include <mach-o/dyld.h>
#endif

namespace {

// The settings every recognition process needs, in the form the OpenMP runtime reads them.
struct Setting
{
    const char *name;
    const char *value;
};
// One thread per parallel region (the road runs its own workers), and a thread that waits for work
// sleeps instead of spinning beside them.
constexpr Setting kSettings[] = { { "OMP_THREAD_LIMIT", "1" }, { "OMP_WAIT_POLICY", "passive" } };

bool isSet(const Setting &setting)
{
    const char *current = std::getenv(setting.name);
    return current && std::strcmp(current, setting.value) == 0;
}

} // namespace

void ensureSingleThreadedOpenMP(int argc, char **argv)
{
    if (std::all_of(std::begin(kSettings), std::end(kSettings), isSet))
        return;
#ifdef Q_OS_UNIX
    for (const Setting &setting : kSettings) {
        if (::setenv(setting.name, setting.value, 1) != 0)
            return;
    }
    if (argc < 1 || !argv || !argv[0])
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
    // Still here: the program cannot be started again. Run on; OpenMP may not see the settings.
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    for (const Setting &setting : kSettings)
        _putenv_s(setting.name, setting.value);
#endif
}
