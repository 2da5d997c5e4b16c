// Arbitrary text taken into the in-memory log (AssignData and writing Data), replayed into a log
// view, merged, filtered and exported: nothing may crash or hang, and Data read back after
// AssignData must give the lines taken in.
#include "controls/log/RamLog.h"
#include "core/Exception.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace {

TRichLog *View = nullptr;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// The first byte chooses how the rest reads: as UTF-8, or as raw UTF-16 code units, so that
// lone surrogates and NULs get in too. The second byte is the view's Verbosity.
QString Decode(const uint8_t *Data, size_t Size) {
    if (Size < 2)
        return QString();
    const auto *rest = reinterpret_cast<const char *>(Data + 2);
    const qsizetype length = qsizetype(Size - 2);
    if (Data[0] % 2 == 0)
        return QString::fromUtf8(rest, length);
    return QString(reinterpret_cast<const QChar *>(rest), length / 2);
}

// The lines of Text, worked out apart from the log's own splitter: cut at the first NUL, every
// line break made an LF, split, and the empty piece after a final break dropped.
QStringList ExpectedLines(QString Text) {
    const qsizetype nul = Text.indexOf(QChar(0));
    if (nul >= 0)
        Text.truncate(nul);
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(u'\r', u'\n');
    QStringList lines = Text.split(u'\n');
    if (Text.isEmpty() || Text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

QString Joined(const QStringList &Lines) {
    QString text;
    for (const QString &line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

// Font lookup keeps caches of its own for the life of the process.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    View = new TRichLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
    const QString text = Decode(Data, Size);
    const QStringList lines = ExpectedLines(text);

    TRamLog ram;
    ram.AssignData(text);
    Require(ram.Count() == lines.size());
    Require(ram.Data() == Joined(lines));
    for (int i = 0; i < ram.Count(); ++i)
        Require(ram.GetLineContent(i) == lines[i].mid(3));
    for (const int outside : {-1, ram.Count()}) {
        bool refused = false;
        try {
            ram.GetLineContent(outside);
        } catch (const Exception &) {
            refused = true;
        }
        Require(refused);
    }
    const QString contents = ram.Text();
    for (const QString &kind : {ram.GetMsg(), ram.GetVerbose(), ram.GetHints(), ram.GetInfo(),
                                ram.GetPath(), ram.GetWarnings(), ram.GetErrors()})
        Require(kind.size() <= contents.size() + 2);

    // Replayed into a view: the store keeps the lines taken in.
    View->Clear();
    View->SetVerbosity(Size > 1 ? int(int8_t(Data[1])) : 2);
    ram.RichLog = View;
    ram.SetData(text);
    Require(ram.Data() == Joined(lines));
    View->Append(&ram);
    // Appended to itself, the log visits its old lines once and skips those of unknown kinds.
    ram.Append(ram, 2);
    Require(ram.Count() >= lines.size() && ram.Count() <= 2 * lines.size());
    ram.SetVerbosity(Size > 2 ? int(int8_t(Data[2])) : 1);
    ram.AssignString(text);
    Require(View->Rtf().Document().startsWith("{\\rtf1"));
    ram.RichLog = nullptr;
    // The view's queued work (scrolling, scroll bars) runs as the event loop would run it.
    QCoreApplication::processEvents();
    return 0;
}
