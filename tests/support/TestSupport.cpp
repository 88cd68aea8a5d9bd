#include "TestSupport.h"

#include "FontSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

bool IsRunState(const QString& relative)
{
    static const QRegularExpression state(QString::fromUtf8(MIRELO_RUN_STATE_PATTERN));
    return state.match(relative).hasMatch();
}

ProgramDir::ProgramDir() : m_previous(QDir::currentPath())
{
    const QDir src(QStringLiteral(MIRELO_PROGRAM_DIR));
    QDirIterator it(src.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = src.relativeFilePath(from);
        if (rel == QLatin1String("mirelo") || IsRunState(rel))
            continue;
        const QString to = m_dir.filePath(rel);
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    QDir::setCurrent(m_dir.path());
}

ProgramDir::~ProgramDir()
{
    QDir::setCurrent(m_previous);
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QList<QByteArray> Gb2312Hanzi()
{
    QList<QByteArray> all;
    for (int hi = 0xB0; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo)
            if (!(hi == 0xD7 && lo >= 0xFA)) // the gap at the end of row 55
                all.append(QByteArray().append(static_cast<char>(hi)).append(static_cast<char>(lo)));
    return all;
}

void RegisterTestFonts()
{
    FontSetup::RegisterProgramFonts(QStringLiteral(MIRELO_PROGRAM_DIR "/fonts"));
}

QString SpecialFile(const QString& kind, const QString& path)
{
    if (kind.startsWith(QLatin1Char('/')))
        return kind;
    QDir().mkpath(QFileInfo(path).path());
    if (kind == QLatin1String("fifo"))
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    else if (kind == QLatin1String("directory"))
        QDir().mkpath(path);
    else if (kind == QLatin1String("empty"))
        QFile(path).open(QIODevice::WriteOnly);
    return path;
}
