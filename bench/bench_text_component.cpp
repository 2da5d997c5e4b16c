// What a list's text costs in the text component that holds it: the time to take a whole text
// (a file as loaded, or the result of a command) and the memory it keeps, for our list editor
// (a text box over TTextBuffer) and for the Scintilla editor that the log uses: with word wrap,
// as a list needs it, and without, with and without the style byte Scintilla keeps per byte.
//
// Usage: bench_text_component <list file> box|scintilla|scintilla-nowrap|scintilla-nowrap-nostyles
// Prints: <ms to take the text and draw> <MB the component keeps> <lines>

#include "SearchBenchData.h"
#include "controls/memo/VexilMemo.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(
            stderr,
            "usage: %s <list file> box|scintilla|scintilla-nowrap|scintilla-nowrap-nostyles\n",
            argv[0]);
        return 2;
    }
    const std::string kind = argv[2];
    // Memory is counted from before the file is read: what stays is the component's alone.
    const long before = ResidentKb();
    std::string text = ReadListFile(argv[1]);
    QElapsedTimer clock;
    int lines = 0;
    if (kind == "box") {
        TVexilMemo memo;
        memo.show();
        clock.start();
        memo.Lines().ReplaceUtf8(std::move(text));
        QApplication::processEvents();
        const qint64 ms = clock.elapsed();
        lines = memo.Buffer().LineCount();
        std::printf("%lld %ld %d\n", static_cast<long long>(ms), (ResidentKb() - before) / 1024,
                    lines);
        return 0;
    }
    QsciScintilla editor;
    editor.setUtf8(true);
    // Wrapping is what a list needs; Scintilla lays out every line to wrap the text.
    editor.setWrapMode(kind == "scintilla" ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
    editor.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0L);
    if (kind == "scintilla-nowrap-nostyles") {
        const long document =
            editor.SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT, 0UL,
                                 QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
        editor.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
        editor.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
    }
    editor.show();
    clock.start();
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                         text.data());
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    std::string().swap(text);
    lines = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    std::printf("%lld %ld %d\n", static_cast<long long>(ms), (ResidentKb() - before) / 1024, lines);
    return 0;
}
