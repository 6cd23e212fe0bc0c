// The tool's command-line reading, without Qt, against QCommandLineParser
// read the way the tool always read it (one dash or two name an option):
// the help's layout byte for byte, and what a line sets, its values, its
// positionals and its errors.
#include "commandlineparser.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One option in neutral form, from which fill builds both parsers' options, so the two can differ
// only in how they read it. An empty valueName makes a plain switch that takes no value.
struct OptionRow {
    std::vector<std::string> names;
    std::string description;
    std::string valueName;
    std::string defaultValue;
    bool hidden = false;
};

// Everything one parser pair is set up with. Options and positionals keep their order here, since
// fill adds them in that order and the help text is compared as a whole.
struct Table {
    std::string description;
    std::vector<OptionRow> options;
    std::vector<std::pair<std::string, std::string>> positionals;
};

QStringList qtNames(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list.append(QString::fromStdString(name));
    return list;
}

// Registers the same table in both parsers, in the same order. Both have to be fresh, because
// options are added to whatever they already hold.
void fill(const Table& table, CommandLineParser& mine, QCommandLineParser& qt)
{
    // Qt's default mode reads a single dash as a cluster of one-letter options, so "-MM=160" would
    // be M rather than MM. This has to be set before parsing.
    qt.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    mine.setApplicationDescription(table.description);
    qt.setApplicationDescription(QString::fromStdString(table.description));
    for (const OptionRow& row : table.options) {
        CommandLineOption option(row.names, row.description, row.valueName, row.defaultValue);
        QCommandLineOption qtOption(qtNames(row.names), QString::fromStdString(row.description),
                                    QString::fromStdString(row.valueName),
                                    QString::fromStdString(row.defaultValue));
        if (row.hidden) {
            option.hideFromHelp();
            qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        }
        mine.addOption(option);
        qt.addOption(qtOption);
    }
    for (const auto& [name, description] : table.positionals) {
        mine.addPositionalArgument(name, description);
        qt.addPositionalArgument(QString::fromStdString(name), QString::fromStdString(description));
    }
}

// Words of every length, spaces, line breaks and a long word that no
// column holds, from a fixed seed.
std::string randomText(std::mt19937& random, int words)
{
    // The words with non-ASCII characters take more bytes than columns in UTF-8: "×" is two bytes
    // and one column. A layout that measured or broke lines by bytes would part from Qt's here.
    static const std::vector<std::string> kWords = {
        "a", "of", "the", "pattern", "divergence", "×", "…", "élément", "(default 1200).",
        "N", "1e+17", "averylongwordthatnocolumnholdswhateverthewidthofitsnamesis_0123456789",
        "\n", "  ", "Imax - (N - 1)", "—", "x,y"};
    std::string text;
    for (int k = 0; k < words; ++k) {
        if (!text.empty() && random() % 3 != 0)
            text += ' ';
        text += kWords[random() % kWords.size()];
    }
    return text;
}

// Draws one table from the generator's next numbers. Adding, removing or reordering a draw changes
// this table and the ones after it.
Table randomTable(std::mt19937& random)
{
    Table table;
    table.description = randomText(random, int(random() % 30));
    const int options = 1 + int(random() % 8);
    for (int k = 0; k < options; ++k) {
        OptionRow row;
        // The first option's name may reach 60 letters, the others 14, so some tables have a names
        // column far wider than their remaining rows need.
        const int length = 1 + int(random() % (k == 0 ? 60 : 14));
        std::string name;
        for (int c = 0; c < length; ++c)
            name += char('a' + random() % 26);
        // The index at the end keeps names unique even when the random letters agree. The short
        // names are capitals, 'A' + k, so they cannot clash with these either.
        name += std::to_string(k);
        row.names = {name};
        if (random() % 4 == 0)
            row.names.insert(row.names.begin(), std::string(1, char('A' + k)));
        row.description = randomText(random, int(random() % 40));
        if (random() % 2 == 0)
            row.valueName = random() % 2 == 0 ? "n" : "white|transparent";
        row.hidden = random() % 9 == 0;
        table.options.push_back(row);
    }
    const int positionals = int(random() % 4);
    for (int k = 0; k < positionals; ++k)
        table.positionals.push_back({"P" + std::to_string(k), randomText(random, int(random() % 25))});
    return table;
}

TEST(CommandLineParserHelp, IsLaidOutAsQtLaysItOut)
{
    // The standard fixes mt19937's sequence for a seed, and the draws use plain remainders rather
    // than library distributions. The table number in a failure therefore names the same table on
    // the next run.
    std::mt19937 random(20270102);
    for (int k = 0; k < 400; ++k) {
        const Table table = randomTable(random);
        CommandLineParser mine;
        QCommandLineParser qt;
        fill(table, mine, qt);
        // Without an application, Qt's usage line names the program so.
        ASSERT_EQ(mine.helpText("<executable_name>"), qt.helpText().toStdString()) << "table " << k;
    }
}

struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
};

// PrintToStringParamName builds each test's name through this operator, so a case name must be
// unique and hold only letters, digits and underscores.
std::ostream& operator<<(std::ostream& out, const LineCase& c)
{
    return out << c.name;
}

class CommandLineParserLines : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineParserLines, ReadAsQtReadsThem)
{
    // M is a prefix of MM, and both have defaults, so a wrong split of a name shows up as a wrong
    // value. The switches help and progress cover options that refuse a value.
    const Table table{"",
                      {{{"h", "help"}, "Displays this help.", "", "", false},
                       {{"M"}, "zone", "number", "130", false},
                       {{"MM"}, "zone end", "number", "150", false},
                       {{"progress"}, "progress", "", "", false},
                       {{"png"}, "picture", "file", "", false}},
                      {}};
    CommandLineParser mine;
    QCommandLineParser qt;
    fill(table, mine, qt);
    // Both parsers take the first argument as the program's name and do not read it as an option
    // or positional.
    std::vector<std::string> arguments{"orbelle-cli"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    QStringList qtArguments;
    for (const std::string& argument : arguments)
        qtArguments.append(QString::fromStdString(argument));

    // Parsing comes first because the checks below read the state it leaves. It returns false on a
    // faulty line, and the state is compared then too.
    EXPECT_EQ(mine.parse(arguments), qt.parse(qtArguments));
    EXPECT_EQ(mine.errorText(), qt.errorText().toStdString());
    std::vector<std::string> unknown;
    for (const QString& name : qt.unknownOptionNames())
        unknown.push_back(name.toStdString());
    EXPECT_EQ(mine.unknownOptionNames(), unknown);
    std::vector<std::string> positional;
    for (const QString& argument : qt.positionalArguments())
        positional.push_back(argument.toStdString());
    EXPECT_EQ(mine.positionalArguments(), positional);
    for (const OptionRow& row : table.options) {
        const CommandLineOption option(row.names, row.description, row.valueName,
                                       row.defaultValue);
        // The names are enough for the lookup: Qt finds the option fill registered, and its
        // default value, by name.
        const QCommandLineOption qtOption(qtNames(row.names));
        EXPECT_EQ(mine.isSet(option), qt.isSet(qtOption)) << row.names.back();
        if (!row.valueName.empty()) {
            EXPECT_EQ(mine.value(option), qt.value(qtOption).toStdString()) << row.names.back();
        }
    }
}

// The cases hold no expected results, since Qt supplies them. In "--M=1=2" the first equals sign
// splits, giving "1=2"; in "--png --MM x" the option takes "--MM" as its value and x is left as a
// positional.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParserLines,
    testing::Values(LineCase{"empty", {}}, LineCase{"valueNext", {"--MM", "160"}},
                    LineCase{"valueAttached", {"-MM=160", "--M=1=2"}},
                    LineCase{"lastValueWins", {"-M", "1", "--M", "2"}},
                    LineCase{"emptyValue", {"--png="}},
                    LineCase{"missingValue", {"--progress", "--MM"}},
                    LineCase{"unexpectedValue", {"--progress=yes", "-h=1"}},
                    LineCase{"unknownOptions", {"--nope", "-x", "--other=3", "--MM"}},
                    LineCase{"errorsLastOneSaid", {"--MM", "1", "--help=no", "--progress=1"}},
                    LineCase{"doubleDashEndsOptions", {"a", "--", "--MM", "-", "b"}},
                    LineCase{"singleDashIsPositional", {"-", "--M", "-5"}},
                    LineCase{"valueThatLooksLikeAnOption", {"--png", "--MM", "x"}},
                    LineCase{"doubleDashTwice", {"--", "--"}}),
    testing::PrintToStringParamName());

} // namespace
