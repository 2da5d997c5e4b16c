/*
 * Drives one text box through its public calls and through real key, mouse, wheel, input method
 * and drop events, and checks text, caret, marks, undo steps and screen positions. Each data row
 * gets a new window with an empty box from init, and cleanup destroys it. The tests mostly set a
 * text, place the caret or find a point by position, send one input and compare. Positions are
 * byte offsets into UTF-8 text with "\r\n" between lines, while lines count from 0. Buffer() shows
 * what is stored, and PointOf() where it appears.
 */
#include "controls/memo/OfferedText.h"
#include "controls/memo/PlainTextBox.h"
#include "tests/LineMarkEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <string>

namespace {

// Sends a key whose text is text, as a keyboard layout or a compose sequence sends one.
void TypeKeyText(QWidget *widget, const QString &text) {
    // Key code 0 names no key, so the box has only the text to go by when it decides whether
    // something is typed.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

// The text box the lists are made of: what it shows of a text of any size, and the mouse, the
// wheel, the keys that move by rows, input methods, drops and the save point.
class tst_PlainTextBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scrollBarReachesTheLastRow_data();
    void scrollBarReachesTheLastRow();
    void aLineOfManyPieces();
    void pointsAndPositionsAgree();
    void editsAboveTheViewKeepItsText();
    void wheelScrollsRows();
    void clickAndShiftClick();
    void dragSelects();
    void doubleAndTripleClick();
    void upAndDownKeepTheColumn();
    void homeAndEndOfWrappedRows();
    void controlCharactersShow();
    void inputMethodCommitsAndComposes();
    void droppedText();
    void modifiedFollowsTheSavePoint();
    void aThousandTypedCharactersAreOneStep();
    void lineMarksFollowEdits_data();
    void lineMarksFollowEdits();
    void lineMarksFollowUndoAndRedo();
    void lineMarksShowTheirColourAndToolTip();
    void pastingAndDroppingAreSignalled();
    void keysThatTypeText_data();
    void keysThatTypeText();
    void deleteAndBackspaceOnWholeCharacters_data();
    void deleteAndBackspaceOnWholeCharacters();
    void selectionEndsKeepWholeCharacters();
    void enterEndsTheTypingStep();
    void anEditInTheTopLineKeepsTheView();
    void movingTheSelection_data();
    void movingTheSelection();
    void aClickOnTheSelectionPutsTheCaretThere();
    void offeredTextFollowsEdits_data();
    void offeredTextFollowsEdits();

private:
    // Goes through ReplaceAll, which counts as an edit: it can be undone, marks the text as
    // modified and takes the line marks away.
    void SetText(const std::string &text) { box->ReplaceAll(text); }
    // "line:value" of every mark, blank between them.
    QString Marks() const {
        // The marks are listed in the order the box returns them, and the tests compare the joined
        // text, so that order is checked as well.
        QStringList marks;
        for (const TPlainTextBox::TLineMark &mark : box->LineMarks())
            marks += QStringLiteral("%1:%2").arg(mark.Line).arg(mark.Value);
        return marks.join(u' ');
    }
    // The text a,b,c,d,e, one a line, with b and d marked.
    void SetMarkedText() {
        // Each line takes three bytes, so a to e start at 0, 3, 6, 9 and 12. The marks are set
        // after the text, since a whole new text would remove them.
        SetText("a\r\nb\r\nc\r\nd\r\ne\r\n");
        box->SetLineMarks({{1, 10}, {3, 30}});
    }
    // A point a little into the character at position, in viewport coordinates.
    QPoint Inside(std::size_t position) { return box->PointOf(position) + QPoint(1, 2); }
    QWidget *viewport() const { return box->viewport(); }

    // Owns the box, which is its child; box is valid between init and cleanup.
    std::unique_ptr<QWidget> window;
    TPlainTextBox *box = nullptr;
};

void tst_PlainTextBox::init() {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    box = new TPlainTextBox(window.get());
    layout->addWidget(box);
    // The width decides where lines wrap and the height how many rows fit, so the texts in the
    // tests are chosen much longer than this size.
    window->resize(300, 240);
    window->show();
    // Until the window is shown, the box has no final size, and wrapping, points and the scroll
    // range could still change.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    box->setFocus();
}

void tst_PlainTextBox::cleanup() {
    window.reset();
}

void tst_PlainTextBox::scrollBarReachesTheLastRow_data() {
    QTest::addColumn<QString>("text");
    // Three shapes of text: many lines of one row, lines that take several rows, and a single line
    // of 72004 characters. The range of the bar has to come out right for all of them.
    QTest::newRow("short lines") << QString::fromStdString(NumberedLines(1000) + "last");
    QTest::newRow("wrapped lines") << QString::fromStdString(NumberedLines(100)) +
                                          QString("wrapped words ").repeated(40) + "\r\n" +
                                          QString("last ").repeated(60);
    QTest::newRow("one line of pieces") << QString("piece ").repeated(12000) + "last";
}

// Dragged to its end, the bar shows the last row of the text at the bottom of the view.
void tst_PlainTextBox::scrollBarReachesTheLastRow() {
    QFETCH(QString, text);
    SetText(text.toStdString());
    QScrollBar *bar = box->verticalScrollBar();
    // Without something to scroll, the checks below would prove nothing.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // The lower edge of the last row, since PointOf gives the upper edge of a position's row.
    const int bottom = box->PointOf(box->Buffer().Size()).y() + box->RowHeight();
    QVERIFY2(bottom <= viewport()->height(), qPrintable(QString::number(bottom)));
    // Together with the check above, the gap under the last row is less than one row. With rows of
    // 16 and a view of 230, the edge must lie from 215 to 230.
    QVERIFY(bottom > viewport()->height() - box->RowHeight());
    // And back at the start, the first row is at the top.
    bar->setValue(0);
    QCOMPARE(box->PointOf(0).y(), 0);
}

void tst_PlainTextBox::aLineOfManyPieces() {
    // Three megabytes in one line: it is shown in pieces, and the end can be reached and edited.
    const std::string line(3 << 20, 'w');
    SetText("first\r\n" + line + "\r\nlast");
    QCOMPARE(box->Buffer().LineCount(), 3);
    // The bar has to count rows: with only three lines of text, a range by lines would stay far
    // below 100.
    QVERIFY(box->verticalScrollBar()->maximum() > 100);
    const std::size_t end = box->Buffer().LineEnd(1);
    box->SetSelection(end, end);
    const QPoint caret = box->PointOf(end);
    // Setting the selection must have scrolled the far end of the long line into view.
    QVERIFY(caret.y() >= 0 && caret.y() < viewport()->height());
    QTest::keyClicks(box, "!");
    // The typed sign lies where the caret was, and the line count below shows that the line was
    // not split by being shown in pieces.
    QCOMPARE(box->Buffer().At(end), '!');
    QCOMPARE(box->Buffer().LineCount(), 3);
}

void tst_PlainTextBox::pointsAndPositionsAgree() {
    // Mixes a short line, a run of 300 letters that must break inside a word, words that wrap, and
    // letters of two bytes.
    SetText(std::string("short\r\n") + std::string(300, 'x') +
            " wrapped here and there\r\n\xC3\xA9t\xC3\xA9");
    for (std::size_t position = 0; position < box->Buffer().Size(); ++position) {
        // Two kinds of byte are passed over, as no character starts there: UTF-8 continuation
        // bytes, whose top bits are 10, and the second byte of a break. For "\xC3\xA9" only the
        // first byte is tried.
        if ((static_cast<unsigned char>(box->Buffer().At(position)) & 0xC0) == 0x80 ||
            box->Buffer().At(position) == '\n')
            continue;
        // The two conversions must undo each other for every character, also at the first and last
        // place of a wrapped row.
        QCOMPARE(box->PositionAt(Inside(position)), position);
    }
}

void tst_PlainTextBox::editsAboveTheViewKeepItsText() {
    SetText(NumberedLines(1000));
    box->ScrollLineToRow(500, 0);
    QCOMPARE(box->FirstVisibleLine(), 500);
    // Two new lines above push the text down by two, so the same line at the top now has number
    // 502.
    box->ReplaceRange(0, 0, "new\r\nnew\r\n");
    QCOMPARE(box->FirstVisibleLine(), 502);
    box->ReplaceRange(0, box->Buffer().LineStart(12), "");
    QCOMPARE(box->FirstVisibleLine(), 490);
}

void tst_PlainTextBox::wheelScrollsRows() {
    SetText(NumberedLines(200));
    const QPoint centre = viewport()->rect().center();
    // An angle of -240 is two notches down, each worth wheelScrollLines() rows; with a setting of
    // 3 the first line would be 6.
    QWheelEvent wheel(centre, viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &wheel);
    QCOMPARE(box->FirstVisibleLine(), 2 * QApplication::wheelScrollLines());
    // The bar counts rows, which equal lines here because none of the short lines wraps.
    QCOMPARE(box->verticalScrollBar()->value(), box->FirstVisibleLine());
}

void tst_PlainTextBox::clickAndShiftClick() {
    SetText("one two\r\nthree four");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, Inside(4));
    QCOMPARE(box->Caret(), std::size_t(4));
    QVERIFY(!box->hasSelectedText());
    // Shift keeps the anchor of the first click at 4 and moves only the caret. Byte 15 is the "f"
    // of "four", which stays outside the selection.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, Inside(15));
    QCOMPARE(box->Anchor(), std::size_t(4));
    QCOMPARE(box->Caret(), std::size_t(15));
    QCOMPARE(box->selectedText(), QString("two\r\nthree "));
}

void tst_PlainTextBox::dragSelects() {
    SetText("one two\r\nthree four");
    QTest::mousePress(viewport(), Qt::LeftButton, {}, Inside(2));
    // The held left button in this event makes the move a drag. The global position has to match
    // the local one, as a box may use either.
    QMouseEvent move(QEvent::MouseMove, Inside(12), viewport()->mapToGlobal(Inside(12)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, Inside(12));
    // From byte 2 up to, but not including, byte 12: the character under the pointer at the end is
    // not selected.
    QCOMPARE(box->selectedText(), QString("e two\r\nthr"));
}

void tst_PlainTextBox::doubleAndTripleClick() {
    SetText("one two\r\nthree four");
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, Inside(5));
    QCOMPARE(box->selectedText(), QString("two"));
    // Following at once on the double click and at the same place, this is the third click. It
    // takes the line together with its break.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, Inside(5));
    QCOMPARE(box->selectedText(), QString("one two\r\n"));
}

void tst_PlainTextBox::upAndDownKeepTheColumn() {
    SetText("abcdef\r\nab\r\nabcdef");
    box->SetSelection(5, 5);
    QTest::keyClick(box, Qt::Key_Down);
    // The middle line has only two letters, so column 5 is cut to its end: 8 + 2 = 10.
    QCOMPARE(box->Caret(), std::size_t(10));
    QTest::keyClick(box, Qt::Key_Down);
    // The wanted column is remembered through the short line: 12 + 5 = 17. The way back up shows
    // the same and ends at 5 again.
    QCOMPARE(box->Caret(), std::size_t(17));
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->Caret(), std::size_t(5));
}

void tst_PlainTextBox::homeAndEndOfWrappedRows() {
    // The 200 letters are wider than the box, so the line takes more than one row whatever the
    // font.
    const std::string line =
        std::string("word ").append(std::string("many words ")).append(std::string(200, 'z'));
    SetText("x\r\n" + line);
    QVERIFY(box->RowsOfLine(1) > 1);
    const std::size_t start = box->Buffer().LineStart(1);
    box->SetSelection(start + 1, start + 1);
    QTest::keyClick(box, Qt::Key_End);
    // The caret stays on the first row, at its end.
    const std::size_t end = box->Caret();
    QVERIFY(end > start + 1 && end < box->Buffer().LineEnd(1));
    // Where a row wraps, the end of one row and the start of the next can be the same place in the
    // text. The equal heights show that the caret counts as being on the first.
    QCOMPARE(box->PointOf(end).y(), box->PointOf(start).y());
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(box->Caret(), start);
    // On the last row End goes to the end of the line.
    box->SetSelection(box->Buffer().Size() - 1, box->Buffer().Size() - 1);
    // Home stops at the start of the row. Going to the start of the line would give start itself
    // and fail the next check.
    QTest::keyClick(box, Qt::Key_Home);
    QVERIFY(box->Caret() > start);
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(box->Caret(), box->Buffer().Size());
}

void tst_PlainTextBox::controlCharactersShow() {
    // A NUL or another control character takes room as a visible sign; a tab as a tab.
    SetText(std::string("ab\r\na\0b\r\na\x01"
                        "b",
                        12));
    // "a", NUL, "b" must be wider than "ab"; if the NUL took no room, both ends would have the
    // same x.
    QVERIFY(box->PointOf(box->Buffer().LineEnd(1)).x() >
            box->PointOf(box->Buffer().LineEnd(0)).x());
    QVERIFY(box->PointOf(box->Buffer().LineEnd(2)).x() >
            box->PointOf(box->Buffer().LineEnd(0)).x());
    // Only the real breaks divide lines; the control characters do not.
    QCOMPARE(box->Buffer().LineCount(), 3);
}

void tst_PlainTextBox::inputMethodCommitsAndComposes() {
    SetText("ab");
    box->SetSelection(1, 1);
    // The first argument is the text still being composed. The character takes three bytes in
    // UTF-8.
    QInputMethodEvent compose(QString::fromUtf8("\xE3\x81\x8B"), {});
    QApplication::sendEvent(box, &compose);
    // Composed text shows, but is not in the text yet.
    QVERIFY(box->Buffer().Text() == "ab");
    // A new event with only a commit string ends the composing, and its text replaces what was
    // shown.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE3\x81\x8C"));
    QApplication::sendEvent(box, &commit);
    QVERIFY(box->Buffer().Text() == "a\xE3\x81\x8C"
                                    "b");
    // Counted in bytes: one for "a" and three for the committed character.
    QCOMPARE(box->Caret(), std::size_t(4));
    // Input methods count in UTF-16 units, so the same caret is 2 here and not 4. The call goes
    // through QWidget, where the function is public.
    QCOMPARE(static_cast<QWidget *>(box)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
}

void tst_PlainTextBox::droppedText() {
    SetText("one two");
    QMimeData text;
    text.setText("X\nY");
    // A drop begins with an enter event, and Qt offers the drop only to a widget that has accepted
    // one.
    QDragEnterEvent enter(Inside(4), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(Inside(4)), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // The single "\n" of the dropped text has become "\r\n", the break used in the buffer.
    QVERIFY(box->Buffer().Text() == "one X\r\nYtwo");
    // A list of files is no text to insert.
    QMimeData files;
    // QMimeData reports text for a list of addresses too, so hasText() alone would not tell files
    // from text.
    files.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
    QDragEnterEvent fileEnter(Inside(0), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &fileEnter);
    QVERIFY(!fileEnter.isAccepted());
    // The drop is sent although the enter event was refused, to show that the text stays as it is
    // even then.
    QDropEvent fileDrop(QPointF(Inside(0)), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &fileDrop);
    QVERIFY(box->Buffer().Text() == "one X\r\nYtwo");
}

void tst_PlainTextBox::modifiedFollowsTheSavePoint() {
    QSignalSpy changes(box, &TPlainTextBox::ModifiedChanged);
    QVERIFY(!box->Modified());
    QTest::keyClicks(box, "ab");
    QVERIFY(box->Modified());
    // Two typed letters but one signal: it tells of a change of state, not of each edit.
    QCOMPARE(changes.count(), 1);
    // Makes the present text, "ab", the saved one.
    box->SetModified(false);
    QVERIFY(!box->Modified());
    QTest::keyClicks(box, "c");
    QVERIFY(box->Modified());
    // Takes back only "c". Setting the save point has divided the typing, or "ab" would go in the
    // same step and the text would differ from the saved one.
    box->undo();
    QVERIFY(!box->Modified());
    // One signal each for typing, saving, typing again and undoing.
    QCOMPARE(changes.count(), 4);
    SetText("other");
    QVERIFY(box->Modified());
    box->undo();
    QVERIFY(!box->Modified());
    // The state can also be set without an edit, and it is signalled in the same way.
    box->SetModified(true);
    QVERIFY(box->Modified());
    QCOMPARE(changes.last().first().toBool(), true);
}

void tst_PlainTextBox::aThousandTypedCharactersAreOneStep() {
    SetText("");
    // Takes back the step that setting the empty text may have left, so that the typing below is
    // the only one in the history.
    box->undo();
    // 170 times six characters, 1020 in all. The blanks between the words must not end the step.
    QTest::keyClicks(box, QString("typed ").repeated(170));
    QCOMPARE(box->Buffer().Size(), std::size_t(1020));
    box->undo();
    QCOMPARE(box->Buffer().Size(), std::size_t(0));
    QVERIFY(!box->isUndoAvailable());
}

void tst_PlainTextBox::lineMarksFollowEdits_data() {
    // The rows come from a shared header; they must fill the four columns fetched in
    // lineMarksFollowEdits.
    AddLineMarkEditRows();
}

void tst_PlainTextBox::lineMarksFollowEdits() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, marks);
    SetMarkedText();
    // The offsets in the rows refer to the text of SetMarkedText, three bytes to a line.
    box->ReplaceRange(std::size_t(start), std::size_t(end), bytes.toStdString());
    QCOMPARE(Marks(), marks);
}

void tst_PlainTextBox::lineMarksFollowUndoAndRedo() {
    SetMarkedText();
    // Two lines before all others move the marks from 1 and 3 to 3 and 5.
    box->ReplaceRange(0, 0, "new\r\nlines\r\n");
    QCOMPARE(Marks(), QStringLiteral("3:10 5:30"));
    box->undo();
    QCOMPARE(Marks(), QStringLiteral("1:10 3:30"));
    box->redo();
    QCOMPARE(Marks(), QStringLiteral("3:10 5:30"));
    // Typing joins the lines b and c: b's mark stays, c had none.
    box->SetSelection(box->Buffer().LineStart(4), box->Buffer().LineStart(4));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(Marks(), QStringLiteral("3:10 4:30"));
    box->undo();
    QCOMPARE(Marks(), QStringLiteral("3:10 5:30"));
    // A whole new text takes every mark away, and undoing it brings none back.
    SetText("other\r\n");
    QCOMPARE(Marks(), QString());
    box->undo();
    QCOMPARE(Marks(), QString());
}

void tst_PlainTextBox::lineMarksShowTheirColourAndToolTip() {
    // Gives the window a tooltip of its own, so that falling back to it can be told from showing
    // nothing.
    window->setToolTip(QStringLiteral("the window's own"));
    SetMarkedText();
    // The box asks these two functions for the look and the text of a mark. They ignore or show
    // its value, so each answer can be traced to its mark.
    box->LineMarkColor = [](const TPlainTextBox::TLineMark &) { return QColor(Qt::red); };
    box->LineMarkToolTip = [](const TPlainTextBox::TLineMark &mark) {
        return QStringLiteral("mark %1").arg(mark.Value);
    };
    viewport()->repaint();
    const QImage image = viewport()->grab().toImage();
    // At the right of the rows, where no text is.
    const auto colourOfRow = [&](int line) {
        // The middle of the row, away from the edges it shares with its neighbours.
        const int y = box->PointOf(box->Buffer().LineStart(line)).y() + box->RowHeight() / 2;
        return image.pixelColor(image.width() - 3, y);
    };
    QCOMPARE(colourOfRow(1), QColor(Qt::red));
    QCOMPARE(colourOfRow(3), QColor(Qt::red));
    QCOMPARE(colourOfRow(2), viewport()->palette().color(QPalette::Base));

    const auto toolTipAt = [&](int line) {
        // A tooltip left from the last call would otherwise be read as the answer to this one.
        QToolTip::hideText();
        // Hiding takes a moment.
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return QStringLiteral("(a tooltip that does not go)");
        const QPoint point = Inside(box->Buffer().LineStart(line));
        // The event Qt sends when the pointer rests. Sending it directly saves waiting for the
        // delay.
        QHelpEvent help(QEvent::ToolTip, point, viewport()->mapToGlobal(point));
        QApplication::sendEvent(viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(toolTipAt(3), QStringLiteral("mark 30"));
    QCOMPARE(toolTipAt(1), QStringLiteral("mark 10"));
    // An unmarked line has the tooltip of whoever has one around the box.
    QCOMPARE(toolTipAt(2), QStringLiteral("the window's own"));
    // Leaves no tooltip on screen for the tests that follow.
    QToolTip::hideText();
}

void tst_PlainTextBox::pastingAndDroppingAreSignalled() {
    QSignalSpy pasted(box, &TPlainTextBox::TextPasted);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.count(), 1);
    QTest::keyClicks(box, "typed");
    // Still 1: typing also inserts text, but must not be reported as pasting.
    QCOMPARE(pasted.count(), 1);
    QMimeData text;
    text.setText("dropped");
    QDragEnterEvent enter(Inside(0), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    QDropEvent drop(QPointF(Inside(0)), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &drop);
    QCOMPARE(pasted.count(), 2);
    // The paste leaves the caret after "clip", the typing goes on from there, and the drop lands
    // at position 0.
    QVERIFY(box->Buffer().Text() == "droppedcliptyped");
}

void tst_PlainTextBox::keysThatTypeText_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("types");
    QTest::newRow("a letter") << QStringLiteral("a") << true;
    // One character, but two UTF-16 units in the key's text, which must be taken together.
    QTest::newRow("beyond the BMP") << QString::fromUtf8("😀") << true;
    QTest::newRow("a joiner") << QString::fromUtf8("\u200D") << true;
    QTest::newRow("a combining accent") << QString::fromUtf8("\u0301") << true;
    QTest::newRow("private use") << QString::fromUtf8("\uE000") << true;
    QTest::newRow("a control character") << QStringLiteral("\x07") << false;
    // Half of a pair stands for no character and has no valid form in UTF-8, so it is refused.
    QTest::newRow("a lone surrogate") << QString(QChar(0xD83D)) << false;
}

void tst_PlainTextBox::keysThatTypeText() {
    QFETCH(QString, key);
    QFETCH(bool, types);
    SetText("ab");
    // The caret stands between the letters, so the result also shows where the text went in.
    box->SetSelection(1, 1);
    TypeKeyText(box, key);
    QCOMPARE(QString::fromStdString(std::string(box->Buffer().Text())),
             types ? "a" + key + "b" : QStringLiteral("ab"));
}

void tst_PlainTextBox::deleteAndBackspaceOnWholeCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    // The thumb and its skin tone take four bytes each, so the place after both is 1 + 8 = 9. Each
    // accent takes two bytes, so 5 is the place after "e" and both accents.
    const QString thumb = QString::fromUtf8("a👍🏽b");
    const QString accents = QString::fromUtf8("e\u0301\u0302x");
    // Delete takes the whole character after the caret; Backspace the last code point before
    // it, so that an accent typed last goes first, as in Qt's own boxes.
    QTest::newRow("Delete before an emoji with a skin tone")
        << thumb << 1 << int(Qt::Key_Delete) << QStringLiteral("ab");
    QTest::newRow("Backspace after it")
        << thumb << 9 << int(Qt::Key_Backspace) << QString::fromUtf8("a👍b");
    QTest::newRow("Delete before stacked accents")
        << accents << 0 << int(Qt::Key_Delete) << QStringLiteral("x");
    QTest::newRow("Backspace after them")
        << accents << 5 << int(Qt::Key_Backspace) << QString::fromUtf8("e\u0301x");
    // A break counts as one character for both keys: its two bytes go together, and no lone "\r"
    // or "\n" stays behind.
    QTest::newRow("Delete at a line's end")
        << QStringLiteral("a\r\nb") << 1 << int(Qt::Key_Delete) << QStringLiteral("ab");
    QTest::newRow("Backspace at a line's start")
        << QStringLiteral("a\r\nb") << 3 << int(Qt::Key_Backspace) << QStringLiteral("ab");
}

void tst_PlainTextBox::deleteAndBackspaceOnWholeCharacters() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(QString, after);
    SetText(text.toStdString());
    box->SetSelection(std::size_t(caret), std::size_t(caret));
    // The box may move a caret that falls inside a character; this makes sure that the row tests
    // the place it names.
    QCOMPARE(box->Caret(), std::size_t(caret));
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(QString::fromStdString(std::string(box->Buffer().Text())), after);
}

void tst_PlainTextBox::selectionEndsKeepWholeCharacters() {
    // "a", a family of three joined emoji (18 bytes), "b".
    SetText("a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
            "b");
    // Byte 6 lies inside the family, which covers bytes 1 to 18. The end of a selection moves
    // forward to 19, so the whole character is taken in.
    box->SetSelection(0, 6);
    QCOMPARE(box->Caret(), std::size_t(19));
    // With nothing selected the caret goes back to the start of the character instead.
    box->SetSelection(9, 9);
    QCOMPARE(box->Caret(), std::size_t(1));
    // Shift+Right takes the whole family.
    box->SetSelection(1, 1);
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box->SelectionEnd(), std::size_t(19));
}

void tst_PlainTextBox::enterEndsTheTypingStep() {
    SetText("");
    QTest::keyClicks(box, "hello");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "world");
    box->undo();
    // The words and the break are three steps, taken back last first.
    QVERIFY(box->Buffer().Text() == "hello\r\n");
    box->undo();
    QVERIFY(box->Buffer().Text() == "hello");
    box->undo();
    QVERIFY(box->Buffer().Text().empty());
}

// In a line of many pieces scrolled to its middle, a click and a typed key leave the caret's row
// where it was on screen.
void tst_PlainTextBox::anEditInTheTopLineKeepsTheView() {
    std::string line;
    // Stops at the first multiple of five bytes that is not below 3145728, which is 3145730. It is
    // all one line, so the line number alone cannot say where the view stands.
    while (line.size() < 3 * 1024 * 1024)
        line += "word ";
    SetText(line);
    QScrollBar *bar = box->verticalScrollBar();
    // The top of the view is now far inside the only line. An edit that laid the line out anew
    // from its start would move the text on screen.
    bar->setValue(bar->maximum() / 2);
    const QPoint middle(viewport()->width() / 2, viewport()->height() / 2);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, middle);
    const int row = box->PointOf(box->Caret()).y();
    // The caret must be below the top row, or a view that jumps to put it at the top would pass
    // unnoticed.
    QVERIFY(row > 0);
    QTest::keyClicks(box, "x");
    QCOMPARE(box->PointOf(box->Caret()).y(), row);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->PointOf(box->Caret()).y(), row);
}

void tst_PlainTextBox::movingTheSelection_data() {
    // The target is given as a position in the text before the move. For 11, the three bytes taken
    // from in front of it make it 8, and the caret ends after the inserted word, at 8 + 3 = 11.
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    // "abc def ghi", "def" selected.
    QTest::newRow("moved to the end") << 11 << false << "abc  ghidef" << 11;
    QTest::newRow("moved to the start") << 0 << false << "defabc  ghi" << 3;
    QTest::newRow("moved across a line break")
        << 13 << false << QStringLiteral("abc  ghi\r\ndefz") << 13;
    QTest::newRow("copied to the start") << 0 << true << "defabc def ghi" << 3;
    // Position 5 lies inside the selection, so the text stays as it was and the caret is at the
    // selection's end, 7.
    QTest::newRow("moved onto itself") << 5 << false << "abc def ghi" << 7;
}

void tst_PlainTextBox::movingTheSelection() {
    QFETCH(int, position);
    QFETCH(bool, copy);
    QFETCH(QString, after);
    QFETCH(int, caret);
    // A position beyond 11 needs the longer text, in which 13 is the start of the second line.
    const std::string before = position > 11 ? "abc def ghi\r\nz" : "abc def ghi";
    SetText(before);
    box->SetSelection(4, 7);
    box->MoveSelection(std::size_t(position), copy);
    QCOMPARE(QString::fromStdString(std::string(box->Buffer().Text())),
             after == "abc def ghi" ? QString::fromStdString(before) : after);
    QCOMPARE(box->Caret(), std::size_t(caret));
    // One step to undo.
    if (box->Buffer().Text() != before) {
        // Removing and inserting must be undone together. The row that changes nothing is left
        // out, as undo would there take back the setting of the text.
        box->undo();
        QVERIFY(box->Buffer().Text() == before);
    }
}

void tst_PlainTextBox::aClickOnTheSelectionPutsTheCaretThere() {
    SetText("one two three");
    box->SetSelection(4, 13);
    // A press on selected text could also begin a drag of it. Without movement it has to end as a
    // plain click and drop the selection.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, Inside(6));
    QVERIFY(!box->hasSelectedText());
    QCOMPARE(box->Caret(), std::size_t(6));
}

void tst_PlainTextBox::offeredTextFollowsEdits_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("bytes");
    // "one two\r\nthree", "two\r\nthr" offered (4 to 12).
    QTest::newRow("typed before it") << 0 << 0 << QByteArray("new ");
    QTest::newRow("deleted before it") << 0 << 4 << QByteArray();
    QTest::newRow("typed after it") << 14 << 14 << QByteArray("!");
    QTest::newRow("typed over it") << 4 << 12 << QByteArray("x");
    QTest::newRow("a letter of it changed") << 5 << 6 << QByteArray("W");
    QTest::newRow("cut at its start") << 2 << 6 << QByteArray();
    QTest::newRow("cut at its end") << 10 << 15 << QByteArray("\r\n");
}

// What was offered is what a program gets, whatever the list does after.
void tst_PlainTextBox::offeredTextFollowsEdits() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QByteArray, bytes);
    SetText("one two\r\nthree");
    // Covers "two", the break and "thr". The text is handed out with "\n" for the break, although
    // the box stores "\r\n".
    TOfferedText offered(*box, 4, 12);
    QCOMPARE(offered.text(), QStringLiteral("two\nthr"));
    box->ReplaceRange(std::size_t(start), std::size_t(end), bytes.toStdString());
    QCOMPARE(offered.text(), QStringLiteral("two\nthr"));
    // Undo is an edit as well, and one that moves the text back under the offered range.
    box->undo();
    QCOMPARE(offered.text(), QStringLiteral("two\nthr"));
    // Nothing of the offered text is left in the box now, so it must have been kept elsewhere.
    SetText("other");
    QCOMPARE(offered.text(), QStringLiteral("two\nthr"));
    // The raw data that another program would ask for has to agree with text().
    QCOMPARE(offered.data(QStringLiteral("text/plain")), QByteArray("two\nthr"));
}

// Widgets need the QApplication that this main function makes; the moc output follows because the
// test class is declared in this source file.
QTEST_MAIN(tst_PlainTextBox)
#include "tst_plaintextbox.moc"
