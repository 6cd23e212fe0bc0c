// The reference for the bits orbelle-cli's texts cannot carry: a zero's
// sign, which its CSV writes as 0. Runs the eleven parameter texts given,
// in the module's PARAMETERS order, exactly as orbelle-cli hands them to
// the core, and prints each element's numbers as their raw 64 bits in hex:
//   index angle divergence distance x y radius
// a divergence that is unset printed as "-". Exits 1 when the run faulted,
// after its elements.
#include "isolatedrun.h"
#include "plainnumberlocale.h"

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

void printBits(double value)
{
    std::printf(" %016" PRIx64, std::bit_cast<std::uint64_t>(value));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != static_cast<int>(kParameterCount) + 1) {
        std::fprintf(stderr, "usage: %s f1 f2 f3 M MM A B C Imax stepsPerDegree pc\n", argv[0]);
        return 2;
    }
    CommandLineView::Texts texts;
    for (std::size_t k = 0; k < kParameterCount; ++k)
        texts[k] = argv[k + 1];
    const PlainNumberLocale locale;
    IsolatedRun run(texts, locale, {});
    const RunOutcome outcome = run.run();
    const ElementTable& table = run.table();
    const auto& divergences = run.view().divergences();
    for (int i = 1; i <= run.view().elementsDrawn(); ++i) {
        std::printf("%d", i);
        printBits(table.angle(i));
        const auto k = static_cast<std::size_t>(i);
        if (k < divergences.size() && divergences[k])
            printBits(*divergences[k]);
        else
            std::printf(" -");
        printBits(table.distance(i));
        printBits(table.x(i));
        printBits(table.y(i));
        printBits(table.radius(i));
        std::printf("\n");
    }
    return outcome.status == RunOutcome::Status::completed ? 0 : 1;
}
