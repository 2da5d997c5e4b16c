#pragma once

#include <cstddef>

// Asks for 2 MB pages on a large buffer before it is first written. Every page of a fresh buffer
// costs a page fault when first touched; with 4 KB pages a buffer of a hundred megabytes pays
// tens of thousands of them, and a lookup at random a TLB miss on almost every access.
void AdviseHugePages(const void *data, std::size_t bytes);
