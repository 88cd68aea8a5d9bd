// The main window's cursors at start-up: the program's animated pointer, or the hand when a
// cursor file is missing or damaged.
#include "AnimatedCursor.h"
#include "MainWindow.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

class TestCursors : public QObject {
    Q_OBJECT
private slots:
    void programCursors()
    {
        FakeServices fs;
        ProgramDir dir;
        MainWindow dlg(fs.services());
        dlg.setUp();
        QVERIFY(dlg.Cursor(MainWindow::CursorKind::Normal) && dlg.Cursor(MainWindow::CursorKind::Move) && dlg.Cursor(MainWindow::CursorKind::OnPiece));
        QCOMPARE(dlg.CurrentCursor(), dlg.Cursor(MainWindow::CursorKind::Normal));
        QCOMPARE(AnimatedCursor::AttachedTo(&dlg), dlg.Cursor(MainWindow::CursorKind::Normal));
        QCOMPARE(dlg.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(dlg.cursor().hotSpot(), dlg.Cursor(MainWindow::CursorKind::Normal)->Data().frames[0].hotspot);
    }

    void unreadableCursors_data()
    {
        QTest::addColumn<QString>("remove");  // a path under the program directory
        QTest::addColumn<QString>("damage");  // a file to overwrite with junk
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("on");
        QTest::newRow("no cur folder") << "cur" << "" << false << false << false;
        QTest::newRow("no normal cursor") << "cur/normal.ani" << "" << false << true << true;
        QTest::newRow("damaged normal cursor") << "" << "cur/normal.ani" << false << true << true;
        QTest::newRow("no pointing hand") << "cur/on.ani" << "" << true << true << false;
    }
    void unreadableCursors()
    {
        QFETCH(QString, remove);
        QFETCH(QString, damage);
        QFETCH(bool, normal);
        QFETCH(bool, move);
        QFETCH(bool, on);
        FakeServices fs;
        ProgramDir dir;
        if (!remove.isEmpty()) {
            if (QFileInfo(dir.file(remove)).isDir())
                QVERIFY(QDir(dir.file(remove)).removeRecursively());
            else
                QVERIFY(QFile::remove(dir.file(remove)));
        }
        if (!damage.isEmpty()) {
            QFile f(dir.file(damage));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(40);
            f.write(QByteArray(64, '\x7f'));
        }
        MainWindow dlg(fs.services());
        dlg.setUp();
        QCOMPARE(dlg.Cursor(MainWindow::CursorKind::Normal) != nullptr, normal);
        QCOMPARE(dlg.Cursor(MainWindow::CursorKind::Move) != nullptr, move);
        QCOMPARE(dlg.Cursor(MainWindow::CursorKind::OnPiece) != nullptr, on);
        QCOMPARE(dlg.CurrentCursor(), dlg.Cursor(MainWindow::CursorKind::Normal));
        if (!normal) {
            QCOMPARE(dlg.cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(AnimatedCursor::AttachedTo(&dlg) == nullptr);
        } else {
            QCOMPARE(dlg.cursor().shape(), Qt::BitmapCursor);
        }
    }
};

MIRELO_TEST_MAIN(TestCursors)
#include "tst_cursors.moc"
