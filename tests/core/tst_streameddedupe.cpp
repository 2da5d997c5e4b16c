/*
 * Builds 300 random lists and sends the bytes of each through two routes: decoded whole and handed
 * to RemoveDuplicateItems, and read as a stream by RemoveDuplicatesStreamed. The kept text and
 * both counts must agree.
 */
#include "core/ByteLines.h"
#include "core/ByteView.h"
#include "core/LineOperations.h"
#include "core/StreamedDedupe.h"
#include "tests/core/StreamFixtures.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QtTest>

#include <memory>

// "Rem dupes" on a list read as a stream: what the window's engine keeps of the whole text, in
// the same order and letter case, with the same counts.
class tst_StreamedDedupe : public QObject {
    Q_OBJECT

private slots:
    void sameAsTheWindowsEngine();
};

void tst_StreamedDedupe::sameAsTheWindowsEngine() {
    static const QStringList pieces{"a", "A", "b", "B", " ", "\u00E9", "\u00C9"};
    QRandomGenerator random(11);
    for (int run = 0; run < 300; ++run) {
        QString text;
        for (int i = random.bounded(300); i > 0; --i) {
            for (int length = random.bounded(4); length > 0; --length)
                text += pieces[random.bounded(int(pieces.size()))];
            // The countdown makes i == 1 the last item; it gets a break only half the time, so
            // lists with and without a final break both occur.
            if (i > 1 || random.bounded(2))
                text += random.bounded(3) ? QStringLiteral("\n") : QStringLiteral("\r\n");
        }
        auto utf16 = QStringEncoder(QStringEncoder::Utf16LE, QStringConverter::Flag::WriteBom);
        // Odd runs give UTF-8 without a mark, even runs UTF-16LE with one.
        const QByteArray file = run % 2 ? text.toUtf8() : QByteArray(utf16(text));
        const TDecodedText whole = DecodeTextFile(View(file));
        const TDeduplicatedItems expected = RemoveDuplicateItems(View(whole.Text));
        const auto bytes = ListOf(file);
        TCollected kept;
        // The stream takes the encoding found by decoding the whole file, so both routes read the
        // bytes alike.
        const TDedupeTotals totals = RemoveDuplicatesStreamed(*bytes, whole.Format.Encoding, kept);
        QCOMPARE(kept.Text, QByteArray::fromStdString(expected.Text));
        QCOMPARE(totals.Removed, std::uint64_t(expected.Removed));
        QCOMPARE(totals.Kept, std::uint64_t(CountNonEmptyItems(expected.Text)));
    }
}

QTEST_GUILESS_MAIN(tst_StreamedDedupe)
#include "tst_streameddedupe.moc"
