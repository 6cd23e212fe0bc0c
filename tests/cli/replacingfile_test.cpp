#include "cli/rawfolder.h"
#include "replacingfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Naming = ReplacingFile::Naming;

// Both ways of naming the new file: without a name while it is written,
// and with a temporary one, as on a file system that cannot do without.
class ReplacingFileNaming : public testing::TestWithParam<Naming> {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    FileName target(const QByteArray& name) const
    {
        return FileName::fromBytes(folder_.filePath(name).toStdString());
    }
    mode_t modeOf(const QByteArray& name) const
    {
        struct stat status {};
        return ::stat(folder_.filePath(name).constData(), &status) == 0 ? status.st_mode & 07777
                                                                         : 0;
    }
    QList<QByteArray> entries() const { return folder_.entries().value_or(QList<QByteArray>{}); }

    RawFolder folder_;
};

// The old file stays whole until the commit, which puts the new bytes
// under the target's own bytes with the old file's permissions.
TEST_P(ReplacingFileNaming, CommitReplacesTheFileUnderItsOwnBytes)
{
    const QByteArray name = "caf\xe9.csv";
    ASSERT_TRUE(folder_.write(name, "old\n", 0640));
    ASSERT_EQ(::chmod(folder_.filePath(name).constData(), 0640), 0);
    ReplacingFile file(target(name), GetParam());
    ASSERT_TRUE(file.open()) << file.errorString();
    ASSERT_TRUE(file.make()) << file.errorString();
    ASSERT_EQ(::write(file.handle(), "new\n", 4), 4);
    EXPECT_EQ(folder_.read(name), QByteArray("old\n"));
    EXPECT_EQ(entries().size(), GetParam() == Naming::temporaryName ? 2 : 1);
    ASSERT_TRUE(file.commit()) << file.errorString();
    EXPECT_EQ(folder_.read(name), QByteArray("new\n"));
    EXPECT_EQ(modeOf(name), mode_t(0640));
    EXPECT_EQ(entries(), QList<QByteArray>{name});
}

TEST_P(ReplacingFileNaming, ANewFileGetsTheUsualPermissions)
{
    const mode_t mask = ::umask(027);
    ReplacingFile file(target("new\xff"), GetParam());
    const bool opened = file.open();
    // A named file is made at the commit.
    const bool committed = opened && file.commit();
    ::umask(mask);
    ASSERT_TRUE(opened) << file.errorString();
    ASSERT_TRUE(committed) << file.errorString();
    EXPECT_EQ(modeOf("new\xff"), mode_t(0640));
}

// Given up, by cancel() or by going unused, the new file leaves nothing.
TEST_P(ReplacingFileNaming, AFileGivenUpLeavesTheTargetAsItWas)
{
    const QByteArray name = "caf\xe9.png";
    ASSERT_TRUE(folder_.write(name, "old\n"));
    {
        ReplacingFile file(target(name), GetParam());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.make());
        ASSERT_EQ(::write(file.handle(), "new\n", 4), 4);
        file.cancel();
        EXPECT_EQ(entries(), QList<QByteArray>{name});
    }
    {
        ReplacingFile file(target(name), GetParam());
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.make());
        ASSERT_EQ(::write(file.handle(), "new\n", 4), 4);
    }
    EXPECT_EQ(folder_.read(name), QByteArray("old\n"));
    EXPECT_EQ(entries(), QList<QByteArray>{name});
}

// A rename that fails (a folder has taken the name since) leaves no
// temporary file behind and says why.
TEST_P(ReplacingFileNaming, AFailedCommitLeavesNothing)
{
    const QByteArray name = "x\xe9";
    ReplacingFile file(target(name), GetParam());
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.make());
    ASSERT_EQ(::write(file.handle(), "new\n", 4), 4);
    ASSERT_TRUE(folder_.makeFolder(name));
    ASSERT_TRUE(folder_.write(name + "/inside", "kept"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorString(), std::string("Is a directory"));
    EXPECT_EQ(entries(), QList<QByteArray>{name});
    EXPECT_EQ(folder_.entries(name), QList<QByteArray>{"inside"});
}

// Until there is something to write the folder holds nothing new, so that
// a process killed before then leaves nothing; a folder that could not
// not take the new file is still found by open().
TEST_P(ReplacingFileNaming, ANamedFileIsMadeOnlyWhenWritten)
{
    const QByteArray name = "caf\xe9.csv";
    ASSERT_TRUE(folder_.write(name, "old\n"));
    ReplacingFile file(target(name), GetParam());
    ASSERT_TRUE(file.open()) << file.errorString();
    EXPECT_EQ(entries(), QList<QByteArray>{name});
    ASSERT_TRUE(file.make()) << file.errorString();
    EXPECT_EQ(entries().size(), GetParam() == Naming::temporaryName ? 2 : 1);
    ASSERT_TRUE(folder_.write("plain", "not a folder"));
    ReplacingFile inFile(target("plain/x.csv"), GetParam());
    EXPECT_FALSE(inFile.open());
    EXPECT_EQ(inFile.errorString(), std::string("Not a directory"));
}

TEST_P(ReplacingFileNaming, AMissingFolderIsSaid)
{
    ReplacingFile file(target("missing\xe9/x.csv"), GetParam());
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.errorString(), std::string("No such file or directory"));
    EXPECT_TRUE(entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Namings, ReplacingFileNaming,
                         testing::Values(Naming::namelessWherePossible, Naming::temporaryName),
                         [](const testing::TestParamInfo<Naming>& info) {
                             return info.param == Naming::temporaryName ? "temporaryName"
                                                                        : "nameless";
                         });

} // namespace
