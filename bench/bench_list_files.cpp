// A list file loaded into the left list of the real window, offscreen, and saved back: "Load..."
// timed from the start of its handler to the list drawn, "Save" from the start of its handler
// to its end (the file written and renamed into place). Prints both and the peak memory.
//
// Usage: bench_list_files <file>   (the file is overwritten by the save, with the same bytes)

#include "app/FileDialogs.h"
#include "app/Unit1.h"
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

namespace {

long PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const TScopedFileChooser chooser([&](QFileDialog &) { return file; });

    TfrmTwinsift form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    form.btnLoadLeftClick();
    form.lboxLeft->viewport()->repaint();
    const qint64 loadMs = clock.elapsed();
    const QStringList log = form.Log->Lines().Items();

    clock.restart();
    form.btnSaveClick();
    const qint64 saveMs = clock.elapsed();

    std::printf("%s: load %lld ms, save %lld ms, log \"%s\", peak RSS %ld MB\n", argv[1],
                static_cast<long long>(loadMs), static_cast<long long>(saveMs),
                qPrintable(log.join(QStringLiteral(" | "))), PeakResidentMb());
    return 0;
}
