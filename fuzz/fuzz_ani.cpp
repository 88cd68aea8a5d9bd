// The animated cursor reader on any bytes: every step names a frame it has.
#include "AniFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnsureApplication(); // the ICO frames decode through Qt's image plugin
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    const std::optional<AniData> ani = AniFile::Parse(bytes);
    if (ani) {
        FUZZ_CHECK(!ani->frames.isEmpty());
        FUZZ_CHECK(static_cast<quint32>(ani->frames.size()) <= AniFile::kMaxFrames);
        FUZZ_CHECK(static_cast<quint32>(ani->steps.size()) <= AniFile::kMaxSteps);
        for (const AniStep& step : ani->steps) {
            FUZZ_CHECK(step.frame >= 0 && step.frame < ani->frames.size());
            FUZZ_CHECK(step.jiffies >= 1);
        }
    }
    // The ICO/CUR directory checks on their own.
    if (AniFile::DirectoryFits(bytes))
        AniFile::HotspotOf(bytes, QSize(32, 32));
    return 0;
}
