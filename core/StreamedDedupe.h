#pragma once

#include "core/ListStream.h"
#include "core/StreamedSubtraction.h"

#include <cstdint>

struct TDedupeTotals {
    std::uint64_t Removed = 0; // items removed, empty ones included
    std::uint64_t Kept = 0;    // items kept that are not empty
};

// "Rem dupes" on a list read as a stream, in encoding: the topmost item of every group of items
// that are equal once a-z are folded to A-Z goes to result, in its own letter case and followed
// by a line break, as it comes; the others are dropped. Memory holds each distinct item once.
TDedupeTotals RemoveDuplicatesStreamed(TListBytes &bytes, TTextEncoding encoding,
                                       TItemSink &result);
