#pragma once
// A lower layer that includes a header of a higher one.
#include "Widget.h"
