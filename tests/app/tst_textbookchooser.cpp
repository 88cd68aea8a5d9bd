// The textbook chooser: which files it lists, under which titles, and what OK and Cancel
// give back.
#include "TextbookChooser.h"
#include "Gbk.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cstring>

namespace {

struct Shelf {
    QTemporaryDir dir;
    explicit Shelf(const QStringList& files)
    {
        QDir(dir.path()).mkpath(QStringLiteral("book"));
        for (const QString& f : files) {
            QFile file(dir.filePath(QStringLiteral("book/") + f));
            file.open(QIODevice::WriteOnly);
            file.write(Gbk::FromUtf8("大小多少\n"));
        }
    }
    QByteArray gbkDir() const { return Gbk::FromUnicode(dir.path()); }
    void setUp(TextbookChooser& chooser) const
    {
        const QByteArray d = gbkDir();
        std::memset(chooser.m_szBookDir, 0, sizeof chooser.m_szBookDir);
        std::memcpy(chooser.m_szBookDir, d.constData(), static_cast<size_t>(d.size()));
    }
};

QStringList Titles(const TextbookChooser& c)
{
    QStringList t;
    for (int i = 0; i < c.m_list->topLevelItemCount(); ++i)
        t << c.m_list->topLevelItem(i)->text(0);
    return t;
}

} // namespace

class TestChoiceBook : public QObject {
    Q_OBJECT
private slots:
    void titles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("extension in any case")
            << QStringList{"基础篇.txt", "二年级.TXT"} << QStringList{"二年级", "基础篇"};
        QTest::newRow("only the last part goes") << QStringList{"a.b.txt"} << QStringList{"a.b"};
        QTest::newRow("other files are not listed")
            << QStringList{"a.txt", "b.txt.bak", "c", "d.tx", "e.Txt"}
            << QStringList{"a", "e"};
        QTest::newRow("stable order")
            << QStringList{"二年级下册.txt", "一年级下册.txt", "基础篇.txt", "一年级上册.txt",
                           "二年级上册.txt"}
            << QStringList{"一年级上册", "一年级下册", "二年级上册", "二年级下册", "基础篇"};
        QTest::newRow("grades in order, editions by year")
            << QStringList{"四年级上册.txt", "三年级下册.txt", "六年级上册.txt", "二年级上册.txt",
                           "五年级上册.txt", "一年级上册（2024版）.txt", "一年级上册（2016版）.txt"}
            << QStringList{"一年级上册（2016版）", "一年级上册（2024版）", "二年级上册", "三年级下册",
                           "四年级上册", "五年级上册", "六年级上册"};
        QTest::newRow("empty folder") << QStringList{} << QStringList{};
    }
    void titles()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, titles);
        Shelf shelf(files);
        TextbookChooser chooser;
        shelf.setUp(chooser);
        chooser.setUp();
        QCOMPARE(Titles(chooser), titles);
        QVERIFY(chooser.m_list->isColumnHidden(1));
    }

    void okGivesTheFullPath()
    {
        Shelf shelf({"基础篇.txt", "二年级.TXT"});
        TextbookChooser chooser;
        shelf.setUp(chooser);
        chooser.setUp();
        chooser.m_list->topLevelItem(0)->setSelected(true); // 二年级
        FakeMessageBoxes boxes;
        chooser.m_pMessages = &boxes;
        chooser.choose();
        QCOMPARE(chooser.result(), 1);
        QCOMPARE(chooser.m_strBookPath, shelf.gbkDir() + Gbk::FromUtf8("/book/二年级.TXT"));
        QVERIFY(boxes.shown.isEmpty());
    }

    void generatedBookComesFirst()
    {
        // The review book lies outside the folder; it is listed before the folder's books,
        // also when the folder has none, and chosen like them.
        for (const QStringList& files : {QStringList{"基础篇.txt"}, QStringList{}}) {
            Shelf shelf(files);
            TextbookChooser chooser;
            shelf.setUp(chooser);
            const QByteArray review = shelf.gbkDir() + Gbk::FromUtf8("/复习.txt");
            chooser.m_reviewBook = {review, QStringLiteral("复习")};
            chooser.setUp();
            QCOMPARE(Titles(chooser), QStringList{"复习"} + QStringList(files).replaceInStrings(".txt", ""));
            chooser.m_list->topLevelItem(0)->setSelected(true);
            chooser.choose();
            QCOMPARE(chooser.result(), 1);
            QCOMPARE(chooser.m_strBookPath, review);
        }
    }

    void emptyReviewBookIsShownButNeverChosen()
    {
        Shelf shelf({"基础篇.txt"});
        TextbookChooser chooser;
        shelf.setUp(chooser);
        FakeMessageBoxes boxes;
        chooser.m_pMessages = &boxes;
        const QString line = QStringLiteral("复习：今天没有要复习的字，真棒！");
        chooser.m_reviewBook = {shelf.gbkDir() + Gbk::FromUtf8("/复习.txt"), line, true};
        chooser.setUp();
        QCOMPARE(Titles(chooser), (QStringList{line, "基础篇"}));
        QTreeWidgetItem* review = chooser.m_list->topLevelItem(0);
        QVERIFY(!(review->flags() & Qt::ItemIsSelectable));
        QVERIFY(!(review->flags() & Qt::ItemIsEnabled));
        review->setSelected(true); // even when a selection reaches it
        chooser.choose();
        QVERIFY(chooser.result() != 1);
        QVERIFY(chooser.m_strBookPath.isEmpty());
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].first, Gbk::FromUtf8("请选择课本"));
    }

    void severalSelectedGiveTheFirstInListOrder()
    {
        Shelf shelf({"a.txt", "b.txt", "c.txt"});
        TextbookChooser chooser;
        shelf.setUp(chooser);
        chooser.setUp();
        chooser.m_list->topLevelItem(2)->setSelected(true);
        chooser.m_list->topLevelItem(1)->setSelected(true);
        chooser.choose();
        QCOMPARE(chooser.m_strBookPath, shelf.gbkDir() + "/book/b.txt");
    }

    void okWithoutSelectionStaysOpen()
    {
        Shelf shelf({"基础篇.txt"});
        TextbookChooser chooser;
        shelf.setUp(chooser);
        FakeMessageBoxes boxes;
        chooser.m_pMessages = &boxes;
        int result = -1;
        // Through the real modal loop: OK is clicked, then the dialog is still there.
        QTimer::singleShot(0, &chooser, [&] {
            QVERIFY(chooser.isVisible());
            chooser.m_list->clearSelection();
            chooser.m_btnOK->click();
            QTimer::singleShot(0, &chooser, [&] {
                QVERIFY(chooser.isVisible());
                chooser.m_btnCancel->click();
            });
        });
        result = chooser.exec();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].first, Gbk::FromUtf8("请选择课本"));
        QCOMPARE(boxes.shown[0].second, QByteArray("Mirelo3.2"));
        QCOMPARE(result, 2);
    }

    void cancelGivesTwoAndNoPath()
    {
        Shelf shelf({"基础篇.txt"});
        TextbookChooser chooser;
        shelf.setUp(chooser);
        QTimer::singleShot(0, &chooser, [&] {
            chooser.m_list->topLevelItem(0)->setSelected(true);
            chooser.m_btnCancel->click();
        });
        QCOMPARE(chooser.exec(), 2);
        QVERIFY(chooser.m_strBookPath.isEmpty());
    }

    void looks()
    {
        Shelf shelf({"基础篇.txt"});
        TextbookChooser chooser;
        shelf.setUp(chooser);
        chooser.setUp();
        QCOMPARE(chooser.windowTitle(), QStringLiteral("选择课本"));
        QCOMPARE(chooser.m_btnOK->text(), QStringLiteral("选定"));
        QCOMPARE(chooser.m_btnCancel->text(), QStringLiteral("取消"));
        QCOMPARE(chooser.m_list->palette().color(QPalette::Text), QColor(255, 0, 100));
        QCOMPARE(chooser.m_list->palette().brush(QPalette::Base).color(), QColor(0, 255, 255));
        QCOMPARE(chooser.m_list->font().family(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(chooser.m_list->font().pixelSize(), 20);
        QCOMPARE(chooser.m_list->headerItem()->text(0), QStringLiteral("书名"));
    }
};

MIRELO_TEST_MAIN(TestChoiceBook)
#include "tst_textbookchooser.moc"
