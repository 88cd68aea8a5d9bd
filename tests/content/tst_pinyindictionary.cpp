// The pinyin lookup: the compiled-in dictionary's telling rows, and the scan's failure rules
// on small hand-made dictionaries.
#include "Gbk.h"
#include "PinyinDictionary.h"
#include "PinyinIndex.h"

#include <QSet>
#include <QtTest>

#include <cstring>
#include <thread>

namespace {

struct Lookup {
    bool ok = false;
    QByteArray pinyin;
    QByteArray tone;
};

// Outputs start as markers so that "untouched" can be told from "emptied". With an index,
// through it; else by the scan.
Lookup Run(const QByteArray& data, const QByteArray& text, const PinyinIndex* index = nullptr)
{
    char pinyin[20];
    char tone[10];
    std::strcpy(pinyin, "untouched");
    std::strcpy(tone, "-");
    Lookup r;
    r.ok = index ? index->LookUp(text.constData(), pinyin, sizeof pinyin, tone, sizeof tone)
                 : PinyinDictionary::LookUp(data.constData(), size_t(data.size()), text.constData(),
                                            pinyin, sizeof pinyin, tone, sizeof tone);
    r.pinyin = pinyin;
    r.tone = tone;
    return r;
}

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

// A reading as the dictionary writes it: GBK, every g the script letter.
QByteArray Reading(const char* utf8) { return Gbk::FromUnicode(QString::fromUtf8(utf8).replace(u'g', u'\u0261')); }

QByteArray Resource()
{
    const char* data = nullptr;
    size_t size = 0;
    if (!PinyinDictionary::Resource(data, size))
        return {};
    return QByteArray::fromRawData(data, qsizetype(size));
}

} // namespace

class TestPinyinDictionary : public QObject {
    Q_OBJECT
    PinyinIndex::Lazy m_index; // the compiled-in dictionary's, made by the first lookup
private slots:
    // Asked from two threads at once, the index is made once and both get it.
    void lazyIndexIsMadeOnce()
    {
        PinyinIndex::Lazy lazy;
        const PinyinIndex* other = nullptr;
        std::thread beside([&] { other = lazy.get(); });
        const PinyinIndex* mine = lazy.get();
        beside.join();
        QVERIFY(mine);
        QCOMPARE(mine, other);
    }
    void compiledIn_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pinyin");
        QTest::addColumn<QByteArray>("tone");
        QTest::newRow("的 neutral") << G("的") << G("de") << QByteArray("0");
        QTest::newRow("中 script g") << G("中") << QByteArray("zh\xA8\xAD" "n\xA8\xC0") << QByteArray("1");
        QTest::newRow("女 ü with caron") << G("女") << QByteArray("n\xA8\xB7") << QByteArray("3");
        QTest::newRow("和 first of several") << G("和") << G("hé") << QByteArray("2");
        QTest::newRow("地 taught reading") << G("地") << G("dì") << QByteArray("4");
        QTest::newRow("长 taught reading") << G("长") << QByteArray("ch\xA8\xA2n\xA8\xC0") << QByteArray("2");
        QTest::newRow("了 neutral") << G("了") << G("le") << QByteArray("0");
        QTest::newRow("绿 ü") << G("绿") << G("lǜ") << QByteArray("4");
        QTest::newRow("ASCII letter") << QByteArray("A") << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("two characters") << G("中国") << QByteArray("untouched") << QByteArray("-");
    }
    void compiledIn()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pinyin);
        QFETCH(QByteArray, tone);
        const QByteArray data = Resource();
        QVERIFY(!data.isEmpty());
        QVERIFY(m_index.get());
        for (const PinyinIndex* index : {static_cast<const PinyinIndex*>(nullptr), m_index.get()}) {
            const Lookup r = Run(data, text, index);
            QVERIFY(r.ok);
            QCOMPARE(r.pinyin, pinyin);
            QCOMPARE(r.tone, tone);
        }
    }

    // The index answers as the scan for every code of GBK's GB2312 rows and a few others,
    // found or not.
    void indexAnswersAsTheScan()
    {
        const QByteArray data = Resource();
        const PinyinIndex* index = m_index.get();
        QVERIFY(index);
        QList<QByteArray> texts{QByteArray(), QByteArray("A"), G("中国"), G("中").left(1)};
        for (int hi = 0xA1; hi <= 0xF7; ++hi)
            for (int lo = 0xA1; lo <= 0xFE; ++lo)
                texts.append(QByteArray().append(char(hi)).append(char(lo)));
        for (const QByteArray& text : texts) {
            const Lookup scan = Run(data, text);
            const Lookup indexed = Run(data, text, index);
            QCOMPARE(indexed.ok, scan.ok);
            QCOMPARE(indexed.pinyin, scan.pinyin);
            QCOMPARE(indexed.tone, scan.tone);
        }
    }

    // Main readings that were reviewed against an independent pinyin package: the reading the
    // textbook teaches comes first, and a "first reading" that is no reading of the character
    // at all is gone.
    void reviewedReadings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pinyin");
        QTest::addColumn<QByteArray>("tone");
        const struct { const char* ch; const char* pinyin; const char* tone; } rows[] = {
            {"只", "zhī", "1"}, {"尽", "jìn", "4"}, {"谁", "shuí", "2"}, {"迹", "jì", "4"},
            {"绩", "jì", "4"}, {"罗", "luó", "2"}, {"卓", "zhuó", "2"}, {"框", "kuàng", "4"},
            {"驯", "xùn", "4"}, {"哮", "xiào", "4"}, {"萎", "wěi", "3"}, {"啥", "shá", "2"},
            {"脊", "jǐ", "3"}, {"茸", "róng", "2"}, {"茄", "qié", "2"}, {"削", "xiāo", "1"},
            {"脏", "zāng", "1"}, {"甚", "shèn", "4"}, {"泊", "bó", "2"}, {"簸", "bǒ", "3"},
            {"哄", "hǒng", "3"}, {"晃", "huàng", "4"}, {"剥", "bāo", "1"},
            // kept against the package, whose first reading is not the taught one
            {"了", "le", "0"}, {"兴", "xìng", "4"}, {"调", "diào", "4"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.ch) << G(r.ch) << Reading(r.pinyin) << QByteArray(r.tone);
    }
    void reviewedReadings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pinyin);
        QFETCH(QByteArray, tone);
        const Lookup r = Run(Resource(), text);
        QVERIFY(r.ok);
        QCOMPARE(Gbk::ToUnicode(r.pinyin), Gbk::ToUnicode(pinyin));
        QCOMPARE(r.tone, tone);
    }

    // The format of every line: four fields, GBK, the script g and no ASCII g, CR LF, the
    // limits; every GB2312 character is there; a character's lines are consecutive.
    void compiledInFormat()
    {
        const QByteArray data = Resource();
        QVERIFY(data.endsWith("\r\n"));
        QSet<QByteArray> seen;
        QByteArray previous;
        const QList<QByteArray> lines = data.split('\n');
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray& line = lines[i];
            QVERIFY2(line.endsWith('\r') && line.size() <= 39, line.constData());
            const QList<QByteArray> f = line.chopped(1).split(',');
            QCOMPARE(f.size(), 4);
            QCOMPARE(f[0].size(), 2);
            QVERIFY2(!f[1].contains('g') && f[1].size() <= 19, line.constData());
            QVERIFY2(f[2].size() == 1 && f[2][0] >= '0' && f[2][0] <= '4', line.constData());
            QCOMPARE(Gbk::FromUnicode(Gbk::ToUnicode(f[1])), f[1]);
            if (f[0] != previous) {
                QVERIFY2(!seen.contains(f[0]), line.constData());
                seen.insert(f[0]);
                previous = f[0];
            }
        }
        int gb2312 = 0;
        for (int hi = 0xB0; hi <= 0xF7; ++hi)
            for (int lo = 0xA1; lo <= 0xFE; ++lo) {
                if (hi == 0xD7 && lo > 0xF9)
                    continue; // the gap at the end of row 55
                QByteArray ch;
                ch.append(char(hi)).append(char(lo));
                QVERIFY2(seen.contains(ch), ch.toHex().constData());
                ++gb2312;
            }
        QCOMPARE(gb2312, 6763);
    }

    void rules_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("pinyin");
        QTest::addColumn<QByteArray>("tone");
        const QByteArray two = G("中,zhōng,1,zhong\r\n中,zhòng,4,zhong\r\n女,nǚ,3,nv\r\n");
        QTest::newRow("first match wins") << two << G("中") << true << G("zhōng") << QByteArray("1");
        QTest::newRow("later line") << two << G("女") << true << G("nǚ") << QByteArray("3");
        QTest::newRow("not found") << two << G("山") << true << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("two-character text") << two << G("中女") << true << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("prefix of field 1") << two << QByteArray(G("中").left(1)) << true << QByteArray("untouched") << QByteArray("-");
        const QByteArray broken = G("中,zhōng,1,zhong\r\nbroken line\r\n女,nǚ,3,nv\r\n");
        QTest::newRow("before a line without comma") << broken << G("中") << true << G("zhōng") << QByteArray("1");
        QTest::newRow("after a line without comma") << broken << G("女") << false << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("empty line ends the search") << G("中,a,1,a\r\n\n女,nǚ,3,nv\r\n") << G("女") << false << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("no second comma") << G("中,zhong\r\n女,nǚ,3,nv\r\n") << G("女") << false << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("no third comma") << G("中,zhōng,1\r\n女,nǚ,3,nv\r\n") << G("女") << false << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("third comma, no field 4") << G("女,nǚ,3,\r\n") << G("女") << true << G("nǚ") << QByteArray("3");
        QTest::newRow("no final line feed") << G("中,zhōng,1,zhong\r\n女,nǚ,3,nv") << G("女") << true << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("bad last line unread") << G("中,zhōng,1,zhong\r\nbroken") << G("女") << true << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("empty fields") << G("女,,,\r\n") << G("女") << true << QByteArray("") << QByteArray("");
        QTest::newRow("pinyin over 19 bytes") << G("女,abcdefghijklmnopqrst,3,x\r\n女,nǚ,3,nv\r\n") << G("女") << true << G("nǚ") << QByteArray("3");
        QTest::newRow("tone over 4 bytes") << G("女,nv,12345,x\r\n") << G("女") << true << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("line over 39 bytes") << G("女,nv,3,") + QByteArray(40, 'x') + "\r\n" << G("女") << true << QByteArray("untouched") << QByteArray("-");
        QTest::newRow("no data") << QByteArray() << G("女") << true << QByteArray("untouched") << QByteArray("-");
    }
    void rules()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QByteArray, pinyin);
        QFETCH(QByteArray, tone);
        const PinyinIndex index(data.constData(), size_t(data.size()));
        for (const PinyinIndex* through : {static_cast<const PinyinIndex*>(nullptr), &index}) {
            const Lookup r = Run(data, text, through);
            QCOMPARE(r.ok, ok);
            QCOMPARE(r.pinyin, pinyin);
            QCOMPARE(r.tone, tone);
        }
    }

    // Every pinyin letter of the dictionary, and GBK's ḿ (A8BC) and ǹ (A8BF), has one GBK
    // code and comes back unchanged.
    void letterRoundTrip()
    {
        QSet<QChar> letters{QChar(0x1E3F), QChar(0x01F9)};
        const QList<QByteArray> lines = Resource().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> f = line.split(',');
            if (f.size() < 2)
                continue;
            for (QChar c : Gbk::ToUnicode(f[1]))
                if (c.unicode() > 0x7F)
                    letters.insert(c);
        }
        QVERIFY(letters.contains(QChar(0x0261)));
        QCOMPARE(Gbk::FromUnicode(QString(QChar(0x1E3F))), QByteArray("\xA8\xBC"));
        QCOMPARE(Gbk::FromUnicode(QString(QChar(0x01F9))), QByteArray("\xA8\xBF"));
        QCOMPARE(Gbk::FromUnicode(QString(QChar(0x0261))), QByteArray("\xA8\xC0"));
        for (QChar c : letters) {
            const QByteArray b = Gbk::FromUnicode(QString(c));
            QCOMPARE(b.size(), 2);
            QVERIFY(uchar(b[0]) == 0xA8);
            QCOMPARE(Gbk::ToUnicode(b), QString(c));
        }
    }
};

QTEST_APPLESS_MAIN(TestPinyinDictionary)
#include "tst_pinyindictionary.moc"
