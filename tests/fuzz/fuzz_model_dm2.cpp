// The input as a binary ".dm2" model file: loaded whole, then saved and
// reloaded in both forms (model_roundtrip.h).
#include "model_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::LoadAndRoundTrip(data, size, QStringLiteral(".dm2"));
    return 0;
}
