#include "controls/log/VexilRichEdit.h"

#include "controls/log/StyledText.h"
#include "core/Exception.h"
#include "util/TextUtils.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace {

// Work left for the event loop: scrolling down, and telling the scroll area about new ranges.
const QEvent::Type PendingWorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Collects the runs of one paragraph at a time for the RTF writer. A run ends where the style or
// the colour indicator's value changes, and at every line break.
class TRtfRuns final {
public:
    TRtfRuns(const QsciScintilla &Editor, const TRichEditLooks &Looks, TRtfWriter &Writer)
        : FEditor(Editor)
        , FLooks(Looks)
        , FWriter(Writer) {}

    void Add(long Position, const char *Cells, long Count) {
        for (long i = 0; i < Count; ++i) {
            if (Position + i >= FValueEnd)
                NextValue(Position + i);
            const char ch = Cells[2 * i];
            const auto style = static_cast<unsigned char>(Cells[2 * i + 1]);
            if (ch == '\n' && FAfterCr) {
                FAfterCr = false;
                continue;
            }
            FAfterCr = ch == '\r';
            if (style != FStyle || FRunValue != FValue || ch == '\r' || ch == '\n')
                Flush();
            FStyle = style;
            FRunValue = FValue;
            if (ch == '\r' || ch == '\n') {
                // The line break carries the look of an empty line.
                if (!FOpen)
                    Write();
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
    // The colour indicator's value at Position, and where it next changes.
    void NextValue(long Position) {
        const auto indicator = static_cast<unsigned long>(TRichEditLooks::ColorIndicator);
        FValue =
            FEditor.SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, Position);
        FValueEnd = FEditor.SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator, Position);
        // No text has ever been coloured: there is no change to come.
        if (FValueEnd <= Position)
            FValueEnd = std::numeric_limits<long>::max();
    }

    void Flush() {
        if (!FRun.empty())
            Write();
        FRun.clear();
    }

    void Write() {
        if (FRunValue != 0) {
            const TTextAttributes attributes = FLooks.Of(FStyle, FRunValue);
            FWriter.AddRun(FRun, attributes.Color, attributes.Bold);
            return;
        }
        // Text without a colour of its own takes its style's, asked for once.
        std::optional<TTextAttributes> &attributes = FStyleLooks[FStyle];
        if (!attributes)
            attributes = FLooks.Of(FStyle, 0);
        FWriter.AddRun(FRun, attributes->Color, attributes->Bold);
    }

    const QsciScintilla &FEditor;
    const TRichEditLooks &FLooks;
    TRtfWriter &FWriter;
    std::array<std::optional<TTextAttributes>, 256> FStyleLooks;
    std::string FRun;
    unsigned char FStyle = 0;
    long FRunValue = 0;
    long FValue = 0;
    long FValueEnd = 0;
    bool FAfterCr = false;
    bool FOpen = false;
};

} // namespace

TVexilRichEdit::TVexilRichEdit(QWidget *AOwner)
    : TPlainScintilla(AOwner)
    , FLooks(*this) {
    UseNewDocument(SC_DOCUMENTOPTION_STYLES_NONE);
    setWrapMode(WrapNone);
    // Scintilla otherwise widens the horizontal range to the longest line it has drawn.
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    // A log is appended to, not edited: an undo history would keep a second copy of every line.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
}

void TVexilRichEdit::UseNewDocument(long Options) {
    const long codePage = SendScintilla(SCI_GETCODEPAGE);
    const long eolMode = SendScintilla(SCI_GETEOLMODE);
    const long undo = SendScintilla(SCI_GETUNDOCOLLECTION);
    const long readOnly = SendScintilla(SCI_GETREADONLY);
    const long tabWidth = SendScintilla(SCI_GETTABWIDTH);
    const auto document = reinterpret_cast<void *>(SendScintilla(SCI_CREATEDOCUMENT, 0UL, Options));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    // The view holds it now.
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    SendScintilla(SCI_SETCODEPAGE, codePage);
    SendScintilla(SCI_SETEOLMODE, eolMode);
    SendScintilla(SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(undo));
    SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
    Lines().DocumentReplaced();
    FLooks.DocumentReplaced((Options & SC_DOCUMENTOPTION_STYLES_NONE) == 0);
}

void TVexilRichEdit::GiveStyleBytes() {
    const std::string text(Lines().Utf8());
    const std::vector<TRichEditLooks::TColorRun> runs = FLooks.ColorRuns();
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long firstLine = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = SendScintilla(SCI_GETXOFFSET);
    UseNewDocument(SC_DOCUMENTOPTION_DEFAULT);
    Lines().ReplaceUtf8(text);
    FLooks.PutColorRuns(runs);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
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
    {
        // Every line added changes the scroll bars' range, and the scroll area answers each
        // change with a queued relayout: a burst of lines is announced once, afterwards.
        const QSignalBlocker vertical(verticalScrollBar());
        const QSignalBlocker horizontal(horizontalScrollBar());
        const bool bold = FInsertFormatted && FInsertBold;
        if (bold && !FLooks.Styled())
            GiveStyleBytes();
        const long start = SendScintilla(SCI_GETLENGTH);
        Lines().Add(s);
        FLooks.Apply(start, SendScintilla(SCI_GETLENGTH) - start,
                     FInsertFormatted ? std::optional<TColor>(FInsertColor) : std::nullopt, bold);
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
    // A new document: Scintilla's buffers never shrink, and a log emptied holds no bold text.
    UseNewDocument(SC_DOCUMENTOPTION_STYLES_NONE);
    Lines().Clear();
    FLooks.Reset();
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
    return FLooks.At(SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(Line)));
}

TRtfWriter TVexilRichEdit::Rtf() const {
    return Rtf(0, SendScintilla(SCI_GETLENGTH));
}

TRtfWriter TVexilRichEdit::Rtf(long Start, long End) const {
    const QFont font = this->font();
    TRtfWriter writer(font.family(), qRound(font.pointSizeF() * 2));
    // The text, and a few control words for each line.
    writer.Reserve((End - Start) + 16 * (SendScintilla(SCI_LINEFROMPOSITION, End) -
                                         SendScintilla(SCI_LINEFROMPOSITION, Start) + 1));
    TRtfRuns runs(*this, FLooks, writer);
    ReadStyledText(*this, Start, End, [&runs](long Position, const char *Cells, long Count) {
        runs.Add(Position, Cells, Count);
    });
    runs.Finish();
    return writer;
}

QMimeData *TVexilRichEdit::toMimeData(const QByteArray &text, bool rectangular) const {
    QMimeData *data = TPlainScintilla::toMimeData(text, rectangular);
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    // Only a plain selection is offered in colour: the text given is then exactly its bytes.
    if (!rectangular && SendScintilla(SCI_GETSELECTIONS) == 1 && end - start == text.size())
        data->setData(QStringLiteral("text/rtf"), Rtf(start, end).TakeDocument());
    return data;
}

void TVexilRichEdit::changeEvent(QEvent *e) {
    TPlainScintilla::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
        FLooks.Refresh();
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
