/*
 * Runs edits and whole-list commands on a shown memo, then walks its undo history back and forth
 * and compares the text at each stop. init() gives each test or data row a new, empty memo with no
 * history, and cleanup() deletes it with its window. Filling the list with SetText() is a step
 * too, so it takes part in the counts. Further tests cover the file format kept with a step, edits
 * refused at the capacity, texts of megabytes, and a log view that undoes nothing.
 */
#include "controls/log/VexilLog.h"
#include "controls/memo/VexilMemo.h"
#include "tests/FileTestHelpers.h"
#include "tests/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using TCommand = std::function<void(TVexilMemo &)>;
// Lets the command be stored in a test data column and taken out again by QFETCH.
Q_DECLARE_METATYPE(TCommand)

// Undo through every change of a list editor: each whole-list command is one step that Ctrl+Z
// takes back and Ctrl+Y or Ctrl+Shift+Z puts back, and the steps before it stay, typing
// included. An edit the list cannot take is refused and changes nothing.
class tst_MemoUndo : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeListCommandIsOneStep_data();
    void wholeListCommandIsOneStep();
    void typingAfterACommandIsUndoneFirst();
    void typingBeforeACommandIsUndoneToo();
    void commandsInARowAreUndoneOneByOne();
    void undoAndRedoByTheEditorsSlots();
    void undoOfALoadGivesBackTheFileFormat();
    void editsPastTheCapacityAreRefused_data();
    void editsPastTheCapacityAreRefused();
    void longTextsSwapWhole_data();
    void longTextsSwapWhole();
    void newEditAfterUndoDropsTheRedo();
    void logViewKeepsNoUndo();

private:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(FMemo, key, modifiers);
    }
    void Undo() { Key(Qt::Key_Z); }

    // Parent of the memo and of the log view one test creates, so resetting it deletes them both.
    std::unique_ptr<QWidget> FWindow;
    TVexilMemo *FMemo = nullptr;
    QTemporaryDir FDir;
};

void tst_MemoUndo::init() {
    FWindow = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(FWindow.get());
    FMemo = new TVexilMemo(FWindow.get());
    layout->addWidget(FMemo);
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    FMemo->setFocus();
}

void tst_MemoUndo::cleanup() {
    FWindow.reset();
}

void tst_MemoUndo::wholeListCommandIsOneStep_data() {
    QTest::addColumn<TCommand>("command");
    QTest::addColumn<QString>("after");

    // The file command captures this by value, since it runs after the data function has returned.
    const QString dir = FDir.path();
    QTest::newRow("replace all") << TCommand([](TVexilMemo &m) { m.SetText("x\r\ny"); })
                                 << "x\r\ny";
    // The first b stays and the later one goes. The last line, which had no line break, ends with
    // one afterwards.
    QTest::newRow("remove duplicates")
        << TCommand([](TVexilMemo &m) { m.RemoveDuplicates(); }) << "b\r\n a \r\nc\r\n";
    QTest::newRow("sort") << TCommand([](TVexilMemo &m) { m.SortLines(); })
                          << " a \r\nb\r\nb\r\nc\r\n";
    QTest::newRow("trim") << TCommand([](TVexilMemo &m) { m.Trim(); }) << "b\r\na\r\nb\r\nc";
    QTest::newRow("load a file") << TCommand([dir](TVexilMemo &m) {
        const QString file = dir + "/list.txt";
        QVERIFY(Write(file, "one\ntwo\n"));
        m.Lines().LoadFromFile(TFileName::FromText(file));
    }) << "one\r\ntwo\r\n";
    // Replacing the selection removes and inserts text, yet one undo has to take back both. The LF
    // of the clipboard becomes CR LF.
    QTest::newRow("paste") << TCommand([](TVexilMemo &m) {
        QApplication::clipboard()->setText("p\nq");
        m.selectAll();
        m.paste();
    }) << "p\r\nq";
    // The last line c has no line break, so one is put before z and none after it.
    QTest::newRow("add an item") << TCommand([](TVexilMemo &m) { m.Lines().Add("z"); })
                                 << "b\r\n a \r\nb\r\nc\r\nz";
}

void tst_MemoUndo::wholeListCommandIsOneStep() {
    QFETCH(TCommand, command);
    QFETCH(QString, after);
    const QString before = QStringLiteral("b\r\n a \r\nb\r\nc");
    // This is a step of its own, below the command's, so one undo must stop here and not at the
    // empty list.
    FMemo->SetText(before);
    command(*FMemo);
    QCOMPARE(FMemo->Text(), after);

    Undo();
    QCOMPARE(FMemo->Text(), before);
    Key(Qt::Key_Y);
    QCOMPARE(FMemo->Text(), after);
    Undo();
    QCOMPARE(FMemo->Text(), before);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(FMemo->Text(), after);
}

void tst_MemoUndo::typingAfterACommandIsUndoneFirst() {
    FMemo->SetText(QStringLiteral("c\r\na\r\nb\r\n"));
    FMemo->SortLines();
    // Puts the caret after the last line break, so that "new" forms a fourth line.
    Key(Qt::Key_End);
    QTest::keyClicks(FMemo, QStringLiteral("new"));
    QCOMPARE(FMemo->Text(), QStringLiteral("a\r\nb\r\nc\r\nnew"));

    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("a\r\nb\r\nc\r\n"));
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("c\r\na\r\nb\r\n"));
    Key(Qt::Key_Y);
    Key(Qt::Key_Y);
    QCOMPARE(FMemo->Text(), QStringLiteral("a\r\nb\r\nc\r\nnew"));
}

// Typing, Enter (a step of its own), typing, then a command: each is undone in turn, and redone.
void tst_MemoUndo::typingBeforeACommandIsUndoneToo() {
    QTest::keyClicks(FMemo, QStringLiteral("bc"));
    Key(Qt::Key_Return, Qt::NoModifier);
    QTest::keyClicks(FMemo, QStringLiteral("a"));
    FMemo->SortLines();
    // The text after each step, oldest first: empty, typing, Enter, typing, sort. Five texts mean
    // four steps, so the loops undo from index 3 down to 0 and redo from 1 up to 4.
    const QStringList texts{QString(), QStringLiteral("bc"), QStringLiteral("bc\r\n"),
                            QStringLiteral("bc\r\na"), QStringLiteral("a\r\nbc\r\n")};
    QCOMPARE(FMemo->Text(), texts.last());
    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        Undo();
        QCOMPARE(FMemo->Text(), texts[i]);
    }
    for (qsizetype i = 1; i < texts.size(); ++i) {
        Key(Qt::Key_Y);
        QCOMPARE(FMemo->Text(), texts[i]);
    }
}

// Trim, Sort and Rem dupes one after another: Ctrl+Z walks back through each to the list's
// first text, Ctrl+Y forward again.
void tst_MemoUndo::commandsInARowAreUndoneOneByOne() {
    const QString first = QStringLiteral(" b\r\na \r\nB\r\n");
    FMemo->SetText(first);
    FMemo->Trim();
    const QString trimmed = FMemo->Text();
    FMemo->SortLines();
    const QString sorted = FMemo->Text();
    // After trimming, b and B differ in case alone and count as duplicates, so one line goes. Two
    // lines of a letter and a line break remain, which makes the size of 6 checked below.
    QCOMPARE(FMemo->RemoveDuplicates(), 1);
    const QString deduplicated = FMemo->Text();
    QCOMPARE(trimmed, QStringLiteral("b\r\na\r\nB\r\n"));
    QCOMPARE(deduplicated.size(), 6);
    // The empty text comes last because the first SetText() is undone as well; after that the
    // history is used up.
    for (const QString &text : {sorted, trimmed, first, QString()}) {
        Undo();
        QCOMPARE(FMemo->Text(), text);
    }
    QVERIFY(!FMemo->isUndoAvailable());
    for (const QString &text : {first, trimmed, sorted, deduplicated}) {
        Key(Qt::Key_Y);
        QCOMPARE(FMemo->Text(), text);
    }
}

void tst_MemoUndo::undoAndRedoByTheEditorsSlots() {
    FMemo->SetText(QStringLiteral("b\r\na"));
    FMemo->SortLines();
    FMemo->undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("b\r\na"));
    FMemo->redo();
    QCOMPARE(FMemo->Text(), QStringLiteral("a\r\nb\r\n"));
}

void tst_MemoUndo::undoOfALoadGivesBackTheFileFormat() {
    const QString file = FDir.filePath(QStringLiteral("utf16.txt"));
    // The size is given because the bytes contain a NUL: a UTF-16LE byte order mark, then x as two
    // bytes.
    QVERIFY(Write(file, QByteArray("\xff\xfex\0", 4)));
    FMemo->SetText(QStringLiteral("typed"));
    FMemo->Lines().LoadFromFile(TFileName::FromText(file));
    QCOMPARE(FMemo->Lines().FileFormat().Encoding, TTextEncoding::Utf16LE);
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("typed"));
    // The format belongs to the step: undoing the load brings back the default one along with the
    // text, and the redo restores UTF-16LE.
    QCOMPARE(FMemo->Lines().FileFormat(), TTextFileFormat());
    Key(Qt::Key_Y);
    QCOMPARE(FMemo->Text(), QStringLiteral("x"));
    QCOMPARE(FMemo->Lines().FileFormat().Encoding, TTextEncoding::Utf16LE);
}

void tst_MemoUndo::editsPastTheCapacityAreRefused_data() {
    QTest::addColumn<TCommand>("edit");
    QTest::newRow("typing") << TCommand([](TVexilMemo &m) {
        QTest::keyClick(&m, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(&m, QStringLiteral("xyz"));
    });
    QTest::newRow("Enter") << TCommand([](TVexilMemo &m) {
        QTest::keyClick(&m, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&m, Qt::Key_Return);
    });
    QTest::newRow("paste") << TCommand([](TVexilMemo &m) {
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(&m, Qt::Key_V, Qt::ControlModifier);
    });
    // The capacity is raised so that the longer text can be set at all, then undone and lowered
    // again. The redo now has a step to put back that no longer fits.
    QTest::newRow("redo") << TCommand([](TVexilMemo &m) {
        m.Document().SetCapacity(ListCapacity);
        m.SetText(QStringLiteral("a much longer text"));
        m.undo();
        m.Document().SetCapacity(11);
        m.redo();
    });
}

// The list holds no more than its capacity, whatever the user does: the edit is refused with
// the capacity message, and the list is as it was.
void tst_MemoUndo::editsPastTheCapacityAreRefused() {
    QFETCH(TCommand, edit);
    // Nine characters and a line break are exactly 11 bytes, so the list is full and a single
    // further byte is too much.
    FMemo->SetText(QStringLiteral("ten bytes\r\n"));
    FMemo->Document().SetCapacity(11);
    QSignalSpy refused(FMemo, &TPlainTextBox::EditRefused);
    QSignalSpy pasted(FMemo, &TPlainTextBox::TextPasted);
    const int steps = int(FMemo->Document().UndoCount());
    edit(*FMemo);
    QCOMPARE(FMemo->Text(), QStringLiteral("ten bytes\r\n"));
    // Typing sends three keys and each may be refused, so the count can be above one.
    QVERIFY(refused.count() >= 1);
    QCOMPARE(refused.first().first().toString(), QStringLiteral("Text exceeds memo capacity"));
    QCOMPARE(pasted.count(), 0);
    // A refused edit must not leave a step behind, or an undo would seem to do nothing.
    QVERIFY(int(FMemo->Document().UndoCount()) <= steps);
    // A command of the program gets the error itself.
    QCOMPARE(ErrorOf([this] { FMemo->Lines().Add(QStringLiteral("more")); }),
             QStringLiteral("Text exceeds memo capacity"));
    QCOMPARE(FMemo->Text(), QStringLiteral("ten bytes\r\n"));
}

// Texts of a few megabytes, with characters of two to four bytes and CR LF pairs falling on
// every byte offset, so that some straddle any boundary the exchange works in.
static QString LongText(int items, const QStringList &characters) {
    QString text;
    // Item i gets the first i % n + 1 of the n characters, then its number: with the mixed set
    // "a0", "aé1", "aé€2" and so on. The changing byte length shifts each line break against any
    // fixed block size.
    for (int i = 0; i < items; ++i)
        text += characters.mid(0, i % characters.size() + 1).join(QString()) + QString::number(i) +
                "\r\n";
    return text;
}

void tst_MemoUndo::longTextsSwapWhole_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QStringList mixed = QString::fromUtf8("a é € 😀 b \t ç x").split(' ');
    const QStringList wide = QString::fromUtf8("日 本 語 😀").split(' ');
    QTest::newRow("longer after") << LongText(100'000, mixed) << LongText(300'000, wide);
    QTest::newRow("shorter after") << LongText(300'000, wide) << LongText(100'000, mixed);
    // Upper case changes a, b, x, é and ç but keeps their size in UTF-8, so both texts have the
    // same number of bytes and different content.
    QTest::newRow("same length") << LongText(200'000, mixed) << LongText(200'000, mixed).toUpper();
    QTest::newRow("empty after") << LongText(200'000, wide) << QString();
}

void tst_MemoUndo::longTextsSwapWhole() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    FMemo->SetText(before);
    FMemo->SetText(after);

    // The second round undoes a step that has already been undone and redone, so a swap that
    // damaged the stored text would show here.
    for (int round = 0; round < 2; ++round) {
        Undo();
        QVERIFY(FMemo->Text() == before);
        // Each of the before texts ends with a line break, so the number of breaks is the number
        // of lines.
        QCOMPARE(FMemo->Lines().Count(), before.count("\r\n"));
        Key(Qt::Key_Y);
        QVERIFY(FMemo->Text() == after);
    }
}

void tst_MemoUndo::newEditAfterUndoDropsTheRedo() {
    FMemo->SetText(QStringLiteral("b\r\na"));
    FMemo->SortLines();
    Undo();
    Key(Qt::Key_End);
    // Typing after the undo discards the sort that could have been redone, so Ctrl+Y below changes
    // nothing and the next undo takes back just the "!".
    QTest::keyClicks(FMemo, QStringLiteral("!"));
    Key(Qt::Key_Y);
    QCOMPARE(FMemo->Text(), QStringLiteral("b\r\na!"));
    Undo();
    QCOMPARE(FMemo->Text(), QStringLiteral("b\r\na"));
}

void tst_MemoUndo::logViewKeepsNoUndo() {
    auto *log = new TRichLog(FWindow.get());
    // Text is added both through the log's own method and through its lines, and neither may
    // become undoable.
    log->AddInfo(QStringLiteral("first"));
    log->Lines().Add(QStringLiteral("second"));
    const QString text = log->Lines().Text();
    log->setFocus();
    // Undo is tried by key and by slot, since either could reach a history on its own.
    QTest::keyClick(log, Qt::Key_Z, Qt::ControlModifier);
    log->undo();
    QCOMPARE(log->Lines().Text(), text);
}

QTEST_MAIN(tst_MemoUndo)
#include "tst_memoundo.moc"
