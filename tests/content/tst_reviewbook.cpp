// The review book file: its lessons as the lesson reader sees them, and when writing it
// anew sends its progress back to the first lesson.
#include "Gbk.h"
#include "LessonText.h"
#include "ProgressFile.h"
#include "ReviewBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

QList<QByteArray> Chars(const QString& text)
{
    QList<QByteArray> out;
    for (const QChar c : text)
        out.append(Gbk::FromUnicode(QString(c)));
    return out;
}

// The lessons as the buttons would show them, "大小|多".
QString Lessons(const QByteArray& content)
{
    QStringList lessons;
    for (const QByteArray& entry : LessonText::Entries(content)) {
        QString l;
        for (const QByteArray& ch : LessonText::Characters(entry, 5))
            l += Gbk::ToUnicode(ch);
        lessons << l;
    }
    return lessons.join(QLatin1Char('|'));
}

int StoredLesson(const QString& progress, const QByteArray& path)
{
    ProgressRecord r = ProgressFile::MakeRecord(path, -1);
    return ProgressFile::Read(progress, r) == 1 ? r.nLesson : -1;
}

} // namespace

class TestReviewBook : public QObject {
    Q_OBJECT
private slots:
    void lessons_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("lessons");
        QTest::newRow("nothing due: one lesson without characters") << "" << "";
        QTest::newRow("fewer than five") << "大小多" << "大小多";
        QTest::newRow("exactly five") << "一二三四五" << "一二三四五";
        QTest::newRow("five to a lesson, in order") << "天地人你我他上中下口手"
                                                    << "天地人你我|他上中下口|手";
        // A GBK character whose lead byte no lesson button takes is left out.
        QTest::newRow("only button characters") << QStringLiteral("大丂小") << "大小";
    }
    void lessons()
    {
        QFETCH(QString, due);
        QFETCH(QString, lessons);
        QCOMPARE(Lessons(ReviewBook::Content(Chars(due))), lessons);
    }

    void rewritingChangedLessonsStartsAtTheFirst()
    {
        QTemporaryDir dir;
        const QByteArray folder = Gbk::FromUnicode(dir.path());
        const QString progress = dir.filePath(QStringLiteral("xxjd.cfg"));
        const QByteArray path = ReviewBook::Path(folder);
        QCOMPARE(path, folder + G("/复习.txt"));
        const QByteArray other = G("/book/基础篇.txt");
        ProgressFile::Write(progress, ProgressFile::MakeRecord(other, 4));

        ReviewBook::Book book = ReviewBook::Refresh(folder, Chars(QStringLiteral("天地人你我他")), progress);
        QCOMPARE(book.path, path);
        QCOMPARE(book.characters, 6);
        QCOMPARE(ReviewBook::Title(book), QStringLiteral("复习"));
        QCOMPARE(StoredLesson(progress, path), -1); // no record is made for it

        ProgressFile::Write(progress, ProgressFile::MakeRecord(path, 1));
        // The same characters: the child's lesson stays.
        ReviewBook::Refresh(folder, Chars(QStringLiteral("天地人你我他")), progress);
        QCOMPARE(StoredLesson(progress, path), 1);
        // Other characters: lesson 1 would be another lesson now, so it starts again.
        book = ReviewBook::Refresh(folder, Chars(QStringLiteral("上")), progress);
        QCOMPARE(StoredLesson(progress, path), 0);
        QCOMPARE(StoredLesson(progress, other), 4);
        QFile file(QString::fromUtf8(Gbk::ToLocalPath(path)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Lessons(file.readAll()), QStringLiteral("上"));

        book = ReviewBook::Refresh(folder, {}, progress);
        QCOMPARE(book.characters, 0);
        QCOMPARE(ReviewBook::Title(book), QStringLiteral("复习：今天没有要复习的字，真棒！"));
        QCOMPARE(ReviewBook::Current(folder).characters, 0);
        QCOMPARE(ReviewBook::Current(folder).path, path);
    }
};

QTEST_APPLESS_MAIN(TestReviewBook)
#include "tst_reviewbook.moc"
