#include "commandlinereading.h"

#include "analyseline.h"
#include "mapline.h"
#include "singlerunline.h"
#include "sweepline.h"

CommandLineReading::CommandLineReading(QStringList arguments) : command_(commandOf(arguments))
{
    if (command_ != Command::singleRun)
        arguments.removeFirst();
    switch (command_) {
    case Command::singleRun:
        singleRun_ = std::make_unique<SingleRunLine>();
        verdict_ = singleRun_->read(arguments);
        break;
    case Command::sweep:
        sweep_ = std::make_unique<SweepLine>();
        verdict_ = sweep_->read(arguments);
        break;
    case Command::map:
        map_ = std::make_unique<MapLine>();
        verdict_ = map_->read(arguments);
        break;
    case Command::analyse:
        analyse_ = std::make_unique<AnalyseLine>();
        verdict_ = analyse_->read(arguments);
        break;
    }
}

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

CommandLineReading::Command CommandLineReading::commandOf(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return Command::singleRun;
    if (arguments.first() == QLatin1String("sweep"))
        return Command::sweep;
    if (arguments.first() == QLatin1String("map"))
        return Command::map;
    if (arguments.first() == QLatin1String("analyse"))
        return Command::analyse;
    return Command::singleRun;
}
