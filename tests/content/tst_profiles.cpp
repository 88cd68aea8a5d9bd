// The children's profiles: names adults type are checked and never become a path, each
// child gets a folder no other child ever had, and a list file edited by hand cannot point
// a child's folder elsewhere.
#include "Profiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the names in the order All() returns them, so a comparison checks order as well as
// content.
QStringList Names(const Profiles& p)
{
    QStringList out;
    for (const Profiles::Profile& c : p.All())
        out << c.name;
    return out;
}

// Hidden names are listed too, so a stray dot file left in the folder would fail a comparison.
// Sorting by name lets the result be compared with a fixed list.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// The enum travels through QVariant when addColumn and QFETCH carry it in refusedInput. The macro
// has to stand at global scope and before the first such use.
Q_DECLARE_METATYPE(Profiles::Result)

class TestProfiles : public QObject {
    Q_OBJECT
private slots:
    void noListMeansNoChild()
    {
        QTemporaryDir dir;
        const Profiles p(dir.path());
        QVERIFY(p.All().isEmpty());
        QVERIFY(!p.Find(QStringLiteral("anna")));
        // Looking writes nothing into the state directory.
        QCOMPARE(Entries(dir.path()), QStringList());
    }

    void addedChildrenSurviveAReadAndKeepTheirOrder()
    {
        QTemporaryDir dir;
        {
            // The inner block ends this object before the second one is built, so the checks after
            // it can pass only on what reached the disk.
            Profiles p(dir.path());
            Profiles::Profile made;
            // Blanks around the name are cut off before it is stored. A picture of -1 leaves the
            // choice to Add, which gives the first child picture 0 and reports it through made.
            QCOMPARE(p.Add(QStringLiteral("  小明 "), QStringLiteral("s-17"), -1, &made), Profiles::Result::Ok);
            QCOMPARE(made.name, QStringLiteral("小明"));
            QCOMPARE(made.folder, QStringLiteral("child1"));
            QCOMPARE(made.picture, 0);
            // The two blanks inside the name shrink to one: the list read back below holds "Anna
            // Lee".
            QCOMPARE(p.Add(QStringLiteral("Anna  Lee")), Profiles::Result::Ok);
            QCOMPARE(p.Add(QStringLiteral("Tom"), {}, 5), Profiles::Result::Ok);
        }
        const Profiles again(dir.path());
        QCOMPARE(Names(again), (QStringList{"小明", "Anna Lee", "Tom"}));
        QCOMPARE(again.All()[0].code, QStringLiteral("s-17"));
        QCOMPARE(again.All()[1].code, QString());
        QCOMPARE(again.All()[1].picture, 1); // the first picture nobody has
        QCOMPARE(again.All()[2].picture, 5);
        QCOMPARE(again.All()[2].folder, QStringLiteral("child3"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("profiles/child2"))).isDir());
        // Names are found however an adult spells their case and blanks.
        QCOMPARE(again.Find(QStringLiteral("anna lee"))->folder, QStringLiteral("child2"));
        QCOMPARE(again.FolderOf(*again.Find(QStringLiteral("TOM"))), dir.filePath(QStringLiteral("profiles/child3")));
    }

    void namesThatArePathsStayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << QStringLiteral("../../etc");
        QTest::newRow("absolute path") << QStringLiteral("/tmp/x");
        QTest::newRow("a folder of the state") << QStringLiteral("profiles");
        QTest::newRow("another child's folder name") << QStringLiteral("child2");
        QTest::newRow("a dot") << QStringLiteral(".");
        QTest::newRow("a backslash") << QStringLiteral("a\\b");
    }
    // Every row is accepted as a name and comes back unchanged, while the folder is child1 each
    // time. The folder therefore depends on a number and not on what was typed.
    void namesThatArePathsStayNames()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        Profiles p(dir.path());
        Profiles::Profile made;
        QCOMPARE(p.Add(name, {}, -1, &made), Profiles::Result::Ok);
        QCOMPARE(made.folder, QStringLiteral("child1"));
        // The whole state directory is compared, so a folder made from the name, or a temporary or
        // lock file left by Add, would show up as an extra entry.
        QCOMPARE(Entries(dir.path()), (QStringList{"profiles", "profiles.ini"}));
        QCOMPARE(Entries(dir.filePath(QStringLiteral("profiles"))), QStringList{"child1"});
        // A fresh object reads the name from the list file, which proves that "a\b" survives
        // writing and reading with its backslash intact.
        QCOMPARE(Profiles(dir.path()).Find(name)->name, name);
    }

    void refusedInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("picture");
        QTest::addColumn<Profiles::Result>("result");
        using R = Profiles::Result;
        QTest::newRow("empty") << "" << "" << -1 << R::EmptyName;
        QTest::newRow("blanks only") << " \t " << "" << -1 << R::EmptyName;
        // This row and the next fix the limit on both sides: 16 characters pass and 17 do not.
        QTest::newRow("17 characters") << QString(17, QLatin1Char('a')) << "" << -1 << R::NameTooLong;
        QTest::newRow("16 characters") << QString(16, QChar(0x5B57)) << "" << -1 << R::Ok;
        // Each of these characters takes two UTF-16 units, so the QString has a size of 32. It
        // must still pass, which means the limit counts code points and not QString::size().
        QTest::newRow("16 characters beyond the BMP") << QString::fromUcs4(std::u32string(16, U'\U00020000').c_str())
                                                      << "" << -1 << R::Ok;
        QTest::newRow("escape character") << QStringLiteral("a\x1b[31mb") << "" << -1 << R::NameNotPlainText;
        QTest::newRow("right-to-left override") << QStringLiteral("ab\u202Ecd") << "" << -1 << R::NameNotPlainText;
        QTest::newRow("zero-width joiner") << QStringLiteral("a\u200Db") << "" << -1 << R::NameNotPlainText;
        // 0xD800 is the first half of a surrogate pair, and the letter after it cannot complete
        // the pair, so the string is not valid text.
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + "a" << "" << -1 << R::NameNotPlainText;
        // U+FFFD is the replacement character that decoders put where bytes could not be decoded,
        // so a name holding it has already lost what was typed.
        QTest::newRow("a byte the locale could not read") << QStringLiteral("a\uFFFDb") << "" << -1 << R::NameNotPlainText;
        QTest::newRow("markup is only text") << "<b>&amp;" << "" << -1 << R::Ok;
        // The rows expecting NameTaken collide with "Anna", which refusedInput() adds before it
        // tries the row's own values.
        QTest::newRow("taken, other case") << "ANNA" << "" << -1 << R::NameTaken;
        QTest::newRow("taken, other blanks") << " anna " << "" << -1 << R::NameTaken;
        // The rows from here on use a valid, free name, so a refusal can come only from the code
        // or the picture.
        QTest::newRow("code with a blank") << "Bo" << "a b" << -1 << R::BadCode;
        QTest::newRow("code with a query") << "Bo" << "x&f=ok" << -1 << R::BadCode;
        // Codes are limited as well: 65 characters are refused and the 64 of the next row are
        // accepted.
        QTest::newRow("code too long") << "Bo" << QString(65, QLatin1Char('9')) << -1 << R::BadCode;
        QTest::newRow("code of 64") << "Bo" << QString(64, QLatin1Char('9')) << -1 << R::Ok;
        QTest::newRow("code like an address") << "Bo" << "li.ming+1@school-3.example" << -1 << R::Ok;
        // Valid pictures run from 0 to kPictureCount - 1, so the count itself is the first value
        // too large. At the other end -1 means "choose one", which makes -2 the first value too
        // small.
        QTest::newRow("picture too large") << "Bo" << "" << Profiles::kPictureCount << R::BadPicture;
        QTest::newRow("picture below -1") << "Bo" << "" << -2 << R::BadPicture;
    }
    // Each row starts from a directory that already holds Anna in child1. A refused Add must leave
    // no trace in memory, in the list file or among the folders; an accepted one must be found by
    // a fresh read.
    void refusedInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(int, picture);
        QFETCH(Profiles::Result, result);
        QTemporaryDir dir;
        Profiles p(dir.path());
        QCOMPARE(p.Add(QStringLiteral("Anna")), Profiles::Result::Ok);
        QFile list(dir.filePath(QStringLiteral("profiles.ini")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        // Taken after Anna is stored and before the tested call, so the later comparison shows a
        // rewrite of the list even if the number of children stays the same.
        const QByteArray listBefore = list.readAll();
        list.close();
        QCOMPARE(p.Add(name, code, picture), result);
        if (result != Profiles::Result::Ok) {
            // The count covers the object's own memory, the bytes cover the file, and the folder
            // listing shows that no child2 was made before the input was refused.
            QCOMPARE(p.All().size(), 1);
            QVERIFY(list.open(QIODevice::ReadOnly));
            QCOMPARE(list.readAll(), listBefore);
            QCOMPARE(Entries(dir.filePath(QStringLiteral("profiles"))), QStringList{"child1"});
        } else {
            QCOMPARE(Profiles(dir.path()).All().size(), 2);
        }
    }

    // The list is a state file: a link in its place is neither read nor written through.
    void aLinkInTheListsPlaceIsNotFollowed()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // This is a valid list with one child. If the link were followed, All() would hold
            // Anna, so the empty result below cannot be blamed on bad content.
            f.write("[profile]\nsize=1\n1\\folder=child1\n1\\name=Anna\n");
        }
        QVERIFY(QFile::link(victim, dir.filePath(QLatin1String(Profiles::kFileName))));
        Profiles profiles(dir.path());
        QVERIFY(profiles.All().isEmpty()); // not read through the link
        // Any refusal will do here. What matters is that Add does not report success for a child
        // it could not store.
        QVERIFY(profiles.Add(QStringLiteral("Bo"), {}, -1) != Profiles::Result::Ok);
        QFile f(victim);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[profile]\nsize=1\n1\\folder=child1\n1\\name=Anna\n"));
        // The link itself must still be there: replacing it with a regular file would leave the
        // target's bytes alone, yet it would also be a write into that place.
        QVERIFY(QFileInfo(dir.filePath(QLatin1String(Profiles::kFileName))).isSymLink());
    }

    void aRemovedChildsFolderStaysAndIsNeverGivenAgain()
    {
        QTemporaryDir dir;
        Profiles p(dir.path());
        QCOMPARE(p.Add(QStringLiteral("Anna")), Profiles::Result::Ok);
        QCOMPARE(p.Add(QStringLiteral("Bo")), Profiles::Result::Ok);
        // A file with known content stands for the child's saved work, so the test can tell a
        // folder that was kept from one that was deleted.
        QFile mark(dir.filePath(QStringLiteral("profiles/child1/xxjd.cfg")));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.write("anna's");
        mark.close();
        QCOMPARE(p.Remove(QStringLiteral("nobody")), Profiles::Result::NotFound);
        QCOMPARE(p.Remove(QStringLiteral("anna")), Profiles::Result::Ok);
        QCOMPARE(Names(Profiles(dir.path())), QStringList{"Bo"});
        QVERIFY(QFile::exists(mark.fileName()));
        // A new Anna starts afresh, in a folder of her own, after a restart too.
        Profiles later(dir.path());
        Profiles::Profile made;
        QCOMPARE(later.Add(QStringLiteral("Anna"), {}, -1, &made), Profiles::Result::Ok);
        // One child is listed at this point, yet the number is 3: child1 is still on the disk and
        // child2 belongs to Bo. Counting the listed children would give a folder already in use.
        QCOMPARE(made.folder, QStringLiteral("child3"));
        QCOMPARE(Entries(later.FolderOf(made)), QStringList());
    }

    void aFolderAlreadyOnTheDiskIsNotTaken()
    {
        QTemporaryDir dir;
        // The folder exists without any list file, so the entries alone cannot show that number 1
        // is taken. Add has to look at the disk as well.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("profiles/child1"))));
        Profiles p(dir.path());
        Profiles::Profile made;
        QCOMPARE(p.Add(QStringLiteral("Anna"), {}, -1, &made), Profiles::Result::Ok);
        QCOMPARE(made.folder, QStringLiteral("child2"));
    }

    // The test puts "1\" in front of each entry, so the first key is written without it and the
    // later keys carry their own. "folder=child7" becomes "1\folder=child7".
    void handEditedEntriesThatPointElsewhereAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("kept");
        QTest::newRow("own folder") << QByteArray("folder=child7\n1\\name=Anna") << true;
        QTest::newRow("parent folder") << QByteArray("folder=../../x\n1\\name=Anna") << false;
        QTest::newRow("absolute folder") << QByteArray("folder=/etc\n1\\name=Anna") << false;
        QTest::newRow("folder with a slash") << QByteArray("folder=child1/../../x\n1\\name=Anna") << false;
        // Folder numbers start at 1, so child0 is refused although it has the right shape and
        // points nowhere else.
        QTest::newRow("folder child0") << QByteArray("folder=child0\n1\\name=Anna") << false;
        QTest::newRow("no folder") << QByteArray("name=Anna") << false;
        QTest::newRow("name with a control character") << QByteArray("folder=child1\n1\\name=\"A\\x7\"") << false;
        QTest::newRow("bad code") << QByteArray("folder=child1\n1\\name=Anna\n1\\code=a b") << false;
    }
    void handEditedEntriesThatPointElsewhereAreLeftOut()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("profiles.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The second entry has a good name and folder in every row. It shows that a bad first
        // entry is dropped alone and does not end the reading of the list.
        f.write("[profile]\nsize=2\n1\\" + entry + "\n2\\folder=child2\n2\\name=Bo\n2\\picture=99\n");
        f.close();
        const Profiles p(dir.path());
        QCOMPARE(Names(p), kept ? (QStringList{"Anna", "Bo"}) : QStringList{"Bo"});
        QCOMPARE(p.Find(QStringLiteral("Bo"))->picture, 0); // a picture out of range is the first
    }

    void twoEntriesOfOneFolderOrNameKeepTheFirst()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("profiles.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Entry 2 repeats the folder of entry 1, and entry 3 repeats its name in another case.
        // Each of the two rules is thus broken once, by a different entry.
        f.write("[profile]\nsize=3\n1\\folder=child1\n1\\name=Anna\n2\\folder=child1\n2\\name=Bo\n"
                "3\\folder=child3\n3\\name=anna\n");
        f.close();
        Profiles p(dir.path());
        QCOMPARE(Names(p), QStringList{"Anna"});
        // The folders of the entries left out are not handed out again either.
        Profiles::Profile made;
        QCOMPARE(p.Add(QStringLiteral("Cy"), {}, -1, &made), Profiles::Result::Ok);
        // No entry names child2, so it is free. The next child skips child3, which the dropped
        // third entry still names, and gets child4.
        QCOMPARE(made.folder, QStringLiteral("child2"));
        Profiles::Profile next;
        QCOMPARE(p.Add(QStringLiteral("Di"), {}, -1, &next), Profiles::Result::Ok);
        QCOMPARE(next.folder, QStringLiteral("child4"));
    }

    // The active child belongs to the process and not to a Profiles object, as the calls without
    // an object show. With no child set, the code is an empty string.
    void theActiveChildsCode()
    {
        QCOMPARE(Profiles::ActiveCode(), QString());
        Profiles::Profile p;
        p.name = QStringLiteral("Anna");
        p.code = QStringLiteral("a-1");
        Profiles::SetActive(p);
        QCOMPARE(Profiles::ActiveCode(), QStringLiteral("a-1"));
        // Clearing it at the end also keeps the code from leaking into a test that might run later
        // in this process.
        Profiles::SetActive(std::nullopt);
        QCOMPARE(Profiles::ActiveCode(), QString());
    }
};

// Runs the tests with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
