#pragma once

#include <QString>

// The project's home page, which the "Home" link at the top of the main window opens.
inline QString HomePage() {
    return QStringLiteral("https://github.com/twinsift/twinsift");
}
