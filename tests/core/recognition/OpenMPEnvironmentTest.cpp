/*
 * Checks that ensureSingleThreadedOpenMP restarts the process once when the thread limit or the
 * wait policy is not yet as needed, and leaves it running when both are. One executable plays both
 * roles: the parent test starts its own binary with a marker variable and a filter that selects
 * the probe. The probe prints lines to standard output, and the parent counts them to learn how
 * often the program began and which values it ended with.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "recognition/engines/OpenMPEnvironment.h"

namespace {

constexpr const char *kProbeVariable = "VEILMARK_OPENMP_PROBE";

// Runs only inside the child process started by the test below.
TEST(OpenMPEnvironment, Probe)
{
    if (!std::getenv(kProbeVariable))
        GTEST_SKIP() << "only runs as the child of RestartsOnceWithTheThreadLimitSet";
    // Printed before the call that may restart, so the number of these lines is the number of
    // times the program began.
    std::printf("started\n");
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    // Pointers are taken only after storage has stopped growing; storage must outlive the call,
    // since argv points into its buffers.
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ensureSingleThreadedOpenMP(int(arguments.size()), argv.data());
    std::printf("limit=%s\n", std::getenv("OMP_THREAD_LIMIT"));
    std::printf("wait=%s\n", std::getenv("OMP_WAIT_POLICY"));
}

TEST(OpenMPEnvironment, RestartsOnceWithTheThreadLimitSet)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "re-executing is a Unix facility";
#endif
    // The thread limit and the wait policy: unset, set otherwise, or only one of them set as needed.
    const std::pair<const char *, const char *> initials[] = { { nullptr, nullptr }, { "4", "active" },
        { "1", nullptr }, { nullptr, "passive" } };
    for (const auto &[limit, wait] : initials) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Clears values inherited from the shell, so that a nullptr in the pair really means
        // unset.
        environment.remove("OMP_THREAD_LIMIT");
        environment.remove("OMP_WAIT_POLICY");
        if (limit)
            environment.insert("OMP_THREAD_LIMIT", limit);
        if (wait)
            environment.insert("OMP_WAIT_POLICY", wait);
        environment.insert(kProbeVariable, "1");
        // Through the environment, which the restarted process inherits (the test framework takes its
        // own flags out of the arguments).
        environment.insert("GTEST_FILTER", "OpenMPEnvironment.Probe");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0);
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        // One line before the restart and one after it; a third would mean that the restarted
        // process restarted again.
        EXPECT_EQ(output.count("started\n"), 2) << qPrintable(output);
        EXPECT_EQ(output.count("limit=1\n"), 1) << qPrintable(output);
        EXPECT_EQ(output.count("wait=passive\n"), 1) << qPrintable(output);
    }

    // Already set: no restart.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMP_THREAD_LIMIT", "1");
    environment.insert("OMP_WAIT_POLICY", "passive");
    environment.insert(kProbeVariable, "1");
    environment.insert("GTEST_FILTER", "OpenMPEnvironment.Probe");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(QString::fromLocal8Bit(child.readAllStandardOutput()).count("started\n"), 1);
}

} // namespace
