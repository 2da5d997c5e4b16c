#pragma once

#include <QByteArray>

#include <cstddef>
#include <string_view>

// The bytes of a QByteArray for the engines, which work on std::string_view; valid while the
// array lives unchanged.
inline std::string_view View(const QByteArray &bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}
