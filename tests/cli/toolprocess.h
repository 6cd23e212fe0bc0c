#pragma once

#include "cli/testfiles.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// orbelle-cli run as a process, as a person or a script runs it.
struct ToolResult {
    int status = -1; // -1 when it did not finish normally within two minutes
    QString out;
    QString err;
};

// Run with `folder` as its working folder; the current one when empty.
inline ToolResult runToolIn(const QString& folder, const QStringList& arguments)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral(ORBELLE_CLI), arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

inline ToolResult runTool(const QStringList& arguments)
{
    return runToolIn(QString(), arguments);
}

// A usage error's message: one line, from the tool, pointing to its help
// (`command`'s, when given: "orbelle-cli map").
inline bool isUsageHint(const QString& err, const QString& command = QString())
{
    const QString help = command.isEmpty() ? QStringLiteral("--help')\n")
                                           : QStringLiteral("(see '%1 --help')\n").arg(command);
    return err.startsWith(QLatin1String("orbelle-cli: ")) && err.endsWith(help)
           && err.count('\n') == 1;
}
