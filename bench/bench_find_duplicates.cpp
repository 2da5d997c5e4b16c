// "Find duplicates" in the real window, offscreen: both lists loaded from generated files as the
// command line loads them, then a click on the button, timed until the caption reads "Done" and
// the window is drawn again. Prints the process's peak memory, then times the undo and the redo
// of the search in the left list. With --plain the search does not mark the right items it did
// not find nor tell why, as it did before it could.
//
// Usage: bench_find_duplicates [--plain] <data folder> <count> sensitive|insensitive
//                              [progress interval ms]

#include "SearchBenchData.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const bool plain = argc > 1 && std::strcmp(argv[1], "--plain") == 0;
    if (plain) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s [--plain] <data folder> <count> sensitive|insensitive [progress "
                     "interval ms]\n",
                     argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string count = argv[2];
    const bool caseSensitive = std::strcmp(argv[3], "sensitive") == 0;
    const std::string name = count + "/" + argv[3] + (plain ? "/plain" : "");

    TfrmTwinsift form;
    form.ExplainMisses = !plain;
    if (argc > 4)
        form.SearchProgressInterval = std::atoi(argv[4]);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QElapsedTimer loading;
    loading.start();
    form.OpenFiles({TFileName(QByteArray::fromStdString(ListPath(folder, "left", count))),
                    TFileName(QByteArray::fromStdString(ListPath(folder, "right", count)))});
    form.chkCase->setChecked(caseSensitive);
    QApplication::processEvents();
    const qint64 loadMs = loading.elapsed();
    const long peakBeforeKb = PeakResidentKb();

    QElapsedTimer clock;
    qint64 doneMs = -1;
    int captions = 0;
    QObject::connect(&form, &QWidget::windowTitleChanged, [&](const QString &title) {
        if (title == QLatin1String("Done"))
            doneMs = clock.elapsed();
        else
            ++captions;
    });
    clock.start();
    form.btnStart->click();
    const qint64 returnedMs = clock.elapsed();
    QApplication::processEvents();
    const qint64 shownMs = clock.elapsed();

    // The last two log lines, read without a copy of the whole log, which would weigh in the
    // peak memory below.
    const TScintillaLines &logLines = form.Log->Lines();
    const QStringList log{logLines.Get(logLines.Count() - 2), logLines.Get(logLines.Count() - 1)};
    std::printf("FindDuplicates/%s: both lists loaded from their files in %lld ms\n", name.c_str(),
                static_cast<long long>(loadMs));
    std::printf("FindDuplicates/%s: click to Done %lld ms (handler returned at %lld ms, "
                "window drawn at %lld ms), %d progress captions (at least %d ms apart); %s; %s; "
                "%s; %zu right items marked not found\n",
                name.c_str(), static_cast<long long>(doneMs), static_cast<long long>(returnedMs),
                static_cast<long long>(shownMs), captions, form.SearchProgressInterval,
                qPrintable(log.value(log.size() - 2)), qPrintable(log.value(log.size() - 1)),
                qPrintable(form.lblInpLeft->text()), form.lboxRight->LineMarks().size());
    std::printf("FindDuplicates/%s: peak RSS %ld MB (%ld MB with the lists loaded)\n", name.c_str(),
                PeakResidentKb() / 1024, peakBeforeKb / 1024);

    // The search is one undo step of the left list: taking it back and putting it again.
    const int itemsLeft = form.lboxLeft->Lines().Count();
    clock.restart();
    form.lboxLeft->undo();
    const qint64 undoMs = clock.elapsed();
    const int itemsBefore = form.lboxLeft->Lines().Count();
    clock.restart();
    form.lboxLeft->redo();
    const qint64 redoMs = clock.elapsed();
    std::printf("FindDuplicates/%s: undo %lld ms (%d items again), redo %lld ms (%d items); "
                "peak RSS %ld MB\n",
                name.c_str(), static_cast<long long>(undoMs), itemsBefore,
                static_cast<long long>(redoMs), form.lboxLeft->Lines().Count(),
                PeakResidentKb() / 1024);
    return doneMs >= 0 && form.lboxLeft->Lines().Count() == itemsLeft ? 0 : 1;
}
