#include "outputfile.h"

OutputFile::OutputFile(const QString& path) : path_(path), file_(path)
{
    // Writing straight into the target when no temporary file can be made
    // beside it would break the promise that a failure leaves it whole.
    file_.setDirectWriteFallback(false);
}

bool OutputFile::open()
{
    return file_.open(QIODevice::WriteOnly);
}

bool OutputFile::commit()
{
    return file_.commit();
}

QString OutputFile::error() const
{
    return QStringLiteral("cannot write '%1': %2").arg(path_, file_.errorString());
}
