#pragma once

#include <QString>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

// Where the bytes of a file being written go, a buffer at a time.
class TByteSink {
public:
    explicit TByteSink(std::size_t capacity = 1 << 20)
        : FBuffer(new char[capacity])
        , FCapacity(capacity) {}
    virtual ~TByteSink() = default;
    TByteSink(const TByteSink &) = delete;
    TByteSink &operator=(const TByteSink &) = delete;

    void Write(std::string_view bytes) {
        if (bytes.size() <= FCapacity - FSize) {
            // An empty view may have no data at all, which memcpy must not be given.
            if (!bytes.empty())
                std::memcpy(FBuffer.get() + FSize, bytes.data(), bytes.size());
            FSize += bytes.size();
            return;
        }
        Flush();
        if (bytes.size() < FCapacity)
            Write(bytes);
        else
            Put(bytes);
    }
    // Hands the buffered bytes on.
    void Flush() {
        if (FSize > 0)
            Put(std::string_view(FBuffer.get(), FSize));
        FSize = 0;
    }

protected:
    // Writes bytes out; may throw Exception.
    virtual void Put(std::string_view bytes) = 0;

private:
    std::unique_ptr<char[]> FBuffer;
    std::size_t FCapacity;
    std::size_t FSize = 0;
};

// Writes to an open file descriptor as it stands (standard output); a failed write throws
// Exception(Failure + the system's cause).
class TDescriptorSink final : public TByteSink {
public:
    TDescriptorSink(int Fd, QString Failure)
        : FFd(Fd)
        , FFailure(std::move(Failure)) {}

protected:
    void Put(std::string_view bytes) override;

private:
    int FFd;
    QString FFailure;
};
