#include "commandlineview.h"

#include "numberlocale.h"

#include <cmath>
#include <stdexcept>

CommandLineView::CommandLineView(Texts texts, const NumberLocale& locale)
    : texts_(std::move(texts)), locale_(locale)
{
}

CommandLineView::Texts CommandLineView::defaultTexts()
{
    Texts texts;
    for (std::size_t k = 0; k < kParameterCount; ++k)
        texts[k] = std::string(defaultText(static_cast<Parameter>(k)));
    return texts;
}

std::string CommandLineView::fieldText(Parameter parameter)
{
    return texts_[static_cast<std::size_t>(parameter)];
}

void CommandLineView::showProgress(const std::string& text)
{
    // "i   divergence": the index, three blanks, then the divergence or
    // nothing while it is unset.
    const std::size_t blanks = text.find("   ");
    if (blanks == std::string::npos)
        throw std::logic_error("progress line without its three blanks: " + text);
    const std::string divergence = text.substr(blanks + 3);
    std::optional<double> value;
    if (!divergence.empty()) {
        value = locale_.toNumber(divergence);
        if (!value)
            throw std::logic_error("progress line with an unreadable divergence: " + text);
    }
    record(value);
    if (onProgress)
        onProgress(text);
}

void CommandLineView::showDivergence(int i, std::optional<double> divergence,
                                     const NumberLocale& locale)
{
    // Without a line to print, a finite number in this view's own locale is
    // kept as its line would read back (-0 reads as 0), with no text made;
    // anything else takes the line's way, faults and all.
    if (!onProgress && &locale == &locale_ && (!divergence || std::isfinite(*divergence))) {
        record(divergence ? std::optional<double>(*divergence + 0.0) : std::nullopt);
        return;
    }
    RunView::showDivergence(i, divergence, locale);
}

void CommandLineView::record(std::optional<double> divergence)
{
    // The progress line of element i comes before its circle is drawn.
    const std::size_t element = fills_.size();
    divergences_.resize(element + 1);
    divergences_[element] = divergence;
}

bool CommandLineView::yieldToUi()
{
    return onYield ? onYield(elementsDrawn()) : true;
}

void CommandLineView::clear()
{
    for (DrawingSurface* picture : pictures_)
        picture->clear();
}

void CommandLineView::setFill(const FillMode& fill)
{
    fill_ = fill;
    for (DrawingSurface* picture : pictures_)
        picture->setFill(fill);
}

void CommandLineView::drawCircle(float x, float y, float radius)
{
    fills_.push_back(fill_);
    if (divergences_.size() < fills_.size())
        divergences_.resize(fills_.size());
    for (DrawingSurface* picture : pictures_)
        picture->drawCircle(x, y, radius);
}
