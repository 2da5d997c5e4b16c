#include "controls/VexilRichEdit.h"

#include "controls/StyledText.h"
#include "core/Exception.h"
#include "util/TextUtils.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <array>
#include <optional>
#include <string>

namespace {

// Work left for the event loop: scrolling down, and telling the scroll area about new ranges.
const QEvent::Type PendingWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Collects the runs of one paragraph at a time for the RTF writer.
class TRtfRuns final {
public:
    TRtfRuns(const TRichEditStyles &Styles, TRtfWriter &Writer)
        : FStyles(Styles)
        , FWriter(Writer) {}

    void Add(const char *Cells, long Count) {
        for (long i = 0; i < Count; ++i) {
            const char ch = Cells[2 * i];
            const auto style = static_cast<unsigned char>(Cells[2 * i + 1]);
            if (ch == '\n' && FAfterCr) {
                FAfterCr = false;
                continue;
            }
            FAfterCr = ch == '\r';
            if (style != FStyle || ch == '\r' || ch == '\n')
                Flush();
            FStyle = style;
            if (ch == '\r' || ch == '\n') {
                // The line break carries the look of an empty line.
                if (!FOpen)
                    Write(FStyle);
                FWriter.EndParagraph();
                FOpen = false;
                continue;
            }
            FRun += ch;
            FOpen = true;
        }
    }

    // The last line, when it has no line break.
    void Finish() {
        Flush();
        if (FOpen)
            FWriter.EndParagraph();
    }

private:
    void Flush() {
        if (!FRun.empty())
            Write(FStyle);
        FRun.clear();
    }

    void Write(unsigned char Style) {
        std::optional<TTextAttributes> &attributes = FAttributes[Style];
        if (!attributes)
            attributes = FStyles.Attributes(Style);
        FWriter.AddRun(FRun, attributes->Color, attributes->Bold);
    }

    const TRichEditStyles &FStyles;
    TRtfWriter &FWriter;
    std::array<std::optional<TTextAttributes>, 256> FAttributes;
    std::string FRun;
    unsigned char FStyle = 0;
    bool FAfterCr = false;
    bool FOpen = false;
};

} // namespace

TVexilRichEdit::TVexilRichEdit(QWidget *AOwner)
    : TPlainScintilla(AOwner)
    , FStyles(*this) {
    setWrapMode(WrapNone);
    // Scintilla otherwise widens the horizontal range to the longest line it has drawn.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    // A log is appended to, not edited: an undo history would keep a second copy of every line.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
}

void TVexilRichEdit::CopyAll() {
    selectAll(true);
    copy();
}

void TVexilRichEdit::Add(const QString &s) {
    AddFormated(ReplaceLineBreaks(s, QStringLiteral(" ")));
}

void TVexilRichEdit::AddFormated(QString s) {
    ReplaceChar(s, QChar(0), u' ');
    RequireRoom(s);
    const int style = FInsertFormatted ? FStyles.StyleFor(FInsertColor, FInsertBold) : 0;
    {
        // Every line added changes the scroll bars' range, and the scroll area answers each
        // change with a queued relayout: a burst of lines is announced once, afterwards.
        const QSignalBlocker vertical(verticalScrollBar());
        const QSignalBlocker horizontal(horizontalScrollBar());
        const long start = SendScintilla(SCI_GETLENGTH);
        Lines().Add(s);
        StyleRange(start, SendScintilla(SCI_GETLENGTH) - start, style);
    }
    FBarsChanged = true;
    PostPendingWork();
}

// The units a line takes in the document: a lone CR or LF in it goes in as CR LF.
static qsizetype DocumentUnits(const QString &Line) {
    qsizetype units = Line.size();
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (c == u'\n' ? i == 0 || Line[i - 1] != u'\r'
                       : c == u'\r' && (i + 1 == Line.size() || Line[i + 1] != u'\n'))
            ++units;
    }
    return units;
}

void TVexilRichEdit::RequireRoom(const QString &Line) const {
    // The line and at most two line breaks, one before it and one after it. UTF-8 takes at
    // least one byte per UTF-16 code unit, and the line at most twice its length, so the bound
    // settles it far from the limit; near it the units are counted.
    const long bytes = SendScintilla(SCI_GETLENGTH);
    if (bytes + 2 * Line.size() + 4 <= FMaxLength)
        return;
    const long units = SendScintilla(SCI_COUNTCODEUNITS, 0UL, bytes);
    if (units + DocumentUnits(Line) + 4 <= FMaxLength)
        return;
    throw Exception(QStringLiteral("The log cannot take this line: it holds at most %1 characters")
                        .arg(FMaxLength));
}

void TVexilRichEdit::StyleRange(long Start, long Length, int Style) {
    if (Length <= 0)
        return;
    // Style changes are not announced, like the edits of the line list.
    const long events = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(Start), 0xFFL);
    SendScintilla(SCI_SETSTYLING, static_cast<unsigned long>(Length), static_cast<long>(Style));
    SendScintilla(SCI_SETMODEVENTMASK, events);
}

void TVexilRichEdit::ScrollDown() {
    FScrollPending = true;
    PostPendingWork();
}

void TVexilRichEdit::PostPendingWork() {
    if (FWorkPosted)
        return;
    FWorkPosted = true;
    QCoreApplication::postEvent(this, new QEvent(PendingWorkEvent));
}

void TVexilRichEdit::customEvent(QEvent *e) {
    if (e->type() != PendingWorkEvent) {
        TPlainScintilla::customEvent(e);
        return;
    }
    FWorkPosted = false;
    if (FBarsChanged) {
        FBarsChanged = false;
        for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()})
            emit bar->rangeChanged(bar->minimum(), bar->maximum());
    }
    if (FScrollPending) {
        FScrollPending = false;
        // Scintilla stops at the last scroll position there is.
        SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_GETLINECOUNT));
    }
}

void TVexilRichEdit::Clear() {
    Lines().Clear();
    FStyles.Reset();
}

void TVexilRichEdit::SetInsertColor(TColor Color) {
    FInsertColor = Color & 0xFFFFFF;
    FInsertFormatted = true;
}

void TVexilRichEdit::SetInsertBold(bool Bold) {
    FInsertBold = Bold;
    FInsertFormatted = true;
}

TTextAttributes TVexilRichEdit::LineAttributes(int Line) const {
    const long position = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(Line));
    // Scintilla hands the style byte out as a signed char.
    const long style = SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    return FStyles.Attributes(static_cast<int>(style & 0xFF));
}

TRtfWriter TVexilRichEdit::Rtf() const {
    const QFont font = this->font();
    TRtfWriter writer(font.family(), qRound(font.pointSizeF() * 2));
    // The text, and a few control words for each line.
    writer.Reserve(SendScintilla(SCI_GETLENGTH) + 16 * SendScintilla(SCI_GETLINECOUNT));
    TRtfRuns runs(FStyles, writer);
    ReadStyledText(*this, [&runs](const char *Cells, long Count) { runs.Add(Cells, Count); });
    runs.Finish();
    return writer;
}

void TVexilRichEdit::changeEvent(QEvent *e) {
    TPlainScintilla::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FStyles.Refresh();
}

void TVexilRichEdit::mousePressEvent(QMouseEvent *e) {
    FLeftPressed = e->button() == Qt::LeftButton;
    TPlainScintilla::mousePressEvent(e);
}

void TVexilRichEdit::mouseReleaseEvent(QMouseEvent *e) {
    TPlainScintilla::mouseReleaseEvent(e);
    const bool click = FLeftPressed && e->button() == Qt::LeftButton &&
                       viewport()->rect().contains(e->position().toPoint());
    FLeftPressed = false;
    if (click && OnClick)
        OnClick(this);
}

void TVexilRichEdit::mouseDoubleClickEvent(QMouseEvent *e) {
    TPlainScintilla::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TVexilRichEdit::resizeEvent(QResizeEvent *e) {
    TPlainScintilla::resizeEvent(e);
    if (OnResize)
        OnResize(this);
}
