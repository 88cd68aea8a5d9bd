#include "RealProgram.h"

#include <QFile>

namespace RealProgram {

bool Start(QProcess& program, const QString& dir, bool readErrors)
{
    program.setWorkingDirectory(dir);
    program.setProgram(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo"));
    if (!readErrors)
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    return program.waitForStarted();
}

bool Handles(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

unsigned long FindWindow(const QString& title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                             QStringLiteral("^%1$").arg(title)});
    if (!search.waitForFinished(10000))
        return 0;
    return search.readAllStandardOutput().split('\n').value(0).trimmed().toULong();
}

} // namespace RealProgram
