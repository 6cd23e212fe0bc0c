#include "elementcsv.h"

#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "plainnumberlocale.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    // A row's last cell may be empty; the text's final newline ends a row.
    if (separator == ',' && !text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// The CSV of a run through the command line's view against the same run
// seen by a plain recording view: the core's own numbers.
TEST(ElementCsvTest, RowsHoldTheCoresNumbersAtFullPrecision)
{
    const PlainNumberLocale locale;
    FakeView reference;
    ElementTable referenceTable;
    ASSERT_EQ(DrawingRun(reference, referenceTable, locale).run().status,
              RunOutcome::Status::completed);

    CommandLineView::Texts texts = reference.fields;
    CommandLineView view(texts, locale);
    ElementTable table;
    ASSERT_EQ(DrawingRun(view, table, locale).run().status, RunOutcome::Status::completed);
    EXPECT_EQ(view.averageText(), "137.5096153846154");

    const std::vector<std::string> rows = split(ElementCsv::write(table, view, locale), '\n');
    ASSERT_EQ(rows.size(), 1201u);
    EXPECT_EQ(rows[0], "index,angle,divergence,distance,x,y,radius,fill");
    const std::vector<RecordingSurface::Call> circles = reference.canvas.circles();
    ASSERT_EQ(circles.size(), 1200u);
    int marked = 0;
    for (int i = 1; i <= 1200; ++i) {
        const std::vector<std::string> cells = split(rows[static_cast<std::size_t>(i)], ',');
        ASSERT_EQ(cells.size(), 8u) << rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(cells[0], std::to_string(i));
        const double values[] = {referenceTable.angle(i), referenceTable.distance(i),
                                 referenceTable.x(i), referenceTable.y(i),
                                 referenceTable.radius(i)};
        const std::size_t columns[] = {1, 3, 4, 5, 6};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(locale.toNumber(cells[columns[c]]), values[c]) << "element " << i;
        // Every default search finds a winner, whose divergence is its
        // angle less the previous element's: the cell must read back to
        // exactly that double.
        if (i <= 3)
            EXPECT_EQ(cells[2], "") << "element " << i;
        else
            EXPECT_EQ(locale.toNumber(cells[2]),
                      referenceTable.angle(i) - referenceTable.angle(i - 1))
                << "element " << i;
        const FillMode fill = circles[static_cast<std::size_t>(i - 1)].fill;
        EXPECT_EQ(cells[7], ElementCsv::fillName(fill)) << "element " << i;
        marked += fill.solid;
    }
    // Element 21 of the growth (index 24) is the first marked, in red.
    EXPECT_EQ(split(rows[24], ',')[7], "red");
    EXPECT_EQ(split(rows[23], ',')[7], "none");
    EXPECT_GT(marked, 50);
}

TEST(ElementCsvTest, AnUnsetDivergenceIsAnEmptyCell)
{
    // A zone whose candidates all fail leaves the divergence unset: M above
    // MM with a positive step tries no candidate at all.
    const PlainNumberLocale locale;
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    texts[static_cast<std::size_t>(Parameter::M)] = "150";
    texts[static_cast<std::size_t>(Parameter::MM)] = "130";
    texts[static_cast<std::size_t>(Parameter::Imax)] = "6";
    CommandLineView view(texts, locale);
    ElementTable table;
    DrawingRun(view, table, locale).run();
    const std::vector<std::string> rows = split(ElementCsv::write(table, view, locale), '\n');
    ASSERT_EQ(rows.size(), 7u);
    for (int i = 4; i <= 6; ++i)
        EXPECT_EQ(split(rows[static_cast<std::size_t>(i)], ',')[2], "") << rows[static_cast<std::size_t>(i)];
}

} // namespace
