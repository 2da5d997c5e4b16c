#pragma once

#include "controls/memo/LineList.h"
#include "controls/memo/PlainTextBox.h"
#include "core/TextItems.h"
#include "core/Utf8Positions.h"

#include <QFlags>

#include <functional>

class QMenu;

enum TTypeMode { tmInsert, tmOverwrite };

enum TSearchOption { soIgnoreCase = 0x1, soFromStart = 0x2, soWrap = 0x4 };
Q_DECLARE_FLAGS(TSearchOptions, TSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSearchOptions)

// A plain multi-line text box that holds a list of items, one per line, and millions of them
// cheaply (PlainTextBox.h); Insert switches the typing mode; the owner may replace the context
// menu.
//
// Positions (SelStart, SelLength and those of the caret, view and search operations) count
// UTF-16 code units with a line break as two characters. No position falls inside a character:
// one inside a surrogate pair or a CR LF pair moves to the character's start, and the end of a
// selection to the character's end, so that typing never splits a line break. Line numbers
// count every line of the text, the empty one after a final line break included.
class TVexilMemo : public TPlainTextBox {
    Q_OBJECT
    Q_PROPERTY(bool CursorAfterSearch READ CursorAfterSearch WRITE SetCursorAfterSearch)
    Q_PROPERTY(TTypeMode TypeMode READ TypeMode WRITE SetTypeMode)

public:
    explicit TVexilMemo(QWidget *AOwner = nullptr);

    // Options of the text search.
    TSearchOptions SearchOptions;

    // The key handlers of the owner, run before the control's own handling. Setting Key to 0 in
    // OnKeyDown stops the control's own handling of the key, but a character the key types is
    // still typed; setting it to 0 in OnKeyPress types nothing.
    std::function<void(int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QChar &Key)> OnKeyPress;

    bool CursorAfterSearch() const { return FCursAfter; }
    void SetCursorAfterSearch(bool value) { FCursAfter = value; }
    TTypeMode TypeMode() const { return FTypeMode; }
    void SetTypeMode(TTypeMode value) { FTypeMode = value; }
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    // The menu shown on a right-click instead of the built-in one; not owned.
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }
    QMenu *PopupMenu() const { return FPopupMenu; }

    TLineList &Lines() { return FLines; }
    const TLineList &Lines() const { return FLines; }

    QString Text() const { return Lines().Text(); }
    void SetText(const QString &value) { Lines().SetText(value); }

    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);

    // The font's height as a negative character height in pixels.
    int FontHeight() const;

    int VisibleLines() const;
    int CountNonEmptyLines() const;
    int CountWords() const;

    // Operations on the list as a whole (VexilMemoLines.cpp). Duplicates and sorting ignore the
    // case of a-z and write the list back, each item followed by CR LF; the others edit items as
    // deleting or rewriting them one by one, last first, would.
    int RemoveDuplicates();
    void SortLines();
    void Trim();
    void RemoveEmptyLines();
    void RemoveLastEmptyLine();
    void FilterLines(const QString &KeepText);
    void KeepFirstLines(int HowManyLines);
    void AddInteger(int Number);
    void CopyToClipboardAll();

    // Caret and view (VexilMemoCaret.cpp).
    void SelectLine(int Line);
    void SelectCurrentLine();
    void CenterInView(int LineNum);
    void CenterInView();
    void ScrollAtEnd();
    void ScrollAtTop();
    void MoveCursorAtEOL();
    int CurLineToCharNo() const;
    int LineToCharNo(int Line) const;
    int CharToLine(int CharNo) const;
    int CursorToChar(const QPoint &MousePosition) const;
    int CaretToChar() const;
    void SetMargins(int LeftMargin, int RightMargin, int TopBottomMargin);

    // Selects (or with CursorAfterSearch puts the caret after) the next occurrence of SrcStr
    // as SearchOptions say, then centres the caret's line (VexilMemoSearch.cpp).
    bool Search(const QString &SrcStr);

protected:
    virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar &Key);

    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool ShowsSelectionUnfocused() const override { return !FHideSelection; }

private:
    // The list's items, for the engines of the operations on the list as a whole.
    TTextItems Items() const;
    std::size_t ByteOfUnit(qint64 units, TRound round) const;
    int UnitOfByte(std::size_t byte) const;
    int ClientHeight() const;
    bool SearchUtf8(const QByteArray &needle);
    bool SearchUtf16(const QString &needle);
    void SelectMatch(std::size_t start, std::size_t end);
    void SelectCharacterAfterCaret();

    TLineList FLines;

    bool FCursAfter = false;
    TTypeMode FTypeMode = tmInsert;
    bool FHideSelection = false;
    QMenu *FPopupMenu = nullptr;
    bool FMarginsSet = false;
};
