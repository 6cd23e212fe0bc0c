// libFuzzer entry: every input becomes the eleven field texts and one run
// in the point locale and one in the comma locale; the window's own Qt
// conversions are checked on the same texts. Any problem aborts, so that
// libFuzzer keeps the input.
#include "fieldtextsharness.h"
#include "plainnumberlocale.h"
#include "qtnumberlocale.h"

#include <QLocale>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problems = checkInput(bytes, PlainNumberLocale('.'))
                           + checkInput(bytes, PlainNumberLocale(','));
    const QtNumberLocale qtPoint(QLocale::c());
    const QtNumberLocale qtComma(QLocale(QLocale::French, QLocale::France));
    for (const std::string& text : fieldTextsFromBytes(bytes))
        problems += checkConversion(text, qtPoint) + checkConversion(text, qtComma);
    if (!problems.empty()) {
        std::fputs(problems.c_str(), stderr);
        std::abort();
    }
    return 0;
}
