// Animated cursor files: the reader on the program's own cursors and on hand-built files,
// malformed input, and the cursor shown over widgets as the animation steps.
#include "AniFile.h"
#include "AnimatedCursor.h"
#include "TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QWidget>
#include <QtEndian>
#include <QtTest>

#include <map>
#include <memory>

namespace {

QByteArray U32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Chunk(const QByteArray& id, const QByteArray& data)
{
    QByteArray c = id + U32(quint32(data.size())) + data;
    if (data.size() % 2)
        c += '\0';
    return c;
}

QByteArray Words(const QList<quint32>& values)
{
    QByteArray b;
    for (quint32 v : values)
        b += U32(v);
    return b;
}

// A 16 x 16 frame: transparent, with an opaque square of `colour` around (x, y).
QImage FrameImage(QColor colour, QPoint at)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(at - QPoint(1, 1), QSize(3, 3)), colour);
    return img;
}

// ICO data written by Qt; as a CUR (type 2) when a hotspot is given.
QByteArray IconData(const QImage& img, std::optional<QPoint> hotspot)
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "ico");
    if (!writer.write(img))
        qFatal("cannot write ICO: %s", qPrintable(writer.errorString()));
    if (hotspot) {
        qToLittleEndian<quint16>(2, data.data() + 2);
        qToLittleEndian<quint16>(quint16(hotspot->x()), data.data() + 10);
        qToLittleEndian<quint16>(quint16(hotspot->y()), data.data() + 12);
    }
    return data;
}

struct AniSpec {
    QList<QByteArray> icons;
    quint32 frames = 0; // 0: the number of icons
    quint32 steps = 0;  // 0: the number of seq entries, else of icons
    quint32 rate = 10;
    quint32 flags = 0x1;
    std::optional<QList<quint32>> rates, seq;
    QByteArray extraChunks; // before the frame list
};

QByteArray BuildAni(const AniSpec& s)
{
    const quint32 frames = s.frames ? s.frames : quint32(s.icons.size());
    const quint32 steps = s.steps ? s.steps : s.seq ? quint32(s.seq->size()) : frames;
    const quint32 flags = s.flags | (s.seq ? 0x2 : 0);
    QByteArray body = Chunk("anih", Words({36, frames, steps, 0, 0, 0, 0, s.rate, flags}));
    if (s.rates)
        body += Chunk("rate", Words(*s.rates));
    if (s.seq)
        body += Chunk("seq ", Words(*s.seq));
    body += s.extraChunks;
    QByteArray fram = "fram";
    for (const QByteArray& icon : s.icons)
        fram += Chunk("icon", icon);
    body += Chunk("LIST", fram);
    return "RIFF" + U32(quint32(body.size() + 4)) + "ACON" + body;
}

// Three frames, red / green / blue squares at their hotspots, shown 0 1 2 1.
AniSpec ThreeFrames()
{
    AniSpec s;
    s.icons = {IconData(FrameImage(Qt::red, {2, 3}), QPoint(2, 3)),
               IconData(FrameImage(Qt::green, {8, 8}), QPoint(8, 8)),
               IconData(FrameImage(Qt::blue, {13, 1}), QPoint(13, 1))};
    s.rate = 7;
    s.seq = QList<quint32>{0, 1, 2, 1};
    s.rates = QList<quint32>{1, 5, 9, 60};
    return s;
}

QImage Argb(const QImage& img)
{
    return img.convertToFormat(QImage::Format_ARGB32);
}

QImage CursorImage(const QWidget& w)
{
    return Argb(w.cursor().pixmap().toImage());
}

// The pointer over `w` (or, with null, over none of `widgets`), as Qt's enter and leave
// events mark it.
void PointAt(QWidget* w, std::initializer_list<QWidget*> widgets)
{
    for (QWidget* other : widgets)
        other->setAttribute(Qt::WA_UnderMouse, false);
    for (QWidget* up = w; up; up = up->parentWidget())
        up->setAttribute(Qt::WA_UnderMouse, true);
    AnimatedCursor::PointerMoved();
}

} // namespace

class TestAniCursor : public QObject {
    Q_OBJECT
private slots:
    void programCursors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QList<int>>("sequence");
        QTest::addColumn<QList<int>>("jiffies");
        QTest::addColumn<QPoint>("hotspot");
        QTest::newRow("pointer") << "normal.ani" << 6 << QList<int>{0, 1, 2, 3, 4, 5}
                                 << QList<int>{20, 20, 20, 20, 20, 20} << QPoint(2, 2);
        QTest::newRow("carrying hand") << "move.ani" << 3 << QList<int>{0, 1, 2, 1}
                                       << QList<int>{8, 8, 8, 8} << QPoint(16, 18);
        QTest::newRow("pointing hand") << "on.ani" << 3 << QList<int>{0, 1, 2, 1}
                                       << QList<int>{40, 6, 10, 6} << QPoint(12, 1);
    }
    void programCursors()
    {
        QFETCH(QString, name);
        QFETCH(int, frames);
        QFETCH(QList<int>, sequence);
        QFETCH(QList<int>, jiffies);
        QFETCH(QPoint, hotspot);
        QString why;
        const auto data = AniFile::Read(QStringLiteral(MIRELO_PROGRAM_DIR "/cur/") + name, &why);
        QVERIFY2(data, qPrintable(why));
        QCOMPARE(data->frames.size(), frames);
        QList<int> seq, rates;
        for (const AniStep& s : data->steps) {
            seq << s.frame;
            rates << s.jiffies;
        }
        QCOMPARE(seq, sequence);
        QCOMPARE(rates, jiffies);
        for (const AniFrame& f : data->frames) {
            QCOMPARE(f.image.size(), QSize(32, 32));
            QCOMPARE(f.hotspot, hotspot);
            // The hotspot lies on the drawing (within a pixel of an opaque pixel), and the
            // corners, far from it, are transparent.
            const QImage img = Argb(f.image);
            int nearest = 99;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if (qAlpha(img.pixel(x, y)) > 200)
                        nearest = std::min(nearest, std::max(std::abs(x - hotspot.x()),
                                                             std::abs(y - hotspot.y())));
            QVERIFY2(nearest <= 1, qPrintable(QString::number(nearest)));
            QCOMPARE(qAlpha(img.pixel(31, 0)), 0);
            QCOMPARE(qAlpha(img.pixel(0, 31)), 0);
        }
        // An animation: consecutive frames differ.
        for (int i = 1; i < frames; ++i)
            QVERIFY(Argb(data->frames[i].image) != Argb(data->frames[i - 1].image));
    }

    void builtFileReadsBack()
    {
        QString why;
        const auto data = AniFile::Parse(BuildAni(ThreeFrames()), &why);
        QVERIFY2(data, qPrintable(why));
        QVERIFY(data->hasSequence);
        QVERIFY(data->hasRates);
        QCOMPARE(data->displayRate, 7);
        QCOMPARE(data->frames.size(), 3);
        const QPoint hot[] = {{2, 3}, {8, 8}, {13, 1}};
        const QRgb colour[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(data->frames[i].hotspot, hot[i]);
            const QImage img = Argb(data->frames[i].image);
            QCOMPARE(img.pixel(hot[i]), colour[i] | 0xff000000u);
            QCOMPARE(qAlpha(img.pixel(hot[i].x() < 8 ? 15 : 0, 15)), 0);
        }
        const int frames[] = {0, 1, 2, 1}, jiffies[] = {1, 5, 9, 60};
        QCOMPARE(data->steps.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(data->steps[i].frame, frames[i]);
            QCOMPARE(data->steps[i].jiffies, jiffies[i]);
        }
    }

    void defaultsWithoutRateAndSequence_data()
    {
        QTest::addColumn<quint32>("headerRate");
        QTest::addColumn<int>("jiffies");
        QTest::newRow("header rate") << 12u << 12;
        QTest::newRow("zero rate still advances") << 0u << 1;
        QTest::newRow("huge rate is capped") << 0xffffffffu << 60 * 60 * 60;
    }
    void defaultsWithoutRateAndSequence()
    {
        QFETCH(quint32, headerRate);
        QFETCH(int, jiffies);
        AniSpec s = ThreeFrames();
        s.seq.reset();
        s.rates.reset();
        s.rate = headerRate;
        s.icons[1] = IconData(FrameImage(Qt::green, {8, 8}), std::nullopt); // ICO, not CUR
        const auto data = AniFile::Parse(BuildAni(s));
        QVERIFY(data);
        QVERIFY(!data->hasSequence);
        QCOMPARE(data->steps.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(data->steps[i].frame, i);
            QCOMPARE(data->steps[i].jiffies, jiffies);
        }
        QCOMPARE(data->frames[1].hotspot, QPoint(8, 8)); // an icon's hotspot is its centre
    }

    void unknownChunksAreSkipped()
    {
        AniSpec s = ThreeFrames();
        s.extraChunks = Chunk("LIST", "INFO" + Chunk("INAM", "odd")) + Chunk("junk", "x");
        const auto data = AniFile::Parse(BuildAni(s));
        QVERIFY(data);
        QCOMPARE(data->frames.size(), 3);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = BuildAni(ThreeFrames());
        auto with = [](std::function<void(AniSpec&)> change) {
            AniSpec s = ThreeFrames();
            change(s);
            return BuildAni(s);
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short RIFF") << good.left(11);
        QTest::newRow("not RIFF") << QByteArray("RIFX" + good.mid(4));
        QTest::newRow("wrong form type") << QByteArray(good.left(8) + "AVI " + good.mid(12));
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QByteArray longRiff = good;
        qToLittleEndian<quint32>(quint32(good.size()), longRiff.data() + 4);
        QTest::newRow("RIFF length beyond the file") << longRiff;
        QByteArray hugeChunk = good;
        qToLittleEndian<quint32>(0xfffffff0u, hugeChunk.data() + 16); // the anih length
        QTest::newRow("chunk length beyond the file") << hugeChunk;
        QTest::newRow("more frames than icons") << with([](AniSpec& s) { s.frames = 4; });
        QTest::newRow("frame is not an icon")
            << with([](AniSpec& s) { s.icons[2] = QByteArray(200, 'z'); });
        QTest::newRow("frame is a PNG")
            << with([](AniSpec& s) {
                   QByteArray png;
                   QBuffer b(&png);
                   b.open(QIODevice::WriteOnly);
                   FrameImage(Qt::red, {4, 4}).save(&b, "PNG");
                   s.icons[0] = png;
               });
        QTest::newRow("icon directory points past the data")
            << with([](AniSpec& s) { qToLittleEndian<quint32>(0x7fffffff, s.icons[1].data() + 18); });
        QTest::newRow("empty icon") << with([](AniSpec& s) { s.icons[0].clear(); });
        QTest::newRow("no frames") << with([](AniSpec& s) {
            s.icons.clear();
            s.frames = 0;
            s.seq = QList<quint32>{0};
            s.rates.reset();
        });
        QTest::newRow("absurd frame count") << with([](AniSpec& s) { s.frames = 0xffffffffu; });
        QTest::newRow("sequence past the frames")
            << with([](AniSpec& s) { s.seq = QList<quint32>{0, 1, 3, 1}; });
        QTest::newRow("rate shorter than the steps")
            << with([](AniSpec& s) { s.rates = QList<quint32>{1, 2}; });
        QTest::newRow("seq shorter than the steps") << with([](AniSpec& s) {
            s.steps = 6;
            s.rates.reset();
        });
        QTest::newRow("more steps than frames, no sequence") << with([](AniSpec& s) {
            s.seq.reset();
            s.rates.reset();
            s.steps = 5;
        });
        QTest::newRow("raw bitmap frames") << with([](AniSpec& s) { s.flags = 0; });
        QByteArray noSeq = with([](AniSpec& s) {
            s.seq.reset();
            s.rates.reset();
        });
        qToLittleEndian<quint32>(0x3, noSeq.data() + 12 + 8 + 32); // sequence flag only
        QTest::newRow("sequence flag without seq chunk") << noSeq;
        QByteArray shortAnih = good;
        qToLittleEndian<quint32>(20, shortAnih.data() + 12 + 8); // cbSize field
        QTest::newRow("anih size field too small") << shortAnih;
        QTest::newRow("no anih") << QByteArray("RIFF" + U32(4 + 12) + "ACON" +
                                               Chunk("LIST", "fram" + Chunk("icon", "ab")));
        QTest::newRow("no frame list")
            << QByteArray("RIFF" + U32(4 + 8 + 36) + "ACON" +
                          Chunk("anih", Words({36, 1, 1, 0, 0, 0, 0, 10, 1})));
        QTest::newRow("two headers")
            << with([](AniSpec& s) {
                   s.extraChunks = Chunk("anih", Words({36, 3, 4, 0, 0, 0, 0, 10, 3}));
               });
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QString why;
        QVERIFY(!AniFile::Parse(bytes, &why));
        QVERIFY(!why.isEmpty());
        // The same through the cursor loader, from a file.
        QTemporaryFile f;
        QVERIFY(f.open());
        f.write(bytes);
        f.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not loaded"));
        QVERIFY(AnimatedCursor::Load(f.fileName()) == nullptr);
    }

    void everyTruncationIsRefused()
    {
        // Cut the file anywhere, with the RIFF length made to agree with the cut so that the
        // inner chunks meet the end.
        const QByteArray good = BuildAni(ThreeFrames());
        QVERIFY(AniFile::Parse(good));
        for (qsizetype n = 12; n < good.size() - 1; ++n) {
            QByteArray cut = good.left(n);
            qToLittleEndian<quint32>(quint32(n - 8), cut.data() + 4);
            QVERIFY2(!AniFile::Parse(cut), qPrintable(QString::number(n)));
        }
    }

    void corruptedBytesKeepResultsConsistent()
    {
        // Whatever a damaged byte does, a result that comes back is usable: every step shows
        // an existing frame with an image and a hotspot inside it.
        const QByteArray good = BuildAni(ThreeFrames());
        int accepted = 0;
        for (qsizetype at = 0; at < std::min<qsizetype>(good.size(), 400); ++at) {
            for (char v : {char(0), char(0xff), char(0x80)}) {
                QByteArray bad = good;
                bad[at] = v;
                const auto data = AniFile::Parse(bad);
                if (!data)
                    continue;
                ++accepted;
                for (const AniStep& s : data->steps)
                    QVERIFY(s.frame >= 0 && s.frame < data->frames.size() && s.jiffies >= 1);
                for (const AniFrame& f : data->frames)
                    QVERIFY(f.image.rect().contains(f.hotspot));
            }
        }
        QVERIFY(accepted > 0); // some bytes (pixels, the title) do not matter
    }

    void missingFileIsNull()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not loaded"));
        QVERIFY(AnimatedCursor::Load(QStringLiteral("/nonexistent/cur/normal.ani")) == nullptr);
    }

    void attachShowsFramesAndAdvances()
    {
        AnimatedCursor cursor(*AniFile::Parse(BuildAni(ThreeFrames())));
        QWidget a, b;
        PointAt(&a, {&a, &b});
        QVERIFY(!cursor.IsAnimating()); // nobody to show it to yet
        cursor.Attach(&a);
        cursor.Attach(&b);
        QVERIFY(cursor.IsAnimating());
        QCOMPARE(AnimatedCursor::AttachedTo(&a), &cursor);
        const auto& frames = cursor.Data().frames;
        for (QWidget* w : {&a, &b}) {
            QVERIFY(w->testAttribute(Qt::WA_SetCursor));
            QCOMPARE(w->cursor().hotSpot(), QPoint(2, 3));
            QCOMPARE(CursorImage(*w), Argb(frames[0].image));
        }
        const int expectFrame[] = {1, 2, 1, 0};
        const int expectMs[] = {83, 150, 1000, 17}; // 5, 9, 60, 1 jiffies
        for (int i = 0; i < 4; ++i) {
            cursor.Advance();
            QCOMPARE(cursor.CurrentIntervalMs(), expectMs[i]);
            for (QWidget* w : {&a, &b}) {
                QCOMPARE(w->cursor().hotSpot(), frames[expectFrame[i]].hotspot);
                QCOMPARE(CursorImage(*w), Argb(frames[expectFrame[i]].image));
            }
        }
        AnimatedCursor::Detach(&a);
        QCOMPARE(a.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(AnimatedCursor::AttachedTo(&a) == nullptr);
        cursor.Advance();
        QCOMPARE(a.cursor().shape(), Qt::ArrowCursor);    // no longer followed
        QCOMPARE(b.cursor().hotSpot(), QPoint(8, 8));     // still followed
        QVERIFY(!cursor.IsAnimating()); // the pointer is over a, which shows it no longer
        PointAt(&b, {&a, &b});
        QVERIFY(cursor.IsAnimating());
        AnimatedCursor::Detach(&b);
        QVERIFY(!cursor.IsAnimating());
    }

    // Only the cursor the pointer shows steps: over its widget or a child of it that sets
    // no cursor or the same one, not over a child with a cursor of its own, nor elsewhere.
    void onlyTheCursorSeenSteps_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<bool>("windowSteps");
        QTest::addColumn<bool>("pieceSteps");
        QTest::newRow("nothing") << QString() << false << false;
        QTest::newRow("window") << "window" << true << false;
        QTest::newRow("button without a cursor") << "button" << true << false;
        QTest::newRow("piece") << "piece" << false << true;
        QTest::newRow("second piece, same cursor") << "second piece" << false << true;
        QTest::newRow("panel with a cursor of its own") << "panel" << false << false;
        QTest::newRow("inside the panel") << "panel page" << false << false;
    }
    void onlyTheCursorSeenSteps()
    {
        QFETCH(QString, over);
        QFETCH(bool, windowSteps);
        QFETCH(bool, pieceSteps);
        AnimatedCursor normal(*AniFile::Parse(BuildAni(ThreeFrames())));
        AnimatedCursor hand(*AniFile::Parse(BuildAni(ThreeFrames())));
        QWidget window;
        auto* button = new QWidget(&window);
        auto* piece = new QWidget(&window);
        auto* second = new QWidget(piece);
        auto* panel = new QWidget(&window);
        auto* page = new QWidget(panel);
        panel->setCursor(Qt::IBeamCursor);
        normal.Attach(&window);
        hand.Attach(piece);
        hand.Attach(second);
        const std::map<QString, QWidget*> widgets = {
            {"window", &window}, {"button", button}, {"piece", piece}, {"second piece", second}, {"panel", panel}, {"panel page", page}};
        PointAt(over.isEmpty() ? nullptr : widgets.at(over), {&window, button, piece, second, panel, page});
        QCOMPARE(normal.IsAnimating(), windowSteps);
        QCOMPARE(hand.IsAnimating(), pieceSteps);
        // Following a tick, an unseen cursor keeps its step.
        AnimatedCursor::FollowTicks(true);
        for (int i = 0; i < 20; ++i)
            AnimatedCursor::Tick(100);
        AnimatedCursor::FollowTicks(false);
        QCOMPARE(normal.CurrentStep() != 0, windowSteps);
        QCOMPARE(hand.CurrentStep() != 0, pieceSteps);
        // The pointer leaves the window: nothing steps.
        PointAt(nullptr, {&window, button, piece, second, panel, page});
        QVERIFY(!normal.IsAnimating());
        QVERIFY(!hand.IsAnimating());
    }

    void timerStepsTheAnimation()
    {
        AniSpec s = ThreeFrames();
        s.rates = QList<quint32>{1, 1, 1, 1}; // 17 ms a step
        AnimatedCursor cursor(*AniFile::Parse(BuildAni(s)));
        QWidget w;
        PointAt(&w, {});
        cursor.Attach(&w);
        QVERIFY(QTest::qWaitFor([&] { return w.cursor().hotSpot() == QPoint(8, 8); }, 200));
        QVERIFY(QTest::qWaitFor([&] { return w.cursor().hotSpot() == QPoint(13, 1); }, 200));
    }

    void ticksStepTheAnimation()
    {
        // Following a window's tick the cursor runs no timer of its own; a step ends at the
        // first tick that reaches its end, the time over it counting for the next step.
        struct Following {
            Following() { AnimatedCursor::FollowTicks(true); }
            ~Following() { AnimatedCursor::FollowTicks(false); }
        };
        AnimatedCursor cursor(*AniFile::Parse(BuildAni(ThreeFrames()))); // 17, 83, 150, 1000 ms
        QWidget w;
        PointAt(&w, {});
        cursor.Attach(&w);
        QVERIFY(cursor.HasOwnTimer());
        {
            Following following;
            QVERIFY(!cursor.HasOwnTimer());
            QVERIFY(cursor.IsAnimating());
            const auto& frames = cursor.Data().frames;
            AnimatedCursor::Tick(100); // the 17 and 83 ms steps both end within it
            QCOMPARE(cursor.CurrentStep(), 2);
            QCOMPARE(w.cursor().hotSpot(), frames[2].hotspot);
            AnimatedCursor::Tick(100);
            QCOMPARE(cursor.CurrentStep(), 2);
            AnimatedCursor::Tick(100); // 50 ms into the 1000 ms step
            QCOMPARE(cursor.CurrentStep(), 3);
            QCOMPARE(w.cursor().hotSpot(), frames[1].hotspot);
            for (int i = 0; i < 9; ++i)
                AnimatedCursor::Tick(100);
            QCOMPARE(cursor.CurrentStep(), 3);
            AnimatedCursor::Tick(100); // its end, the 17 ms step and 33 ms of the next
            QCOMPARE(cursor.CurrentStep(), 1);
            QCOMPARE(w.cursor().hotSpot(), frames[1].hotspot);
            // A cursor nobody shows is not stepped.
            AnimatedCursor::Detach(&w);
            AnimatedCursor::Tick(100);
            QCOMPARE(cursor.CurrentStep(), 1);
            QVERIFY(!cursor.IsAnimating());
            cursor.Attach(&w);
        }
        // Back on its own timer, which ends the step in its own time.
        QVERIFY(cursor.HasOwnTimer());
        QVERIFY(QTest::qWaitFor([&] { return cursor.CurrentStep() == 2; }, 1000));
    }

    void destroyedWidgetsAreLetGo()
    {
        AnimatedCursor cursor(*AniFile::Parse(BuildAni(ThreeFrames())));
        auto keep = std::make_unique<QWidget>();
        PointAt(keep.get(), {});
        {
            QWidget parent;
            auto* child = new QWidget(&parent);
            PointAt(child, {});
            cursor.Attach(&parent);
            cursor.Attach(child);
        }
        QVERIFY(!cursor.IsAnimating());
        cursor.Attach(keep.get());
        cursor.Advance(); // must not touch the dead widgets
        QCOMPARE(keep->cursor().hotSpot(), QPoint(8, 8));
        keep.reset();
        QVERIFY(!cursor.IsAnimating());
        cursor.Advance();
    }

    void aWidgetFollowsOneCursor()
    {
        AnimatedCursor first(*AniFile::Parse(BuildAni(ThreeFrames())));
        AniSpec s = ThreeFrames();
        s.icons = {IconData(FrameImage(Qt::yellow, {5, 5}), QPoint(5, 5))};
        s.seq.reset();
        s.rates.reset();
        auto second = std::make_unique<AnimatedCursor>(*AniFile::Parse(BuildAni(s)));
        QWidget w;
        PointAt(&w, {});
        first.Attach(&w);
        second->Attach(&w);
        QCOMPARE(AnimatedCursor::AttachedTo(&w), second.get());
        QVERIFY(!first.IsAnimating());
        QVERIFY(!second->IsAnimating()); // one frame: nothing to animate
        first.Advance();
        QCOMPARE(w.cursor().hotSpot(), QPoint(5, 5));
        // A cursor deleted while attached leaves the widget its last frame and forgets it.
        second.reset();
        QCOMPARE(w.cursor().hotSpot(), QPoint(5, 5));
        QVERIFY(AnimatedCursor::AttachedTo(&w) == nullptr);
        AnimatedCursor::Detach(&w); // nothing follows it: its cursor stays
        QCOMPARE(w.cursor().hotSpot(), QPoint(5, 5));
    }

    void programCursorOnWidget()
    {
        std::unique_ptr<AnimatedCursor> on(
            AnimatedCursor::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/cur/on.ani")));
        QVERIFY(on);
        QWidget w;
        on->Attach(&w);
        QCOMPARE(w.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(w.cursor().hotSpot(), QPoint(12, 1));
        QCOMPARE(w.cursor().pixmap().size(), QSize(32, 32));
        QCOMPARE(on->CurrentIntervalMs(), 667); // 40 jiffies
    }
};

MIRELO_TEST_MAIN(TestAniCursor)
#include "tst_anicursor.moc"
