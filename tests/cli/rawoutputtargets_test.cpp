/*
 * Checks on a real folder when OutputTargets takes two names for one file, and which bytes it
 * keeps for a name. Each table row lays out folders, then links, then files, and adds its two
 * names to one OutputTargets: the first must be accepted, the second refused exactly when the row
 * says both write one file. A separate test compares what fileOf() returns with the canonical
 * folder and the name's bytes joined.
 */
#include "cli/rawfolder.h"
#include "outputtargets.h"
#include "surrogateescape.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Two outputs' names, relative to a folder laid out beforehand, and whether
// they write one file. Names with bytes that are not UTF-8 read lossily
// would all be "caf\uFFFD": told apart by their bytes, they are only the
// same file when the file system says so.
struct Spellings {
    // Becomes the end of the test's name, so it may hold letters, digits and underscores only and
    // must differ in each row.
    const char* name;
    // Made in the order given, so a parent comes before what it holds: "far\xe9" before
    // "far\xe9/deep".
    std::vector<QByteArray> folders;
    std::vector<std::pair<QByteArray, QByteArray>> links; // name, target
    std::vector<QByteArray> files;
    QByteArray first;
    QByteArray second;
    bool sameFile;
};

// PrintToStringParamName prints the row through this operator to name the test.
std::ostream& operator<<(std::ostream& out, const Spellings& spellings)
{
    return out << spellings.name;
}

class OutputTargetsBytes : public testing::TestWithParam<Spellings> {
protected:
    std::string argument(const QByteArray& name) const
    {
        // toStdString() on a QByteArray copies the bytes undecoded, so "\xe9" arrives as that one
        // byte.
        return folder_.filePath(name).toStdString();
    }

    // Each case gets a fixture of its own, so no row sees another's entries.
    RawFolder folder_;
};

TEST_P(OutputTargetsBytes, TwoSpellingsAreOneFileOnlyWhenTheFileSystemSaysSo)
{
    const Spellings& spellings = GetParam();
    ASSERT_TRUE(folder_.isValid());
    for (const QByteArray& name : spellings.folders)
        ASSERT_TRUE(folder_.makeFolder(name)) << name.constData();
    for (const auto& [name, target] : spellings.links)
        ASSERT_TRUE(folder_.makeLink(name, target)) << name.constData();
    for (const QByteArray& name : spellings.files)
        ASSERT_TRUE(folder_.write(name, "old")) << name.constData();
    OutputTargets targets;
    EXPECT_TRUE(targets.add(argument(spellings.first)));
    EXPECT_EQ(targets.add(argument(spellings.second)), !spellings.sameFile);
}

// In folderAboveALinkedFolder the link leads to "far\xe9/deep", so ".." after it is "far\xe9";
// striking out "sub\xe9/.." as text would wrongly give x.png in the top folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputTargetsBytes,
    testing::Values(
        Spellings{"dotBeforeALatin1Name", {}, {}, {}, "caf\xe9.png", "./caf\xe9.png", true},
        Spellings{"dotBeforeALatin1FileThere", {}, {}, {"caf\xe9.png"}, "./caf\xe9.png",
                  "caf\xe9.png", true},
        Spellings{"linkWithABadByteToTheFile",
                  {},
                  {{"l\xff.png", "caf\xe9.png"}},
                  {"caf\xe9.png"},
                  "caf\xe9.png",
                  "l\xff.png",
                  true},
        Spellings{"linkToALatin1FileNotYetThere",
                  {},
                  {{"l.png", "caf\xe9.png"}},
                  {},
                  "l.png",
                  "caf\xe9.png",
                  true},
        Spellings{"linkToAFolderWithABadByte",
                  {"d\xff"},
                  {{"ld", "d\xff"}},
                  {},
                  "d\xff/x.png",
                  "ld/x.png",
                  true},
        Spellings{"folderAboveALinkedFolder",
                  {"far\xe9", "far\xe9/deep"},
                  {{"sub\xe9", "far\xe9/deep"}},
                  {},
                  "far\xe9/x.png",
                  "sub\xe9/../x.png",
                  true},
        Spellings{"twoLatin1Names", {}, {}, {"caf\xe9.png"}, "caf\xe9.png", "caf\xe8.png", false},
        Spellings{"latin1AndUtf8", {}, {}, {}, "caf\xe9.png", "caf\xc3\xa9.png", false},
        Spellings{"typedReplacementAndABadByte", {}, {}, {}, "caf\xef\xbf\xbd.png", "caf\xe9.png",
                  false},
        Spellings{"twoFoldersWithBadBytes",
                  {"d\xe9", "d\xe8"},
                  {},
                  {},
                  "d\xe9/x.png",
                  "d\xe8/x.png",
                  false}),
    testing::PrintToStringParamName());

// The file is known by its own bytes, the canonical folder's and the
// name's, whether or not it is there yet.
TEST(OutputTargetsFile, KeepsTheBytesOfTheName)
{
    RawFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(folder.makeFolder("d\xff"));
    ASSERT_TRUE(folder.write("d\xff/there\xe9.csv", "old"));
    // The expected path starts from the canonical folder, as the temporary folder may itself be
    // reached through a link.
    const std::optional<FileName> canonical = FileName::fromBytes(folder.path().toStdString()).canonical();
    ASSERT_TRUE(canonical);
    const QByteArrayList names = {"d\xff/there\xe9.csv", "d\xff/new\xe9.csv"};
    // The "./" put before each name must be gone from the result.
    for (const QByteArray& name : names)
        EXPECT_EQ(OutputTargets::fileOf(FileName::fromBytes(folder.filePath("./" + name).toStdString()))
                      .bytes(),
                  canonical->bytes() + '/' + name.toStdString());
}

} // namespace
