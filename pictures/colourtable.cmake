# The colour table data/colours.json as a C++ header of constants, made
# when CMake configures: the pictures draw with them, and the Python
# module reads the same file at run time, so that the two never drift.
# A malformed table stops the configuration rather than a picture.

function(orbelle_colour_table_colour out json)
  string(JSON text GET "${json}" ${ARGN})
  if(NOT text MATCHES "^#[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
    string(REPLACE ";" " " where "${ARGN}")
    message(FATAL_ERROR "colours.json: ${where} is \"${text}\", not a colour #rrggbb")
  endif()
  string(SUBSTRING "${text}" 1 6 hex)
  set(${out} "0x${hex}" PARENT_SCOPE)
endfunction()

# A label as a C++ string literal: the table's text is UTF-8, as the
# sources are.
function(orbelle_colour_table_label out json)
  string(JSON text GET "${json}" ${ARGN})
  if(text MATCHES "[\"\\\\]")
    message(FATAL_ERROR "colours.json: a label holds a quote or a backslash: ${text}")
  endif()
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The colours of a list, as the items of a C++ array.
function(orbelle_colour_table_colours out json)
  string(JSON count LENGTH "${json}" ${ARGN})
  set(items)
  math(EXPR last "${count} - 1")
  foreach(k RANGE ${last})
    orbelle_colour_table_colour(colour "${json}" ${ARGN} ${k})
    list(APPEND items ${colour})
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
  set(${out}_COUNT ${count} PARENT_SCOPE)
endfunction()

function(orbelle_colour_table source header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} json)

  orbelle_colour_table_colours(ramp "${json}" map ramp)
  orbelle_colour_table_label(scaleTitle "${json}" map scaleTitle)
  orbelle_colour_table_label(legendTitle "${json}" map legendTitle)
  orbelle_colour_table_colours(pairs "${json}" map pairs)
  foreach(name otherPairs noPair)
    orbelle_colour_table_label(${name}Label "${json}" map ${name} label)
    orbelle_colour_table_colour(${name}Colour "${json}" map ${name} colour)
  endforeach()

  # Each class entry, and which of the analysis's classes it stands for.
  string(JSON classCount LENGTH "${json}" map classes)
  math(EXPR last "${classCount} - 1")
  set(classes)
  set(classOf)
  set(classOfCount 0)
  foreach(k RANGE ${last})
    orbelle_colour_table_label(label "${json}" map classes ${k} label)
    orbelle_colour_table_colour(colour "${json}" map classes ${k} colour)
    list(APPEND classes "{${label}, ${colour}}")
    string(JSON members LENGTH "${json}" map classes ${k} classes)
    math(EXPR lastMember "${members} - 1")
    foreach(j RANGE ${lastMember})
      orbelle_colour_table_label(member "${json}" map classes ${k} classes ${j})
      list(APPEND classOf "{${member}, ${k}}")
      math(EXPR classOfCount "${classOfCount} + 1")
    endforeach()
  endforeach()
  list(JOIN classes ",\n    " classes)
  list(JOIN classOf ",\n    " classOf)

  string(JSON noMeanCount LENGTH "${json}" map noMean)
  math(EXPR last "${noMeanCount} - 1")
  set(noMean)
  foreach(k RANGE ${last})
    orbelle_colour_table_label(label "${json}" map noMean ${k} label)
    orbelle_colour_table_colour(colour "${json}" map noMean ${k} colour)
    list(APPEND noMean "{${label}, ${colour}}")
  endforeach()
  list(JOIN noMean ",\n    " noMean)

  orbelle_colour_table_label(disorderedLabel "${json}" map disordered label)
  string(JSON disorderedShare GET "${json}" map disordered share)
  string(JSON paleness GET "${json}" map disordered paleness)

  orbelle_colour_table_label(densityLabel "${json}" sweep density label)
  orbelle_colour_table_colours(viridis "${json}" sweep density viridis)
  string(JSON palest GET "${json}" sweep density palest)
  orbelle_colour_table_label(meanLabel "${json}" sweep mean label)
  orbelle_colour_table_colour(meanColour "${json}" sweep mean colour)
  string(JSON meanWidth GET "${json}" sweep mean width)
  string(JSON referenceCount LENGTH "${json}" sweep references)
  math(EXPR last "${referenceCount} - 1")
  set(references)
  foreach(k RANGE ${last})
    orbelle_colour_table_label(label "${json}" sweep references ${k} label)
    orbelle_colour_table_colour(colour "${json}" sweep references ${k} colour)
    string(JSON angle GET "${json}" sweep references ${k} angle)
    list(APPEND references "{${label}, ${angle}, ${colour}}")
  endforeach()
  list(JOIN references ",\n    " references)
  string(JSON referenceWidth GET "${json}" sweep referenceWidth)
  string(JSON dash GET "${json}" sweep referenceDashes 0)
  string(JSON gap GET "${json}" sweep referenceDashes 1)

  orbelle_colour_table_label(analysisHeading "${json}" analysis heading)
  orbelle_colour_table_label(analysisKey "${json}" analysis key)
  string(JSON familyCount LENGTH "${json}" analysis families)
  math(EXPR last "${familyCount} - 1")
  set(families)
  foreach(k RANGE ${last})
    orbelle_colour_table_colour(m "${json}" analysis families ${k} m)
    orbelle_colour_table_colour(n "${json}" analysis families ${k} n)
    list(APPEND families "{${m}, ${n}}")
  endforeach()
  list(JOIN families ", " families)
  string(JSON lineWidth GET "${json}" analysis lineWidth)

  file(CONFIGURE OUTPUT ${header} @ONLY CONTENT [=[
#pragma once

// Made by pictures/colourtable.cmake from data/colours.json, which the
// Python module's plots read too: change the colours there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ColourTable {

struct Entry {
    std::string_view label;
    std::uint32_t colour; // 0xrrggbb
};
// An analysis class (as pairClassName() names it) and the place of the
// map's class entry that shows it.
struct ClassOf {
    std::string_view pairClass;
    std::size_t entry;
};
struct Reference {
    std::string_view label;
    double angle;
    std::uint32_t colour;
};
struct Families {
    std::uint32_t m;
    std::uint32_t n;
};

// The map picture.
inline constexpr std::array<std::uint32_t, @ramp_COUNT@> kMapRamp{@ramp@};
inline constexpr std::string_view kMapScaleTitle = @scaleTitle@;
inline constexpr std::string_view kMapLegendTitle = @legendTitle@;
inline constexpr std::array<std::uint32_t, @pairs_COUNT@> kMapPairs{@pairs@};
inline constexpr Entry kMapOtherPairs{@otherPairsLabel@, @otherPairsColour@};
inline constexpr Entry kMapNoPair{@noPairLabel@, @noPairColour@};
inline constexpr std::array<Entry, @classCount@> kMapClasses{{
    @classes@}};
inline constexpr std::array<ClassOf, @classOfCount@> kMapClassOf{{
    @classOf@}};
// No divergence to average, an empty zone, a fault: the legend's order.
inline constexpr std::array<Entry, @noMeanCount@> kMapNoMean{{
    @noMean@}};
inline constexpr std::string_view kMapDisorderedLabel = @disorderedLabel@;
inline constexpr double kMapDisorderedShare = @disorderedShare@;
inline constexpr double kMapPaleness = @paleness@;

// The sweep chart.
inline constexpr std::string_view kSweepDensityLabel = @densityLabel@;
inline constexpr std::array<std::uint32_t, @viridis_COUNT@> kSweepViridis{@viridis@};
inline constexpr double kSweepPalest = @palest@;
inline constexpr std::string_view kSweepMeanLabel = @meanLabel@;
inline constexpr std::uint32_t kSweepMeanColour = @meanColour@;
inline constexpr double kSweepMeanWidth = @meanWidth@;
inline constexpr std::array<Reference, @referenceCount@> kSweepReferences{{
    @references@}};
inline constexpr double kSweepReferenceWidth = @referenceWidth@;
inline constexpr std::array<double, 2> kSweepReferenceDashes{@dash@, @gap@};

// The analysis picture.
inline constexpr std::string_view kAnalysisHeading = @analysisHeading@;
inline constexpr std::string_view kAnalysisKey = @analysisKey@;
inline constexpr std::array<Families, @familyCount@> kAnalysisFamilies{{@families@}};
inline constexpr double kAnalysisLineWidth = @lineWidth@;

} // namespace ColourTable
]=])
endfunction()
