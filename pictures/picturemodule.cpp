#include "picturemodule.h"

#include "analysispicture.h"
#include "bifurcationchart.h"
#include "chartfile.h"
#include "divergencechart.h"
#include "growthframes.h"
#include "mappicture.h"
#include "outputsink.h"
#include "patternpicture.h"
#include "pngoutput.h"
#include "sweepframe.h"

#include <QChart>
#include <QImage>
#include <QThreadPool>

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#endif

namespace {

class ModulePattern : public Pictures::Pattern {
public:
    ModulePattern(PictureFormat format, OutputSink& file, const PictureOptions& options)
        : picture_(format, file, options)
    {
    }
    bool begin() { return picture_.begin(); }
    DrawingSurface& surface() override { return picture_.surface(); }
    bool finish() override { return picture_.finish(); }

private:
    PatternPicture picture_;
};

class ModuleAnalysis : public Pictures::Analysis {
public:
    ModuleAnalysis(PictureFormat format, OutputSink& file, const PictureOptions& options)
        : picture_(format, file, options)
    {
    }
    bool begin() { return picture_.begin(); }
    DrawingSurface& surface() override { return picture_.surface(); }
    bool finish(const ElementTable& table, const PatternAnalysis& analysis,
                const std::vector<PatternAnalysis::Band>& bands) override
    {
        return picture_.finish(table, analysis, bands);
    }

private:
    AnalysisPicture picture_;
};

class ModuleGrowthFrames : public Pictures::GrowthFrames {
public:
    ModuleGrowthFrames(const PatternRecording& recording, const PictureOptions& options,
                       const GrowthTimeline& timeline)
        : frames_(recording, options, timeline)
    {
    }
    bool begin() { return frames_.begin(); }
    const QImage& paint(int frame) override { return frames_.paint(frame); }

private:
    ::GrowthFrames frames_;
};

// Null when the picture's begin() found no memory for it.
template <typename Made, typename... Arguments>
std::unique_ptr<Made> begun(Arguments&&... arguments)
{
    auto made = std::make_unique<Made>(std::forward<Arguments>(arguments)...);
    return made->begin() ? std::move(made) : nullptr;
}

QtMessageHandler qtHandler = nullptr;

// The offscreen platform asks for a runtime folder that a script's
// environment often lacks; Qt falls back to one of its own, and saying so
// on every run would bury the tool's own messages. Everything else Qt says
// goes through.
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtHandler(type, context, message);
}

} // namespace

PictureModule::PictureModule()
{
    if (!QCoreApplication::instance()) {
        qtHandler = qInstallMessageHandler(filterMessages);
        // The tool never shows a window, so the platform is one that looks
        // for no display, whatever the desktop's environment names.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
}

PictureModule::~PictureModule()
{
    // Qt converts and scales large images on its global pool's threads,
    // which idle on for half a minute after: ended with the pictures, so
    // that none is still alive while the process exits.
    QThreadPool::globalInstance()->waitForDone();
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
    // Qt's threads are detached: waitForDone() returns once they have
    // said they are done, a moment before each is gone. LeakSanitizer's
    // check at exit stops every thread, and crashes on one that ends
    // meanwhile; so a sanitized build waits until they are gone.
    const auto poolThreadsLeft = [] {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            if (std::getline(comm, name) && name == "Thread (pooled)")
                return true;
        }
        return false;
    };
    for (int tries = 0; tries < 5000 && poolThreadsLeft(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
}

std::unique_ptr<Pictures::Pattern> PictureModule::pattern(Format format, OutputSink& file,
                                                          const PictureOptions& options) const
{
    return begun<ModulePattern>(format, file, options);
}

std::unique_ptr<Pictures::Analysis> PictureModule::analysis(Format format, OutputSink& file,
                                                            const PictureOptions& options) const
{
    return begun<ModuleAnalysis>(format, file, options);
}

Pictures::Size PictureModule::chartSize(const PictureOptions& options) const
{
    const QSize size = ChartFile::sizeFor(options);
    return {size.width(), size.height()};
}

bool PictureModule::chartFits(const PictureOptions& options) const
{
    return ChartFile::fitsInMemory(options);
}

bool PictureModule::writeDivergenceChart(const CommandLineView& view,
                                         std::optional<MeanAbsence::Reason> noMean, Format format,
                                         OutputSink& file, const PictureOptions& options) const
{
    return DivergenceChart(view, noMean, options).write(format, file, options);
}

bool PictureModule::writeSweepChart(const std::vector<SweepPoint>& points,
                                    const BifurcationDensity& density,
                                    const std::string& parameterName, bool wholeDegrees, Format format,
                                    OutputSink& file, const PictureOptions& options,
                                    const std::function<void(long done, long total)>& onProgress) const
{
    if (file.stopRequested())
        return false;
    return BifurcationChart(points, density, QString::fromStdString(parameterName), wholeDegrees,
                            options)
        .write(format, file, options, onProgress);
}

Pictures::Written PictureModule::writeMap(const MapGrid& grid, MapMeasure measure, Format format,
                                          OutputSink& file, const PictureOptions& options) const
{
    const MapPicture picture(grid, measure, options);
    if (format == Format::svg)
        return picture.writeSvg(file) ? Written::done : Written::failed;
    const QImage image = picture.paint();
    if (image.isNull())
        return Written::noMemory;
    return PngOutput::write(image, file) ? Written::done : Written::failed;
}

std::unique_ptr<Pictures::GrowthFrames>
PictureModule::growthFrames(const PatternRecording& recording, const PictureOptions& options,
                            const GrowthTimeline& timeline) const
{
    return begun<ModuleGrowthFrames>(recording, options, timeline);
}

std::shared_ptr<const QImage> PictureModule::sweepFrame(const PatternRecording& pattern,
                                                        const PictureOptions& options,
                                                        const std::string& label) const
{
    QImage frame = SweepFrame::paint(pattern, options, QString::fromStdString(label));
    if (frame.isNull())
        return nullptr;
    return std::make_shared<const QImage>(std::move(frame));
}

Pictures* orbellePictures2()
{
    return new PictureModule;
}
