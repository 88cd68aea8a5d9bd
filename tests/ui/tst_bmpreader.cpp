// The theme bitmap reader on small hand-made files.
#include "BmpReader.h"
#include "TestSupport.h"

#include <QtTest>

#include <cstdint>

namespace {

// A BMP file written field by field.
struct Bmp {
    int32_t width = 2, height = 2;
    uint16_t bitCount = 24;
    uint32_t compression = 0, colorsUsed = 0;
    uint32_t headerSize = 40;
    uint32_t masks[4] = {}; // inside the headers of 52 bytes and more
    QByteArray table;  // colour table (and, after a 40-byte header, masks) as stored
    QByteArray gap;    // bytes between the table and the pixels
    int64_t pixelOffset = -1; // the file header's pixel offset; -1: where the pixels are
    QByteArray pixels; // rows as stored, bottom-up unless height < 0
    QByteArray magic = "BM";

    QByteArray bytes() const
    {
        QByteArray info;
        put32(info, headerSize);
        put32(info, static_cast<uint32_t>(width));
        put32(info, static_cast<uint32_t>(height));
        put16(info, 1);
        put16(info, bitCount);
        put32(info, compression);
        put32(info, 0);
        put32(info, 2835);
        put32(info, 2835);
        put32(info, colorsUsed);
        put32(info, 0);
        for (uint32_t m : masks)
            put32(info, m);
        info = info.left(headerSize);
        info.append(QByteArray(int(headerSize) - info.size(), '\0'));
        const uint32_t at = 14 + uint32_t(info.size() + table.size() + gap.size());
        QByteArray f = magic;
        put32(f, 0); // file size: not consulted
        put32(f, 0);
        put32(f, pixelOffset < 0 ? at : uint32_t(pixelOffset));
        return f + info + table + gap + pixels;
    }
    static void put16(QByteArray& b, uint16_t v)
    {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    }
    static void put32(QByteArray& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    }
};

QByteArray Bgr0(int r, int g, int b)
{
    QByteArray e;
    e.append(char(b));
    e.append(char(g));
    e.append(char(r));
    e.append(char(0));
    return e;
}

// A 256-entry table whose entry i is red i, green 255 - i, blue 7.
QByteArray Ramp(int n)
{
    QByteArray t;
    for (int i = 0; i < n; ++i)
        t += Bgr0(i, 255 - i, 7);
    return t;
}

} // namespace

class TestBmpReader : public QObject {
    Q_OBJECT
private slots:
    void refused_data()
    {
        QTest::addColumn<QByteArray>("file");
        Bmp good;
        good.pixels = QByteArray(16, '\x10');
        QVERIFY(!BmpReader::Decode(good.bytes()).isNull()); // the base case reads

        Bmp notBm = good;
        notBm.magic = "MB";
        QTest::newRow("not BM") << notBm.bytes();
        QTest::newRow("13 bytes") << good.bytes().left(13);
        QTest::newRow("header only") << good.bytes().left(14);
        QTest::newRow("information header cut") << good.bytes().left(14 + 39);

        Bmp table8;
        table8.bitCount = 8;
        table8.table = Ramp(255); // one entry short of the 256 that colours-used 0 asks for
        table8.pixels = QByteArray(0, '\0');
        QTest::newRow("colour table beyond the file") << table8.bytes();

        Bmp used = good;
        used.bitCount = 8;
        used.colorsUsed = 0x40000000; // 4 GiB of colour table
        QTest::newRow("huge colours-used") << used.bytes();

        Bmp shortPixels = good;
        shortPixels.pixels = QByteArray(15, '\x10'); // 2 rows of 8 bytes needed
        QTest::newRow("pixels beyond the file") << shortPixels.bytes();

        Bmp tall = good;
        tall.height = 1 << 20;
        QTest::newRow("height beyond the file") << tall.bytes();

        Bmp zero = good;
        zero.width = 0;
        QTest::newRow("no width") << zero.bytes();

        Bmp odd = good;
        odd.bitCount = 7;
        QTest::newRow("7 bits") << odd.bytes();

        Bmp rle = good;
        rle.compression = 1;
        QTest::newRow("run-length") << rle.bytes();

        for (uint32_t size : {12u, 16u, 64u, 41u}) {
            Bmp other = good;
            other.headerSize = size;
            other.pixels = QByteArray(64, '\x10'); // enough for any reading of it
            QTest::addRow("%u-byte header", size) << other.bytes();
        }

        Bmp inHeader = good;
        inHeader.pixelOffset = 14 + 39;
        QTest::newRow("pixel offset inside the header") << inHeader.bytes();
        Bmp zeroOffset = good;
        zeroOffset.pixelOffset = 0;
        QTest::newRow("pixel offset 0") << zeroOffset.bytes();
        Bmp pastEnd = good;
        pastEnd.pixelOffset = good.bytes().size() + 1;
        QTest::newRow("pixel offset beyond the file") << pastEnd.bytes();
        Bmp lateRows = good;
        lateRows.pixelOffset = 14 + 40 + 1; // the last row would run past the end
        QTest::newRow("pixels from the offset beyond the file") << lateRows.bytes();

        Bmp overlap = good;
        overlap.bitCount = 8;
        overlap.colorsUsed = 2;
        overlap.table = Bgr0(1, 2, 3) + Bgr0(4, 5, 6);
        overlap.pixels = QByteArray(8, '\x01');
        overlap.pixelOffset = 14 + 40 + 4; // the second entry lies in the pixels
        QTest::newRow("colour table past the pixel offset") << overlap.bytes();

        Bmp wide = good;
        wide.width = BmpReader::kMaxSide + 1;
        wide.height = 1;
        wide.pixels = QByteArray(((wide.width * 3 + 3) / 4) * 4, '\x10');
        QTest::newRow("8193 wide") << wide.bytes();
        Bmp high = good;
        high.width = 1;
        high.height = BmpReader::kMaxSide + 1;
        high.pixels = QByteArray(4 * high.height, '\x10');
        QTest::newRow("8193 high") << high.bytes();
        high.height = -high.height;
        QTest::newRow("8193 high, top-down") << high.bytes();
    }
    void refused()
    {
        QFETCH(QByteArray, file);
        QVERIFY(BmpReader::Decode(file).isNull());
    }

    void eightBitColorsUsedZeroReads256Entries()
    {
        Bmp b;
        b.width = 4; // 4 bytes a row, no padding
        b.height = 2;
        b.bitCount = 8;
        b.table = Ramp(256);
        // Bottom row first.
        b.pixels = QByteArray("\x00\x01\xFE\xFF" "\x80\x81\x82\x83", 8);
        const QImage img = BmpReader::Decode(b.bytes());
        QCOMPARE(img.size(), QSize(4, 2));
        QCOMPARE(img.pixel(0, 1), qRgb(0, 255, 7));
        QCOMPARE(img.pixel(3, 1), qRgb(255, 0, 7));
        QCOMPARE(img.pixel(2, 1), qRgb(254, 1, 7));
        QCOMPARE(img.pixel(0, 0), qRgb(0x80, 255 - 0x80, 7));
        // With only 255 entries the table would run into the pixels: refused.
        b.table = Ramp(255);
        QVERIFY(BmpReader::Decode(b.bytes()).isNull());
    }

    void eightBitColorsUsedGivesTheTableSize()
    {
        Bmp b;
        b.width = 4;
        b.height = 1;
        b.bitCount = 8;
        b.colorsUsed = 2;
        b.table = Bgr0(10, 20, 30) + Bgr0(200, 100, 50);
        b.pixels = QByteArray("\x01\x00\x01\x05", 4); // 5 is outside the table: black
        const QImage img = BmpReader::Decode(b.bytes());
        QCOMPARE(img.pixel(0, 0), qRgb(200, 100, 50));
        QCOMPARE(img.pixel(1, 0), qRgb(10, 20, 30));
        QCOMPARE(img.pixel(3, 0), qRgb(0, 0, 0));
        // The pixels come from the file header's offset, here 8 bytes (of index 0) later.
        b.gap = QByteArray(8, '\0');
        QCOMPARE(BmpReader::Decode(b.bytes()), img);
    }

    void twentyFourBitPixelsFollowTheHeader()
    {
        Bmp b;
        b.width = 2;
        b.height = 2;
        // Rows of 6 bytes padded to 8, bottom row first, blue-green-red.
        b.pixels = QByteArray("\x01\x02\x03\x04\x05\x06\0\0" "\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 16);
        const QImage img = BmpReader::Decode(b.bytes());
        QCOMPARE(img.size(), QSize(2, 2));
        QCOMPARE(img.pixel(0, 1), qRgb(3, 2, 1));
        QCOMPARE(img.pixel(1, 1), qRgb(6, 5, 4));
        QCOMPARE(img.pixel(0, 0), qRgb(0x0C, 0x0B, 0x0A));
        QCOMPARE(img.pixel(1, 0), qRgb(0x0F, 0x0E, 0x0D));
    }

    void topDownRows()
    {
        Bmp b;
        b.width = 1;
        b.height = -2;
        b.pixels = QByteArray("\x00\x00\xFF\0" "\xFF\x00\x00\0", 8);
        const QImage img = BmpReader::Decode(b.bytes());
        QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(0, 1), qRgb(0, 0, 255));
    }

    void bitFields_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QByteArray>("masks");
        QTest::addColumn<QByteArray>("pixel");
        QTest::addColumn<int>("rgb");
        QByteArray m565;
        Bmp::put32(m565, 0xF800);
        Bmp::put32(m565, 0x07E0);
        Bmp::put32(m565, 0x001F);
        // 565: red full, green half (32 of 63), blue none.
        QTest::newRow("16-bit 565") << 16 << m565 << QByteArray("\x00\xFC\0\0", 4)
                                    << int(qRgb(255, 32 * 255 / 63, 0) & 0xFFFFFF);
        QByteArray rgba;
        Bmp::put32(rgba, 0x000000FF);
        Bmp::put32(rgba, 0x0000FF00);
        Bmp::put32(rgba, 0x00FF0000);
        QTest::newRow("32-bit swapped") << 32 << rgba << QByteArray("\x11\x22\x33\x44", 4)
                                        << int(qRgb(0x11, 0x22, 0x33) & 0xFFFFFF);
    }
    void bitFields()
    {
        QFETCH(int, bits);
        QFETCH(QByteArray, masks);
        QFETCH(QByteArray, pixel);
        QFETCH(int, rgb);
        Bmp b;
        b.width = 1;
        b.height = 1;
        b.bitCount = static_cast<uint16_t>(bits);
        b.compression = 3;
        b.table = masks; // the three masks come where the colour table would
        b.pixels = pixel;
        const QImage img = BmpReader::Decode(b.bytes());
        QVERIFY(!img.isNull());
        QCOMPARE(int(img.pixel(0, 0) & 0xFFFFFF), rgb);
        // With two masks only, the third would be read from the pixels: refused.
        b.table = masks.left(8);
        QVERIFY(BmpReader::Decode(b.bytes()).isNull());
    }

    void sixteenBitDefault555()
    {
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bitCount = 16;
        b.pixels = QByteArray("\x00\x7C\x1F\x00", 4); // red, blue
        const QImage img = BmpReader::Decode(b.bytes());
        QCOMPARE(img.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(1, 0), qRgb(0, 0, 255));
    }

    void oneAndFourBits()
    {
        Bmp one;
        one.width = 9;
        one.height = 1;
        one.bitCount = 1;
        one.table = Bgr0(0, 0, 0) + Bgr0(255, 255, 255);
        one.pixels = QByteArray("\xA0\x80\0\0", 4); // 1 0 1 0 0 0 0 0 | 1
        const QImage a = BmpReader::Decode(one.bytes());
        QCOMPARE(a.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(a.pixel(1, 0), qRgb(0, 0, 0));
        QCOMPARE(a.pixel(2, 0), qRgb(255, 255, 255));
        QCOMPARE(a.pixel(8, 0), qRgb(255, 255, 255));

        Bmp four;
        four.width = 3;
        four.height = 1;
        four.bitCount = 4;
        four.table = Ramp(16);
        four.pixels = QByteArray("\x3F\x10\0\0", 4); // 3, 15, 1
        const QImage b = BmpReader::Decode(four.bytes());
        QCOMPARE(b.pixel(0, 0), qRgb(3, 252, 7));
        QCOMPARE(b.pixel(1, 0), qRgb(15, 240, 7));
        QCOMPARE(b.pixel(2, 0), qRgb(1, 254, 7));
    }

    // The later information headers are read by their size: the masks inside them, the
    // colour table after them.
    void laterHeaders_data()
    {
        QTest::addColumn<uint32_t>("headerSize");
        QTest::addColumn<uint16_t>("bits");
        QTest::addColumn<uint32_t>("compression");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("pixel");
        QTest::addColumn<int>("rgb");
        const QByteArray px32("\x11\x22\x33\x44", 4);
        for (uint32_t size : {52u, 56u, 108u, 124u}) {
            // Masks inside the header, red in the lowest byte.
            QTest::addRow("%u bytes, bit fields", size) << size << uint16_t(32) << 3u << QByteArray()
                                                       << px32 << int(qRgb(0x11, 0x22, 0x33) & 0xFFFFFF);
        }
        // Without bit fields the masks in the header do not count.
        QTest::newRow("108 bytes, plain 32 bits") << 108u << uint16_t(32) << 0u << QByteArray() << px32
                                                  << int(qRgb(0x33, 0x22, 0x11) & 0xFFFFFF);
        QTest::newRow("124 bytes, 8 bits") << 124u << uint16_t(8) << 0u
                                           << Bgr0(9, 9, 9) + Bgr0(200, 100, 50)
                                           << QByteArray("\x01\0\0\0", 4) << int(qRgb(200, 100, 50) & 0xFFFFFF);
    }
    void laterHeaders()
    {
        QFETCH(uint32_t, headerSize);
        QFETCH(uint16_t, bits);
        QFETCH(uint32_t, compression);
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, pixel);
        QFETCH(int, rgb);
        Bmp b;
        b.width = 1;
        b.height = 1;
        b.headerSize = headerSize;
        b.bitCount = bits;
        b.compression = compression;
        b.colorsUsed = static_cast<uint32_t>(table.size() / 4);
        b.masks[0] = 0x000000FF;
        b.masks[1] = 0x0000FF00;
        b.masks[2] = 0x00FF0000;
        b.masks[3] = 0xFF000000;
        b.table = table;
        b.pixels = pixel;
        const QImage img = BmpReader::Decode(b.bytes());
        QVERIFY(!img.isNull());
        QCOMPARE(int(img.pixel(0, 0) & 0xFFFFFF), rgb);
    }

    void largestPicture_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("8192 wide") << BmpReader::kMaxSide << 1;
        QTest::newRow("8192 high") << 1 << BmpReader::kMaxSide;
    }
    void largestPicture()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        Bmp b;
        b.width = width;
        b.height = height;
        b.pixels = QByteArray(((width * 3 + 3) / 4) * 4 * height, '\x10');
        QCOMPARE(BmpReader::Decode(b.bytes()).size(), QSize(width, height));
    }

    // Only regular files are read, and only up to 64 MB; a FIFO is refused without waiting
    // for a writer, a device without reading it.
    void specialAndHugeFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("/dev/zero") << "/dev/zero";
        QTest::newRow("directory") << "directory";
        QTest::newRow("64 MB and one byte") << "huge";
    }
    void specialAndHugeFiles()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = SpecialFile(kind, dir.filePath(QStringLiteral("theme.bmp")));
        if (kind == "huge") {
            Bmp b;
            b.width = 1;
            b.height = 1;
            b.pixels = QByteArray("\x30\x20\x10\0", 4);
            {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(b.bytes());
            }
            QVERIFY(!BmpReader::Load(path).isNull()); // read while it is small
            // The same picture with zeros after it, sparse: nothing is written.
            QVERIFY(QFile::resize(path, BmpReader::kMaxFileBytes + 1));
        }
        QVERIFY(BmpReader::Load(path).isNull());
    }

    void loadsFromFile()
    {
        QTemporaryDir dir;
        Bmp b;
        b.width = 1;
        b.height = 1;
        b.pixels = QByteArray("\x30\x20\x10\0", 4);
        const QString path = dir.filePath(QStringLiteral("主题.bmp"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(b.bytes());
        f.close();
        QCOMPARE(BmpReader::Load(path).pixel(0, 0), qRgb(0x10, 0x20, 0x30));
        QVERIFY(BmpReader::Load(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
    }
};

QTEST_APPLESS_MAIN(TestBmpReader)
#include "tst_bmpreader.moc"
