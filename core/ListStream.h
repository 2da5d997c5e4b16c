#pragma once

#include "core/LineBreakScan.h"
#include "core/TempFiles.h"
#include "core/TextFileCodec.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// A list file read as a stream of items, piece by piece, in as many passes as a command needs:
// memory for a piece, never for the whole file. The file format is that of TextFileCodec.h.

// The bytes of a list file, from its start in every pass. A regular file is read again; a stream
// that can be read only once (standard input, a pipe) is copied into a spool as it is first read.
class TListBytes final {
public:
    // Fd is open for reading; Owned closes it with the object. Rereadable for a regular file,
    // read again from where Fd stands now. Name is the file as messages name it; ReadFailure
    // begins the message of a failed read, the system's cause follows.
    TListBytes(int Fd, bool Owned, bool Rereadable, QString Name, QString ReadFailure);
    ~TListBytes();
    TListBytes(const TListBytes &) = delete;
    TListBytes &operator=(const TListBytes &) = delete;

    // Up to count bytes, fewer only at the end; throws Exception when reading fails, or when a
    // file gives other bytes than in the pass before (it was changed meanwhile).
    std::size_t Read(char *out, std::size_t count);
    // Starts the next pass at the first byte.
    void Rewind();
    const QString &Name() const { return FName; }

private:
    std::size_t ReadSource(char *out, std::size_t count);

    int FFd;
    bool FOwned;
    bool FRereadable;
    QString FName;
    QString FReadFailure;
    std::uint64_t FStart = 0;
    std::uint64_t FPosition = 0;
    // The size of the first pass, once it ended.
    std::optional<std::uint64_t> FSize;
    // The copy of a stream, and whether it holds all of it.
    std::unique_ptr<TSpool> FSpool;
    bool FStreamDone = false;
};

// What a whole pass over a file tells of it: what DecodeTextFile gives besides the text.
struct TListFacts {
    TTextFileFormat Format;
    TDecodeIssues Issues;
    // Every byte of the text belongs to well-formed UTF-8 (only a file marked as UTF-8 may hold
    // others).
    bool ValidUtf8 = true;
};

// A piece of a list's text: whole items, in UTF-8, each followed by a line break of any style,
// but for the last item of the file, which may have none.
struct TTextPiece {
    std::string_view Text;
    bool Last = false; // the file ends with this piece
};

// The bytes read at a time: a piece ends at the last line break they hold. Tests make them few,
// so that pieces end anywhere.
constexpr std::size_t DefaultPieceBytes = 1 << 20;

// Reads a list's text piece by piece, decoded from one encoding.
class TItemReader final {
public:
    // The bytes are decoded as Encoding, after the byte-order mark of a marked one.
    TItemReader(TListBytes &Bytes, TTextEncoding Encoding,
                std::size_t PieceBytes = DefaultPieceBytes);
    // The next piece; false once the file has ended. Throws Exception when the text holds a NUL
    // character, which no list of items holds.
    bool Next(TTextPiece &piece);
    // Starts again at the first item.
    void Rewind();

    TTextEncoding Encoding() const { return FEncoding; }
    // What the pieces read so far held.
    const TLineBreakCounts &Breaks() const { return FBreaks; }
    TDecodeIssues Issues() const { return FIssues; }
    // For UTF-8 text: whether the pieces so far were all well-formed UTF-8 (checked only with
    // CheckUtf8 on).
    bool ValidUtf8() const { return FValidUtf8; }
    void CheckUtf8(bool on) { FCheckUtf8 = on; }

private:
    // Fills the raw buffer; true when bytes are left.
    bool Fill();
    std::size_t Cut() const;

    TListBytes &FBytes;
    TTextEncoding FEncoding;
    std::unique_ptr<char[]> FRaw;
    std::size_t FRawCapacity;
    std::size_t FRawSize = 0;  // bytes in the raw buffer
    std::size_t FConsumed = 0; // of them, given out in the last piece
    bool FEnded = false;       // the bytes have all been read
    bool FStarted = false;     // the mark has been passed
    std::unique_ptr<char[]> FDecoded;
    std::size_t FDecodedCapacity = 0;
    TLineBreakCounts FBreaks;
    TDecodeIssues FIssues;
    bool FValidUtf8 = true;
    bool FCheckUtf8 = false;
};

// The encoding that a byte-order mark at the start of bytes names, or nothing.
std::optional<TTextEncoding> MarkedEncoding(std::string_view start);

// The facts of a whole list file, in one pass: DecodeTextFile's format and issues, without its
// text. Throws Exception when the file cannot be read or holds a NUL character.
TListFacts ScanList(TListBytes &Bytes, std::size_t PieceBytes = DefaultPieceBytes);

// Calls item(text, hasLineBreak) for every item of a piece, in order.
template <typename Item> void ForEachItem(const TTextPiece &piece, Item &&item) {
    const char *p = piece.Text.data();
    const char *const end = p + piece.Text.size();
    while (p < end) {
        const char *const stop = FindLineBreak(p, end);
        const bool lineBreak = stop < end;
        item(std::string_view(p, std::size_t(stop - p)), lineBreak);
        p = SkipLineBreak(stop, end);
    }
}
