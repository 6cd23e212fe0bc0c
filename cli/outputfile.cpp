#include "outputfile.h"

#include "interruption.h"
#include "report.h"

#include <QFileInfo>

OutputFile::OutputFile(const QString& path)
    : path_(path), direct_(QFileInfo(path).exists() && !QFileInfo(path).isFile()
                           && !QFileInfo(path).isDir()),
      file_(path), directFile_(path),
      device_(direct_ ? static_cast<QFileDevice&>(directFile_) : file_, !direct_)
{
    // Writing straight into a regular target when no temporary file can be
    // made beside it would break the promise that a failure leaves it whole.
    file_.setDirectWriteFallback(false);
}

bool OutputFile::open()
{
    if (QFileInfo(path_).isDir()) {
        problem_ = QStringLiteral("it is a folder");
        return false;
    }
    // Unbuffered: a write that the file system refuses fails then, in the
    // device's hands, not in a last flush that QSaveFile::commit() ignores.
    QFileDevice& target = direct_ ? static_cast<QFileDevice&>(directFile_) : file_;
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        problem_ = target.errorString();
        return false;
    }
    return device_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QIODevice& OutputFile::device()
{
    return device_;
}

bool OutputFile::failed() const
{
    return device_.failed() || !problem_.isEmpty();
}

bool OutputFile::commit()
{
    if (!settle())
        return false;
    if (Interruption::requested())
        return refuseInterrupted();
    return replace();
}

OutputFile* OutputFile::commitAll(std::initializer_list<OutputFile*> files)
{
    const auto discardAll = [&files] {
        for (OutputFile* file : files)
            if (file)
                file->discard();
    };
    // Nothing is renamed into place before every output, devices too, is
    // known to hold all its bytes: a full disk leaves no target replaced
    // beside one that failed.
    for (OutputFile* file : files)
        if (file && !file->settle()) {
            discardAll();
            return file;
        }
    if (Interruption::requested()) {
        OutputFile* first = nullptr;
        for (OutputFile* file : files)
            if (file) {
                file->refuseInterrupted();
                first = first ? first : file;
            }
        return first;
    }
    for (OutputFile* file : files)
        if (file && !file->replace()) {
            discardAll();
            return file;
        }
    return nullptr;
}

bool OutputFile::interrupted() const
{
    return interrupted_ || device_.interrupted();
}

QString OutputFile::error() const
{
    const QString reason = !problem_.isEmpty() ? problem_
                           : device_.failed()  ? device_.reason()
                           : direct_           ? directFile_.errorString()
                                               : file_.errorString();
    return QStringLiteral("cannot write '%1': %2").arg(path_, reason);
}

int OutputFile::reportFailure() const
{
    return interrupted() ? Report::interrupted() : Report::failure(error());
}

bool OutputFile::settle()
{
    if (device_.settle())
        return true;
    discard();
    return false;
}

bool OutputFile::replace()
{
    if (direct_) {
        directFile_.close();
        return true;
    }
    if (!file_.isOpen())
        return false;
    if (!file_.commit()) {
        problem_ = file_.errorString();
        return false;
    }
    return true;
}

void OutputFile::discard()
{
    device_.close();
    if (direct_) {
        directFile_.close();
    } else if (file_.isOpen()) {
        // commit() after cancelWriting() removes the temporary file.
        file_.cancelWriting();
        file_.commit();
    }
}

bool OutputFile::refuseInterrupted()
{
    interrupted_ = true;
    if (problem_.isEmpty() && !device_.failed())
        problem_ = QStringLiteral("interrupted");
    discard();
    return false;
}
