// The settings record from any bytes: what is read is written back byte for byte.
#include "FuzzSupport.h"
#include "SettingsRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    const SettingsRecord record = SettingsFile::FromBytes(bytes);
    const QByteArray back = SettingsFile::ToBytes(record);
    FUZZ_CHECK(back.size() == SettingsFile::kRecordSize);
    QByteArray expected = bytes.left(SettingsFile::kRecordSize);
    expected.append(QByteArray(SettingsFile::kRecordSize - expected.size(), '\0'));
    FUZZ_CHECK(back == expected);
    const SettingsPaths p = SettingsFile::Paths(record);
    for (const QByteArray* path : {&p.theme, &p.music, &p.rightSound, &p.errorSound, &p.book})
        FUZZ_CHECK(path->size() <= SettingsFile::kPathField && !path->contains('\0'));
    return 0;
}
