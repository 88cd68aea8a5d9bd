// The installation settings text: any bytes give settings; a host never ends with '/', a key
// is one trimmed line.
#include "FuzzSupport.h"
#include "InstallConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InstallConfig config = InstallConfig::Parse(Bytes(data, size));
    FUZZ_CHECK(!config.webHost.endsWith(QLatin1Char('/')));
    FUZZ_CHECK(!config.dbPassword.contains('\n'));
    FUZZ_CHECK(config.dbPassword == config.dbPassword.trimmed());
    return 0;
}
