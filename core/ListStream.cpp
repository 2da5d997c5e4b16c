/*
 * Turns the bytes of a list file into UTF-8 pieces that end at line breaks, in as many passes as a
 * caller starts. TListBytes supplies the bytes at one running position, whether its source can be
 * read again or has to be copied as it arrives. TItemReader fills a buffer from it, cuts after a
 * line break and decodes, and ScanList drives one such pass to settle format and issues, then
 * rewinds for the next. A piece views the reader's own buffers, so it must be used up before the
 * reader is moved on or rewound.
 */
#include "core/ListStream.h"

#include "core/Exception.h"
#include "core/Utf8.h"
#include "core/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::string_view Utf8Mark("\xEF\xBB\xBF", 3);

// Must agree with the marks MarkedEncoding recognizes: Fill drops this many bytes at the start of
// each pass.
std::size_t MarkLength(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8WithMark:
        return 3;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        return 2;
    default:
        return 0;
    }
}

bool IsUtf16(TTextEncoding encoding) {
    return encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE;
}

} // namespace

// ---- TListBytes

TListBytes::TListBytes(int Fd, bool Owned, bool Rereadable, QString Name, QString ReadFailure)
    : FFd(Fd)
    , FOwned(Owned)
    , FRereadable(Rereadable)
    , FName(std::move(Name))
    , FReadFailure(std::move(ReadFailure)) {
    if (FRereadable) {
        // A descriptor may be handed over part-way through its file: that offset becomes byte 0 of
        // every pass. If lseek fails, passes start at the file's beginning.
        const off_t start = ::lseek(FFd, 0, SEEK_CUR);
        FStart = start > 0 ? std::uint64_t(start) : 0;
        ::posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    } else {
        FSpool = std::make_unique<TSpool>();
    }
}

TListBytes::~TListBytes() {
    if (FOwned)
        ::close(FFd);
}

std::size_t TListBytes::ReadSource(char *out, std::size_t count) {
    for (;;) {
        // pread leaves the descriptor's own offset alone, so resetting FPosition is all a new pass
        // needs.
        const ssize_t got = FRereadable ? ::pread(FFd, out, count, off_t(FStart + FPosition))
                                        : ::read(FFd, out, count);
        if (got >= 0)
            return std::size_t(got);
        if (errno == EINTR)
            continue;
        // A stream that does not wait for data: wait for it here, as any reader would.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd request{FFd, POLLIN, 0};
            // Waits without a time limit. If poll itself fails for another reason than a signal,
            // errno is now poll's, and the message below gives that cause.
            if (::poll(&request, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        throw Exception(FReadFailure + SystemErrorText(errno));
    }
}

std::size_t TListBytes::Read(char *out, std::size_t count) {
    std::size_t got;
    if (FRereadable) {
        // The stream is read only when FPosition stands at the end of the copy, so appending keeps
        // spool offsets equal to stream offsets. Once the stream has ended it is not asked again.
        got = ReadSource(out, count);
    } else if (FPosition < FSpool->Size() || FStreamDone) {
        got = FSpool->ReadAt(FPosition, out, count);
    } else {
        got = ReadSource(out, count);
        FSpool->Append(std::string_view(out, got));
        FStreamDone = got == 0;
    }
    FPosition += got;
    // Getting nothing for a non-empty request marks the end of a pass. The first pass to get there
    // fixes the size, and later ones must end at the same position.
    if (got == 0 && count > 0) {
        if (FSize && *FSize != FPosition)
            throw Exception(FName + QStringLiteral(" changed while it was read"));
        FSize = FPosition;
    }
    return got;
}

void TListBytes::Rewind() {
    // A stream's copy is read first, then the stream goes on where the copy ends.
    FPosition = 0;
}

// ---- TItemReader

TItemReader::TItemReader(TListBytes &Bytes, TTextEncoding Encoding, std::size_t PieceBytes)
    : FBytes(Bytes)
    , FEncoding(Encoding)
    , FRaw(new char[std::max<std::size_t>(PieceBytes, 4)])
    , FRawCapacity(std::max<std::size_t>(PieceBytes, 4)) {}

// Counts and issues belong to one pass, so they are cleared too, or a second pass would count its
// line breaks twice. The encoding, the CheckUtf8 setting and a grown buffer stay.
void TItemReader::Rewind() {
    FBytes.Rewind();
    FRawSize = 0;
    FConsumed = 0;
    FEnded = false;
    FStarted = false;
    FBreaks = {};
    FIssues = {};
    FValidUtf8 = true;
}

bool TItemReader::Fill() {
    // What the last piece left, to the front.
    if (FConsumed > 0) {
        std::memmove(FRaw.get(), FRaw.get() + FConsumed, FRawSize - FConsumed);
        FRawSize -= FConsumed;
        FConsumed = 0;
    }
    // A read may give less than asked, for instance where the spooled copy ends, so only an empty
    // one means the end.
    while (!FEnded && FRawSize < FRawCapacity) {
        const std::size_t got = FBytes.Read(FRaw.get() + FRawSize, FRawCapacity - FRawSize);
        FRawSize += got;
        FEnded = got == 0;
    }
    if (!FStarted) {
        FStarted = true;
        const std::size_t mark = MarkLength(FEncoding);
        // The caller found the mark where the file starts.
        std::memmove(FRaw.get(), FRaw.get() + mark, FRawSize - std::min(mark, FRawSize));
        FRawSize -= std::min(mark, FRawSize);
        // Tops the buffer up after the mark is dropped. FStarted is already set, so this recursion
        // goes one level deep.
        if (!FEnded && FRawSize < FRawCapacity)
            return Fill();
    }
    return FRawSize > 0;
}

// Where the piece ends: after its last line break, never between the CR and the LF of a CR LF;
// 0 when the buffer holds no whole line.
std::size_t TItemReader::Cut() const {
    const char *const raw = FRaw.get();
    if (IsUtf16(FEncoding)) {
        const bool big = FEncoding == TTextEncoding::Utf16BE;
        const std::size_t units = FRawSize / 2;
        for (std::size_t i = units; i-- > 0;) {
            const auto *u = reinterpret_cast<const unsigned char *>(raw + 2 * i);
            const unsigned unit = big ? (u[0] << 8 | u[1]) : (u[0] | u[1] << 8);
            // A CR in the last whole unit is passed over, as its LF may come next: with "a", CR in
            // the buffer the result is 0, and Next reads on.
            if (unit == u'\n' || (unit == u'\r' && i + 1 < units))
                return 2 * (i + 1);
        }
        return 0;
    }
    // An LF byte always completes a break, so it is preferred; a lone CR after it waits for the
    // next piece. Without an LF, the last byte is left out of the search for a CR: "ab\rcd\r" is
    // cut at 3, not 6.
    if (const void *lf = ::memrchr(raw, '\n', FRawSize))
        return std::size_t(static_cast<const char *>(lf) - raw) + 1;
    if (FRawSize >= 2)
        if (const void *cr = ::memrchr(raw, '\r', FRawSize - 1))
            return std::size_t(static_cast<const char *>(cr) - raw) + 1;
    return 0;
}

bool TItemReader::Next(TTextPiece &piece) {
    std::size_t cut = 0;
    for (;;) {
        if (!Fill())
            return false;
        // At the end of the file nothing can follow, so the rest goes out whole, with or without a
        // line break.
        cut = FEnded ? FRawSize : Cut();
        if (cut > 0)
            break;
        // A line longer than the buffer: a larger one.
        std::unique_ptr<char[]> larger(new char[2 * FRawCapacity]);
        std::memcpy(larger.get(), FRaw.get(), FRawSize);
        FRaw = std::move(larger);
        FRawCapacity *= 2;
    }
    piece.Last = FEnded && cut == FRawSize;
    std::string_view raw(FRaw.get(), cut);
    // The bytes stay where they are, because piece.Text may point to them; the next Fill moves the
    // remainder over them.
    FConsumed = cut;

    if (IsUtf16(FEncoding)) {
        if (raw.size() % 2 != 0) { // only at the end of the file
            FIssues |= OddByteCount;
            raw.remove_suffix(1);
        }
        // A two-byte unit takes at most three bytes in UTF-8, so 1000 raw bytes need room for
        // 1500. Sizing by the raw capacity avoids a new buffer until that one grows.
        if (FDecodedCapacity < 3 * raw.size() / 2) {
            FDecodedCapacity = 3 * FRawCapacity / 2;
            FDecoded.reset(new char[FDecodedCapacity]);
        }
        const TUtf16Piece decoded =
            DecodeUtf16Piece(raw, FEncoding == TTextEncoding::Utf16BE, FDecoded.get());
        FBreaks += decoded.Breaks;
        if (decoded.Unpaired > 0)
            FIssues |= UnpairedSurrogates;
        piece.Text = std::string_view(FDecoded.get(), std::size_t(decoded.End - FDecoded.get()));
    } else {
        FBreaks += CountLineBreaks(raw);
        if (FEncoding == TTextEncoding::Windows1252) {
            // One byte can become three: 0x80, the euro sign, does.
            if (FDecodedCapacity < 3 * raw.size() + 2) {
                FDecodedCapacity = 3 * FRawCapacity + 2;
                FDecoded.reset(new char[FDecodedCapacity]);
            }
            piece.Text = std::string_view(
                FDecoded.get(),
                std::size_t(DecodeWindows1252Piece(raw, FDecoded.get()) - FDecoded.get()));
        } else {
            piece.Text = raw;
            // Pieces can be checked one by one, since a cut after CR or LF never splits a
            // well-formed sequence. One bad piece settles the answer for the pass.
            if (FCheckUtf8 && FValidUtf8)
                FValidUtf8 = IsValidUtf8(raw);
        }
    }
    // An empty piece may have no bytes at all to point to.
    if (!piece.Text.empty() && std::memchr(piece.Text.data(), 0, piece.Text.size()))
        throw Exception(FBytes.Name() +
                        QStringLiteral(" is not a text file: it holds NUL characters"));
    return true;
}

std::optional<TTextEncoding> MarkedEncoding(std::string_view start) {
    if (start.starts_with(Utf8Mark))
        return TTextEncoding::Utf8WithMark;
    if (start.starts_with("\xFF\xFE"))
        return TTextEncoding::Utf16LE;
    if (start.starts_with("\xFE\xFF"))
        return TTextEncoding::Utf16BE;
    return std::nullopt;
}

TListFacts ScanList(TListBytes &Bytes, std::size_t PieceBytes) {
    char start[3];
    const std::size_t got = Bytes.Read(start, sizeof start);
    Bytes.Rewind();
    const std::optional<TTextEncoding> marked = MarkedEncoding(std::string_view(start, got));
    // Unmarked bytes are read as UTF-8 on trial. If that fails, the line break counts still hold
    // for Windows-1252, where CR and LF are the same bytes.
    TItemReader reader(Bytes, marked.value_or(TTextEncoding::Utf8), PieceBytes);
    reader.CheckUtf8(true);
    TTextPiece piece;
    while (reader.Next(piece)) {
    }
    TListFacts facts;
    facts.Issues = reader.Issues();
    if (!marked)
        facts.Format.Encoding =
            reader.ValidUtf8() ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    else
        facts.Format.Encoding = *marked;
    // Only bytes that a UTF-8 mark announced are kept as they are; all else is decoded.
    if (marked == TTextEncoding::Utf8WithMark && !reader.ValidUtf8()) {
        facts.ValidUtf8 = false;
        facts.Issues |= NotUtf8AfterMark;
    }
    facts.Format.LineBreaks = reader.Breaks().Style();
    if (reader.Breaks().Mixed())
        facts.Issues |= MixedLineBreaks;
    // Leaves the caller at the first byte, mark included, which is where a TItemReader expects to
    // start.
    Bytes.Rewind();
    return facts;
}
