/*
 * Gives a run its private disk space and removes named files when a signal ends the program.
 * Scratch files are descriptors without a name, so closing one gives its space back. A spool keeps
 * bytes in a string until they pass a limit, then moves them to a scratch file and uses the string
 * as a write buffer. A stream spool interleaves the blocks of many streams in one file; each
 * stream is appended to, closed, then read through a reader. Separately, guards put paths in a
 * fixed table that the signal handler walks.
 */
#include "core/TempFiles.h"

#include "core/Exception.h"
#include "core/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char *what, int error) {
    throw Exception(
        FileErrorText(QString::fromLatin1(what), TemporaryFolder(), SystemErrorText(error)));
}

// The caller owns the descriptor returned. Failures that only mean the file system has no unnamed
// files fall through to the named way; others throw at once.
int MakeTemporaryFile() {
    const TFileName folder = TemporaryFolder();
    int fd;
#ifdef O_TMPFILE
    do
        fd = ::open(folder.Native(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a name of our own, removed at once.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        Fail("Cannot create a temporary file in", errno);
#endif
    QByteArray name = folder.Bytes() + "/twinsift-XXXXXX";
    // mkstemp makes the file for its owner only.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    // Runs only after a successful open, so on failure errno is still the one mkostemp set when
    // Fail reads it.
    if (fd >= 0)
        ::unlink(name.constData());
    if (fd < 0)
        Fail("Cannot create a temporary file in", errno);
    return fd;
}

} // namespace

TFileName TemporaryFolder() {
    // A TMPDIR that is set but empty counts as unset.
    const char *const folder = std::getenv("TMPDIR");
    return TFileName(QByteArray(folder && *folder ? folder : "/tmp"));
}

// ---- TScratchFile

TScratchFile::TScratchFile()
    : FFd(MakeTemporaryFile()) {}

TScratchFile::~TScratchFile() {
    ::close(FFd);
}

void TScratchFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    // pwrite may take fewer bytes than asked, so the rest is tried again from where it stopped.
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(FFd, bytes.data(), bytes.size(), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno and would repeat forever, so it is reported as a
        // full disk.
        if (written <= 0)
            Fail("Cannot write a temporary file in", written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(std::size_t(written));
        offset += std::uint64_t(written);
    }
}

std::size_t TScratchFile::ReadAt(std::uint64_t offset, char *out, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(FFd, out + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Fail("Cannot read a temporary file in", errno);
        // Zero from pread is the end of the file; the caller learns of it through the smaller
        // count.
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

// ---- TSpool

TSpool::TSpool(std::size_t inMemory)
    : FInMemory(inMemory) {}

TSpool::~TSpool() {
    if (FMapped)
        ::munmap(FMapped, std::size_t(FWritten));
}

std::string_view TSpool::Whole() {
    if (!FFile)
        return FBuffer;
    // Bytes still in the buffer must reach the file first, since the mapping shows only the file.
    if (!FBuffer.empty())
        Flush();
    // mmap refuses a length of zero. A mapping already made is used again.
    if (!FMapped && FWritten > 0) {
        FMapped = ::mmap(nullptr, std::size_t(FWritten), PROT_READ, MAP_PRIVATE, FFile->Fd(), 0);
        if (FMapped == MAP_FAILED) {
            // The destructor unmaps whatever is not null, so MAP_FAILED must not stay here.
            FMapped = nullptr;
            throw Exception(FileErrorText(QStringLiteral("Cannot read a temporary file in"),
                                          TemporaryFolder(), SystemErrorText(errno)));
        }
    }
    return {static_cast<const char *>(FMapped), std::size_t(FWritten)};
}

// The limit itself still fits: with the default of 1048576 bytes, that many stay in memory and one
// more sends them all to the file.
void TSpool::Append(std::string_view bytes) {
    FSize += bytes.size();
    FBuffer.append(bytes);
    if (FBuffer.size() > FInMemory)
        Flush();
}

void TSpool::Flush() {
    if (!FFile)
        FFile = std::make_unique<TScratchFile>();
    // The counts change only after the write, so if it throws, the buffer still holds its bytes
    // and FWritten still says where they belong.
    FFile->WriteAt(FWritten, FBuffer);
    FWritten += FBuffer.size();
    FBuffer.clear();
    // From now on the buffer only gathers writes of a useful size.
    FInMemory = std::min<std::size_t>(FInMemory, 256 * 1024);
}

// A range may lie across the file and the buffer. With 100 bytes written and 20 buffered, 50 bytes
// asked at 90 are cut to 30: 10 come from the file, then 20 from the start of the buffer.
std::size_t TSpool::ReadAt(std::uint64_t offset, char *out, std::size_t count) {
    if (offset >= FSize)
        return 0;
    count = std::size_t(std::min<std::uint64_t>(count, FSize - offset));
    std::size_t done = 0;
    if (offset < FWritten) {
        done = FFile->ReadAt(offset, out,
                             std::size_t(std::min<std::uint64_t>(count, FWritten - offset)));
        offset += done;
    }
    if (done < count)
        std::memcpy(out + done, FBuffer.data() + (offset - FWritten), count - done);
    return count;
}

// ---- TStreamSpool

TStreamSpool::TStreamSpool() = default;
TStreamSpool::~TStreamSpool() = default;

std::size_t TStreamSpool::Open() {
    // Streams are never erased, so an index stays good; a reference to a stream does not, as the
    // vector may move when it grows.
    FStreams.emplace_back();
    return FStreams.size() - 1;
}

void TStreamSpool::WriteBlock(TStream &stream, std::size_t size) {
    if (!FFile)
        FFile = std::make_unique<TScratchFile>();
    FFile->WriteAt(FFileSize, std::string_view(stream.Last.get(), size));
    stream.Blocks.push_back(FFileSize);
    // Advances by a whole block even when size is smaller, so blocks start at multiples of
    // BlockSize. The short block's real length is kept in LastSize.
    FFileSize += BlockSize;
}

void TStreamSpool::Append(std::size_t index, std::string_view bytes) {
    TStream &stream = FStreams[index];
    stream.Bytes += bytes.size();
    // A stream's buffer grows to a block as bytes come: most streams of a list cut fine are
    // short.
    if (stream.LastCapacity < BlockSize && stream.LastSize + bytes.size() > stream.LastCapacity) {
        // Doubles from 64 until the bytes fit or a block is reached: with 60 bytes held and 100 to
        // come, 64 becomes 128, then 256.
        std::size_t capacity = std::max<std::size_t>(stream.LastCapacity, 64);
        while (capacity < BlockSize && capacity < stream.LastSize + bytes.size())
            capacity *= 2;
        capacity = std::min(capacity, BlockSize);
        std::unique_ptr<char[]> larger(new char[capacity]);
        if (stream.LastSize > 0)
            std::memcpy(larger.get(), stream.Last.get(), stream.LastSize);
        stream.Last = std::move(larger);
        stream.LastCapacity = capacity;
    }
    // A block goes out as soon as it is full, so LastSize is below BlockSize between calls.
    // Appending 40000 bytes to an empty stream writes 32768 and keeps 7232.
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), BlockSize - stream.LastSize);
        std::memcpy(stream.Last.get() + stream.LastSize, bytes.data(), take);
        stream.LastSize += take;
        bytes.remove_prefix(take);
        if (stream.LastSize == BlockSize) {
            WriteBlock(stream, BlockSize);
            stream.LastSize = 0;
        }
    }
}

// LastSize is left as it is after the last write: the reader takes from it how much of the final
// block is data, zero meaning a full one.
void TStreamSpool::Close(std::size_t index) {
    TStream &stream = FStreams[index];
    if (!stream.Blocks.empty()) {
        if (stream.LastSize > 0)
            WriteBlock(stream, stream.LastSize);
        stream.Last.reset();
        stream.LastCapacity = 0;
    }
    // A stream that never filled a block keeps its few bytes in memory: a block of the file
    // would cost as much.
    stream.Closed = true;
}

// The index stays valid and reads as an empty stream. The stream's blocks in the file are not used
// again.
void TStreamSpool::Drop(std::size_t index) {
    TStream &stream = FStreams[index];
    stream.Last.reset();
    stream.LastCapacity = 0;
    stream.Blocks = {};
    stream.LastSize = 0;
    stream.Bytes = 0;
}

std::uint64_t TStreamSpool::Size(std::size_t index) const {
    return FStreams[index].Bytes;
}

TStreamSpool::TReader::TReader(TStreamSpool &spool, std::size_t stream)
    : FSpool(spool)
    , FStream(stream) {}

// Leaves FLoaded at zero when nothing is left, which Next takes as the end. FBlock moves on in
// either case, so the bytes of a short stream are handed out once.
void TStreamSpool::TReader::Load() {
    const TStream &stream = FSpool.FStreams[FStream];
    FPosition = 0;
    FLoaded = 0;
    if (FBlock < stream.Blocks.size()) {
        if (!FBuffer)
            FBuffer.reset(new char[BlockSize]);
        // For a closed stream of 70000 bytes the blocks hold 32768, 32768 and 4464, and the last
        // read asks for 4464.
        const bool last = FBlock + 1 == stream.Blocks.size();
        const std::size_t size = last && stream.LastSize > 0 ? stream.LastSize : BlockSize;
        FLoaded = FSpool.FFile->ReadAt(stream.Blocks[FBlock], FBuffer.get(), size);
        FData = FBuffer.get();
    } else if (FBlock == stream.Blocks.size() && stream.Blocks.empty() && stream.Last) {
        // The bytes of a stream too short for a block of its own, in memory.
        FData = stream.Last.get();
        FLoaded = stream.LastSize;
    }
    ++FBlock;
}

// May return fewer bytes than asked at the end of a block, with more to come. The view points into
// the reader's buffer or the stream's own memory, so it holds until the next block is loaded or
// the stream is dropped.
std::string_view TStreamSpool::TReader::Next(std::size_t count) {
    if (FPosition == FLoaded) {
        Load();
        if (FLoaded == 0)
            return {};
    }
    const std::size_t take = std::min(count, FLoaded - FPosition);
    const std::string_view bytes(FData + FPosition, take);
    FPosition += take;
    return bytes;
}

std::size_t TStreamSpool::TReader::Read(char *out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::string_view bytes = Next(count - done);
        if (bytes.empty())
            break;
        std::memcpy(out + done, bytes.data(), bytes.size());
        done += bytes.size();
    }
    return done;
}

// ---- TRemoveOnSignal

namespace {

constexpr int CleanupSlots = 16;
const int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// Path is written only in state 1, by the guard that claimed the slot. Storing 2 with release
// order, read with acquire, lets the handler see the whole name. The array is fixed because a
// handler must not allocate.
struct TCleanupSlot {
    std::atomic<int> State{0}; // 0 free, 1 taken, 2 holds a name to remove
    char Path[PATH_MAX];
};

TCleanupSlot CleanupTable[CleanupSlots];

// Keeps to calls allowed in a signal handler. The signal is blocked while its handler runs, so the
// one raised here arrives on return, with the default action in place.
extern "C" void RemoveAndRaise(int signal) {
    for (TCleanupSlot &slot : CleanupTable)
        if (slot.State.load(std::memory_order_acquire) == 2)
            ::unlink(slot.Path);
    // The signal ends the program as it would have without us.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void InstallHandlers() {
    // The initializer of a local static runs once, even with several threads making guards.
    static const bool installed = [] {
        for (const int signal : CleanupSignals) {
            struct sigaction old {};
            // A signal that was ignored when we started stays ignored.
            if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = RemoveAndRaise;
            sigemptyset(&action.sa_mask);
            // Blocks the other cleanup signals while the handler runs, so a second one cannot end
            // the program halfway through the table.
            for (const int other : CleanupSignals)
                sigaddset(&action.sa_mask, other);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace

TRemoveOnSignal::TRemoveOnSignal(const QByteArray &path) {
    // The name and its closing NUL must fit in Path. A guard that gets no slot, for this reason or
    // because all 16 are taken, keeps FSlot at -1 and does nothing.
    if (path.size() >= PATH_MAX)
        return;
    InstallHandlers();
    for (int i = 0; i < CleanupSlots; ++i) {
        // Set anew for each slot, because a failed exchange overwrites it with the state it found.
        int free = 0;
        if (CleanupTable[i].State.compare_exchange_strong(free, 1)) {
            std::memcpy(CleanupTable[i].Path, path.constData(), std::size_t(path.size()) + 1);
            CleanupTable[i].State.store(2, std::memory_order_release);
            FSlot = i;
            return;
        }
    }
}

// Frees the slot without touching the file: what becomes of it after a normal end is up to the
// guard's owner.
TRemoveOnSignal::~TRemoveOnSignal() {
    if (FSlot >= 0)
        CleanupTable[FSlot].State.store(0, std::memory_order_release);
}
