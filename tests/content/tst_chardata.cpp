// The built character data agree with their source and with each other, for every GB2312
// character: the font has the glyph, FreeType gives one contour per stroke at both sizes,
// the database row is a shuffled permutation of those contours, and the contour it names at
// each writing position is the source's stroke at that position (corrections applied).
#include "Gbk.h"
#include "InstallConfig.h"
#include "OutlineSource.h"
#include "StrokeOrderDb.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

struct Box {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    void add(double x, double y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

constexpr int kSamples = 16;

// Adds the points of a cubic Bezier curve, sampled finely enough for pixel bounds.
void AddCubic(Box& box, double x0, double y0, double x1, double y1, double x2, double y2,
              double x3, double y3)
{
    for (int i = 0; i <= kSamples; ++i) {
        const double t = double(i) / kSamples, u = 1 - t;
        box.add(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
}

// The extent of the curves of one stroke of the source (an SVG path of M, L, Q, C, Z in font
// units, y up); control points do not count.
Box SourceBounds(const QString& path)
{
    static const QRegularExpression token(QStringLiteral("[MLQCZ]|-?[0-9.]+"));
    QStringList t;
    for (auto it = token.globalMatch(path); it.hasNext();)
        t << it.next().captured();
    Box box;
    double cx = 0, cy = 0;
    QChar op;
    for (qsizetype i = 0; i < t.size();) {
        if (t[i][0].isLetter())
            op = t[i++][0];
        auto num = [&]() { return t.value(i++).toDouble(); };
        if (op == 'M' || op == 'L') {
            cx = num();
            cy = num();
            box.add(cx, cy);
        } else if (op == 'Q') {
            const double qx = num(), qy = num(), px = num(), py = num();
            AddCubic(box, cx, cy, cx + 2 * (qx - cx) / 3, cy + 2 * (qy - cy) / 3,
                     px + 2 * (qx - px) / 3, py + 2 * (qy - py) / 3, px, py);
            cx = px;
            cy = py;
        } else if (op == 'C') {
            const double x1 = num(), y1 = num(), x2 = num(), y2 = num(), px = num(), py = num();
            AddCubic(box, cx, cy, x1, y1, x2, y2, px, py);
            cx = px;
            cy = py;
        } else {
            ++i; // Z
        }
    }
    return box;
}

// The extent of the curves of one contour, in its whole pixels.
Box CurveBounds(const Contour& contour)
{
    Box box;
    for (const ContourSegment& segment : contour.segments()) {
        const QPolygon& p = segment.points;
        if (segment.kind == ContourSegment::Bezier && p.size() >= 4) {
            for (qsizetype k = 0; k + 3 < p.size(); k += 3)
                AddCubic(box, p[k].x(), p[k].y(), p[k + 1].x(), p[k + 1].y(), p[k + 2].x(), p[k + 2].y(),
                         p[k + 3].x(), p[k + 3].y());
        } else {
            for (const QPoint& q : p)
                box.add(q.x(), q.y());
        }
    }
    Box whole;
    whole.add(std::floor(box.left), std::floor(box.top));
    whole.add(std::ceil(box.right), std::ceil(box.bottom));
    return whole;
}

// The source box in the outline's pixels at a cell height of size (cell = em).
Box ToPixels(const Box& b, int size, int ascent)
{
    const double s = size / 1024.0;
    Box p;
    p.add(b.left * s, ascent - b.top * s);
    p.add(b.right * s, ascent - b.bottom * s);
    return p;
}

double Distance(const Box& a, const Box& r)
{
    return std::max({std::abs(a.left - r.left), std::abs(a.top - r.top),
                     std::abs(a.right - r.right), std::abs(a.bottom - r.bottom)});
}

std::vector<Box> ContourBounds(uint16_t code, int size, int& ascent)
{
    std::vector<Box> out;
    GlyphMetrics metrics;
    if (!OutlineSource::Shared().Metrics(size, metrics))
        return out;
    ascent = metrics.ascent;
    long error = 0;
    for (const Contour& contour : OutlineSource::Shared().Outline(code, size, error))
        out.push_back(CurveBounds(contour));
    return out;
}

} // namespace

class TestCharData : public QObject {
    Q_OBJECT
    QHash<QString, QList<int>> m_overrides; // character -> source stroke indices in order
    QHash<uint, int> m_totalStrokes;
    QByteArray m_password;
    StrokeOrderDb m_orders;
    double m_worst = 0;

private slots:
    void initTestCase()
    {
        m_password = InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")).dbPassword;
        QCOMPARE(m_password.size(), 16);

        QFile overrides(QStringLiteral(MIRELO_SOURCE_DIR "/data/stroke-order-overrides.tsv"));
        QVERIFY(overrides.open(QIODevice::ReadOnly));
        for (const QByteArray& line : overrides.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> f = line.split('\t');
            QCOMPARE(f.size(), 3);
            QList<int> order;
            for (const QByteArray& v : f[1].split(','))
                order << v.toInt() - 1;
            m_overrides.insert(QString::fromUtf8(f[0]), order);
        }
        QVERIFY(m_overrides.contains(QStringLiteral("盖")));

        QProcess unzip;
        unzip.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"),
                    QStringLiteral("/usr/share/unicode/Unihan_IRGSources.txt.bz2")});
        QVERIFY(unzip.waitForFinished(60000));
        for (const QByteArray& line : unzip.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 3 && f[1] == "kTotalStrokes")
                m_totalStrokes.insert(f[0].mid(2).toUInt(nullptr, 16), f[2].split(' ')[0].toInt());
        }
        QVERIFY(m_totalStrokes.size() > 80000);
    }

    void agreement_data()
    {
        QTest::addColumn<QByteArray>("gbk");
        for (int hi = 0xB0; hi <= 0xF7; ++hi)
            for (int lo = 0xA1; lo <= 0xFE; ++lo) {
                if (hi == 0xD7 && lo > 0xF9)
                    continue;
                QByteArray gbk;
                gbk.append(char(hi)).append(char(lo));
                QTest::newRow(Gbk::ToUnicode(gbk).toUtf8().constData()) << gbk;
            }
    }
    void agreement()
    {
        QFETCH(QByteArray, gbk);
        const QString ch = Gbk::ToUnicode(gbk);
        QCOMPARE(ch.size(), 1);
        const uint16_t code = uint16_t((uchar(gbk[0]) << 8) | uchar(gbk[1]));

        QFile json(QStringLiteral(MIRELO_BINARY_DIR "/chardata/node_modules/hanzi-writer-data/") + ch + ".json");
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QJsonArray strokes = QJsonDocument::fromJson(json.readAll()).object().value("strokes").toArray();
        const int n = int(strokes.size());
        QVERIFY(n > 0);
        QCOMPARE(n, m_totalStrokes.value(ch[0].unicode(), -1));

        QList<int> writing;
        for (int i = 0; i < n; ++i)
            writing << i;
        writing = m_overrides.value(ch, writing);

        const StrokeOrderDb::Result row = m_orders.Read(
            QByteArray(MIRELO_PROGRAM_DIR "/hz.mdb"), m_password, gbk);
        QCOMPARE(int(row.status), int(StrokeOrderDb::Result::Found));
        QList<int> order;
        for (const QByteArray& v : row.order.split(','))
            order << v.toInt();
        QCOMPARE(int(order.size()), n);
        QList<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < n; ++k)
            QCOMPARE(sorted[k], k + 1);
        if (n >= 2) {
            bool identity = true;
            for (int k = 0; k < n; ++k)
                identity = identity && order[k] == k + 1;
            QVERIFY2(!identity, "the contours are stored in writing order");
        }

        for (int size : {180, 500}) {
            int ascent = 0;
            const std::vector<Box> contours = ContourBounds(code, size, ascent);
            QCOMPARE(int(contours.size()), n);
            // Truncation to whole pixels on both sides, the quadratic approximation, sampling.
            const double tolerance = 3.0;
            for (int j = 0; j < n; ++j) {
                const Box want = ToPixels(SourceBounds(strokes[writing[j]].toString()), size, ascent);
                const int named = order[j] - 1;
                const double d = Distance(want, contours[size_t(named)]);
                m_worst = std::max(m_worst, d / size);
                QVERIFY2(d <= tolerance, qPrintable(QStringLiteral("position %1 at %2 px: off by %3 px").arg(j + 1).arg(size).arg(d)));
                for (int k = 0; k < n; ++k)
                    QVERIFY2(k == named || Distance(want, contours[size_t(k)]) > d || Distance(want, contours[size_t(k)]) > tolerance,
                             qPrintable(QStringLiteral("position %1 at %2 px fits contour %3 as well").arg(j + 1).arg(size).arg(k + 1)));
            }
        }
    }

    // Reviewed corrections of the writing order: at the first position the stroke written is a
    // vertical (its contour much taller than wide), at the second a stroke lying across (wider
    // than tall), where the source had them the other way round.
    void correctedOrders_data()
    {
        QTest::addColumn<QByteArray>("gbk");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("across");
        const struct { const char* ch; int vertical, across; } rows[] = {
            {"郓", 5, 6}, {"皲", 5, 6}, {"毂", 8, 9},        // 车 on the left: 丨 before ㇀
            {"冉", 3, 4}, {"苒", 6, 7}, {"聃", 9, 10}, {"蚺", 9, 10}, {"髯", 13, 14},
            {"遘", 8, 9}, {"觏", 8, 9}, {"篝", 14, 15}, {"耩", 14, 15}, {"鞲", 17, 18},
            {"蠹", 5, 4},                                    // the box's middle vertical last
            {"陧", 8, 7},                                    // 土 is 一丨一
            {"芈", 1, 2},                                    // 丨 first
        };
        for (const auto& r : rows)
            QTest::newRow(r.ch) << Gbk::FromUtf8(r.ch) << r.vertical << r.across;
    }
    void correctedOrders()
    {
        QFETCH(QByteArray, gbk);
        QFETCH(int, vertical);
        QFETCH(int, across);
        const StrokeOrderDb::Result row = m_orders.Read(
            QByteArray(MIRELO_PROGRAM_DIR "/hz.mdb"), m_password, gbk);
        QCOMPARE(int(row.status), int(StrokeOrderDb::Result::Found));
        const QList<QByteArray> order = row.order.split(',');
        int ascent = 0;
        const std::vector<Box> contours =
            ContourBounds(uint16_t((uchar(gbk[0]) << 8) | uchar(gbk[1])), 500, ascent);
        QCOMPARE(int(contours.size()), int(order.size()));
        auto at = [&](int position) { return contours[size_t(order[position - 1].toInt() - 1)]; };
        const Box v = at(vertical), a = at(across);
        QVERIFY2(v.bottom - v.top > 2 * (v.right - v.left), "not a vertical");
        QVERIFY2(a.right - a.left > a.bottom - a.top, "not a stroke across");
    }

    // The plain table the database is made from stays in the build tree: beside the program
    // it would publish the encrypted database's content.
    void plainTableStaysInTheBuildTree()
    {
        QVERIFY(QFileInfo(QStringLiteral(MIRELO_BINARY_DIR "/chardata/stroke-order.tsv")).size() > 0);
        QDirIterator it(QStringLiteral(MIRELO_PROGRAM_DIR), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QVERIFY2(!file.endsWith(QLatin1String(".tsv")), qPrintable(file));
        }
    }

    void cleanupTestCase() { qInfo("largest bounds difference: %.4f of the cell", m_worst); }
};

int main(int argc, char** argv)
{
    RegisterTestFonts();
    QCoreApplication app(argc, argv);
    TestCharData tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_chardata.moc"
