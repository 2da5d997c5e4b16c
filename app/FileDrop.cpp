#include "app/FileDrop.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TFileDrop::TFileDrop(QAbstractScrollArea &List, std::function<void(const TFileName &)> Load)
    : QObject(&List)
    , FLoad(std::move(Load)) {
    // Scintilla takes drag events on its viewport.
    List.viewport()->installEventFilter(this);
    List.viewport()->setAcceptDrops(true);
}

TFileName TFileDrop::DroppedFile(const QMimeData &Data) {
    const QList<QUrl> urls = Data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return TFileName();
    // The path's bytes as the URL escapes them: turned into text, a byte outside UTF-8 would
    // become U+FFFD and so another name.
    return TFileName(
        QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1()));
}

bool TFileDrop::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const TFileName file = DroppedFile(*drop->mimeData());
        if (file.IsEmpty())
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Loaded after the drop has ended: an error box must not hold the file manager's drag.
        if (event->type() == QEvent::Drop)
            QMetaObject::invokeMethod(
                this, [this, file] { FLoad(file); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
