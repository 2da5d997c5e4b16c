#include "util/LinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace {

TLinkOpener CurrentOpener; // empty: the desktop's handler

bool OpenWithDesktop(const QString &Link) {
    // A bare "www.example.org" or a file path is what a user would type; both are understood.
    const QUrl url = QUrl::fromUserInput(Link);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace

TLinkOpener SetLinkOpener(TLinkOpener Opener) {
    return std::exchange(CurrentOpener, std::move(Opener));
}

bool OpenLink(const QString &Link) {
    return CurrentOpener ? CurrentOpener(Link) : OpenWithDesktop(Link);
}
