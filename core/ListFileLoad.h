#pragma once

#include "core/FileName.h"
#include "core/HugePages.h"
#include "core/TextFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A list file read into the text a list holds: UTF-8 with every line break CR LF, in the format
// rules of TextFileCodec.h, with the offset just past every line break.
//
// A UTF-8 file, with a byte-order mark or without, goes from the disk to the text in one pass, a
// megabyte at a time: each piece is read, checked, given CR LF line breaks and indexed while it
// is in the cache, and written once to the text. So a list of hundreds of megabytes costs one
// buffer of its size and no pass over memory beyond it. A file that turns out not to be UTF-8,
// and a UTF-16 file, are read whole and decoded as DecodeTextFile does.
struct TLoadedList {
    std::string Text;
    THugeVector<std::uint32_t> LineBreaks;
    TTextFileFormat Format;
    TDecodeIssues Issues;
};

// Throws as ReadWholeFile does when the file cannot be read (a folder, a pipe or a device is
// refused), and Exception("Text exceeds memo capacity") when its text would take more than
// capacity bytes. The file is read pieceBytes at a time: tests give small pieces, so that short
// texts cross the pieces' ends often.
TLoadedList LoadListFile(const TFileName &FileName, std::size_t capacity = ListCapacity,
                         std::size_t pieceBytes = 1 << 20);

// The offset just past every LF of text.
THugeVector<std::uint32_t> LineBreaksOf(std::string_view text);
