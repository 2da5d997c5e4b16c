#include "util/Clipboard.h"

#include "core/Exception.h"
#include "util/ClipboardBackend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds PauseAfterFailedAttempt{30};

class TQClipboardBackend final : public TClipboardBackend {
public:
    std::optional<QString> TryGetText(QString &Cause) override {
        QClipboard *clipboard = Clipboard();
        if (!clipboard) {
            Cause = NoClipboardCause();
            return std::nullopt;
        }
        const QMimeData *mime = clipboard->mimeData();
        if (!mime || !mime->hasText())
            return QString();
        return mime->text();
    }

    bool TrySetText(const QString &Text) override {
        QClipboard *clipboard = Clipboard();
        if (!clipboard)
            return false;
        clipboard->setText(Text);
        // QClipboard reports no failure of its own: the text counts as taken when it reads back.
        return clipboard->text() == Text;
    }

private:
    // Only a GUI application has a clipboard; asking for it without one is not allowed.
    static QClipboard *Clipboard() {
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                   ? QGuiApplication::clipboard()
                   : nullptr;
    }

    static QString NoClipboardCause() {
        return QStringLiteral("the program has no graphical session with a clipboard");
    }
};

TQClipboardBackend DefaultBackend;
TClipboardBackend *CurrentBackend = &DefaultBackend;

bool TryOnce(const QString &Text) {
    try {
        return CurrentBackend->TrySetText(Text);
    } catch (...) {
        return false; // the reason of a failed attempt is never reported
    }
}

} // namespace

TClipboardBackend *SetClipboardBackend(TClipboardBackend *Backend) {
    TClipboardBackend *previous = CurrentBackend;
    CurrentBackend = Backend ? Backend : &DefaultBackend;
    return previous;
}

QString GetClipboardText() {
    QString cause;
    std::optional<QString> text = CurrentBackend->TryGetText(cause);
    if (!text)
        throw Exception(QStringLiteral("Cannot open clipboard: ") + cause);
    // Clipboard text is NUL-terminated: a reader sees it up to its first NUL.
    const qsizetype nul = text->indexOf(QChar(u'\0'));
    if (nul >= 0)
        text->truncate(nul);
    return *text;
}

bool SetClipboardText(const QString &Text, int Tries) {
    // At least one attempt: a count below 1 would otherwise never reach its end.
    const int attempts = std::max(Tries, 1);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (TryOnce(Text))
            return true;
        std::this_thread::sleep_for(PauseAfterFailedAttempt);
    }
    return false;
}
