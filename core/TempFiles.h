#pragma once

#include "core/FileName.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Files that a run keeps on disk for itself while it works, in the folder that $TMPDIR names
// (/tmp without it). They have no name in any folder (O_TMPFILE, or a name removed as soon as the
// file is open) and only their owner may read them, so nothing is left behind however the
// program ends, killed by a signal included.

// The folder of temporary files.
TFileName TemporaryFolder();

// An open temporary file; throws Exception ("Cannot create a temporary file in "<folder>".
// <cause>") when none can be made.
class TScratchFile final {
public:
    TScratchFile();
    ~TScratchFile();
    TScratchFile(const TScratchFile &) = delete;
    TScratchFile &operator=(const TScratchFile &) = delete;

    // Writes all of bytes at offset; throws Exception ("Cannot write a temporary file in
    // "<folder>". <cause>") when the disk is full or the write fails.
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // Reads up to count bytes at offset, fewer only at the end; throws Exception on a read error.
    std::size_t ReadAt(std::uint64_t offset, char *out, std::size_t count) const;
    int Fd() const { return FFd; }

private:
    int FFd = -1;
};

// Bytes appended and then read back from the start, held in memory while they are few and in a
// temporary file beyond that.
class TSpool final {
public:
    // Bytes held in memory before a file takes them.
    explicit TSpool(std::size_t inMemory = 1 << 20);
    ~TSpool();
    TSpool(const TSpool &) = delete;
    TSpool &operator=(const TSpool &) = delete;

    void Append(std::string_view bytes);
    std::uint64_t Size() const { return FSize; }
    // Up to count bytes from offset; fewer only at the end.
    std::size_t ReadAt(std::uint64_t offset, char *out, std::size_t count);
    // All the bytes at once, mapped from the file where they went there; valid while the spool
    // lives and takes no more bytes.
    std::string_view Whole();

private:
    void Flush();

    std::size_t FInMemory;
    std::string FBuffer;
    // Bytes in the file; the buffer holds those after them.
    std::uint64_t FWritten = 0;
    std::uint64_t FSize = 0;
    std::unique_ptr<TScratchFile> FFile;
    void *FMapped = nullptr;
};

// Many streams of bytes in one temporary file, each written to its end, closed, then read from
// its start: the pieces a list is cut into when it does not fit in memory. A stream takes whole
// blocks of the file; only the block being written or read of each stream is in memory.
class TStreamSpool final {
public:
    static constexpr std::size_t BlockSize = 32 * 1024;

    TStreamSpool();
    ~TStreamSpool();
    TStreamSpool(const TStreamSpool &) = delete;
    TStreamSpool &operator=(const TStreamSpool &) = delete;

    // A new, empty stream.
    std::size_t Open();
    void Append(std::size_t stream, std::string_view bytes);
    // Writes what the stream still holds in memory; it takes no more bytes.
    void Close(std::size_t stream);
    // Forgets a stream that will not be read again, and the memory it holds.
    void Drop(std::size_t stream);
    std::uint64_t Size(std::size_t stream) const;

    // Reads a closed stream from its start.
    class TReader final {
    public:
        TReader(TStreamSpool &spool, std::size_t stream);
        // Up to count bytes, fewer only at the end.
        std::size_t Read(char *out, std::size_t count);
        // The next bytes as they lie in a block: at most count, none only at the end.
        std::string_view Next(std::size_t count);

    private:
        void Load();

        TStreamSpool &FSpool;
        std::size_t FStream;
        std::size_t FBlock = 0;
        std::unique_ptr<char[]> FBuffer;
        const char *FData = nullptr; // the buffer, or the bytes of a short stream
        std::size_t FLoaded = 0;
        std::size_t FPosition = 0;
    };

private:
    struct TStream {
        std::vector<std::uint64_t> Blocks; // where each full block lies in the file
        std::unique_ptr<char[]> Last;      // the block being written
        std::size_t LastSize = 0;
        std::size_t LastCapacity = 0;
        std::uint64_t Bytes = 0;
        bool Closed = false;
    };

    void WriteBlock(TStream &stream, std::size_t size);

    std::unique_ptr<TScratchFile> FFile;
    std::uint64_t FFileSize = 0;
    std::vector<TStream> FStreams;
};

// A file, named in a folder of the user's, that is removed should the program be ended by a
// signal (interrupt, termination, hang-up, a broken pipe, a file grown past its limit) while the
// guard lives; the signal then ends the program as it would have.
class TRemoveOnSignal final {
public:
    explicit TRemoveOnSignal(const QByteArray &path);
    ~TRemoveOnSignal();
    TRemoveOnSignal(const TRemoveOnSignal &) = delete;
    TRemoveOnSignal &operator=(const TRemoveOnSignal &) = delete;

private:
    int FSlot = -1;
};
