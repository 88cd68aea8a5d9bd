#include "Speech.h"

Speech* Speech::Create()
{
    return nullptr;
}
