#pragma once

#include "controls/memo/PieceLayouts.h"
#include "core/LinePieces.h"
#include "core/ListDocument.h"
#include "core/TextBuffer.h"
#include "core/TextNavigation.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A plain multi-line text box for lists of millions of lines, drawn by itself: it shows a list
// document (ListDocument.h: the text as UTF-8 with CR LF line breaks, its history, selection,
// line marks and file) and lays out only the lines it shows, so a text of any size is shown at
// once and leaves nothing to do afterwards. Long lines wrap at word boundaries, or anywhere in a
// word wider than the box; a line longer than a piece wraps in pieces (LinePieces.h).
//
// It has the keys, mouse, clipboards and drag and drop of a plain text box; undo and redo walk
// the document's history. An edit the user makes that the list cannot take is refused
// (EditRefused) and changes nothing. The caret steps over whole characters (TextBoundaries.h);
// on a right-to-left line the arrows move it as the line reads. What the user selects is
// offered as the X11 primary selection, which a middle click pastes. Screen readers read it
// through ListBoxAccessible.h. The vertical scroll bar moves by lines, a piece of a long line
// counting as one; the view itself scrolls by rows. Members that stand in for a stock Qt text
// box's keep Qt's names.
class TPlainTextBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TPlainTextBox(QWidget *parent = nullptr);

    const TTextBuffer &Buffer() const { return FText; }
    TListDocument &Document() { return FDocument; }
    const TListDocument &Document() const { return FDocument; }

    // What an edit, a command, an undo or a redo changed, as TextEdited tells it: the document's
    // own account (ListDocument.h), the bytes it took out with it.
    using TTextChange = ::TTextChange;

    // Replaces the bytes from start to end with bytes, which must be UTF-8 with CR LF line
    // breaks; one undo step. Throws Exception beyond the list's capacity.
    void ReplaceRange(std::size_t start, std::size_t end, std::string_view bytes);
    // Takes text (UTF-8 with CR LF line breaks) over as the whole text: one undo step.
    void ReplaceAll(std::string text);

    std::size_t Anchor() const { return FAnchor; }
    std::size_t Caret() const { return FCaret; }
    std::size_t SelectionStart() const { return std::min(FAnchor, FCaret); }
    std::size_t SelectionEnd() const { return std::max(FAnchor, FCaret); }
    bool hasSelectedText() const { return FAnchor != FCaret; }
    QString selectedText() const;
    enum class TScroll { No, ToCaret };
    // Positions inside a character are moved to its start (the anchor of a forward selection,
    // any caret without a selection) or its end.
    void SetSelection(std::size_t anchor, std::size_t caret, TScroll scroll = TScroll::ToCaret);
    // Moves the selected text to position, or copies it there, as one undo step; the caret then
    // stands after it. A move onto the selection itself changes nothing.
    void MoveSelection(std::size_t position, bool copy);

    // Whether text, the text of a key, is a character to type: printable as a whole code point
    // (a surrogate pair is one), a joiner or another format character, or one for private use.
    static bool IsTypedText(const QString &text);

    bool isUndoAvailable() const { return FDocument.CanUndo(); }
    bool isRedoAvailable() const { return FDocument.CanRedo(); }
    bool isReadOnly() const { return FReadOnly; }
    void setReadOnly(bool value) { FReadOnly = value; }
    // Whether the text differs from the one last marked as saved; false marks the present one.
    bool Modified() const { return FDocument.Modified(); }
    void SetModified(bool value);

    // The line whose row is at the top of the view.
    int FirstVisibleLine() const;
    // Whole rows that fit in the view.
    int RowsOnScreen() const;
    int RowHeight() const { return FLayouts.Style().RowHeight; }
    // Rows that line takes on screen.
    int RowsOfLine(int line);
    // Scrolls so that the first row of line stands row rows below the top, as far as the view
    // scrolls; a line past the last scrolls to the end.
    void ScrollLineToRow(int line, int row);
    void EnsureCaretVisible() { EnsureVisible(FCaret); }
    // Scrolls as little as brings the row of position into the view.
    void EnsureVisible(std::size_t position);
    // The top left of the caret at position, in the coordinates of the viewport; a position
    // more than a few pages away from the view gets a point that far away.
    QPoint PointOf(std::size_t position);
    // The position nearest to a point of the viewport: on a row that shows, or the row just
    // above or below the view.
    std::size_t PositionAt(QPoint point);
    // The row that shows position, as a text box reads its lines: from the row's start to its
    // end, a wrapped row without the blank it wrapped at, a line's last row without the line
    // break.
    TByteRange RowText(std::size_t position);

    // A mark on a line, with a value its owner gives it meaning with: the line is shown on a
    // tinted band, in LineMarkColor's colour, and LineMarkToolTip's text is its tooltip. Marks
    // stay with their lines through edits, undo and redo; a mark goes with its line, or when its
    // line is left empty, and all go when the whole list changes (LineMarks.h).
    using TLineMark = ::TLineMark;
    using TLineMarks = ::TLineMarks;
    // Marks in line order, one a line at most, replacing those there were.
    void SetLineMarks(TLineMarks marks);
    void ClearLineMarks() { SetLineMarks({}); }
    const TLineMarks &LineMarks() const { return FDocument.LineMarks(); }
    std::function<QColor(const TLineMark &)> LineMarkColor;
    std::function<QString(const TLineMark &)> LineMarkToolTip;

public slots:
    virtual void paste();
    void copy();
    void cut();
    void selectAll();
    void undo();
    void redo();

signals:
    // After every change of the text, before textChanged; the change's views of text are valid
    // during the call only.
    void TextEdited(const TPlainTextBox::TTextChange &change);
    void textChanged();
    void selectionChanged();
    void ModifiedChanged(bool modified);
    // Text from the clipboard, or dropped onto the box, went in.
    void TextPasted();
    // An edit the user made was refused, and why: the text would exceed the list's capacity.
    void EditRefused(const QString &reason);

protected:
    // Replaces the selection with bytes; typing joins the typing before it in one undo step.
    // False when the edit was refused.
    bool ReplaceSelection(std::string_view bytes, bool typing);
    // Runs the command a key stands for in a plain text box; false when it stands for none.
    bool RunKeyCommand(QKeyEvent *e);
    // Types the text of a key; false when it types nothing.
    bool TypeText(const QString &text);
    // Offers the selection as the primary selection, where the platform has one: after each
    // selection the user makes.
    void OfferPrimarySelection();

    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

    // Whether the selection shows while the box does not have the focus.
    virtual bool ShowsSelectionUnfocused() const { return true; }

private:
    // A row of the view: a row of a piece, the piece given by its scroll unit.
    struct TRow {
        std::int64_t Unit = 0;
        int Row = 0;
    };
    struct TPieceAt {
        int Line;
        int Piece;
        std::size_t Start;
        std::size_t End;
    };

    // The one path by which the view follows its document: every edit, command, undo and redo
    // of the text comes here, with the span it changed, after the document changed.
    void DocumentChanged(const TTextChange &change);
    // Runs an edit the user asked for; one the list cannot take changes nothing and is reported
    // through EditRefused. False then.
    bool UserEdit(const std::function<void()> &edit);
    void UndoOrRedo(bool undo);
    TLineMarks::const_iterator LineMarkOf(int line) const;

    TPieceAt PieceOfUnit(std::int64_t unit) const;
    TPieceLayout &LayoutOfUnit(std::int64_t unit);
    TRow RowOfPosition(std::size_t position);
    TRow MoveRows(TRow from, std::int64_t rows);
    int Compare(TRow a, TRow b) const;
    TRow LastTop();
    void SetTop(TRow top);
    void UpdateScrollBar();
    void UpdateStyle();
    int TextLeft() const;
    QRect CaretRect();
    void RestartCaretBlink();

    std::size_t PositionInRow(TRow row, qreal x,
                              QTextLine::CursorPosition mode = QTextLine::CursorBetweenCharacters);
    // Whether point is on a selected character.
    bool OnSelection(QPoint point);
    void MoveCaret(std::size_t position, bool extend, bool keepColumn = false);
    void MoveByRows(std::int64_t rows, bool extend, bool scrollView);
    std::size_t RowStart(std::size_t position);
    std::size_t RowEnd(std::size_t position);
    void DeleteTowards(std::size_t target);
    void ExtendDragSelection(QPoint point);
    void StartDrag();
    void InsertDropped(const QMimeData &data, QPoint point);
    void PastePrimary(QPoint point);

    TListDocument FDocument;
    // The document's text and selection, read by the names the box's code reads them by;
    // changed only through the document.
    const TTextBuffer &FText = FDocument.Text();
    const std::size_t &FAnchor = FDocument.Selection().Anchor;
    const std::size_t &FCaret = FDocument.Selection().Caret;
    TPieceMap FPieces;
    TPieceLayouts FLayouts;
    TPreedit FPreedit;
    // Where up and down keep the caret, in pixels from the left of the text.
    qreal FColumnX = -1;
    TRow FTop;
    // LastTop() when FLastTopKnown.
    TRow FLastTop;
    bool FLastTopKnown = false;
    bool FSettingScrollBar = false;
    bool FReadOnly = false;
    bool FCaretShown = true;
    QBasicTimer FCaretBlink;
    // A drag selecting text, with the timer that scrolls while the mouse is above or below.
    bool FSelecting = false;
    QPoint FDragPoint;
    QBasicTimer FDragScroll;
    // A press on the selection, which becomes a drag of it once the mouse moves far enough.
    bool FDragPending = false;
    // Where text dragged over the box would go.
    std::optional<std::size_t> FDropPosition;
    // A press soon after a double click, and near it, is a third click.
    QElapsedTimer FSinceDoubleClick;
    QPoint FDoubleClickPoint;
    // Wheel movement of less than a row, in eighths of a degree or in pixels.
    int FWheelRest = 0;
};
