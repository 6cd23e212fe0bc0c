#pragma once

#include <array>
#include <string_view>

// The eleven numbers of one drawing run, by the short names shown beside
// their fields.
enum class Parameter { f1, f2, f3, M, MM, A, B, C, Imax, stepsPerDegree, pc };

inline constexpr std::size_t kParameterCount = 11;

// The order in which a run reads its fields; each is converted before the
// next one is read.
inline constexpr std::array<Parameter, kParameterCount> kReadOrder = {
    Parameter::f1, Parameter::f2, Parameter::f3, Parameter::M,
    Parameter::MM, Parameter::A, Parameter::B, Parameter::C,
    Parameter::Imax, Parameter::stepsPerDegree, Parameter::pc,
};

struct RunParameters {
    double f1 = 360;              // angle of element 1, degrees
    double f2 = 840;              // angle of element 2, degrees
    double f3 = 1440;             // angle of element 3, degrees
    double M = 130;               // search zone start past the previous angle
    double MM = 150;              // search zone end past the previous angle
    double A = 21;                // red marking period, in grown elements
    double B = 34;                // green marking period
    double C = 55;                // blue marking period
    double Imax = 1200;           // index of the last element
    double stepsPerDegree = 1;    // candidate angles per degree
    double pc = 84;               // neighbour scan start, percent of the index

    double& operator[](Parameter parameter);
    double operator[](Parameter parameter) const;
};

// The short name of a parameter, as its label shows it ("f1", "MM", "pc").
std::string_view parameterName(Parameter parameter);

// How the window names a parameter's field, for messages: its short label,
// or for the steps per degree, which has none, its heading.
std::string_view fieldCaption(Parameter parameter);

// The text a parameter's field holds when the window opens.
std::string_view defaultText(Parameter parameter);
