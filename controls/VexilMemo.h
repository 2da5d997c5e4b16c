#pragma once

#include "controls/PlainScintilla.h"

#include <QFlags>

#include <functional>

class QMenu;

enum TTypeMode { tmInsert, tmOverwrite };

enum TSearchOption { soIgnoreCase = 0x1, soFromStart = 0x2, soWrap = 0x4 };
Q_DECLARE_FLAGS(TSearchOptions, TSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSearchOptions)

// A plain multi-line text box that holds a list of items, one per line. Built on Scintilla,
// which holds millions of lines cheaply, but configured to look and behave like a plain text
// box: no margins, folding or caret-line highlight; Tab moves the focus; Insert switches the
// typing mode; the owner may replace the context menu.
//
// Positions (SelStart, SelLength) count UTF-16 code units with a line break as two characters.
class TVexilMemo : public TPlainScintilla {
    Q_OBJECT
    Q_PROPERTY(bool CursorAfterSearch READ CursorAfterSearch WRITE SetCursorAfterSearch)
    Q_PROPERTY(TTypeMode TypeMode READ TypeMode WRITE SetTypeMode)

public:
    explicit TVexilMemo(QWidget *AOwner = nullptr);

    // Options of the text search.
    TSearchOptions SearchOptions;

    // The key handlers of the owner, run before the control's own handling. Setting Key to 0
    // stops any further handling of the key.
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

    // Replaces the selection with the clipboard's text.
    void paste() override;

protected:
    virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar &Key);

    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    long BytePosition(int units) const;
    void ReplaceSelectionUtf8(const QByteArray &utf8);
    void SelectCharacterAfterCaret();

    bool FCursAfter = false;
    TTypeMode FTypeMode = tmInsert;
    bool FHideSelection = false;
    QMenu *FPopupMenu = nullptr;
};
