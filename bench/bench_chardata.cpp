// Per-call cost of the stroke-order read (the kept connection: a file check and the prepared
// query) and of the pinyin lookup (the index; the line scan for comparison), over every
// GB2312 character of the assembled program directory; and the index's one-time making.
// Goals: stroke-order read <= 20 us, pinyin lookup <= 5 us.
#include "Gbk.h"
#include "InstallConfig.h"
#include "PinyinDictionary.h"
#include "PinyinIndex.h"
#include "StrokeOrderDb.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <memory>

namespace {

void BM_ReadStrokeOrder(benchmark::State& state)
{
    const QList<QByteArray> chars = Gb2312Hanzi();
    const QByteArray password =
        InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")).dbPassword;
    const QByteArray path(MIRELO_PROGRAM_DIR "/hz.mdb");
    StrokeOrderDb orders;
    orders.Read(path, password, chars[0]); // the once-per-run open
    qsizetype i = 0;
    for (auto _ : state) {
        const StrokeOrderDb::Result r = orders.Read(path, password, chars[i]);
        if (r.status != StrokeOrderDb::Result::Found) {
            state.SkipWithError("lookup failed");
            break;
        }
        benchmark::DoNotOptimize(r.order.constData());
        i = (i + 1) % chars.size();
    }
}
BENCHMARK(BM_ReadStrokeOrder)->Unit(benchmark::kMicrosecond)->Iterations(6763)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The pinyin of every GB2312 character in turn, one per iteration, through lookUp.
template <typename LookUp>
void LookUpEachPinyin(benchmark::State& state, LookUp lookUp)
{
    const QList<QByteArray> chars = Gb2312Hanzi();
    qsizetype i = 0;
    char pinyin[20];
    char tone[10];
    for (auto _ : state) {
        pinyin[0] = tone[0] = 0;
        lookUp(chars[i].constData(), pinyin, sizeof pinyin, tone, sizeof tone);
        benchmark::DoNotOptimize(pinyin);
        i = (i + 1) % chars.size();
    }
}

void BM_LookUpPinyin(benchmark::State& state)
{
    const std::unique_ptr<PinyinIndex> owned = PinyinIndex::OfResource();
    const PinyinIndex* index = owned.get();
    if (!index) {
        state.SkipWithError("no dictionary");
        return;
    }
    LookUpEachPinyin(state, [index](const char* hanzi, char* pinyin, size_t pinyinSize,
                                    char* tone, size_t toneSize) {
        index->LookUp(hanzi, pinyin, pinyinSize, tone, toneSize);
    });
}
BENCHMARK(BM_LookUpPinyin)->Unit(benchmark::kMicrosecond)->Iterations(6763)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LookUpPinyinByScan(benchmark::State& state)
{
    const char* data = nullptr;
    size_t size = 0;
    if (!PinyinDictionary::Resource(data, size)) {
        state.SkipWithError("no dictionary");
        return;
    }
    LookUpEachPinyin(state, [data, size](const char* hanzi, char* pinyin, size_t pinyinSize,
                                         char* tone, size_t toneSize) {
        PinyinDictionary::LookUp(data, size, hanzi, pinyin, pinyinSize, tone, toneSize);
    });
}
BENCHMARK(BM_LookUpPinyinByScan)->Unit(benchmark::kMicrosecond)->Iterations(6763)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_MakePinyinIndex(benchmark::State& state)
{
    const char* data = nullptr;
    size_t size = 0;
    if (!PinyinDictionary::Resource(data, size)) {
        state.SkipWithError("no dictionary");
        return;
    }
    for (auto _ : state) {
        PinyinIndex index(data, size);
        benchmark::DoNotOptimize(&index);
    }
}
BENCHMARK(BM_MakePinyinIndex)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
