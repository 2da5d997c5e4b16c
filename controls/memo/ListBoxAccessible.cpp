/*
 * Presents a text box to screen readers through two objects that both read the box's buffer. An
 * announcer, a child of its box, turns the box's edit and selection signals into accessibility
 * events and keeps the character count. An interface object, made by a factory when Qt asks for
 * one, answers queries and carries out edits: it turns offsets into byte positions, calls the box,
 * and turns the results back into offsets. It takes the count from the announcer, so
 * MakeAccessible must have run for the box first. Edits made through the interface return as
 * signals and are announced like any others.
 */
#include "controls/memo/ListBoxAccessible.h"

#include "controls/memo/PlainTextBox.h"
#include "core/AccessibleOffsets.h"
#include "core/DocumentText.h"
#include "core/TextBoundaries.h"

#include <QAccessibleWidget>
#include <QFontInfo>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// The most text one event carries either way, and the bytes that surely hold so much of it: a
// UTF-16 unit takes at most three bytes of UTF-8, and every other byte is a unit of its own.
constexpr qsizetype EventTextLimit = 1 << 20;
constexpr std::size_t EventBytesLimit = 3 * EventTextLimit;

// Qt's accessibility interfaces take int offsets while the text is counted in 64 bits: an offset
// of 3000000000 is reported as 2147483647 instead of wrapping to a negative number.
int Clamped(std::int64_t offset) {
    return static_cast<int>(std::clamp<std::int64_t>(offset, 0, INT_MAX));
}

// Follows a box for its screen reader: announces its changes and keeps its character count.
class TAnnouncer final : public QObject {
    Q_OBJECT

public:
    // The box is the parent, which ties the announcer's life to it and lets the interface object
    // find it among the box's direct children.
    explicit TAnnouncer(TPlainTextBox &box)
        : QObject(&box)
        , FBox(box) {
        connect(&box, &TPlainTextBox::TextEdited, this, &TAnnouncer::Edited);
        connect(&box, &TPlainTextBox::selectionChanged, this, &TAnnouncer::SelectionChanged);
    }

    // Counts the whole text only when no count is held, that is on the first query and on the
    // first one after a whole new text; Edited keeps it current in between.
    std::int64_t CharacterCount() const {
        if (!FCount)
            FCount = AccessibleOffsetOf(FBox.Buffer(), FBox.Buffer().Size());
        return *FCount;
    }

private:
    void Edited(const TPlainTextBox::TTextChange &change) {
        const TTextBuffer &text = FBox.Buffer();
        const std::size_t insertedEnd = change.Position + change.NewLength;
        // Done before the check for a listener: a count once taken must follow edits made while
        // nobody listens, or a later query would get an old number. Replacing "ab" with "xyz" adds
        // 3 - 2 = 1.
        if (change.Whole)
            FCount.reset();
        else if (FCount)
            *FCount += AccessibleLength(text.View(change.Position, insertedEnd)) -
                       AccessibleLength(change.Removed);
        // The box emits selectionChanged after TextEdited, so the caret is announced after the
        // text event, when the reader already knows the new text.
        FCaretKnown = false;
        if (!QAccessible::isActive())
            return;
        // The text before the edit is unchanged, so this offset holds for the removed text as well
        // as for the added one.
        const int position = Clamped(AccessibleOffsetOf(text, change.Position));
        // The removed bytes are cut before they are decoded, so that a huge deletion does not
        // build a huge string only to shorten it.
        const QString removed =
            AccessibleText(change.RemovedBytes(0, EventBytesLimit), EventTextLimit);
        const QString added = AccessibleText(text, change.Position, insertedEnd, EventTextLimit);
        if (removed.isEmpty() && added.isEmpty())
            return;
        // An event of the plain insert or remove kind is sent when one side is empty; the update
        // event is for a real replacement.
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(&FBox, position, added);
            QAccessible::updateAccessibility(&event);
        } else if (added.isEmpty()) {
            QAccessibleTextRemoveEvent event(&FBox, position, removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(&FBox, position, removed, added);
            QAccessible::updateAccessibility(&event);
        }
    }

    void SelectionChanged() {
        const std::size_t caret = FBox.Caret();
        const std::size_t start = FBox.SelectionStart();
        const std::size_t end = FBox.SelectionEnd();
        const bool caretMoved = !FCaretKnown || caret != FCaret;
        // A caret that moves with nothing selected before or after changes no selection.
        const bool selectionChanged =
            (start != FStart || end != FEnd) && (start != end || FStart != FEnd);
        // Recorded even when nothing is announced, so that the next change is compared with the
        // state just before it and not with an older one.
        FCaretKnown = true;
        FCaret = caret;
        FStart = start;
        FEnd = end;
        if (!QAccessible::isActive() || !(caretMoved || selectionChanged))
            return;
        const TTextBuffer &text = FBox.Buffer();
        const int caretOffset = Clamped(AccessibleOffsetOf(text, caret));
        if (caretMoved) {
            QAccessibleTextCursorEvent event(&FBox, caretOffset);
            QAccessible::updateAccessibility(&event);
        }
        if (selectionChanged) {
            QAccessibleTextSelectionEvent event(&FBox, Clamped(AccessibleOffsetOf(text, start)),
                                                Clamped(AccessibleOffsetOf(text, end)));
            // The caret may stand at either end of the selection, as after selectAll, where it is
            // at the start, so its offset is given explicitly.
            event.setCursorPosition(caretOffset);
            QAccessible::updateAccessibility(&event);
        }
    }

    TPlainTextBox &FBox;
    // Empty while the count is unknown; mutable because the const CharacterCount fills it in.
    mutable std::optional<std::int64_t> FCount;
    // Where the caret and the selection were last announced; after an edit the caret is
    // announced again, as its offset may have changed with the text before it.
    bool FCaretKnown = false;
    std::size_t FCaret = 0;
    std::size_t FStart = 0;
    std::size_t FEnd = 0;
};

// Holds no text or state of its own: every answer is read from the box at the time of the call, so
// an edit leaves nothing here to refresh.
class TListBoxAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit TListBoxAccessible(TPlainTextBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    // The casts matter: each base class lies at its own address within the object, and the caller
    // takes the returned pointer for exactly the interface it asked for.
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.readOnly = Box().isReadOnly();
        state.editable = !Box().isReadOnly();
        return state;
    }

    QString text(QAccessible::Text type) const override {
        // The value is cut to the same limit as an event's text; a reader that wants more asks for
        // ranges by offset.
        if (type == QAccessible::Value)
            return AccessibleText(Text(), 0, Text().Size(), EventTextLimit);
        return QAccessibleWidget::text(type);
    }

    // The text.

    int characterCount() const override { return Clamped(Announcer().CharacterCount()); }

    QString text(int startOffset, int endOffset) const override {
        // An empty or reversed range gives no text, which also keeps the length passed on below
        // positive.
        if (endOffset <= startOffset)
            return {};
        const std::size_t start = PositionOf(startOffset);
        return AccessibleText(Text(), start, PositionOf(endOffset), endOffset - startOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override {
        return TextOf(Around(PositionOf(offset), boundary), startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override {
        const TByteRange at = Around(PositionOf(offset), boundary);
        // Nothing comes before the first piece: the empty range 0 to 0 is returned.
        if (at.Start == 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        // One character back from the start of this piece lies in the previous one. With "ab\ncd",
        // paragraphs and offset 3, the piece is 3 to 5, the step back gives 2, and the paragraph
        // holding 2 is "ab".
        return TextOf(Around(PreviousGrapheme(Text(), at.Start), boundary), startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override {
        const TByteRange at = Around(PositionOf(offset), boundary);
        if (at.End >= Text().Size()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        // A range that ends before a line break (a line) is followed by what comes after it.
        TByteRange next = Around(at.End, boundary);
        // In "ab\ncd" the paragraph at 0 ends at 2, and the one holding 2 is the same again, so
        // the search steps over the break to 3 and finds "cd". The blank that RowText leaves off a
        // wrapped row is stepped over in the same way.
        if (next.Start < at.End || next.End <= at.End)
            next = Around(NextGrapheme(Text(), at.End), boundary);
        return TextOf(next, startOffset, endOffset);
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        // The whole text has one format, so the range reported is the whole text whatever the
        // offset.
        Q_UNUSED(offset);
        const QFont font = Box().font();
        const QPalette palette = Box().palette();
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;color:%3;background-color:%4;")
            .arg(font.family())
            .arg(QFontInfo(font).pointSizeF())
            .arg(Rgb(palette.color(QPalette::Text)), Rgb(palette.color(QPalette::Base)));
    }

    // The caret and the selection.

    int cursorPosition() const override { return OffsetOf(Box().Caret()); }

    void setCursorPosition(int position) override {
        const std::size_t at = PositionOf(position);
        Box().SetSelection(at, at);
    }

    int selectionCount() const override { return Box().hasSelectedText() ? 1 : 0; }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        // There is at most one selection, with index 0; any other index, or no selection, reports
        // the empty range 0 to 0.
        if (selectionIndex != 0 || !Box().hasSelectedText())
            return;
        *startOffset = OffsetOf(Box().SelectionStart());
        *endOffset = OffsetOf(Box().SelectionEnd());
    }

    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override {
        // The caret stays where it is and the view does not scroll: only the highlight goes.
        if (selectionIndex == 0)
            Box().SetSelection(Box().Caret(), Box().Caret(), TPlainTextBox::TScroll::No);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        // The start offset becomes the anchor and the end offset the caret, so a reversed pair
        // selects backwards.
        if (selectionIndex == 0)
            Box().SetSelection(PositionOf(startOffset), PositionOf(endOffset));
    }

    // Geometry, in screen coordinates.

    QRect characterRect(int offset) const override {
        // The rectangle spans from this character's left or right edge to the next one's. In
        // right-to-left text the next point lies to the left: from x 18 to x 10 gives a rectangle
        // at 10, 8 wide.
        const std::size_t at = PositionOf(offset);
        const std::size_t next = NextGrapheme(Text(), at);
        const QPoint from = Box().PointOf(at);
        const QPoint to = Box().PointOf(next);
        // At the end of a row the character is a line break, or nothing: a blank's width.
        const int width = to.y() == from.y() && next > at
                              ? std::abs(to.x() - from.x())
                              : QFontMetrics(Box().font()).horizontalAdvance(QLatin1Char(' '));
        const QRect rect(std::min(from.x(), to.y() == from.y() ? to.x() : from.x()), from.y(),
                         width, Box().RowHeight());
        return rect.translated(Box().viewport()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint &point) const override {
        const QPoint local = Box().viewport()->mapFromGlobal(point);
        // Tested first because PositionAt answers for points outside the view too, with a nearby
        // row.
        if (!Box().viewport()->rect().contains(local))
            return -1;
        return OffsetOf(Box().PositionAt(local));
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end is shown first and the start last, so that the start is the one in view when
        // both do not fit.
        Box().EnsureVisible(PositionOf(endIndex));
        Box().EnsureVisible(PositionOf(startIndex));
    }

    // Edits, each one undo step.

    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }

    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }

    void replaceText(int startOffset, int endOffset, const QString &text) override {
        // ReplaceRange does not look at the read-only state, so it has to be checked here;
        // deleting and inserting come through here as well.
        if (Box().isReadOnly())
            return;
        const QByteArray bytes = ToDocumentUtf8(text);
        // An end before the start is taken as the start, which makes the call an insertion there.
        Box().ReplaceRange(PositionOf(startOffset), PositionOf(std::max(startOffset, endOffset)),
                           {bytes.constData(), static_cast<std::size_t>(bytes.size())});
    }

private:
    // The cast holds because ListBoxInterface makes this object only after matching the box's
    // class name.
    TPlainTextBox &Box() const { return *static_cast<TPlainTextBox *>(widget()); }
    const TTextBuffer &Text() const { return Box().Buffer(); }
    // Relies on the announcer that MakeAccessible creates in the box's constructor; the result is
    // not checked for null.
    const TAnnouncer &Announcer() const {
        return *Box().findChild<TAnnouncer *>(QString(), Qt::FindDirectChildrenOnly);
    }

    std::size_t PositionOf(int offset) const {
        // The caret's line goes along as the place to count from, which keeps queries near the
        // caret cheap in a long text.
        return PositionOfAccessibleOffset(Text(), offset, Text().LineOf(Box().Caret()));
    }
    int OffsetOf(std::size_t position) const {
        return Clamped(AccessibleOffsetOf(Text(), position));
    }

    QString TextOf(TByteRange range, int *startOffset, int *endOffset) const {
        *startOffset = OffsetOf(range.Start);
        *endOffset = OffsetOf(range.End);
        return AccessibleText(Text(), range.Start, range.End);
    }

    // The piece of text of a kind that holds position.
    TByteRange Around(std::size_t position, QAccessible::TextBoundaryType boundary) const {
        const TTextBuffer &text = Text();
        // Positions here are bytes. NoBoundary, and a value not listed, end in the whole text.
        switch (boundary) {
        case QAccessible::CharBoundary:
            return {position, NextGrapheme(text, position)};
        case QAccessible::WordBoundary:
            return WordAt(text, position);
        case QAccessible::SentenceBoundary:
            return SentenceAt(text, position);
        // A line is a row as wrapped on screen, so its range changes with the box's width; a
        // paragraph is a line of the buffer without its break.
        case QAccessible::LineBoundary:
            return Box().RowText(position);
        case QAccessible::ParagraphBoundary: {
            const int line = text.LineOf(position);
            return {text.LineStart(line), text.LineEnd(line)};
        }
        case QAccessible::NoBoundary:
            break;
        }
        return {0, text.Size()};
    }

    static QString Rgb(const QColor &color) {
        return QStringLiteral("rgb(%1,%2,%3)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue());
    }
};

// Qt calls this with the names of an object's class and then of its base classes, so boxes derived
// from TPlainTextBox match too. A null result tells Qt to go on looking.
QAccessibleInterface *ListBoxInterface(const QString &className, QObject *object) {
    if (className == QLatin1String(TPlainTextBox::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TListBoxAccessible(static_cast<TPlainTextBox *>(object));
    return nullptr;
}

} // namespace

void MakeAccessible(TPlainTextBox &box) {
    // The factory serves the whole program, so it is installed with the first box only, while
    // every box gets its own announcer below.
    static const bool installed = [] {
        QAccessible::installFactory(&ListBoxInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // Not leaked: the box is the parent and deletes it.
    new TAnnouncer(box);
}

#include "ListBoxAccessible.moc"
