#include "util/LinkOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace {

TLinkOpener CurrentOpener; // empty: the desktop's handler

// Runs the desktop's opener on url and watches how it ends: it exits with a failure when no
// program takes the link. The link goes as one argument, never through a shell. An opener still
// running when the program ends is left to run, as the browser it started would be.
bool OpenWithDesktopOpener(const QString &opener, const QUrl &url,
                           std::function<void()> FailedLater) {
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto ended = [process, FailedLater](bool failed) {
        if (failed && FailedLater)
            FailedLater();
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [ended](int code, QProcess::ExitStatus status) {
                         ended(status != QProcess::NormalExit || code != 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [ended](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            ended(true);
    });
    process->start();
    return true;
}

bool OpenWithDesktop(const QString &Link, std::function<void()> FailedLater) {
    // A bare "www.example.org" or a file path is what a user would type; both are understood.
    const QUrl url = QUrl::fromUserInput(Link);
    if (!url.isValid())
        return false;
    const bool desktopKind = url.isLocalFile() || url.scheme() == QStringLiteral("http") ||
                             url.scheme() == QStringLiteral("https");
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (desktopKind && !opener.isEmpty())
        return OpenWithDesktopOpener(opener, url, std::move(FailedLater));
    return QDesktopServices::openUrl(url);
}

} // namespace

TLinkOpener SetLinkOpener(TLinkOpener Opener) {
    return std::exchange(CurrentOpener, std::move(Opener));
}

bool OpenLink(const QString &Link, std::function<void()> FailedLater) {
    return CurrentOpener ? CurrentOpener(Link) : OpenWithDesktop(Link, std::move(FailedLater));
}
