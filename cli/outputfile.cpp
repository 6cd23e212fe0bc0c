#include "outputfile.h"

#include <QFileInfo>

OutputFile::OutputFile(const QString& path)
    : path_(path), direct_(QFileInfo(path).exists() && !QFileInfo(path).isFile()
                           && !QFileInfo(path).isDir()),
      file_(path), directFile_(path)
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
    return direct_ ? directFile_.open(QIODevice::WriteOnly) : file_.open(QIODevice::WriteOnly);
}

QIODevice& OutputFile::device()
{
    if (direct_)
        return directFile_;
    return file_;
}

bool OutputFile::commit()
{
    if (!direct_)
        return file_.commit();
    // A device takes the bytes only when they are flushed: a full one
    // fails here.
    const bool written = directFile_.flush() && directFile_.error() == QFileDevice::NoError;
    directFile_.close();
    return written;
}

OutputFile* OutputFile::commitAll(std::initializer_list<OutputFile*> files)
{
    for (const bool devices : {true, false})
        for (OutputFile* file : files)
            if (file && file->direct_ == devices && !file->commit())
                return file;
    return nullptr;
}

QString OutputFile::error() const
{
    const QString reason = !problem_.isEmpty() ? problem_
                           : direct_           ? directFile_.errorString()
                                               : file_.errorString();
    return QStringLiteral("cannot write '%1': %2").arg(path_, reason);
}
