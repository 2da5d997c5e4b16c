// What the window keeps between runs of the program: its size and place, the log pane's width,
// "Case sensitive" and the folder of the last file loaded or saved; and how much memory the
// undo history of each list may hold.

#include "app/DockLayout.h"
#include "app/Panel.h"
#include "app/ScreenFit.h"
#include "app/Unit1.h"
#include "controls/memo/VexilMemo.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>

#include <cstdint>

namespace {

const QString GeometryKey = QStringLiteral("window/geometry");
const QString LogWidthKey = QStringLiteral("window/logWidth");
const QString CaseKey = QStringLiteral("search/caseSensitive");
const QString FolderKey = QStringLiteral("files/folder");
// In mebibytes; a list's history holds the larger of this and the list's own size.
const QString HistoryLimitKey = QStringLiteral("lists/historyLimitMiB");

} // namespace

void TfrmTwinsift::UseSettings(QSettings *Settings) {
    FSettings = Settings;
    if (FSettings) {
        restoreGeometry(FSettings->value(GeometryKey).toByteArray());
        bool known = false;
        const int logWidth = FSettings->value(LogWidthKey).toInt(&known);
        if (known && logWidth >= 0)
            static_cast<TDockLayout *>(layout())->SetExtent(Panel2, logWidth);
        chkCase->setChecked(FSettings->value(CaseKey, false).toBool());
        const QString folder = FSettings->value(FolderKey).toString();
        // A folder that has gone since leaves the dialogs in the home folder.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            UseFolder(folder);
        const qulonglong historyMiB = FSettings->value(HistoryLimitKey).toULongLong(&known);
        if (known)
            SetHistoryLimit(historyMiB);
    }
    FitIntoScreen();
}

void TfrmTwinsift::FitIntoScreen() {
    const QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || isMaximized() || isFullScreen())
        return;
    // The frame is the desktop's and unknown before the window shows: room for a title bar.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QMargins frame(border, title + border, border, border);
    const QRect fitted =
        ::FitIntoScreen(geometry(), frame, screen->availableGeometry(), minimumSize());
    if (fitted.size() != size())
        resize(fitted.size());
    // A window that was not placed is placed by the desktop; one that fits stays where it is.
    if (testAttribute(Qt::WA_Moved) && fitted.topLeft() != geometry().topLeft())
        move(fitted.topLeft() - (geometry().topLeft() - pos()));
}

void TfrmTwinsift::SaveSettings() {
    if (!FSettings)
        return;
    FSettings->setValue(GeometryKey, saveGeometry());
    FSettings->setValue(LogWidthKey, static_cast<TDockLayout *>(layout())->Extent(Panel2));
    FSettings->setValue(CaseKey, chkCase->isChecked());
    if (!FLastFolder.isEmpty())
        FSettings->setValue(FolderKey, FLastFolder);
    // Written out so that the file shows the key and what it holds.
    FSettings->setValue(HistoryLimitKey, qulonglong(lboxLeft->Document().HistoryLimit() >> 20));
    FSettings->sync();
}

void TfrmTwinsift::SetHistoryLimit(qulonglong MiB) {
    // A limit beyond the addresses the program has is no limit.
    const std::size_t bytes =
        MiB > (SIZE_MAX >> 20) ? SIZE_MAX : static_cast<std::size_t>(MiB) << 20;
    for (TVexilMemo *list : {lboxLeft, lboxRight})
        list->Document().SetHistoryLimit(bytes);
}

void TfrmTwinsift::UseFolderOf(const TFileName &FileName) {
    // The dialogs take a folder as text: one whose name is not UTF-8 is shown as best they can.
    UseFolder(FileName.FullPath().Folder().Text());
}

void TfrmTwinsift::UseFolder(const QString &Folder) {
    FLastFolder = Folder;
    OpenDialog->setDirectory(Folder);
    SaveDialog->setDirectory(Folder);
}
