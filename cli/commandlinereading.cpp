/*
 * Reads a whole command line without running it. The first argument picks the command, then the
 * one matching line object is made and reads the remaining arguments, and its verdict is kept. The
 * other pointers stay null, so drawsPictures() switches on the same command before it touches one.
 */
#include "commandlinereading.h"

#include "analyseline.h"
#include "mapline.h"
#include "singlerunline.h"
#include "sweepline.h"

CommandLineReading::CommandLineReading(std::vector<std::string> arguments,
                                       const std::string& program)
    : command_(commandOf(arguments))
{
    // A subcommand's name was matched in the first argument, so the list cannot be empty here; the
    // line object reads only what follows the name.
    if (command_ != Command::singleRun)
        arguments.erase(arguments.begin());
    switch (command_) {
    case Command::singleRun:
        singleRun_ = std::make_unique<SingleRunLine>();
        verdict_ = singleRun_->read(arguments, program);
        break;
    case Command::sweep:
        sweep_ = std::make_unique<SweepLine>();
        verdict_ = sweep_->read(arguments, program);
        break;
    case Command::map:
        map_ = std::make_unique<MapLine>();
        verdict_ = map_->read(arguments, program);
        break;
    case Command::analyse:
        analyse_ = std::make_unique<AnalyseLine>();
        verdict_ = analyse_->read(arguments, program);
        break;
    }
}

// Defined here, where the four line classes are complete, as their unique_ptrs need.
CommandLineReading::~CommandLineReading() = default;

bool CommandLineReading::drawsPictures() const
{
    if (!verdict_.proceeds())
        return false;
    switch (command_) {
    case Command::singleRun:
        return singleRun_->outputs().drawsPictures();
    case Command::sweep:
        return sweep_->outputs().drawsPictures();
    case Command::map:
        return map_->outputs().drawsPictures();
    case Command::analyse:
        return analyse_->outputs().drawsPictures();
    }
    return true;
}

CommandLineReading::Command CommandLineReading::commandOf(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return Command::singleRun;
    if (arguments.front() == "sweep")
        return Command::sweep;
    if (arguments.front() == "map")
        return Command::map;
    if (arguments.front() == "analyse")
        return Command::analyse;
    // Any other first argument stays in the list: with "--MM=160" in front, the single run reads
    // it as its own.
    return Command::singleRun;
}
