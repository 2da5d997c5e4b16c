/*
 * Drives a text box with key, clipboard and context menu events, then checks its text, caret,
 * selection and drawn pixels. A slot ending in _data fills a table, and the slot named the same
 * without that ending runs once per row. Around every run init builds a new window and cleanup
 * destroys it, so no text, handler or typing mode carries over. The clipboard does carry over, so
 * a test that pastes sets it first. Positions and lengths count UTF-16 units, a CR LF line break
 * taking two.
 */
#include "controls/memo/VexilMemo.h"
#include "core/TextCounting.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

// The list editor's defaults, keys, positions and counters.
class tst_VexilMemo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void looksLikeAPlainTextBox();
    void itemsWiderThanTheBoxWrap();
    void selectionShowsWithoutFocus_data();
    void selectionShowsWithoutFocus();
    void textFollowsTheParentsFont();
    void insertKeySwitchesTypeMode_data();
    void insertKeySwitchesTypeMode();
    void ctrlASelectsAll_data();
    void ctrlASelectsAll();
    void keyDownHandlerCanSwallowKeys();
    void overwriteTyping_data();
    void overwriteTyping();
    void keyPressHandlerCanSwallowOrReplaceCharacters();
    void tabMovesTheFocus();
    void popupMenuReplacesTheBuiltInMenu();
    void selectionCountsLineBreaksAsTwo_data();
    void selectionCountsLineBreaksAsTwo();
    void setSelStartCollapsesTheSelection();
    void countNonEmptyLines_data();
    void countNonEmptyLines();
    void countWords_data();
    void countWords();
    void visibleLines_data();
    void visibleLines();
    void visibleLinesOfTheControl();
    void pasteNormalisesLineBreaks();
    void pasteOfAMillionLines();

private:
    void type(const QString &text);

    // Owns the two controls below, which are its children. Their pointers are plain ones, valid
    // from init until cleanup resets the window.
    std::unique_ptr<QWidget> window;
    TVexilMemo *memo = nullptr;
    QLineEdit *next = nullptr;
};

void tst_VexilMemo::init() {
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    memo = new TVexilMemo(window.get());
    next = new QLineEdit(window.get());
    layout->addWidget(memo);
    layout->addWidget(next);
    window->resize(300, 300);
    window->show();
    // A failed QVERIFY returns from init at once. Focus and pixel checks mean nothing before the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Tests that take the focus away, such as tabMovesTheFocus, rely on the memo having it at the
    // start.
    memo->setFocus();
}

void tst_VexilMemo::cleanup() {
    window.reset();
}

// Types text one code point a key, as a keyboard does; characters beyond ASCII come as keys
// with text only, as from a compose sequence or an input tool.
void tst_VexilMemo::type(const QString &text) {
    // toUcs4 joins a surrogate pair into one code, so an emoji makes one key press whose text is
    // two QChars long.
    for (const char32_t code : text.toUcs4()) {
        // The char form of keyClick looks up a key for an ASCII character, so anything from 0x80
        // up takes the path below.
        if (code < 0x80) {
            QTest::keyClick(memo, char(code));
            continue;
        }
        const QString typed = QString::fromUcs4(&code, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        // sendEvent returns after the control has handled the event, so an event on the stack
        // lives long enough and the next character meets the updated text.
        QApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(memo, &release);
    }
}

void tst_VexilMemo::defaults() {
    QCOMPARE(memo->TypeMode(), tmInsert);
    QCOMPARE(memo->HideSelection(), false);
    QCOMPARE(memo->SearchOptions, TSearchOptions(soIgnoreCase | soWrap));
    // The two flags take bits 0 and 2, so the set is 1 + 4 = 5. Comparing the number as well
    // catches a reordered enum, which the line above would still accept.
    QCOMPARE(int(memo->SearchOptions), 0b101);
    QCOMPARE(memo->CursorAfterSearch(), false);
    // Reads the mode by name through Qt's property system, so a renamed property fails here
    // although the getter still works.
    QCOMPARE(memo->property("TypeMode").value<TTypeMode>(), tmInsert);
}

void tst_VexilMemo::looksLikeAPlainTextBox() {
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->font().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Line breaks are stored as CR LF, whatever Enter or a paste brings.
    type("a");
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->Text(), QString("a\r\n"));
}

// Rows of the viewport, from the top, in which anything is drawn in the text's colour.
static int InkedRows(TVexilMemo &memo) {
    const QImage image = memo.viewport()->grab().toImage();
    // Any pixel that differs from the background counts as ink, whatever drew it, so a caret or a
    // selection would count too.
    const QRgb paper = memo.palette().color(QPalette::Base).rgb();
    int rows = 0;
    // Takes whole rows only. With rows 15 high and an image 100 high, row 5 ends at 90 and counts,
    // while row 6 would end at 105 and is left out.
    for (int row = 0; (row + 1) * memo.RowHeight() <= image.height(); ++row) {
        bool inked = false;
        for (int y = row * memo.RowHeight(); y < (row + 1) * memo.RowHeight() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = image.pixel(x, y) != paper;
        // The first blank row ends the count, so a text measured this way must have no empty line
        // before its end.
        if (!inked)
            break;
        ++rows;
    }
    return rows;
}

void tst_VexilMemo::itemsWiderThanTheBoxWrap() {
    // InkedRows would take the pixels of a caret for text, so the memo gives up the focus first.
    memo->clearFocus();
    // Eight characters forty times make 320, far more than fits across a window 300 pixels wide.
    const QString wide = QString("wrapped ").repeated(40);
    // The last item lacks the blank at its end, yet must take as many rows as the first: that
    // blank may not cause a row of its own.
    memo->SetText(wide + "\r\nshort\r\n" + wide.trimmed());
    QCOMPARE(memo->RowsOfLine(1), 1);
    // The rows expected on screen follow from this number: with 4 it is 2 * 4 + 1 = 9, or fewer if
    // the box is too low to show them.
    const int rows = memo->RowsOfLine(0);
    QVERIFY(rows > 2);
    QCOMPARE(memo->RowsOfLine(2), rows);
    // On screen: the wide item's rows, one row for the short one, the wide one again.
    QCOMPARE(InkedRows(*memo), std::min(2 * rows + 1, memo->RowsOnScreen()));
    // A narrower box wraps it onto more rows; a wide one onto one.
    memo->setFixedWidth(150);
    // The new width reaches the memo through the layout, once events are processed, so the check
    // is repeated until the text has been wrapped again.
    QTRY_VERIFY(memo->RowsOfLine(0) > rows);
    memo->setFixedWidth(4000);
    QTRY_COMPARE(memo->RowsOfLine(0), 1);
}

void tst_VexilMemo::selectionShowsWithoutFocus_data() {
    QTest::addColumn<bool>("hideSelection");
    QTest::newRow("selection kept") << false;
    QTest::newRow("selection hidden") << true;
}

// What the box draws once another control takes the focus: the selection in the highlight
// colour, unless HideSelection says otherwise.
void tst_VexilMemo::selectionShowsWithoutFocus() {
    QFETCH(bool, hideSelection);
    // Counts the pixels in a highlight colour in the first row of text. Both the active and the
    // inactive colour count, as either may be used once the focus has gone.
    const auto highlighted = [this] {
        const QImage image = memo->viewport()->grab().toImage();
        const QRgb active = memo->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        const QRgb inactive = memo->palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
        int pixels = 0;
        for (int y = 0; y < memo->RowHeight(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels += image.pixel(x, y) == active || image.pixel(x, y) == inactive;
        return pixels;
    };
    memo->SetHideSelection(hideSelection);
    memo->SetText("selected text");
    memo->selectAll();
    // Shows that the count finds a selection at all. Without this, the 0 expected for a hidden
    // selection could come from looking for the wrong colour.
    QVERIFY(highlighted() > 50);
    next->setFocus();
    QTRY_VERIFY(!memo->hasFocus());
    if (hideSelection)
        QCOMPARE(highlighted(), 0);
    else
        QVERIFY(highlighted() > 50);
    // Hiding concerns the drawing alone: the selection still covers the 8 + 1 + 4 = 13 characters.
    QCOMPARE(memo->SelLength(), 13);
}

// The font is set on the window and never on the memo, so the memo gets it by inheritance and has
// to measure its rows and characters anew.
void tst_VexilMemo::textFollowsTheParentsFont() {
    QFont font = window->font();
    font.setPointSize(8);
    window->setFont(font);
    QCOMPARE(memo->font().pointSize(), 8);
    memo->SetText("some text");
    const int smallRows = memo->RowHeight();
    // The position after the last character gives the width of the text as the control lays it
    // out.
    const int smallWidth = memo->PointOf(memo->Buffer().Size()).x();

    font.setPointSize(16);
    font.setBold(true);
    window->setFont(font);
    QCOMPARE(memo->font().pointSize(), 16);
    QVERIFY(memo->font().bold());
    QCOMPARE(memo->RowHeight(), QFontMetrics(font).lineSpacing());
    QVERIFY(memo->RowHeight() > smallRows);
    // Going from 8 to 16 points about doubles the width. Asking for more than one and a half times
    // leaves room for rounding and a fixed margin: from 60 it must pass 90.
    QVERIFY(memo->PointOf(memo->Buffer().Size()).x() > 3 * smallWidth / 2);
}

void tst_VexilMemo::insertKeySwitchesTypeMode_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<TTypeMode>("afterOnePress");
    // The values are given as Qt::KeyboardModifiers because a row's data must have exactly the
    // type of its column; a bare Qt::ShiftModifier is another type.
    QTest::newRow("plain") << Qt::KeyboardModifiers() << tmOverwrite;
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << tmInsert;
    // Shift+Insert and Ctrl+Insert are the old keys for paste and copy, so they must leave the
    // typing mode alone.
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << tmInsert;
}

void tst_VexilMemo::insertKeySwitchesTypeMode() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(TTypeMode, afterOnePress);
    QApplication::clipboard()->setText("clip");
    QTest::keyClick(memo, Qt::Key_Insert, modifiers);
    QCOMPARE(memo->TypeMode(), afterOnePress);
    // Two plain presses switch the mode there and back, so the result equals the one after the
    // first press in each row.
    QTest::keyClick(memo, Qt::Key_Insert);
    QTest::keyClick(memo, Qt::Key_Insert);
    QCOMPARE(memo->TypeMode(), afterOnePress);
}

void tst_VexilMemo::ctrlASelectsAll_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
    // The brackets are needed, since << binds more tightly than |.
    QTest::newRow("ctrl shift") << (Qt::ControlModifier | Qt::ShiftModifier);
}

void tst_VexilMemo::ctrlASelectsAll() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    memo->SetText("one\r\ntwo");
    memo->SetSelStart(2);
    QTest::keyClick(memo, Qt::Key_A, modifiers);
    QCOMPARE(memo->SelStart(), 0);
    // Three letters, two units for the line break and three letters make 8.
    QCOMPARE(memo->SelLength(), 8);
    QCOMPARE(memo->Text(), QString("one\r\ntwo"));
}

void tst_VexilMemo::keyDownHandlerCanSwallowKeys() {
    // A key the key-down handler takes does nothing of its own: no select-all, no change of the
    // typing mode, no caret movement, no deletion. The character a key types is no key-down
    // handling, so it is still typed.
    memo->SetText("abc");
    memo->SetSelStart(1);
    // The key arrives by reference, and setting it to 0 tells the control that nothing is left to
    // handle.
    memo->OnKeyDown = [](int &Key, Qt::KeyboardModifiers) { Key = 0; };
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Insert);
    QTest::keyClick(memo, Qt::Key_Right);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->SelLength(), 0);
    QCOMPARE(memo->SelStart(), 1);
    QCOMPARE(memo->TypeMode(), tmInsert);
    QCOMPARE(memo->Text(), QString("abc"));
    // The handler zeroes this key as well, yet the x goes in at the caret, position 1, between a
    // and b.
    QTest::keyClick(memo, Qt::Key_X);
    QCOMPARE(memo->Text(), QString("axbc"));
}

void tst_VexilMemo::overwriteTyping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");
    // Each row gives the text, the caret, what is typed, and the text and caret expected
    // afterwards.
    QTest::newRow("replaces the next character") << "axb" << 1 << "y"
                                                 << "ayb" << 2;
    QTest::newRow("appends at the end") << "ab" << 2 << "cd"
                                        << "abcd" << 4;
    // A line break is not a character to be replaced, so x goes in before it and the text grows by
    // one.
    QTest::newRow("never splits a line break") << "ab\r\ncd" << 2 << "x"
                                               << "abx\r\ncd" << 3;
    // The x replaces b. Then the caret stands at the break, so y and z are inserted, the second
    // line stays as it was and the caret ends at 1 + 3 = 4.
    QTest::newRow("runs into the next line") << "ab\r\ncd" << 1 << "xyz"
                                             << "axyz\r\ncd" << 4;
    // Keys that type nothing take nothing away.
    QTest::newRow("backspace deletes the character before") << "abcd" << 2 << "\b"
                                                            << "acd" << 1;
    // The break goes in before c without replacing it, and the caret moves by the two units of CR
    // LF, from 2 to 4.
    QTest::newRow("Enter breaks the line") << "abcd" << 2 << "\r"
                                           << "ab\r\ncd" << 4;
    // The e and the combining accent after it are two units but one character, so a single x
    // replaces both.
    QTest::newRow("a whole character replaced") << QString::fromUtf8("ae\u0301b") << 1 << "x"
                                                << "axb" << 2;
    // The emoji replaces the one unit of b with two of its own, which takes the caret from 1 to 3.
    QTest::newRow("a character beyond the BMP")
        << "abc" << 1 << QString::fromUtf8("😀") << QString::fromUtf8("a😀c") << 3;
}

void tst_VexilMemo::overwriteTyping() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);
    memo->SetText(text);
    memo->SetTypeMode(tmOverwrite);
    // The caret is set last, because a position has a meaning only within the text it counts in.
    memo->SetSelStart(caret);
    if (typed == "\b")
        QTest::keyClick(memo, Qt::Key_Backspace);
    else if (typed == "\r")
        QTest::keyClick(memo, Qt::Key_Return);
    else
        type(typed);
    QCOMPARE(memo->Text(), expected);
    QCOMPARE(memo->SelStart(), caretAfter);
}

void tst_VexilMemo::keyPressHandlerCanSwallowOrReplaceCharacters() {
    // A null character drops the key and another character takes its place, so a, x, a become b,
    // nothing, b.
    memo->OnKeyPress = [](QChar &Key) {
        if (Key == u'x')
            Key = QChar();
        else if (Key == u'a')
            Key = u'b';
    };
    type("axa");
    QCOMPARE(memo->Text(), QString("bb"));
}

void tst_VexilMemo::tabMovesTheFocus() {
    memo->SetText("ab");
    QTest::keyClick(memo, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(memo->Text(), QString("ab"));
    // Shift+Tab reaches a Qt program as Key_Backtab with Shift held, not as Key_Tab.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(memo->hasFocus());
}

void tst_VexilMemo::popupMenuReplacesTheBuiltInMenu() {
    // The menu lives on the stack, so it is closed before the function ends.
    QMenu menu;
    menu.addAction("Copy");
    menu.addAction("Paste");
    memo->SetPopupMenu(&menu);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            memo->mapToGlobal(QPoint(5, 5)));
    // This call has to return while the menu is open. A menu run in a blocking loop of its own
    // would hold the test here.
    QApplication::sendEvent(memo->viewport(), &event);
    QTRY_VERIFY(menu.isVisible());
    menu.close();
}

void tst_VexilMemo::selectionCountsLineBreaksAsTwo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("selStart");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The units of this text are a 0, b 1, CR 2, LF 3, c 4 and d 5.
    QTest::newRow("after a line break") << "ab\r\ncd" << 4 << 2 << "cd" << 4;
    QTest::newRow("across a line break") << "ab\r\ncd" << 1 << 4 << "b\r\nc" << 1;
    QTest::newRow("non-ascii") << QString("é\r\nñx") << 3 << 2 << QString("ñx") << 3;
    QTest::newRow("surrogate pair is two units") << emoji + "x" << 2 << 1 << "x" << 2;
    QTest::newRow("length past the end") << "abc" << 1 << 50 << "bc" << 1;
    // An end inside a character takes the whole character.
    QTest::newRow("end inside a surrogate pair")
        << "ab" + emoji + "xyz" << 1 << 2 << "b" + emoji << 1;
    // Start 1 and length 2 end at 3, between CR and LF. The end moves on to 4, and the length read
    // back is 3.
    QTest::newRow("end between CR and LF") << "ab\r\ncd" << 1 << 2 << "b\r\n" << 1;
    // Start 2 lies inside the first emoji and goes back to 1. Then 1 + 3 = 4 lies inside the
    // second and goes on to 5, so four units are selected.
    QTest::newRow("start and end inside pairs")
        << "a" + emoji + emoji << 2 << 3 << emoji + emoji << 1;
}

void tst_VexilMemo::selectionCountsLineBreaksAsTwo() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, selected);
    QFETCH(int, selStart);
    memo->SetText(text);
    memo->SetSelStart(start);
    // Must follow SetSelStart, which collapses any selection to the new caret.
    memo->SetSelLength(length);
    QCOMPARE(memo->SelStart(), selStart);
    QCOMPARE(memo->SelLength(), int(selected.size()));
    QCOMPARE(memo->selectedText(), selected);
}

void tst_VexilMemo::setSelStartCollapsesTheSelection() {
    memo->SetText("abcdef");
    memo->selectAll();
    memo->SetSelStart(3);
    QCOMPARE(memo->SelLength(), 0);
    QCOMPARE(memo->SelStart(), 3);
    // A position past the end is brought back to the end, here 6.
    memo->SetSelStart(100);
    QCOMPARE(memo->SelStart(), 6);
}

void tst_VexilMemo::countNonEmptyLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one item") << "a\r\n" << 1;
    QTest::newRow("empty last item") << "a\r\n\r\n" << 1;
    // Blanks are content, so the first and last lines count and the one between them does not.
    QTest::newRow("blanks count") << "  \r\n\r\nb" << 2;
}

void tst_VexilMemo::countNonEmptyLines() {
    QFETCH(QString, text);
    QFETCH(int, count);
    memo->SetText(text);
    QCOMPARE(memo->CountNonEmptyLines(), count);
}

void tst_VexilMemo::countWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << "  " << 0;
    QTest::newRow("blanks and breaks") << "one  two\r\nthree" << 3;
    QTest::newRow("no-break space") << QString("a\u00A0b") << 2;
    QTest::newRow("ideographic space") << QString("a\u3000b") << 2;
    QTest::newRow("next line U+0085") << QString("a\u0085b") << 2;
    QTest::newRow("line separator U+2028") << QString("a\u2028b") << 2;
    QTest::newRow("zero width space is no separator") << QString("a\u200Bb") << 1;
    QTest::newRow("surrogates are not white") << QString::fromUcs4(U"\U0001F600 x") << 2;
    QTest::newRow("leading and trailing") << " a b " << 2;
}

void tst_VexilMemo::countWords() {
    QFETCH(QString, text);
    QFETCH(int, words);
    // Counts once with the free function and once through the control; both must agree on what
    // separates words.
    QCOMPARE(::CountWords(text), words);
    memo->SetText(text);
    QCOMPARE(memo->CountWords(), words);
}

void tst_VexilMemo::visibleLines_data() {
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lines");
    // A negative font height gives the height of the characters and a positive one that of the
    // whole cell. Forty-one cells of 13 take 533 of the 537 pixels; a height of 12 has no room for
    // one.
    QTest::newRow("character height") << -11 << 537 << 41;
    QTest::newRow("too low") << -11 << 12 << 0;
    QTest::newRow("cell height") << 13 << 537 << 41;
}

void tst_VexilMemo::visibleLines() {
    QFETCH(int, fontHeight);
    QFETCH(int, height);
    QFETCH(int, lines);
    QCOMPARE(VisibleLinesFor(fontHeight, height), lines);
}

void tst_VexilMemo::visibleLinesOfTheControl() {
    QFont font = memo->font();
    font.setPixelSize(11);
    memo->setFont(font);
    // The size in pixels comes back negative, as a character height, which is the form used in the
    // first row of visibleLines_data.
    QCOMPARE(memo->FontHeight(), -11);
    memo->setFixedHeight(537);
    QTRY_COMPARE(memo->height(), 537);
    QCOMPARE(memo->VisibleLines(), 41);
}

void tst_VexilMemo::pasteNormalisesLineBreaks() {
    memo->SetText("ab");
    memo->SetSelStart(1);
    QApplication::clipboard()->setText("x\ny\rz");
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(memo->Text(), QString("ax\r\ny\r\nzb"));
    // The lone LF and the lone CR both became CR LF, so the paste is 3 + 3 + 1 = 7 units long and
    // moves the caret from 1 to 8.
    QCOMPARE(memo->SelStart(), 8);
}

void tst_VexilMemo::pasteOfAMillionLines() {
    QString text;
    // A line takes at most six digits and its break, so the text is built without moving it in
    // memory.
    text.reserve(12 * 1000000);
    for (int i = 0; i < 1000000; ++i)
        text += QString::number(i) + u'\n';
    QApplication::clipboard()->setText(text);
    memo->paste();
    QCOMPARE(memo->Lines().Count(), 1000000);
    QCOMPARE(memo->Lines().Get(999999), QString("999999"));
    // The caret stands after the pasted text, in view.
    QCOMPARE(memo->CharToLine(memo->SelStart()), 1000000);
    // The box shows far fewer than a thousand rows, so a first line this late means that the paste
    // scrolled to the end.
    QVERIFY(memo->FirstVisibleLine() > 999000);
}

QTEST_MAIN(tst_VexilMemo)
#include "tst_vexilmemo.moc"
