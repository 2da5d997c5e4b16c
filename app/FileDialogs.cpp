/*
 * Sends each file choice through one replaceable function, held in a static that starts as the
 * modal dialog.
 */
#include "app/FileDialogs.h"

#include <QFileDialog>

namespace {

QString ShowModally(QFileDialog &Dialog) {
    if (Dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = Dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

TFileChooser &Chooser() {
    static TFileChooser chooser = ShowModally;
    return chooser;
}

} // namespace

TFileChooser SetFileChooser(TFileChooser Chooser) {
    // The parameter hides the accessor of the same name, so the :: is needed to reach the stored
    // chooser.
    TFileChooser previous = std::exchange(::Chooser(), std::move(Chooser));
    if (!::Chooser())
        ::Chooser() = ShowModally;
    return previous;
}

TFileName ChooseFile(QFileDialog &Dialog) {
    return TFileName::FromShownPath(Chooser()(Dialog));
}
