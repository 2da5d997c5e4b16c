#pragma once

#include "core/ListStream.h"
#include "core/StreamedSubtraction.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <sys/mman.h>
#include <unistd.h>

// What the tests of the streamed engines share: lists read from files in memory, and the items
// the engines give, gathered as a list's text.

// The bytes of a list file, read through a file of their own: one that is read again in every
// pass, or a stream that can be read only once.
inline std::unique_ptr<TListBytes> ListOf(const QByteArray &bytes, bool rereadable = true) {
    const int fd = ::memfd_create("list", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() ||
        ::lseek(fd, 0, SEEK_SET) != 0)
        qFatal("cannot make a file in memory");
    return std::make_unique<TListBytes>(fd, true, rereadable, QStringLiteral("\"list\""),
                                        QStringLiteral("Cannot open file \"list\". "));
}

// The items given, as a list's text: each followed by CR LF, but for one that had no break.
class TCollected final : public TItemSink {
public:
    void Add(std::string_view item, bool lineBreak) override {
        Text.append(item.data(), qsizetype(item.size()));
        if (lineBreak)
            Text.append("\r\n");
    }
    QByteArray Text;
};
