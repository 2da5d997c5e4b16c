#pragma once

#include "util/ScopedHook.h"

#include <QString>

#include <functional>

// Hands a link to the desktop's default handler for it: a web address opens in the default
// browser, a file with the program that opens its kind. Returns at once, whether or not the
// desktop took the link. Tests replace the opener, so that no browser ever starts;
// SetLinkOpener returns the previous one, and an empty opener restores the desktop's.
using TLinkOpener = std::function<bool(const QString &Link)>;
TLinkOpener SetLinkOpener(TLinkOpener Opener);
bool OpenLink(const QString &Link);

// Installs an opener for the lifetime of the guard and restores the previous one afterwards.
using TScopedLinkOpener = TScopedHook<TLinkOpener, SetLinkOpener>;
