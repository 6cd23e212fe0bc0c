#pragma once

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

inline ToolResult runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(ORBELLE_CLI), arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
