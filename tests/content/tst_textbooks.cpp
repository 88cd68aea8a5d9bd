// The textbooks and the help text of the assembled program directory.
#include "Gbk.h"
#include "HelpText.h"
#include "InstallConfig.h"
#include "LessonText.h"
#include "OutlineSource.h"
#include "StrokeOrderDb.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

#include <vector>

namespace {

QString BookDir() { return QStringLiteral(MIRELO_PROGRAM_DIR "/book"); }

QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool IsGb2312Hanzi(const QByteArray& c)
{
    if (c.size() != 2)
        return false;
    const auto lead = static_cast<unsigned char>(c[0]);
    const auto trail = static_cast<unsigned char>(c[1]);
    return lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE
        && !(lead == 0xD7 && trail >= 0xFA); // D7FA..D7FE are unassigned
}

} // namespace

class TestTextbooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterTestFonts(); }

    void books_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("minLessons");
        QTest::newRow("基础篇") << QStringLiteral("基础篇.txt") << 20;
        QTest::newRow("一年级上册") << QStringLiteral("一年级上册.txt") << 20;
        QTest::newRow("一年级下册") << QStringLiteral("一年级下册.txt") << 20;
        QTest::newRow("二年级上册") << QStringLiteral("二年级上册.txt") << 20;
        QTest::newRow("二年级下册") << QStringLiteral("二年级下册.txt") << 20;
    }
    void books()
    {
        QFETCH(QString, file);
        QFETCH(int, minLessons);
        const QByteArray content = Content(BookDir() + QLatin1Char('/') + file);
        const QList<QByteArray> entries = LessonText::Entries(content);
        QVERIFY2(entries.size() >= minLessons, qPrintable(QString::number(entries.size())));
        QSet<QByteArray> seen;
        for (const QByteArray& entry : entries) {
            const QString shown = Gbk::ToUnicode(entry);
            // Five characters, nothing else: every byte of the entry is shown.
            QVERIFY2(entry.size() == 10, qPrintable(shown));
            const QList<QByteArray> chars = LessonText::Characters(entry, 5);
            QCOMPARE(chars.size(), 5);
            for (const QByteArray& c : chars) {
                QVERIFY2(IsGb2312Hanzi(c), qPrintable(shown));
                QVERIFY2(!seen.contains(c), qPrintable(Gbk::ToUnicode(c)));
                seen.insert(c);
            }
        }
    }

    void gradeBooksTeachEachCharacterOnce()
    {
        QSet<QByteArray> seen;
        for (const char* name : {"一年级上册.txt", "一年级下册.txt", "二年级上册.txt", "二年级下册.txt"}) {
            const QByteArray content = Content(BookDir() + QLatin1Char('/') + QString::fromUtf8(name));
            for (const QByteArray& entry : LessonText::Entries(content)) {
                for (const QByteArray& c : LessonText::Characters(entry, 5)) {
                    QVERIFY2(!seen.contains(c), qPrintable(Gbk::ToUnicode(c) + " in " + name));
                    seen.insert(c);
                }
            }
        }
        QVERIFY(seen.size() >= 500);
    }

    void everyCharacterHasAGlyph()
    {
        // The stroke font must cut every textbook character into pieces.
        const QStringList books = QDir(BookDir()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(!books.isEmpty());
        std::vector<uint8_t> buffer;
        for (const QString& book : books) {
            for (const QByteArray& entry : LessonText::Entries(Content(BookDir() + '/' + book))) {
                for (const QByteArray& c : LessonText::Characters(entry, 5)) {
                    const uint16_t code = static_cast<uint16_t>(
                        (static_cast<unsigned char>(c[0]) << 8) | static_cast<unsigned char>(c[1]));
                    long error = 0;
                    QVERIFY2(OutlineSource::Shared().Outline(code, 180, buffer, error) > 0,
                             qPrintable(Gbk::ToUnicode(c) + " in " + book));
                }
            }
        }
    }

    void everyCharacterHasAStrokeOrder()
    {
        const QByteArray password =
            InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")).dbPassword;
        const QByteArray db = Gbk::FromUnicode(QStringLiteral(MIRELO_PROGRAM_DIR "/hz.mdb"));
        const QStringList books = QDir(BookDir()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        QVERIFY(!books.isEmpty());
        for (const QString& book : books) {
            for (const QByteArray& entry : LessonText::Entries(Content(BookDir() + '/' + book))) {
                for (const QByteArray& c : LessonText::Characters(entry, 5)) {
                    const StrokeOrderDb::Result r = StrokeOrderDb::Read(db, password, c);
                    QVERIFY2(r.status == StrokeOrderDb::Result::Found && !r.order.isEmpty(),
                             qPrintable(Gbk::ToUnicode(c) + " in " + book + ": "
                                        + QString::fromUtf8(r.error)));
                }
            }
        }
    }

    void helpTextFitsAndHasOneAddress()
    {
        const QByteArray content = Content(QStringLiteral(MIRELO_PROGRAM_DIR "/首页帮助.txt"));
        QVERIFY(!content.isEmpty());
        const QByteArray text = HelpText::Collect(content);
        // Nothing is cut: every word of the file is shown.
        QCOMPARE(text.count('\n'), LessonText::Entries(content).size() + 1);
        int links = 0;
        for (const QString& line : Gbk::ToUnicode(text).split(QLatin1Char('\n')))
            for (const HelpText::Span& s : HelpText::Spans(line))
                links += s.isLink ? 1 : 0;
        QCOMPARE(links, 1);
    }
};

QTEST_APPLESS_MAIN(TestTextbooks)
#include "tst_textbooks.moc"
