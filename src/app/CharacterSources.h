#pragma once
// Where a window reads its characters' data: the stroke-order database's connection and
// the pinyin dictionary's index. The program makes them once, starts their work on threads
// beside the start-up, and hands them to every window it opens; a source left null is
// replaced by the window's own. Shared, as the learning report's worker thread may still
// look up stroke orders while the window goes.
#include "PinyinIndex.h"
#include "StrokeOrderDb.h"

#include <memory>

struct CharacterSources {
    std::shared_ptr<StrokeOrderDb> strokeOrders;
    std::shared_ptr<const PinyinIndex::Lazy> pinyin;
};
