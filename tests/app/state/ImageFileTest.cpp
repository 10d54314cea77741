// Reading the files the user names: whole regular files up to the size limit, nothing else, and no more
// memory for a small file than it needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>

#include "state/ImageFile.h"

namespace {

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct SizeCase
{
    const char *name;
    qint64 size;
    qint64 limit;
    bool read;
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegularFileSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P(RegularFileSize, IsReadWholeUpToTheLimitAndRefusedBeyond)
{
    const SizeCase &c = GetParam();
    QTemporaryDir folder;
    QByteArray bytes(c.size, '\0');
    for (qint64 i = 0; i < c.size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    const std::optional<QByteArray> read = ImageFile::readRegularFile(writeFile(folder, "f.png", bytes), c.limit);
    ASSERT_EQ(read.has_value(), c.read);
    if (c.read) {
        EXPECT_EQ(*read, bytes);
    }
}

// Sizes around the limit and around the pieces a file may be read in.
INSTANTIATE_TEST_SUITE_P(Cases, RegularFileSize,
    testing::Values(SizeCase { "Empty", 0, 10, true }, SizeCase { "UnderTheLimit", 9, 10, true },
        SizeCase { "AtTheLimit", 10, 10, true }, SizeCase { "OneOverTheLimit", 11, 10, false },
        SizeCase { "ManyPiecesAtTheLimit", 300000, 300000, true },
        SizeCase { "ManyPiecesOneOver", 300001, 300000, false },
        SizeCase { "ManyPiecesUnderTheDefault", 200001, ImageFile::maximumFileSize, true }),
    [](const testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

qint64 addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0)
            return qint64(std::stoll(line.substr(7))) * 1024;
    }
    return -1;
}

// In a child process: limits its address space to what it uses now and half the largest file allowed,
// then reads the file; exits with 0 when the bytes read are `bytes`.
[[noreturn]] void readUnderAddressSpaceLimit(const QString &path, const QByteArray &bytes)
{
    const qint64 inUse = addressSpaceInUse();
    if (inUse < 0)
        std::_Exit(0); // no /proc: nothing to limit against
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = rlim_t(inUse + ImageFile::maximumFileSize / 2);
    setrlimit(RLIMIT_AS, &limit);
    bool read = false;
    try {
        const std::optional<QByteArray> got = ImageFile::readRegularFile(path);
        read = got && *got == bytes;
    } catch (...) {
    }
    std::_Exit(read ? 0 : 1);
}

// Reading a small file once took room for the largest file allowed (256 MiB): where address space or
// committed memory is limited, no image file could be opened at all.
TEST(RegularFile, ASmallFileIsReadWhereTheLargestAllowedWouldNotFit)
{
    QTemporaryDir folder;
    const QByteArray bytes(5000, 'x');
    const QString path = writeFile(folder, "small.png", bytes);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readUnderAddressSpaceLimit(path, bytes), testing::ExitedWithCode(0), "");
}

} // namespace
