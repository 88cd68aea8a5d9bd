#include "Textbooks.h"

#include "Gbk.h"
#include "LessonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString Textbooks::Key(const QString& lesson)
{
    QString key;
    for (const QString& ch : lesson.split(QLatin1Char(',')))
        if (!ch.isEmpty())
            key += ch;
    return key;
}

void Textbooks::Add(const QString& book, const QList<QString>& lessons)
{
    for (qsizetype i = 0; i < lessons.size(); ++i) {
        const QString key = Key(lessons[i]);
        if (!key.isEmpty())
            m_lessons[key].append({book, static_cast<int>(i + 1)});
    }
}

int Textbooks::Load(const QString& dir)
{
    int books = 0;
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QList<QString> lessons;
        for (const QByteArray& entry : LessonText::Entries(file.read(LessonText::kMaxTextbookBytes))) {
            QString lesson;
            for (const QByteArray& ch : LessonText::Characters(entry, kButtons))
                lesson += Gbk::ToUnicode(ch) + QLatin1Char(',');
            lessons.append(lesson);
        }
        Add(info.completeBaseName(), lessons);
        ++books;
    }
    return books;
}

QList<Textbooks::Lesson> Textbooks::Find(const QString& lesson) const
{
    return m_lessons.value(Key(lesson));
}
