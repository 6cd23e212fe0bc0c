/*
 * Pins the French text that WindowFaultText::of makes from a fault's facts. A table of facts and
 * expected messages feeds one parameterised test that compares whole strings, so a changed space
 * or accent fails it. A separate test covers a very long field text, where only the length and the
 * quoted ends are checked. The tests need no window, since the facts go in as plain values.
 */
#include "windowfaulttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using C = FaultCause;
using K = FaultKind;
using P = Parameter;
using Q = FaultQuantity;

// One row of the table: the facts of a fault and the whole message they must give.
struct WordingCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    // Each row names just the facts its message needs; the others keep their defaults. The
    // initialisers must follow the order in which FaultFacts declares its members.
    FaultFacts fault;
    std::string message;
};

// Carries no state; it only ties the table's row type to GetParam().
class WindowFaultWording : public testing::TestWithParam<WordingCase> {};

// The window's messages, word for word as its users have always read them.
TEST_P(WindowFaultWording, SaysEveryFaultInFrench)
{
    EXPECT_EQ(WindowFaultText::of(GetParam().fault), GetParam().message);
}

// The rows show which fact drives which words. The same cause, nonFiniteResult, opens with
// "Dépassement de capacité" for an overflow and "Argument incorrect" for an invalid argument,
// while the quantity supplies the rest. An empty field text still gets its quotes, with two spaces
// between them, and operationFailed ends in a full stop when it has no detail but in the bare
// detail when it has one.
INSTANTIATE_TEST_SUITE_P(
    Causes, WindowFaultWording,
    testing::Values(
        WordingCase{"letters",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber, .field = P::pc, .text = "abc"},
                    "Type incompatible : le champ « pc » contient « abc », qui n'est pas un nombre."},
        WordingCase{"steps_field_by_its_caption",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber,
                     .field = P::stepsPerDegree, .text = ""},
                    "Type incompatible : le champ « Nombre de pas par degré » contient «  », qui "
                    "n'est pas un nombre."},
        WordingCase{"too_large_a_text",
                    {.kind = K::overflow, .cause = C::fieldTooLarge, .field = P::f1, .text = "1e999"},
                    "Dépassement de capacité : le champ « f1 » contient « 1e999 », un nombre trop "
                    "grand."},
        WordingCase{"zone_overflows",
                    {.kind = K::overflow, .cause = C::nonFiniteResult, .quantity = Q::zoneEnd},
                    "Dépassement de capacité : la fin de la zone de recherche sort des nombres "
                    "représentables."},
        WordingCase{"divergence_gives_no_number",
                    {.kind = K::invalidArgument, .cause = C::nonFiniteResult,
                     .quantity = Q::divergence},
                    "Argument incorrect : la divergence ne donne aucun nombre."},
        WordingCase{"sum_overflows",
                    {.kind = K::overflow, .cause = C::nonFiniteResult, .quantity = Q::divergenceSum},
                    "Dépassement de capacité : la somme des divergences sort des nombres "
                    "représentables."},
        WordingCase{"neighbour_start",
                    {.kind = K::overflow, .cause = C::nonFiniteResult,
                     .quantity = Q::neighbourStart},
                    "Dépassement de capacité : l'indice de début du voisinage sort des nombres "
                    "représentables."},
        WordingCase{"no_steps",
                    {.kind = K::divisionByZero, .cause = C::noStepsPerDegree, .element = 4},
                    "Division par zéro : le pas des angles candidats est l'inverse du nombre de "
                    "pas par degré, qui vaut 0 (élément 4)."},
        WordingCase{"negative_candidate",
                    {.kind = K::invalidArgument, .cause = C::negativeCandidate, .element = 4,
                     .value = -70.5},
                    "Argument incorrect : racine carrée d'un angle candidat négatif (-70.5 degrés, "
                    "élément 4)."},
        WordingCase{"step_too_small",
                    {.kind = K::invalidArgument, .cause = C::stepTooSmall, .element = 9},
                    "Argument incorrect : le pas des angles candidats (l'inverse du nombre de pas "
                    "par degré) est trop petit pour faire avancer l'angle candidat (élément 9)."},
        WordingCase{"past_the_table",
                    {.kind = K::indexOutOfRange, .cause = C::elementPastLast, .element = 2001},
                    "Indice hors limites : l'élément 2001 dépasse le dernier élément possible "
                    "(2000)."},
        WordingCase{"mean_over_no_divisor",
                    {.kind = K::divisionByZero, .cause = C::meanDivisorZero},
                    "Division par zéro : la moyenne divise par Imax - 160, qui vaut 0."},
        WordingCase{"memory",
                    {.kind = K::operationFailed, .cause = C::outOfMemory},
                    "Mémoire insuffisante."},
        WordingCase{"operation_with_its_reason",
                    {.kind = K::operationFailed, .cause = C::operationFailed, .detail = "disque"},
                    "Opération impossible : disque"},
        WordingCase{"operation_without_a_reason",
                    {.kind = K::operationFailed, .cause = C::operationFailed},
                    "Opération impossible."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFaultWording, APastedFileIsQuotedByItsEnds)
{
    // 2 + 1048576 + 2 = 1048580 characters, the count the message must give. The distinct ends, 12
    // and 34, show that both the start and the end of the text are quoted.
    const std::string paste = "12" + std::string(1 << 20, 'x') + "34";
    const std::string message = WindowFaultText::of(
        {.kind = K::notANumber, .cause = C::fieldNotANumber, .field = P::Imax, .text = paste});
    // size() counts bytes, and the accented letters and quotation marks take more than one each in
    // UTF-8, so the visible text is shorter still.
    EXPECT_LT(message.size(), 200u) << message;
    EXPECT_NE(message.find("« 12xxx"), std::string::npos) << message;
    // The count is that of the whole paste, not of the shortened quotation.
    EXPECT_NE(message.find("xx34 » (1048580 caractères)"), std::string::npos) << message;
}

} // namespace
