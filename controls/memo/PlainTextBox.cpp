// The text of the box, its edits and undo history, and the view: which rows are on screen, how
// positions and points map to each other, and painting.

#include "controls/memo/PlainTextBox.h"

#include "controls/memo/ListBoxAccessible.h"
#include "core/DocumentText.h"
#include "core/Exception.h"
#include "core/TextBoundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

namespace {

// Blank pixels between the text and either side of the box.
constexpr int TextMargin = 2;
constexpr int CaretWidth = 1;

// Pages away from the view beyond which a position counts as far away: no row is laid out past
// them.
constexpr int PagesOfReach = 4;

// Laid over the background, so that the text stays readable in light and dark palettes.
const QColor DefaultMarkColor(255, 190, 0, 80);

// A view, not a copy: the array must outlive its use.
std::string_view Bytes(const QByteArray &bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

TPlainTextBox::TPlainTextBox(QWidget *parent)
    : QAbstractScrollArea(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The callbacks are set before anything can edit the text. The style and the pieces must both
    // be ready before the scroll bar, whose range needs the last piece laid out.
    FDocument.OnTextChange = [this](const TTextChange &change) { DocumentChanged(change); };
    FDocument.OnModifiedChange = [this](bool modified) { emit ModifiedChanged(modified); };
    UpdateStyle();
    FPieces.Rebuild(FText);
    UpdateScrollBar();
    MakeAccessible(*this);
}

// Text and its edits.

void TPlainTextBox::ReplaceRange(std::size_t start, std::size_t end, std::string_view bytes) {
    // Neither the read-only state nor an exception is handled here: callers check the first
    // themselves, and the second passes on to them, unlike in edits run through UserEdit.
    FDocument.Replace(start, end, bytes, TEditKind::Programmatic);
}

void TPlainTextBox::ReplaceAll(std::string text) {
    FDocument.ReplaceAll(std::move(text));
}

// Brings the view in line with an edit the document has already made: first the pieces, then the
// layouts, then the top of the view, and only then the signals, so that listeners who ask for rows
// or points get answers for the new text.
void TPlainTextBox::DocumentChanged(const TTextChange &change) {
    if (change.Whole) {
        FPieces.Rebuild(FText);
        FLayouts.Clear();
        FTop = {};
    } else {
        const int first = change.FirstLine;
        const int oldLast = change.OldLastLine;
        const int newLast = change.NewLastLine;
        // Read before the pieces are updated, as the unit number means another piece afterwards.
        const auto [topLine, topPiece] = FPieces.LineAndPiece(FTop.Unit);
        FPieces.Update(FText, first, oldLast, newLast);
        FLayouts.Edited(first, oldLast, newLast,
                        static_cast<std::ptrdiff_t>(change.NewLength) -
                            static_cast<std::ptrdiff_t>(change.OldLength));
        // Lines added or removed above the view leave the view on the text it showed; so does
        // an edit inside the line at the top, which keeps its pieces where they start.
        const int shownLine = topLine > oldLast ? topLine + newLast - oldLast : topLine;
        const bool topLineReplaced = topLine >= first && topLine <= oldLast;
        const bool withinTopLine = topLineReplaced && first == oldLast && first == newLast;
        const int shownPiece = !topLineReplaced ? topPiece
                               : withinTopLine  ? std::min(topPiece, FPieces.PiecesOf(topLine) - 1)
                                                : 0;
        FTop.Unit = FPieces.UnitOf(std::min(shownLine, FText.LineCount() - 1), shownPiece);
    }
    FLastTopKnown = false;
    FColumnX = -1;
    // Applied again even if the unit is the same: the piece may have fewer rows now, or the text
    // may end sooner.
    SetTop(FTop);
    // This signal comes first because the announcer and offered texts bring their own offsets up
    // to date from it; the announcer then needs selectionChanged to report the caret.
    emit TextEdited(change);
    emit textChanged();
    emit selectionChanged();
}

// Runs an edit asked for by the user and turns an exception into the EditRefused signal, so that
// it does not leave an event handler. The handler for std::bad_alloc must stay before the one for
// std::exception, its base class, which would otherwise catch it.
bool TPlainTextBox::UserEdit(const std::function<void()> &edit) {
    try {
        edit();
        return true;
    } catch (const Exception &error) {
        emit EditRefused(error.Message());
    } catch (const std::bad_alloc &) {
        emit EditRefused(QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        emit EditRefused(QString::fromUtf8(error.what()));
    }
    return false;
}

// Returns whether the edit was made: false when the box is read-only or the edit was refused.
// Paste depends on this to know whether to emit its signal.
bool TPlainTextBox::ReplaceSelection(std::string_view bytes, bool typing) {
    if (FReadOnly)
        return false;
    const bool done = UserEdit([&] {
        FDocument.Replace(SelectionStart(), SelectionEnd(), bytes,
                          typing ? TEditKind::Typing : TEditKind::Insertion);
    });
    EnsureCaretVisible();
    RestartCaretBlink();
    return done;
}

void TPlainTextBox::DeleteTowards(std::size_t target) {
    if (FReadOnly)
        return;
    // A selection is removed as a whole and the target ignored. Without one, the target may lie on
    // either side: with the caret at 5, target 3 removes 3 to 5 and target 8 removes 5 to 8.
    if (hasSelectedText()) {
        ReplaceSelection({}, false);
        return;
    }
    UserEdit([&] {
        FDocument.Replace(std::min(target, FCaret), std::max(target, FCaret), {},
                          TEditKind::Typing);
    });
    EnsureCaretVisible();
    RestartCaretBlink();
}

void TPlainTextBox::undo() {
    UndoOrRedo(true);
}

void TPlainTextBox::redo() {
    UndoOrRedo(false);
}

void TPlainTextBox::UndoOrRedo(bool undo) {
    if (!(undo ? FDocument.CanUndo() : FDocument.CanRedo()))
        return;
    // A refused step leaves the view where it was.
    if (!UserEdit([&] {
            if (undo)
                FDocument.Undo();
            else
                FDocument.Redo();
        }))
        return;
    EnsureCaretVisible();
    RestartCaretBlink();
}

void TPlainTextBox::SetModified(bool value) {
    FDocument.SetModified(value);
}

// Selection and clipboard.

QString TPlainTextBox::selectedText() const {
    const std::string_view bytes = FText.View(SelectionStart(), SelectionEnd());
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Positions past the end are brought back to it, then rounded so that a selection grows to whole
// characters. For an "e" with a combining accent in bytes 0 to 3, an end at 1 goes to 0 if it is
// the lower one and to 3 if it is the upper. Both ends of an empty selection round down together,
// so it stays empty.
void TPlainTextBox::SetSelection(std::size_t anchor, std::size_t caret, TScroll scroll) {
    const std::size_t size = FText.Size();
    anchor = std::min(anchor, size);
    caret = std::min(caret, size);
    // Ends inside a character move out of it, so that typing never splits one.
    const auto down = [this](std::size_t p) { return GraphemeBoundaryAt(FText, p, TRound::Down); };
    const auto up = [this](std::size_t p) { return GraphemeBoundaryAt(FText, p, TRound::Up); };
    if (anchor == caret) {
        anchor = caret = down(caret);
    } else if (anchor < caret) {
        anchor = down(anchor);
        caret = up(caret);
    } else {
        caret = down(caret);
        anchor = up(anchor);
    }
    FDocument.SetSelection({anchor, caret});
    FColumnX = -1;
    // After the caret was placed anew, further typing must not join what was typed before.
    FDocument.EndTypingGroup();
    if (scroll == TScroll::ToCaret)
        EnsureCaretVisible();
    RestartCaretBlink();
    viewport()->update();
    emit selectionChanged();
}

// Drops the selected text at a position, as a move or as a copy. The position refers to the text
// before the change, which is why the move works out its region and the new caret before it edits.
void TPlainTextBox::MoveSelection(std::size_t position, bool copy) {
    const std::size_t start = SelectionStart();
    const std::size_t end = SelectionEnd();
    position = GraphemeBoundaryAt(FText, position, TRound::Down);
    // Moving a selection into itself would change nothing; copying it there is allowed.
    if (FReadOnly || start == end || (!copy && position >= start && position <= end))
        return;
    // An own copy is needed, as the edits below change the buffer the view points into.
    const std::string moved(FText.View(start, end));
    if (copy) {
        SetSelection(position, position, TScroll::No);
        ReplaceSelection(moved, false);
        return;
    }
    // The text from the selection to where it goes is replaced at once: one step to undo.
    std::string region;
    std::size_t regionStart;
    std::size_t regionEnd;
    std::size_t caret;
    // In "abcdef" with "bc" selected, moving to 0 replaces bytes 0 to 3 with "bca" and puts the
    // caret at 2. Moving to 5 replaces bytes 1 to 5 with "debc" and the caret ends at 5, again
    // just after the moved text.
    if (position < start) {
        region = moved;
        region += FText.View(position, start);
        regionStart = position;
        regionEnd = end;
        caret = position + moved.size();
    } else {
        region = FText.View(end, position);
        region += moved;
        regionStart = start;
        regionEnd = position;
        caret = position;
    }
    ReplaceRange(regionStart, regionEnd, region);
    SetSelection(caret, caret);
}

void TPlainTextBox::copy() {
    if (hasSelectedText())
        QApplication::clipboard()->setText(selectedText());
}

void TPlainTextBox::cut() {
    if (!hasSelectedText() || FReadOnly)
        return;
    // The text must be copied before the edit removes it.
    copy();
    ReplaceSelection({}, false);
}

void TPlainTextBox::paste() {
    if (FReadOnly)
        return;
    // The converted bytes are a temporary that lives until this whole condition is evaluated,
    // which covers the use of the view on them.
    if (ReplaceSelection(Bytes(ToDocumentUtf8(QApplication::clipboard()->text())), false))
        emit TextPasted();
}

void TPlainTextBox::selectAll() {
    // The caret goes to the start, where the view usually is already.
    SetSelection(FText.Size(), 0, TScroll::No);
}

// Marks on lines.

void TPlainTextBox::SetLineMarks(TLineMarks marks) {
    FDocument.SetLineMarks(std::move(marks));
    viewport()->update();
}

TPlainTextBox::TLineMarks::const_iterator TPlainTextBox::LineMarkOf(int line) const {
    const TLineMarks &marks = FDocument.LineMarks();
    // A binary search, so the marks must be sorted by line. If a line has several, the first is
    // found; if it has none, the end iterator is returned.
    const auto mark = std::lower_bound(marks.begin(), marks.end(), line,
                                       [](const TLineMark &m, int l) { return m.Line < l; });
    return mark != marks.end() && mark->Line == line ? mark : marks.end();
}

// The view.

TPlainTextBox::TPieceAt TPlainTextBox::PieceOfUnit(std::int64_t unit) const {
    // A unit is one piece, numbered through all lines from 0. Finding its line and bytes lays
    // nothing out.
    const auto [line, piece] = FPieces.LineAndPiece(unit);
    return {line, piece, PieceStart(FText, line, piece), PieceEnd(FText, line, piece)};
}

TPieceLayout &TPlainTextBox::LayoutOfUnit(std::int64_t unit) {
    const TPieceAt at = PieceOfUnit(unit);
    return FLayouts.Get(FText, at.Line, at.Piece, at.Start, at.End);
}

TPlainTextBox::TRow TPlainTextBox::RowOfPosition(std::size_t position) {
    // The position is limited to the text's end, which still belongs to a piece, so there is a row
    // for every position.
    position = std::min(position, FText.Size());
    const int line = FText.LineOf(position);
    const std::int64_t unit = FPieces.UnitOf(line, PieceOf(FText, line, position));
    return {unit, LayoutOfUnit(unit).RowOf(position)};
}

// Walks by rows across pieces and stops at the first or last row of the text. Going down 4 from
// row 1 of a 3-row piece uses 2 steps to reach row 0 of the next piece, and the other 2 lead to
// its row 2. Each piece passed is laid out, so the cost grows with the distance.
TPlainTextBox::TRow TPlainTextBox::MoveRows(TRow from, std::int64_t rows) {
    const std::int64_t units = FPieces.UnitCount(FText);
    TRow row = from;
    while (rows > 0) {
        const int pieceRows = LayoutOfUnit(row.Unit).Rows();
        if (row.Row + rows < pieceRows) {
            row.Row += static_cast<int>(rows);
            break;
        }
        if (row.Unit + 1 >= units) {
            row.Row = pieceRows - 1;
            break;
        }
        rows -= pieceRows - row.Row;
        ++row.Unit;
        row.Row = 0;
    }
    // Upwards, leaving a piece from row 1 takes 2 steps and lands on the last row of the piece
    // before: 3 rows up ends one row above that last row.
    while (rows < 0) {
        if (row.Row + rows >= 0) {
            row.Row += static_cast<int>(rows);
            break;
        }
        if (row.Unit == 0) {
            row.Row = 0;
            break;
        }
        rows += row.Row + 1;
        --row.Unit;
        row.Row = LayoutOfUnit(row.Unit).Rows() - 1;
    }
    return row;
}

int TPlainTextBox::Compare(TRow a, TRow b) const {
    if (a.Unit != b.Unit)
        return a.Unit < b.Unit ? -1 : 1;
    return a.Row == b.Row ? 0 : (a.Row < b.Row ? -1 : 1);
}

// The furthest the view may scroll: the row that puts the text's last row at the bottom. A text
// shorter than the view gives its first row, where MoveRows stops. The result is kept until an
// edit or a new style, which must clear FLastTopKnown.
TPlainTextBox::TRow TPlainTextBox::LastTop() {
    if (!FLastTopKnown) {
        const std::int64_t last = FPieces.UnitCount(FText) - 1;
        FLastTop = MoveRows({last, LayoutOfUnit(last).Rows() - 1}, -(RowsOnScreen() - 1));
        FLastTopKnown = true;
    }
    return FLastTop;
}

// The way to move the view from code: it limits the row and brings the scroll bar along. The unit
// is limited first, because the row can be checked only against the layout of a piece that exists.
void TPlainTextBox::SetTop(TRow top) {
    top.Unit = std::clamp<std::int64_t>(top.Unit, 0, FPieces.UnitCount(FText) - 1);
    top.Row = std::clamp(top.Row, 0, LayoutOfUnit(top.Unit).Rows() - 1);
    if (Compare(top, LastTop()) > 0)
        top = LastTop();
    FTop = top;
    UpdateScrollBar();
    viewport()->update();
}

void TPlainTextBox::UpdateScrollBar() {
    QScrollBar *const bar = verticalScrollBar();
    const TRow last = LastTop();
    // Changing the bar calls scrollContentsBy, which knows units only and would turn a top at unit
    // 7, row 3 into unit 7, row 0. The flag keeps it out.
    FSettingScrollBar = true;
    // The bar counts units, not rows, since the number of rows would be known only after laying
    // out the whole text.
    bar->setRange(0, static_cast<int>(last.Unit));
    bar->setPageStep(RowsOnScreen());
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(FTop.Unit));
    FSettingScrollBar = false;
}

void TPlainTextBox::scrollContentsBy(int, int) {
    if (FSettingScrollBar)
        return;
    const int value = verticalScrollBar()->value();
    const TRow last = LastTop();
    // A bar at its end means the very last top, which may be some rows into its unit; row 0 of
    // that unit would leave the last rows of the text out of view.
    FTop = value >= last.Unit ? last : TRow{value, 0};
    viewport()->update();
}

int TPlainTextBox::FirstVisibleLine() const {
    return FPieces.LineAndPiece(FTop.Unit).first;
}

int TPlainTextBox::RowsOnScreen() const {
    // Whole rows only: 95 pixels with rows of 18 hold 5. At least 1, so that paging and LastTop
    // work in a box of no height.
    return std::max(1, viewport()->height() / RowHeight());
}

int TPlainTextBox::RowsOfLine(int line) {
    // A line outside the text has no rows.
    if (line < 0 || line >= FText.LineCount())
        return 0;
    const std::int64_t first = FPieces.UnitOf(line, 0);
    int rows = 0;
    for (int piece = 0; piece < FPieces.PiecesOf(line); ++piece)
        rows += LayoutOfUnit(first + piece).Rows();
    return rows;
}

void TPlainTextBox::ScrollLineToRow(int line, int row) {
    // Beyond the last line the end of the text is shown. Otherwise the top is placed the given
    // number of rows above the line's first row, or as near to that as the text's ends allow.
    if (line >= FText.LineCount()) {
        SetTop(LastTop());
        return;
    }
    SetTop(MoveRows({FPieces.UnitOf(std::max(line, 0), 0), 0}, -row));
}

void TPlainTextBox::EnsureVisible(std::size_t position) {
    const TRow row = RowOfPosition(position);
    // A row above the view becomes the top one, a row below it the last whole one: with 10 rows on
    // screen the new top is 9 rows above it. A row already in view moves nothing.
    if (Compare(row, FTop) < 0) {
        SetTop(row);
        return;
    }
    const int rows = RowsOnScreen();
    if (Compare(row, MoveRows(FTop, rows - 1)) > 0)
        SetTop(MoveRows(row, -(rows - 1)));
}

int TPlainTextBox::TextLeft() const {
    return TextMargin;
}

// The point is relative to the viewport and may lie outside it. The height is found by walking row
// by row from the top of the view, so it is exact only within reach: with 20 rows on screen, a
// position more than 80 rows away is reported at 80 rows.
QPoint TPlainTextBox::PointOf(std::size_t position) {
    const TRow row = RowOfPosition(position);
    // Rows between the top of the view and the position, as far as a few pages.
    const std::int64_t reach = std::int64_t{PagesOfReach} * RowsOnScreen();
    std::int64_t offset = 0;
    TRow walk = FTop;
    const int step = Compare(row, FTop) < 0 ? -1 : 1;
    while (Compare(walk, row) != 0 && offset * step < reach) {
        const TRow next = MoveRows(walk, step);
        // No further row in this direction: without this the walk would stand still at the end of
        // the text.
        if (Compare(next, walk) == 0)
            break;
        walk = next;
        offset += step;
    }
    // Taken after the walk, because laying out other pieces may empty the cache and destroy a
    // layout fetched earlier.
    TPieceLayout &layout = LayoutOfUnit(row.Unit);
    const QTextLine line = layout.Layout().lineAt(row.Row);
    const qreal x = line.cursorToX(layout.IndexOf(position));
    return {TextLeft() + static_cast<int>(x), static_cast<int>(offset) * RowHeight()};
}

std::size_t TPlainTextBox::PositionInRow(TRow row, qreal x, QTextLine::CursorPosition mode) {
    TPieceLayout &layout = LayoutOfUnit(row.Unit);
    const QTextLine line = layout.Layout().lineAt(row.Row);
    return layout.PositionOf(line.xToCursor(x, mode));
}

std::size_t TPlainTextBox::PositionAt(QPoint point) {
    // A point above or below the view stands for the row just beyond it.
    const int height = RowHeight();
    // Points above the view are tested by sign, as -5 / 18 is 0 and would name the first row.
    // Below, the count stops at the row after the last whole one, which may be partly visible.
    const int rows = point.y() >= 0 ? std::min(point.y() / height, RowsOnScreen()) : -1;
    return PositionInRow(MoveRows(FTop, rows), point.x() - TextLeft());
}

bool TPlainTextBox::OnSelection(QPoint point) {
    if (!hasSelectedText() || point.y() < 0 || point.y() >= viewport()->height())
        return false;
    // Asks for the character under the point, not the nearest gap between two: otherwise the right
    // half of the last selected character would count as outside.
    const std::size_t at = PositionInRow(MoveRows(FTop, point.y() / RowHeight()),
                                         point.x() - TextLeft(), QTextLine::CursorOnCharacter);
    return at >= SelectionStart() && at < SelectionEnd();
}

// Bytes of the row that shows a position, without the blank it was wrapped at. If "one two" wraps
// after the blank, the first row is 0 to 3, not 0 to 4. At most one blank is dropped, and none
// from the last row of a piece.
TByteRange TPlainTextBox::RowText(std::size_t position) {
    const TRow row = RowOfPosition(position);
    TPieceLayout &layout = LayoutOfUnit(row.Unit);
    const QTextLine line = layout.Layout().lineAt(row.Row);
    const std::size_t start = layout.PositionOf(line.textStart());
    std::size_t end = layout.PositionOf(line.textStart() + line.textLength());
    const bool wraps = row.Row + 1 < layout.Rows();
    if (wraps && end > start && (FText.At(end - 1) == ' ' || FText.At(end - 1) == '\t'))
        --end;
    return {start, end};
}

QRect TPlainTextBox::CaretRect() {
    const QPoint point = PointOf(FCaret);
    return {point.x(), point.y(), CaretWidth + 1, RowHeight()};
}

// Works out the metrics from the font and the viewport's width and drops all layouts. The top of
// the view is not touched, so the resize and font handlers call SetTop afterwards.
void TPlainTextBox::UpdateStyle() {
    TLayoutStyle style;
    style.Font = font();
    const QFontMetrics metrics(style.Font);
    // As tall as Qt lays a line of the font out, rounded up: rounded to the nearest, marks
    // stacked on a letter would reach into the row above.
    style.RowHeight = std::max(1, qCeil(QFontMetricsF(style.Font).lineSpacing()));
    style.TabStop = 8 * metrics.horizontalAdvance(QLatin1Char(' '));
    // Leaves room for both margins and for a caret after a full row: 200 pixels give 200 - 4 - 1 =
    // 195. Never below 1, however narrow the box.
    style.Width = std::max(1, viewport()->width() - 2 * TextLeft() - CaretWidth);
    FLayouts.SetStyle(style);
    FLastTopKnown = false;
}

void TPlainTextBox::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateStyle();
    // Wrapped anew, the piece at the top may have fewer rows than the row shown, and the last top
    // has moved.
    SetTop(FTop);
}

void TPlainTextBox::changeEvent(QEvent *e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        UpdateStyle();
        SetTop(FTop);
    }
}

void TPlainTextBox::RestartCaretBlink() {
    // The caret shows at once, so that it can be seen while it moves. A flash time of 1000 ms
    // starts a timer of 500; with a time of 0 no timer runs and the caret stays on.
    FCaretShown = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        FCaretBlink.start(flash / 2, this);
    else
        FCaretBlink.stop();
    viewport()->update();
}

bool TPlainTextBox::viewportEvent(QEvent *e) {
    if (e->type() == QEvent::ToolTip && LineMarkToolTip && !LineMarks().empty()) {
        const auto *help = static_cast<QHelpEvent *>(e);
        const int line = FText.LineOf(PositionAt(help->pos()));
        const auto mark = LineMarkOf(line);
        if (mark != LineMarks().end()) {
            // The mark's band across the full width, over all rows of its line. It is needed
            // because PositionAt also finds a line for a point in the empty space below the text,
            // where no tip should show.
            const QRect band(0, PointOf(FText.LineStart(line)).y(), viewport()->width(),
                             RowsOfLine(line) * RowHeight());
            const QString text = LineMarkToolTip(*mark);
            if (band.contains(help->pos()) && !text.isEmpty()) {
                QToolTip::showText(help->globalPos(), text, viewport(), band);
                return true;
            }
        }
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// Draws the pieces from the top of the view down to the end of the area to repaint, so the cost
// depends on what is on screen and not on the length of the text.
void TPlainTextBox::paintEvent(QPaintEvent *e) {
    QPainter painter(viewport());
    const QRect clip = e->rect();
    const bool focused = hasFocus();
    const bool showSelection = hasSelectedText() && (focused || ShowsSelectionUnfocused());
    const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(palette().color(group, QPalette::Highlight));
    selected.setForeground(palette().color(group, QPalette::HighlightedText));
    painter.setPen(palette().color(group, QPalette::Text));

    const int height = RowHeight();
    const int left = TextLeft();
    const std::size_t selectionStart = SelectionStart();
    const std::size_t selectionEnd = SelectionEnd();
    // Finds the unit of a position without laying it out, which matters when the caret is far from
    // the view.
    const auto unitOf = [this](std::size_t position) {
        const int line = FText.LineOf(position);
        return FPieces.UnitOf(line, PieceOf(FText, line, position));
    };
    const std::int64_t caretUnit = unitOf(FCaret);
    // Where dragged text would go shows as a caret too.
    const std::int64_t dropUnit = FDropPosition ? unitOf(*FDropPosition) : -1;
    const std::int64_t units = FPieces.UnitCount(FText);
    // A piece is drawn as a whole, so if the view starts inside one, drawing starts above the
    // viewport: at row 3 with rows of 18, at -54.
    int y = -FTop.Row * height;
    for (std::int64_t unit = FTop.Unit; unit < units && y <= clip.bottom(); ++unit) {
        TPieceLayout &piece = LayoutOfUnit(unit);
        const int pieceHeight = piece.Rows() * height;
        // A piece above the area is not drawn, but its height still counts for those below.
        if (y + pieceHeight > clip.top()) {
            // The mark is filled in first, so that the selection and the text lie on top of it.
            const auto mark = LineMarkOf(FPieces.LineAndPiece(unit).first);
            if (mark != LineMarks().end())
                painter.fillRect(QRect(0, y, viewport()->width(), pieceHeight),
                                 LineMarkColor ? LineMarkColor(*mark) : DefaultMarkColor);
            QList<QTextLayout::FormatRange> selections;
            // The part of the selection inside this piece; a selection over several pieces is
            // drawn bit by bit.
            const std::size_t from = std::max(selectionStart, piece.Start());
            const std::size_t to = std::min(selectionEnd, piece.End());
            if (showSelection && from < to)
                selections.append(
                    {piece.IndexOf(from), piece.IndexOf(to) - piece.IndexOf(from), selected});
            piece.Layout().draw(&painter, QPointF(left, y), selections, clip);
            // A selected line break shows as a blank after the line, which takes in the pixel
            // the text's selection may end inside, so that no gap shows between them.
            const bool lineEnds = piece.End() == FText.LineEnd(PieceOfUnit(unit).Line);
            if (showSelection && lineEnds && selectionStart <= piece.End() &&
                selectionEnd > piece.End()) {
                // The blank goes after the text of the last row, where the break is, even when the
                // line is wrapped into several rows.
                const QTextLine last = piece.Layout().lineAt(piece.Rows() - 1);
                const QRectF text = last.naturalTextRect();
                const int blank = qCeil(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
                painter.fillRect(
                    QRect(qFloor(left + text.right()), y + qRound(last.y()), blank + 1, height),
                    selected.background());
            }
            // The caret needs the focus, its blink phase and an editable box. The drop caret below
            // needs none of these, since a drag may come from another window.
            if (unit == caretUnit && focused && FCaretShown && !FReadOnly)
                piece.Layout().drawCursor(&painter, QPointF(left, y), piece.IndexOf(FCaret),
                                          CaretWidth);
            if (unit == dropUnit)
                piece.Layout().drawCursor(&painter, QPointF(left, y), piece.IndexOf(*FDropPosition),
                                          CaretWidth);
        }
        y += pieceHeight;
    }
}
