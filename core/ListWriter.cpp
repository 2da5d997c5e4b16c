/*
 * Turns a stream of items into the bytes of a list file while the encoding may still be undecided.
 * Add gathers items in FBatch; FlushBatch updates the flags on the text so far, from which Verdict
 * rates a candidate encoding and Decide picks the first that holds. Until then batches wait in
 * FWaiting, and once FChosen is set they are replayed in order through Emit. Finish must come
 * last, as it settles what is still open.
 */
#include "core/ListWriter.h"

#include "core/ByteFold.h"
#include "core/Utf8.h"

#include <stdexcept>

namespace {

// Items gathered before their bytes are worked out and written.
constexpr std::size_t BatchBytes = 256 * 1024;

constexpr std::string_view Utf8Mark("\xEF\xBB\xBF", 3);

bool IsAscii(std::string_view text) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        high |= LoadWord(text.data() + i) & HighBits;
    for (; i < text.size(); ++i)
        high |= static_cast<unsigned char>(text[i]) & 0x80;
    return high == 0;
}

// Whether bytes start with a byte-order mark that reading would take as one.
bool StartsWithAnyMark(std::string_view bytes) {
    // In Windows-1252 these bytes are ordinary characters: a list starting with ÿþ encodes to FF
    // FE, the mark of UTF-16LE, and would not read back as itself.
    return bytes.starts_with(Utf8Mark) || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

// Why a format that fails was not taken: its bytes would not hold the text at all, or would
// read back as another one.
TFormatChange ReasonOf(TTextEncoding encoding, bool valid, bool in1252) {
    switch (encoding) {
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        return valid ? TFormatChange::WouldReadOther : TFormatChange::CannotHold;
    case TTextEncoding::Windows1252:
        return in1252 ? TFormatChange::WouldReadOther : TFormatChange::CannotHold;
    default:
        return TFormatChange::WouldReadOther;
    }
}

} // namespace

TItemPromise PromiseOf(TTextEncoding encoding, bool validUtf8) {
    return {validUtf8, encoding == TTextEncoding::Windows1252};
}

TListWriter::TListWriter(TByteSink &sink, const TTextFileFormat &format, TItemPromise promise)
    : FSink(sink)
    , FFormat(format)
    , FPromise(promise)
    , FLineBreak(format.LineBreaks == TLineBreakStyle::Lf ? "\n" : "\r\n") {
    // As EncodeListFile tries them.
    FCandidates.push_back(format.Encoding);
    // Windows-1252 has three candidates: itself, UTF-8 and marked UTF-8. UTF-16 and plain UTF-8
    // have two, marked UTF-8 only itself. The marked form is always last and never fails, so
    // Finish is sure to have a choice.
    if (format.Encoding == TTextEncoding::Windows1252)
        FCandidates.push_back(TTextEncoding::Utf8);
    if (format.Encoding != TTextEncoding::Utf8WithMark)
        FCandidates.push_back(TTextEncoding::Utf8WithMark);
    // Marked UTF-8, or UTF-16 with a promise of valid text, is settled here, so the sink may be
    // written to before the first Add.
    Decide(false);
}

void TListWriter::Add(std::string_view item, bool lineBreak) {
    if (FDirect) {
        FSink.Write(item);
        if (lineBreak)
            FSink.Write(FLineBreak);
        return;
    }
    FBatch.append(item);
    if (lineBreak)
        FBatch.append("\r\n", 2);
    if (FBatch.size() >= BatchBytes)
        FlushBatch();
}

void TListWriter::FlushBatch() {
    if (FBatch.empty())
        return;
    const std::string_view text = FBatch;
    if (!FChosen) {
        const bool first = !FSeenStart;
        FSeenStart = true;
        // The first batch is either at least BatchBytes long or the whole text, so a mark of three
        // bytes cannot be split between batches.
        if (first)
            FStartsWithMark = text.starts_with(Utf8Mark);
        if (FValid && !FPromise.ValidUtf8)
            FValid = IsValidUtf8(text);
        if (FFormat.Encoding == TTextEncoding::Windows1252) {
            FAscii = FAscii && IsAscii(text);
            if (FIn1252) {
                const std::optional<QByteArray> bytes =
                    EncodeTextPiece(text, {TTextEncoding::Windows1252, FFormat.LineBreaks}, first);
                // One batch that cannot be encoded rules Windows-1252 out for good. The bytes made
                // here serve only the checks; Emit encodes again.
                FIn1252 = bytes.has_value();
                if (bytes && first)
                    FStartsWith1252Mark = StartsWithAnyMark(
                        std::string_view(bytes->constData(), std::size_t(bytes->size())));
                if (bytes && !FOther1252)
                    FOther1252 = !IsValidUtf8(
                        std::string_view(bytes->constData(), std::size_t(bytes->size())));
            }
        }
        // Decide writes the batches that waited, so it must run before this one is emitted, or the
        // items would change order.
        Decide(false);
    }
    if (FChosen) {
        Emit(text);
    } else {
        FWaiting.Append(text);
        FWaitingBatches.push_back(text.size());
    }
    FBatch.clear();
}

TListWriter::TVerdict TListWriter::Verdict(TTextEncoding encoding, bool atEnd) const {
    switch (encoding) {
    case TTextEncoding::Utf8WithMark:
        return TVerdict::Holds;
    case TTextEncoding::Utf8:
        if (!FValid || FStartsWithMark)
            return TVerdict::Fails;
        // Before the first batch a promise of valid text is not enough: the list could still start
        // with the bytes of a mark.
        return atEnd || (FSeenStart && FPromise.ValidUtf8) ? TVerdict::Holds : TVerdict::Open;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        if (!FValid)
            return TVerdict::Fails;
        return atEnd || FPromise.ValidUtf8 ? TVerdict::Holds : TVerdict::Open;
    case TTextEncoding::Windows1252:
        if (!FIn1252 || FStartsWith1252Mark)
            return TVerdict::Fails;
        // Bytes that are UTF-8 throughout would be read as UTF-8: only ASCII reads the same.
        if (atEnd)
            return FOther1252 || FAscii ? TVerdict::Holds : TVerdict::Fails;
        // ASCII so far settles nothing, as later items may differ. The item é gives the byte E9,
        // which is not UTF-8, so FOther1252 is set and the format can hold. The item Ã© gives C3
        // A9, which is UTF-8 for é, so alone it fails at the end.
        return FSeenStart && FOther1252 && FPromise.InWindows1252 ? TVerdict::Holds
                                                                  : TVerdict::Open;
    }
    return TVerdict::Open;
}

void TListWriter::Decide(bool atEnd) {
    if (FChosen)
        return;
    TFormatChange change = TFormatChange::None;
    for (const TTextEncoding encoding : FCandidates) {
        switch (Verdict(encoding, atEnd)) {
        case TVerdict::Fails:
            // Only the first failure is kept: it is that of the format asked for, which leads the
            // candidates.
            if (change == TFormatChange::None)
                change = ReasonOf(encoding, FValid, FIn1252);
            continue;
        case TVerdict::Open:
            return;
        case TVerdict::Holds:
            break;
        }
        FChosen = TWrittenFormat{{encoding, FFormat.LineBreaks}, change};
        break;
    }
    // The text that waited, then the mark of a marked format before any item that follows.
    std::string buffer;
    std::uint64_t offset = 0;
    for (const std::size_t size : FWaitingBatches) {
        buffer.resize(size);
        FWaiting.ReadAt(offset, buffer.data(), size);
        offset += size;
        Emit(buffer);
    }
    FWaitingBatches.clear();
    if (!FStarted)
        Emit({});
    FDirect = FChosen->Format.Encoding == TTextEncoding::Utf8 ||
              FChosen->Format.Encoding == TTextEncoding::Utf8WithMark;
}

void TListWriter::Emit(std::string_view text) {
    const std::optional<QByteArray> bytes = EncodeTextPiece(text, FChosen->Format, !FStarted);
    // Reached when a format was chosen early on the strength of the promise and a later item
    // breaks it.
    if (!bytes)
        throw std::logic_error("A list was given an item that its promise ruled out");
    FSink.Write(std::string_view(bytes->constData(), std::size_t(bytes->size())));
    FStarted = true;
}

TWrittenFormat TListWriter::Finish() {
    if (!FDirect)
        FlushBatch();
    Decide(true);
    FSink.Flush();
    return *FChosen;
}
