#pragma once

#include "core/FileName.h"

#include <QObject>

#include <functional>

class QAbstractScrollArea;
class QMimeData;

// Lets a list take a file dragged onto it from a file manager: a drop of one local file is
// handed to Load once the drop has ended, as if it had been chosen in the list's "Load..."
// dialog. Any other drop (text, several files) is left to the list.
class TFileDrop final : public QObject {
    Q_OBJECT

public:
    TFileDrop(QAbstractScrollArea &List, std::function<void(const TFileName &FileName)> Load);

    // The one local file that Data carries, with the very bytes of its name, or the empty name.
    static TFileName DroppedFile(const QMimeData &Data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const TFileName &)> FLoad;
};
