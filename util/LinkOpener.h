#pragma once

#include "util/ScopedHook.h"

#include <QString>

#include <functional>

// Hands a link to the desktop's default handler for it: a web address opens in the default
// browser, a file with the program that opens its kind. Returns at once: true when the desktop
// took the link, false when nothing could take it. A web address or file goes through the
// desktop's opener (xdg-open) when there is one, and when it reports later that no program
// could open the link, FailedLater is called on the program's thread. Tests replace the opener,
// so that no browser ever starts; SetLinkOpener returns the previous one, and an empty opener
// restores the desktop's.
using TLinkOpener = std::function<bool(const QString &Link)>;
TLinkOpener SetLinkOpener(TLinkOpener Opener);
bool OpenLink(const QString &Link, std::function<void()> FailedLater = {});

// Installs an opener for the lifetime of the guard and restores the previous one afterwards.
using TScopedLinkOpener = TScopedHook<TLinkOpener, SetLinkOpener>;
