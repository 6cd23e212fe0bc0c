#include "outputtargets.h"

#include <QDir>
#include <QFileInfo>

bool OutputTargets::add(const QString& path)
{
    const QString file = fileOf(path);
    if (files_.contains(file))
        return false;
    files_.insert(file);
    return true;
}

QString OutputTargets::fileOf(const QString& path)
{
    QFileInfo info(path);
    // Writing follows links the way QSaveFile does, a link whose target is
    // not there yet included; a loop of links ends somewhere.
    constexpr int kMaxLinks = 40;
    for (int k = 0; k < kMaxLinks && info.isSymLink(); ++k)
        info.setFile(info.symLinkTarget());
    if (info.exists())
        if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
            return canonical;
    // The folder as written, not absolutePath(), which drops "sub/.." by
    // its letters where the file system goes through the link "sub".
    if (const QString folder = QFileInfo(info.path()).canonicalFilePath(); !folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    return info.absoluteFilePath();
}
