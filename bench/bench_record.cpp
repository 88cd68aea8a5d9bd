// The learning record on the user-interface thread: writing one row (each its own
// repetition, so the median is over single rows), opening a record of 100,000 rows, reading
// it, the review book's due characters, and the learning report's page for it.
#include "Gbk.h"
#include "InstallConfig.h"
#include "LearningRecord.h"
#include "RecordReport.h"
#include "RecordSummary.h"
#include "ReviewSchedule.h"
#include "StrokeOrderDb.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLargeRecord = 100000;

LearningRecord::Attempt Row(int i, QRandomGenerator& rng, const QList<QByteArray>& chars)
{
    LearningRecord::Attempt a;
    // About 140 rows a day for two years, ending now.
    a.time = QDateTime::currentSecsSinceEpoch() - qint64(kLargeRecord - i) * 600;
    a.textbook = Gbk::FromUtf8("/home/pupil/mirelo/book/一年级上册.txt");
    a.lesson = i / 500;
    a.hanzi = chars[rng.bounded(int(chars.size()))];
    a.ok = rng.bounded(4) != 0;
    a.wrongPositions = a.ok ? QByteArray() : QByteArray::number(1 + rng.bounded(4)) + ",";
    a.hints = true;
    a.seconds = 10 + rng.bounded(50);
    return a;
}

// 1,000 GB2312 characters.
QList<QByteArray> Characters()
{
    QList<QByteArray> out;
    for (int hi = 0xB0; hi <= 0xBA; ++hi)
        for (int lo = 0xA1; lo <= 0xFE && out.size() < 1000; ++lo)
            out.append(QByteArray(1, char(hi)) + char(lo));
    return out;
}

// The folders live in the build tree, on the disk the program's own files would be on.
QTemporaryDir& LargeFolder()
{
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-record-XXXXXX"));
    static bool filled = false;
    if (!filled) {
        filled = true;
        LearningRecord record(dir.path());
        QRandomGenerator rng(1);
        const QList<QByteArray> chars = Characters();
        for (int i = 0; i < kLargeRecord; ++i)
            record.Add(Row(i, rng, chars));
    }
    return dir;
}

void BM_AddRow(benchmark::State& state)
{
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-record-XXXXXX"));
    static LearningRecord record(dir.path());
    static QRandomGenerator rng(2);
    static const QList<QByteArray> chars = Characters();
    static int i = 0;
    for (auto _ : state) {
        if (!record.Add(Row(i++, rng, chars)))
            state.SkipWithError("row not written");
    }
}
// One row a repetition: the aggregates are over 1,000 single rows.
BENCHMARK(BM_AddRow)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(1000)
    ->ReportAggregatesOnly(true);

void BM_OpenLargeRecord(benchmark::State& state)
{
    const QString folder = LargeFolder().path();
    for (auto _ : state) {
        LearningRecord record(folder);
        benchmark::DoNotOptimize(record.IsOpen());
    }
}
BENCHMARK(BM_OpenLargeRecord)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_ReadLargeRecord(benchmark::State& state)
{
    LearningRecord record(LargeFolder().path());
    for (auto _ : state) {
        const QList<LearningRecord::Attempt> rows = record.Attempts();
        if (rows.size() != kLargeRecord)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_ReadLargeRecord)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_DueOfLargeRecord(benchmark::State& state)
{
    const QList<LearningRecord::Attempt> rows = LearningRecord(LargeFolder().path()).Attempts();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReviewSchedule::DueOn(rows, QDate::currentDate()).size());
}
BENCHMARK(BM_DueOfLargeRecord)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

RecordReport::StrokeOrderLookup StrokeOrders()
{
    const QByteArray path(MIRELO_PROGRAM_DIR "/hz.mdb");
    const QByteArray password =
        InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")).dbPassword;
    return [orders = std::make_shared<StrokeOrderDb>(), path, password](const QByteArray& hanzi) {
        return orders->Read(path, password, hanzi).order;
    };
}

// The counting alone, from rows already read.
void BM_Summary(benchmark::State& state)
{
    const QList<LearningRecord::Attempt> rows = LearningRecord(LargeFolder().path()).Attempts();
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordSummary::Of(rows, QDate::currentDate()).attempts);
}
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The page from rows already read: counting, the charts, eight stroke-order charts.
void BM_ReportPage(benchmark::State& state)
{
    const QList<LearningRecord::Attempt> rows = LearningRecord(LargeFolder().path()).Attempts();
    const auto orders = StrokeOrders();
    orders(rows.first().hanzi); // the key derivation, once a run
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordReport::Page(rows, QDate::currentDate(), orders).size());
}
BENCHMARK(BM_ReportPage)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// What the built-in site does for one request of the page: read the record and render.
void BM_ReportFromTheFile(benchmark::State& state)
{
    LearningRecord record(LargeFolder().path());
    const auto orders = StrokeOrders();
    orders(Characters().first());
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordReport::Page(record.Attempts(), QDate::currentDate(), orders).size());
}
BENCHMARK(BM_ReportFromTheFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
