#include "TestSupport.h"

#include "FontSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

ProgramDir::ProgramDir() : m_previous(QDir::currentPath())
{
    const QDir src(QStringLiteral(MIRELO_PROGRAM_DIR));
    QDirIterator it(src.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = src.relativeFilePath(from);
        if (rel == QLatin1String("mirelo") || rel == QLatin1String("tamocf.cfg")
            || rel == QLatin1String("xxjd.cfg"))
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
