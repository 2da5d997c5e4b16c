// The undo history of the left list in the real window, offscreen, on generated lists:
//
//   commands <left> <right>: both lists loaded from their files, then "Find duplicates",
//       "Rem dupes", "Sort" and "Trim" on the left list, then 4 undos and 4 redos, each timed and
//       each text compared (SHA-256) with the one it returns to; the peak memory of the run.
//   turns <left> <commands>: the left list loaded, then that many commands, "Sort" and "Trim"
//       taking turns with a one-line paste (blanks at its ends) before each "Sort"; the memory
//       after loading and after the commands, what the history holds, and the last 10 steps
//       undone, each text compared with the one it returns to.
//   pastes <left> <times>: the left list loaded, then Ctrl+A, Ctrl+V of a list as long that
//       many times; what the history holds against its limit, and every step kept undone, timed
//       as a whole, the text then compared with the one before the oldest step kept.
//
// Each line of output is "History/<mode>: ...". The exit code is 1 when a text differs.

#include "app/Unit1.h"
#include "controls/memo/VexilMemo.h"
#include "core/HugePages.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

long PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

long ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

QByteArray HashOf(const TVexilMemo &list) {
    const std::string_view text = list.Lines().Utf8();
    return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                    QCryptographicHash::Sha256);
}

TFileName Name(const char *path) {
    return TFileName(QByteArray(path));
}

// Times one undo or redo; false when the text it gives is not the one expected.
bool TimedStep(TVexilMemo &list, bool undo, const QByteArray &expected, const char *what) {
    QElapsedTimer clock;
    clock.start();
    if (undo)
        list.undo();
    else
        list.redo();
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    const bool same = HashOf(list) == expected;
    std::printf("History/commands: %s of %s %lld ms, %d items, %s\n", undo ? "undo" : "redo", what,
                static_cast<long long>(ms), list.Lines().Count(),
                same ? "byte-identical" : "TEXT DIFFERS");
    return same;
}

int Commands(TfrmTwinsift &form, const char *left, const char *right) {
    TVexilMemo &list = *form.lboxLeft;
    QElapsedTimer clock;
    clock.start();
    form.OpenFiles({Name(left), Name(right)});
    QApplication::processEvents();
    std::printf("History/commands: both lists loaded in %lld ms, %d x %d items\n",
                static_cast<long long>(clock.elapsed()), list.Lines().Count(),
                form.lboxRight->Lines().Count());
    const char *const names[] = {"the load", "Find duplicates", "Rem dupes", "Sort", "Trim"};
    std::vector<QByteArray> texts{HashOf(list)};
    for (QPushButton *button : {form.btnStart, form.btnRemDupes, form.Button1, form.Button2}) {
        const std::size_t steps = list.Document().UndoCount();
        clock.restart();
        button->click();
        QApplication::processEvents();
        std::printf("History/commands: %s %lld ms, %d items left\n", qPrintable(button->text()),
                    static_cast<long long>(clock.elapsed()), list.Lines().Count());
        texts.push_back(HashOf(list));
        if (list.Document().UndoCount() != steps + 1) {
            std::printf("History/commands: %s changed nothing\n", qPrintable(button->text()));
            return 1;
        }
    }
    std::printf("History/commands: %zu steps kept, %zu MB held\n", list.Document().UndoCount(),
                list.Document().HistoryBytes() >> 20);
    bool same = true;
    for (int step = 4; step > 0; --step)
        same = TimedStep(list, true, texts[std::size_t(step) - 1], names[step]) && same;
    for (int step = 1; step <= 4; ++step)
        same = TimedStep(list, false, texts[std::size_t(step)], names[step]) && same;
    std::printf("History/commands: peak RSS %ld MB\n", PeakResidentMb());
    return same ? 0 : 1;
}

int Turns(TfrmTwinsift &form, const char *left, int commands) {
    TVexilMemo &list = *form.lboxLeft;
    form.OpenFiles({Name(left)});
    QApplication::processEvents();
    const long loadedMb = ResidentMb();
    std::vector<QByteArray> texts{HashOf(list)};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < commands; ++i) {
        if (i % 2 == 0) {
            QApplication::clipboard()->setText(QStringLiteral("  pasted item %1 \t").arg(i));
            form.mnuPasteLeft->trigger();
            texts.push_back(HashOf(list));
            form.Button1->click();
        } else {
            form.Button2->click();
        }
        texts.push_back(HashOf(list));
    }
    QApplication::processEvents();
    const long afterMb = ResidentMb();
    std::printf("History/turns: %d commands in %lld ms, %zu steps kept holding %zu MB; RSS %ld MB "
                "after loading, %ld MB after the commands (bound %ld MB), peak %ld MB\n",
                commands, static_cast<long long>(clock.elapsed()), list.Document().UndoCount(),
                list.Document().HistoryBytes() >> 20, loadedMb, afterMb, 3 * loadedMb + 200,
                PeakResidentMb());
    // Steps that changed nothing (a Trim of a trimmed list) are none: only the texts that
    // changed are steps.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    bool same = true;
    clock.restart();
    for (int step = 0; step < 10; ++step) {
        list.undo();
        same = HashOf(list) == texts[texts.size() - 2 - std::size_t(step)] && same;
    }
    std::printf("History/turns: the last 10 steps undone in %lld ms, %s\n",
                static_cast<long long>(clock.elapsed()),
                same ? "each text byte-identical" : "A TEXT DIFFERS");
    return same && afterMb <= 3 * loadedMb + 200 ? 0 : 1;
}

int Pastes(TfrmTwinsift &form, const char *left, int times) {
    TVexilMemo &list = *form.lboxLeft;
    // The text before the load, which undo of every step reaches when all are kept.
    std::vector<QByteArray> texts{HashOf(list)};
    form.OpenFiles({Name(left)});
    QApplication::processEvents();
    const QString pasted = list.Text();
    list.setFocus();
    texts.push_back(HashOf(list));
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= times; ++i) {
        QApplication::clipboard()->setText(QStringLiteral("paste %1\r\n").arg(i) + pasted);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_V, Qt::ControlModifier);
        texts.push_back(HashOf(list));
    }
    const std::size_t kept = list.Document().UndoCount();
    const std::size_t limit =
        std::max<std::size_t>(list.Document().HistoryLimit(), list.Document().Text().Size());
    std::printf("History/pastes: %d pastes of %d lines in %lld ms; %zu steps kept, holding %zu MB "
                "(limit %zu MB); RSS %ld MB, peak %ld MB\n",
                times, list.Lines().Count(), static_cast<long long>(clock.elapsed()), kept,
                list.Document().HistoryBytes() >> 20, limit >> 20, ResidentMb(), PeakResidentMb());
    clock.restart();
    while (list.isUndoAvailable())
        list.undo();
    QApplication::processEvents();
    const bool same = HashOf(list) == texts[texts.size() - 1 - kept];
    std::printf("History/pastes: all %zu undone in %lld ms, %s\n", kept,
                static_cast<long long>(clock.elapsed()), same ? "byte-identical" : "TEXT DIFFERS");
    return same && list.Document().HistoryBytes() <= limit ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // As the program does.
    MapLargeAllocationsApart();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s commands <left> <right> | turns <left> <commands> | pastes <left> "
                     "<times>\n",
                     argv[0]);
        return 2;
    }
    TfrmTwinsift form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    if (std::strcmp(argv[1], "commands") == 0)
        return Commands(form, argv[2], argv[3]);
    if (std::strcmp(argv[1], "turns") == 0)
        return Turns(form, argv[2], std::atoi(argv[3]));
    return Pastes(form, argv[2], std::atoi(argv[3]));
}
