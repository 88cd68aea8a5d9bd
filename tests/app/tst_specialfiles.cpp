// Every file the program reads must be a regular file: a FIFO, a device or a directory in
// the place of a data or settings file is refused at once instead of stopping the program
// in its open (a FIFO waits for a writer) or reading without end (/dev/zero).
#include "AniFile.h"
#include "AppPaths.h"
#include "StartHelpText.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "StrokeMedians.h"
#include "StrokeOrderDb.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

struct Reader {
    const char* name;
    const char* file;
    std::function<bool(const QString& path)> reads; // true when it took the file as one
};

QList<Reader> Readers()
{
    return {
        {"medians", "medians.bin", [](const QString& path) { return StrokeMedians().Load(path); }},
        {"stroke-order database", "hz.mdb",
         [](const QString& path) {
             return StrokeOrderDb().Read(Gbk::FromUnicode(path), "x", Gbk::FromUtf8("大")).status
                 == StrokeOrderDb::Result::Found;
         }},
        {"installation settings", "mirelo.conf",
         [](const QString& path) { return InstallConfig::Load(QStringList{path}).loaded; }},
        {"cursor", "normal.ani", [](const QString& path) { return AniFile::Read(path).has_value(); }},
        {"start help", "\xe9\xa6\x96\xe9\xa1\xb5\xe5\xb8\xae\xe5\x8a\xa9.txt",
         [](const QString& path) {
             // It reads from the program directory.
             AppPaths::Install(AppPaths::Portable(QFileInfo(path).absolutePath()));
             const bool loaded = StartHelpText().LoadHelpText() != 0;
             AppPaths::Uninstall();
             return loaded;
         }},
    };
}

} // namespace

class TestSpecialFiles : public QObject {
    Q_OBJECT
private slots:
    void refused_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("kind");
        const QList<Reader> readers = Readers();
        for (int r = 0; r < readers.size(); ++r)
            for (const char* kind : {"fifo", "directory", "/dev/zero"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(readers[r].name), QLatin1String(kind))))
                    << r << QString::fromLatin1(kind);
    }
    void refused()
    {
        QFETCH(int, reader);
        QFETCH(QString, kind);
        const Reader r = Readers()[reader];
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QString path = SpecialFile(kind, dir.filePath(QString::fromUtf8(r.file)));
        if (kind.startsWith(QLatin1Char('/'))) {
            // The device under the file's own name.
            path = dir.filePath(QString::fromUtf8(r.file));
            QVERIFY(QFile::link(kind, path));
        }
        QVERIFY(!r.reads(path));
        QDir::setCurrent(previous);
    }
};

MIRELO_TEST_MAIN(TestSpecialFiles)
#include "tst_specialfiles.moc"
