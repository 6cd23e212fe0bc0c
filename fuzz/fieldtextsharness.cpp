/*
 * Turns fuzzer bytes into field texts, caps the work they ask for, makes one drawing run on them
 * and compares the view's counters and the element table with the reported outcome. checkInput
 * ties the steps together: split, check each text's conversion, bound, run. Bounding has to come
 * before the run, because runFieldTexts itself sets no limit on time. Problems are gathered as
 * lines of text rather than thrown, so one input can show several at once, and an empty string
 * means that none was found.
 */
#include "fieldtextsharness.h"

#include "drawingrun.h"
#include "elementtable.h"
#include "harnessview.h"
#include "numberlocale.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::size_t slot(Parameter parameter)
{
    return static_cast<std::size_t>(parameter);
}

// The neighbours that the search scans for each candidate of element i.
double neighbours(int i, double pc)
{
    // With pc 50 and i 100 the product is 50, so the scan is counted from element 49 and gives 51
    // neighbours. The clamp keeps the result between 1 and i - 1, and needs i to be at least 2.
    const double product = i * (pc / 100);
    if (!std::isfinite(product))
        return i - 1; // the search faults before its first scan; count the most
    const double first = std::clamp(std::floor(product) - 1, 1.0, static_cast<double>(i - 1));
    return i - first;
}

// At most how many candidates one element tries. Once the loop value
// advances at all, rounding leaves it at least half the nominal step, and
// rounding the zone's ends can widen the zone by a few steps; a step too
// small to advance is a fault at the first candidate.
long double candidatesPerElement(const RunParameters& p)
{
    const bool upward = p.stepsPerDegree > 0;
    if (upward ? p.M > p.MM : p.M < p.MM)
        return 1; // an empty zone, unless its rounded ends meet
    const long double width =
        std::fabs(static_cast<long double>(p.MM) - static_cast<long double>(p.M));
    // A zone from 130 to 140 at 10 steps per degree has 100 nominal steps; doubled for the
    // rounding, plus 6 for the widened ends, that counts as 206.
    return 2 * width * std::fabs(static_cast<long double>(p.stepsPerDegree)) + 6;
}

std::string describe(const RunOutcome& outcome)
{
    switch (outcome.status) {
    case RunOutcome::Status::completed:
        return "completed";
    case RunOutcome::Status::closing:
        return "closing";
    case RunOutcome::Status::faulted:
        break;
    }
    return "faulted (kind " + std::to_string(static_cast<int>(outcome.faultKind)) + "): "
           + faultCauseName(outcome.fault.cause);
}

} // namespace

FieldTexts fieldTextsFromBytes(std::string_view bytes)
{
    FieldTexts texts;
    // Defaults go in first, so that leaving the loop below early keeps them for the fields not
    // reached. Empty input still reaches the first field and makes it empty.
    for (const Parameter parameter : kReadOrder)
        texts[slot(parameter)] = std::string(defaultText(parameter));
    std::size_t begin = 0;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const bool last = k + 1 == kParameterCount;
        const std::size_t end = last ? std::string_view::npos : bytes.find('\n', begin);
        // With end at npos the count is far too large and substr cuts it to what is left. After a
        // trailing newline begin equals the size, which substr accepts and answers with an empty
        // text.
        texts[slot(kReadOrder[k])] = std::string(bytes.substr(begin, end - begin));
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    return texts;
}

bool boundWork(FieldTexts& texts, const NumberLocale& locale, double budget)
{
    RunParameters p;
    for (const Parameter parameter : kReadOrder) {
        const std::optional<double> value = locale.toNumber(texts[slot(parameter)]);
        if (!value || !std::isfinite(*value))
            return false; // the run stops while it reads the fields
        p[parameter] = *value;
    }
    if (p.stepsPerDegree == 0)
        return false; // a fault at element 4, before its first candidate

    bool changed = false;
    // At the fuzzer's budget of 2e7 this is 20000 candidates. The budget has to exceed 6000, or
    // the subtraction of 6 below leaves nothing positive to divide.
    const long double maxCandidates = budget / 1000;
    if (candidatesPerElement(p) > maxCandidates) {
        const long double width =
            std::fabs(static_cast<long double>(p.MM) - static_cast<long double>(p.M));
        // Solves the formula of candidatesPerElement for the steps: a zone 10 degrees wide gets
        // (20000 - 6) / 20 = 999.7. The sign is put back afterwards, since a turned direction
        // would make the zone count as empty.
        const double lowered = static_cast<double>((maxCandidates - 6) / (2 * width));
        texts[slot(Parameter::stepsPerDegree)] =
            locale.toText(p.stepsPerDegree < 0 ? -lowered : lowered);
        // The run sees only the text, so the estimate goes on with the number that text reads as,
        // not with the one computed.
        const std::optional<double> reread =
            locale.toNumber(texts[slot(Parameter::stepsPerDegree)]);
        if (!reread)
            return true; // the run stops at that field: nothing left to bound
        p.stepsPerDegree = *reread;
        changed = true;
    }

    const long double candidates = candidatesPerElement(p);
    // The run stops at element 2001 at the latest.
    const int last = static_cast<int>(std::floor(std::clamp(p.Imax, 3.0, kMaxElement + 1.0)));
    long double work = 0;
    for (int i = 4; i <= last; ++i) {
        // With 20000 candidates and pc 0, element i costs 20000 * (i - 1). The sum first passes
        // 2e7 at element 46, so Imax becomes 45.
        work += candidates * neighbours(i, p.pc);
        if (work > budget) {
            texts[slot(Parameter::Imax)] = locale.toText(i - 1);
            return true;
        }
    }
    return changed;
}

HarnessReport runFieldTexts(const FieldTexts& texts, const NumberLocale& locale)
{
    HarnessView view(texts);
    const auto table = std::make_unique<ElementTable>();
    HarnessReport report{DrawingRun(view, *table, locale).run(), {}};
    const RunOutcome& outcome = report.outcome;
    // Refers into the report, so that whatever fail appends is already in the value returned.
    std::string& problem = report.problem;
    const auto fail = [&problem](const std::string& what) { problem += what + "\n"; };

    // HarnessView answers true to both yieldToUi and keepSearching, so nothing gives the run a
    // reason to close.
    if (outcome.status == RunOutcome::Status::closing)
        fail("the run reports closing, but no yield refused");
    if (outcome.status == RunOutcome::Status::faulted) {
        if (outcome.faultKind == FaultKind::operationFailed)
            fail(std::string("a fault that the texts cannot cause: ")
                 + faultCauseName(outcome.fault.cause));
    }
    if (view.clears() != 1)
        fail("the canvas was cleared " + std::to_string(view.clears()) + " times");
    if (view.badCircles() != 0)
        fail(std::to_string(view.badCircles()) + " circles with a non-finite centre or radius");
    // Seeds are drawn together once the fields are read; after them every
    // grown element shows its progress line, is drawn and yields. Only a sum
    // that overflows and element 2001 fault between the line and the circle.
    const int grown = std::max(0, view.circles() - 3);
    const bool faultAfterProgress =
        outcome.status == RunOutcome::Status::faulted
        && (outcome.faultKind == FaultKind::overflow
            || outcome.faultKind == FaultKind::indexOutOfRange);
    // When element 2001 faults there are 2000 circles, hence 1997 grown elements, but 1998
    // progress lines: one extra. A negative difference, a circle without its line, fails as well.
    const int extraLines = view.progressLines() - grown;
    // No circles is allowed, for a run that faults while reading its fields; otherwise the three
    // seeds are there at least.
    if (view.circles() == 1 || view.circles() == 2 || view.circles() > kMaxElement)
        fail(std::to_string(view.circles()) + " circles");
    if (view.yields() != grown || !(extraLines == 0 || (extraLines == 1 && faultAfterProgress)))
        fail("yields " + std::to_string(view.yields()) + " and progress lines "
             + std::to_string(view.progressLines()) + " for " + std::to_string(grown)
             + " grown elements");
    if (view.progressLines() > 0) {
        // The first line belongs to element 4, so after seven lines the last one has to begin with
        // 10 and three blanks.
        const std::string prefix = locale.toText(3 + view.progressLines()) + "   ";
        if (view.lastProgress().compare(0, prefix.size(), prefix) != 0)
            fail("the last progress line \"" + view.lastProgress() + "\" does not begin with \""
                 + prefix + "\"");
    }
    if (outcome.status == RunOutcome::Status::completed) {
        const std::optional<double> imax = locale.toNumber(texts[slot(Parameter::Imax)]);
        // An Imax of 50.7 gives 50 circles, and one below 4 leaves just the seeds. The minimum is
        // taken before the cast because a huge or infinite Imax does not fit an int.
        const int expected =
            imax && *imax >= 4 ? static_cast<int>(std::floor(std::min(*imax, 2001.0))) : 3;
        if (view.fieldReads() != static_cast<int>(kParameterCount))
            fail("completed after reading " + std::to_string(view.fieldReads()) + " fields");
        if (view.circles() != expected)
            fail("completed with " + std::to_string(view.circles()) + " circles where Imax gives "
                 + std::to_string(expected));
        // A completed run writes the average line twice and a faulted one once, so the last text
        // here has to be the finished average.
        const std::optional<double> average = locale.toNumber(view.lastAverage());
        if (view.averageLines() != 2 || !average || !std::isfinite(*average))
            fail("completed with the average line \"" + view.lastAverage() + "\"");
    } else if (outcome.status == RunOutcome::Status::faulted) {
        if (outcome.faultKind == FaultKind::notANumber && view.circles() != 0)
            fail("a text that is not a number, after " + std::to_string(view.circles())
                 + " circles");
        if (outcome.faultKind == FaultKind::indexOutOfRange
            && (view.circles() != kMaxElement || view.progressLines() != kMaxElement - 2))
            fail("an index out of range after " + std::to_string(view.circles()) + " circles");
        if (view.averageLines() != 1)
            fail("a fault after writing the average line");
    }
    // Relies on the table being fresh for this run: a value other than zero at index 0 can then
    // only come from the run.
    if (table->angle(0) != 0 || table->distance(0) != 0 || table->x(0) != 0 || table->y(0) != 0
        || table->radius(0) != 0)
        fail("element 0 was written");
    if (!problem.empty())
        problem = "run " + describe(outcome) + ":\n" + problem;
    return report;
}

std::string checkConversion(std::string_view text, const NumberLocale& locale)
{
    const std::optional<double> value = locale.toNumber(text);
    // An infinity is accepted without being written back; not-a-number passes this test and is
    // caught next.
    if (!value || std::isinf(*value))
        return {};
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (std::isnan(*value))
        return quoted + " reads as not-a-number\n";
    const std::string written = locale.toText(*value);
    if (written.empty() || written.find_first_of(" \t") != std::string::npos)
        return quoted + " writes back as \"" + written + "\"\n";
    const std::optional<double> reread = locale.toNumber(written);
    // Compared exactly, with no tolerance, so a text with too few digits shows up. Zero and minus
    // zero count as equal.
    if (!reread || *reread != *value)
        return quoted + " writes back as \"" + written + "\", which reads as another number\n";
    return {};
}

std::string checkInput(std::string_view bytes, const NumberLocale& locale)
{
    FieldTexts texts = fieldTextsFromBytes(bytes);
    std::string problems;
    // Has to come before boundWork, which may replace the input's own texts with ones the locale
    // wrote.
    for (const std::string& text : texts)
        problems += checkConversion(text, locale);
    boundWork(texts, locale, kWorkBudget);
    problems += runFieldTexts(texts, locale).problem;
    return problems;
}
