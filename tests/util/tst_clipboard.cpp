/*
 * Exercises SetClipboardText and GetClipboardText in two settings. With a TBusyClipboard installed
 * through TScopedClipboardBackend, failures are scripted, so the number of attempts, the pauses
 * and the error text can be checked exactly. With no fake installed, the same calls reach the real
 * clipboard of the session, which init() empties before each test and each data row.
 */
#include "core/Exception.h"
#include "tests/TestHelpers.h"
#include "util/Clipboard.h"
#include "util/ClipboardBackend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtTest>

#include <stdexcept>

namespace {

// The retry loop has to treat all three alike: a failed attempt may come back as false or as an
// exception of either kind.
enum class TFailure { ReturnsFalse, ThrowsOwnError, ThrowsStdError };

// A clipboard that another program holds for the first Busy attempts.
class TBusyClipboard final : public TClipboardBackend {
public:
    int Busy = 0;
    TFailure Failure = TFailure::ReturnsFalse;
    // Counts failed and successful writes together and is never reset, so a second
    // SetClipboardText on the same object goes on counting.
    int Attempts = 0;
    // Starts with a recognisable text, so a test can tell that a failed write left the old content
    // alone.
    QString Content = QStringLiteral("held before");
    // Once set, every read fails with this text as its cause. Busy has no effect on reads, nor
    // this on writes.
    std::optional<QString> ReadFailure;

    std::optional<QString> TryGetText(QString &Cause) override {
        if (ReadFailure) {
            Cause = *ReadFailure;
            return std::nullopt;
        }
        return Content;
    }

    // The attempt is counted before it is compared: with Busy = 4, attempts 1 to 4 fail and the
    // fifth stores the text.
    bool TrySetText(const QString &Text) override {
        ++Attempts;
        if (Attempts <= Busy) {
            switch (Failure) {
            case TFailure::ReturnsFalse:
                return false;
            case TFailure::ThrowsOwnError:
                throw Exception(QStringLiteral("Cannot open clipboard: busy"));
            case TFailure::ThrowsStdError:
                throw std::runtime_error("busy");
            }
        }
        Content = Text;
        return true;
    }
};

} // namespace

// Lets TFailure be a column type for addColumn and QFETCH. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(TFailure)

class TestClipboard final : public QObject {
    Q_OBJECT

private slots:
    void init();

    void setRetriesUntilTaken_data();
    void setRetriesUntilTaken();
    void setGivesUpAfterItsTries_data();
    void setGivesUpAfterItsTries();
    void setMakesAtLeastOneAttempt();

    void getPassesReadFailureOn();
    void getEndsAtFirstNul_data();
    void getEndsAtFirstNul();
    void scopedBackendRestoresThePreviousOne();

    void systemClipboardRoundTrip_data();
    void systemClipboardRoundTrip();
    void systemClipboardWithoutText_data();
    void systemClipboardWithoutText();
};

void TestClipboard::init() {
    QGuiApplication::clipboard()->clear();
}

void TestClipboard::setRetriesUntilTaken_data() {
    QTest::addColumn<int>("busy");
    QTest::addColumn<TFailure>("failure");

    QTest::newRow("free at once") << 0 << TFailure::ReturnsFalse;
    QTest::newRow("busy once") << 1 << TFailure::ReturnsFalse;
    // About 100 ms at 30 ms a pause.
    QTest::newRow("busy for four attempts") << 4 << TFailure::ReturnsFalse;
    // The tightest case that still succeeds: nine failures use up nine of the ten tries, and the
    // tenth stores the text.
    QTest::newRow("busy until the last attempt") << 9 << TFailure::ReturnsFalse;
    QTest::newRow("own errors swallowed") << 3 << TFailure::ThrowsOwnError;
    QTest::newRow("standard errors swallowed") << 3 << TFailure::ThrowsStdError;
}

void TestClipboard::setRetriesUntilTaken() {
    QFETCH(int, busy);
    QFETCH(TFailure, failure);
    TBusyClipboard clipboard;
    clipboard.Busy = busy;
    clipboard.Failure = failure;
    // Declared after the fake, so it is destroyed first and the fake is no longer installed when
    // its own lifetime ends.
    const TScopedClipboardBackend installed(&clipboard);

    QElapsedTimer timer;
    timer.start();
    QVERIFY(SetClipboardText(QStringLiteral("new text"), 10));
    QCOMPARE(clipboard.Attempts, busy + 1);
    QCOMPARE(clipboard.Content, QStringLiteral("new text"));
    // 29 rather than 30 ms a pause leaves room for timer rounding: four failures must take at
    // least 116 ms.
    QVERIFY2(timer.elapsed() >= busy * 29, "every failed attempt is followed by a pause");
}

void TestClipboard::setGivesUpAfterItsTries_data() {
    QTest::addColumn<int>("tries");
    QTest::addColumn<TFailure>("failure");

    QTest::newRow("ten tries") << 10 << TFailure::ReturnsFalse;
    QTest::newRow("ten tries, throwing") << 10 << TFailure::ThrowsStdError;
    QTest::newRow("one try") << 1 << TFailure::ReturnsFalse;
}

void TestClipboard::setGivesUpAfterItsTries() {
    QFETCH(int, tries);
    QFETCH(TFailure, failure);
    TBusyClipboard clipboard;
    // More than any row's number of tries, so no attempt can succeed.
    clipboard.Busy = 1000;
    clipboard.Failure = failure;
    const TScopedClipboardBackend installed(&clipboard);

    QElapsedTimer timer;
    timer.start();
    QVERIFY(!SetClipboardText(QStringLiteral("new text"), tries));
    // Read before the comparisons, so that their own time is not counted as pauses.
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(clipboard.Attempts, tries);
    QCOMPARE(clipboard.Content, QStringLiteral("held before"));
    // A lower bound only: the pause after the last attempt is part of it.
    QVERIFY2(elapsed >= tries * 29, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

// A count of zero or less still means one attempt, not none.
void TestClipboard::setMakesAtLeastOneAttempt() {
    TBusyClipboard clipboard;
    const TScopedClipboardBackend installed(&clipboard);
    QVERIFY(SetClipboardText(QStringLiteral("x"), 0));
    QCOMPARE(clipboard.Attempts, 1);

    // Attempts already stands at 1, so the next call makes attempt 2, which fails because 2 <=
    // 1000.
    clipboard.Busy = 1000;
    QVERIFY(!SetClipboardText(QStringLiteral("y"), -3));
    QCOMPARE(clipboard.Attempts, 2);
    QCOMPARE(clipboard.Content, QStringLiteral("x"));
}

void TestClipboard::getPassesReadFailureOn() {
    TBusyClipboard clipboard;
    clipboard.ReadFailure = QStringLiteral("Access is denied");
    const TScopedClipboardBackend installed(&clipboard);
    QCOMPARE(ErrorOf([] { GetClipboardText(); }),
             QStringLiteral("Cannot open clipboard: Access is denied"));
}

void TestClipboard::getEndsAtFirstNul_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no NUL") << "a\r\nb"
                            << "a\r\nb";
    // Built from code units, because a plain character literal would already end at the NUL.
    QTest::newRow("NUL inside") << Units({u'a', 0, u'b'}) << "a";
    QTest::newRow("NUL first") << Units({0, u'b'}) << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestClipboard::getEndsAtFirstNul() {
    QFETCH(QString, content);
    QFETCH(QString, expected);
    TBusyClipboard clipboard;
    clipboard.Content = content;
    const TScopedClipboardBackend installed(&clipboard);
    QCOMPARE(GetClipboardText(), expected);
}

void TestClipboard::scopedBackendRestoresThePreviousOne() {
    // Written before the fake is installed, so it lands on the system clipboard and must still be
    // there after the block.
    QVERIFY(SetClipboardText(QStringLiteral("system"), 1));
    {
        TBusyClipboard clipboard;
        const TScopedClipboardBackend installed(&clipboard);
        QCOMPARE(GetClipboardText(), QStringLiteral("held before"));
        QVERIFY(SetClipboardText(QStringLiteral("fake"), 1));
        QCOMPARE(clipboard.Content, QStringLiteral("fake"));
    }
    QCOMPARE(GetClipboardText(), QStringLiteral("system"));
    // Asks Qt directly, which shows that the text really was on the system clipboard and not just
    // in some other backend.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("system"));
}

void TestClipboard::systemClipboardRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("plain") << "hello"
                           << "hello";
    QTest::newRow("lines") << "one\r\ntwo\nthree\r"
                           << "one\r\ntwo\nthree\r";
    QTest::newRow("beyond Latin-1")
        << Units({u'\u00e9', 0x4E2D, 0xD83D, 0xDE00}) << Units({u'\u00e9', 0x4E2D, 0xD83D, 0xDE00});
    // A detour through UTF-8 would turn the lone 0xD800 into a replacement character, so this row
    // fails if the text is converted that way.
    QTest::newRow("lone surrogate") << Units({u'a', 0xD800, u'b'}) << Units({u'a', 0xD800, u'b'});
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("ends at NUL") << Units({u'a', 0, u'b'}) << "a";
    // 21 characters times 500'000 make 10.5 million, twice that many bytes in a QString.
    const QString longText = QStringLiteral("line of a long list\r\n").repeated(500'000);
    QTest::newRow("ten megabytes") << longText << longText;
}

void TestClipboard::systemClipboardRoundTrip() {
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    QVERIFY(SetClipboardText(text, 10));
    QCOMPARE(GetClipboardText(), readBack);
}

void TestClipboard::systemClipboardWithoutText_data() {
    QTest::addColumn<bool>("image");
    QTest::newRow("nothing") << false;
    QTest::newRow("image") << true;
}

void TestClipboard::systemClipboardWithoutText() {
    QFETCH(bool, image);
    // Puts a text there first, so that a stale read would show up as "old".
    QVERIFY(SetClipboardText(QStringLiteral("old"), 1));
    if (image) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        // Makes sure the image did arrive; otherwise this row would only repeat the one for an
        // empty clipboard.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    } else {
        QGuiApplication::clipboard()->clear();
    }
    // Qt compares a null and an empty string as equal, so either passes.
    QCOMPARE(GetClipboardText(), QString());
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
