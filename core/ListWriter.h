#pragma once

#include "core/ByteSink.h"
#include "core/StreamedSubtraction.h"
#include "core/TempFiles.h"
#include "core/TextFileCodec.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What is known of every item that a writer will be given, whatever comes.
struct TItemPromise {
    bool ValidUtf8 = false;     // well-formed UTF-8
    bool InWindows1252 = false; // only characters that Windows-1252 holds
};

// The promise of the items of a list read in a format: Windows-1252 gives only its own
// characters, and only a file marked as UTF-8 may give bytes that are not UTF-8.
TItemPromise PromiseOf(TTextEncoding encoding, bool validUtf8);

struct TWrittenFormat {
    TTextFileFormat Format;
    TFormatChange Change = TFormatChange::None;
};

// Writes a list file item by item, with exactly the bytes that EncodeListFile gives for the
// whole text: in the format asked for when it holds the text and reads back as it, else in
// UTF-8, or UTF-8 with a mark. Which of them that is may depend on items still to come (a
// character that Windows-1252 lacks, Windows-1252 bytes that read as UTF-8): until the items
// given and the promise settle it, the text waits in a spool, and the bytes go to the sink once
// it is settled.
class TListWriter final : public TItemSink {
public:
    TListWriter(TByteSink &sink, const TTextFileFormat &format, TItemPromise promise);

    void Add(std::string_view item, bool lineBreak) override;
    // Writes what is still held; after it the sink has every byte. Gives the format written.
    TWrittenFormat Finish();

private:
    enum class TVerdict { Fails, Holds, Open };

    void FlushBatch();
    // The first format of the candidates that does not fail, once it is sure to hold.
    void Decide(bool atEnd);
    TVerdict Verdict(TTextEncoding encoding, bool atEnd) const;
    // Writes text, whole lines, in the chosen format.
    void Emit(std::string_view text);

    TByteSink &FSink;
    TTextFileFormat FFormat;
    TItemPromise FPromise;
    std::string_view FLineBreak;
    std::vector<TTextEncoding> FCandidates;

    // What the text given so far holds.
    bool FValid = true;
    bool FAscii = true;
    bool FIn1252 = true;
    bool FOther1252 = false; // a line whose Windows-1252 bytes are not UTF-8
    bool FSeenStart = false;
    bool FStartsWithMark = false;     // the text starts as a UTF-8 mark does
    bool FStartsWith1252Mark = false; // its Windows-1252 bytes start as a mark does

    std::optional<TWrittenFormat> FChosen;
    bool FDirect = false;  // chosen UTF-8: items go to the sink as they come
    bool FStarted = false; // bytes went to the sink
    std::string FBatch;    // items each followed by CR LF, as a list's text
    TSpool FWaiting;
    std::vector<std::size_t> FWaitingBatches;
};
