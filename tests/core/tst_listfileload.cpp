/*
 * Checks LoadListFile, which reads a list file in pieces, against DecodeTextFile, which gets the
 * same bytes whole. The comparing tests write bytes to disk with Written and pass the name to
 * LoadsAsDecoded, which wants equal text, format and issues, and line breaks that agree with
 * LineBreaksOf. The capacity and refusal tests look at the message of the Exception instead, where
 * an empty string stands for a load that threw none. The QTemporaryDir has to outlive the load,
 * since its destructor removes the folder.
 */
#include "core/Exception.h"
#include "core/ListFileLoad.h"
#include "core/TextFileCodec.h"
#include "tests/TestHelpers.h"
#include "tests/core/RandomListFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <string_view>

namespace {

// The name is the same on each call, so a second call with one folder replaces the first file. The
// local QFile flushes and closes on return, before the caller loads the name.
TFileName Written(const QTemporaryDir &folder, const QByteArray &bytes) {
    const QString path = folder.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return TFileName::FromText(path);
}

// Loading in pieces gives what decoding the whole file gives, and the breaks of its text.
bool LoadsAsDecoded(const TFileName &file, const QByteArray &bytes, std::size_t piece) {
    const TLoadedList loaded = LoadListFile(file, ListCapacity, piece);
    const TDecodedText decoded = DecodeTextFile({bytes.constData(), std::size_t(bytes.size())});
    // The view takes its length from the byte array, so a text holding NUL is compared to its end
    // and not just up to the first zero byte.
    const std::string_view expected(decoded.Text.constData(), std::size_t(decoded.Text.size()));
    if (loaded.Text != expected || loaded.Format != decoded.Format ||
        loaded.Issues != decoded.Issues) {
        qWarning() << "piece" << piece << "file" << bytes.toHex(' ') << "loaded"
                   << QByteArray::fromStdString(loaded.Text).toHex(' ') << "decoded"
                   << decoded.Text.toHex(' ');
        return false;
    }
    return loaded.LineBreaks == LineBreaksOf(loaded.Text);
}

QString LoadError(const TFileName &file) {
    try {
        LoadListFile(file);
    } catch (const Exception &error) {
        return error.Message();
    }
    return {};
}

} // namespace

// Loading a list file a piece at a time, against decoding it whole.
class tst_ListFileLoad : public QObject {
    Q_OBJECT

private slots:
    void loadsAsDecoded_data();
    void loadsAsDecoded();
    void randomFilesLoadAsDecoded();
    void piecesOfAMegabyte();
    void capacity_data();
    void capacity();
    void refusesWhatCannotBeRead();
    void lineBreaksOf();
};

void tst_ListFileLoad::loadsAsDecoded_data() {
    QTest::addColumn<QByteArray>("file");

    // These 102 bytes are valid in UTF-8. Two of them put the \xE9 of "Windows-1252 late" at
    // offset 207, so with pieces of 64 bytes it comes in the fourth, after three that looked like
    // UTF-8.
    const QByteArray late = QByteArray(100, 'a') + "\r\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one item") << QByteArray("a");
    QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n");
    QTest::newRow("LF") << QByteArray("ab\ncd\n");
    QTest::newRow("lone CR") << QByteArray("ab\rcd");
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb");
    QTest::newRow("CR last") << QByteArray("a\r");
    QTest::newRow("breaks only") << QByteArray("\r\n\r\n\n\r");
    QTest::newRow("NUL") << QByteArray("a\0b\r\n", 5);
    QTest::newRow("sequences of every length")
        << QByteArray("\xC3\xA9\r\n\xE2\x82\xAC\n\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    // The literal is split because a hex escape takes all the hex digits that follow: \xBFab in
    // one literal would be a single escape.
    QTest::newRow("mark of UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                 "ab\r\n\xC3\xA9");
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("part of a mark") << QByteArray("\xEF\xBB");
    QTest::newRow("not UTF-8 after the mark") << QByteArray("\xEF\xBB\xBF"
                                                            "a\xE9z\r\n\x80\x80");
    QTest::newRow("Windows-1252 at once") << QByteArray("\xE9t\xE9\r\n");
    QTest::newRow("Windows-1252 late") << late + late + "caf\xE9\n";
    QTest::newRow("sequence cut at the end") << late + "\xE2\x82";
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                             "a\0\r\0\n\0",
                                             8);
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0a\0\n", 6);
}

void tst_ListFileLoad::loadsAsDecoded() {
    QFETCH(QByteArray, file);
    QTemporaryDir folder;
    const TFileName name = Written(folder, file);
    // With pieces of 3, "ab\r\ncd\r\n" is first cut between its CR and LF, and a four-byte
    // sequence cannot fit in one piece. The last size takes the whole file at once.
    for (const std::size_t piece : {3, 4, 5, 7, 64, 1 << 20})
        QVERIFY2(LoadsAsDecoded(name, file, piece), qPrintable(QString::number(piece)));
}

void tst_ListFileLoad::randomFilesLoadAsDecoded() {
    // The fixed seed gives the same files on each run, so the round number in a failure message is
    // enough to find the file again.
    QRandomGenerator random(20261217);
    QTemporaryDir folder;
    const QList<QByteArray> lineBreaks = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 1500; ++round) {
        QByteArray file;
        if (round % 3 == 0) {
            file = RandomBytes(random, 200);
        } else {
            // Multiples of 15 went to the branch above, so of the 1000 rounds that come here 200
            // begin with the mark.
            if (round % 5 == 0)
                file = "\xEF\xBB\xBF";
            const int pieces = random.bounded(80);
            for (int i = 0; i < pieces; ++i)
                file += RandomPiece(random, lineBreaks[random.bounded(lineBreaks.size())]);
        }
        const TFileName name = Written(folder, file);
        const std::size_t piece = 3 + random.bounded(14);
        QVERIFY2(LoadsAsDecoded(name, file, piece), qPrintable(QString::number(round)));
    }
}

// The size the program reads in: sequences and CR LFs cut by the ends of its pieces.
void tst_ListFileLoad::piecesOfAMegabyte() {
    QByteArray file;
    // One repetition is 12 + 4 = 16 bytes, so the loop stops at exactly 3 MiB, three full pieces.
    while (file.size() < 3 << 20)
        file += "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\r\n"
                "abc\n";
    QTemporaryDir folder;
    QVERIFY(LoadsAsDecoded(Written(folder, file), file, 1 << 20));
    // Offset 7 of a repetition is the second byte of the four-byte sequence. The file stops being
    // UTF-8 there, after two whole pieces that were valid.
    file[(2 << 20) + 7] = '\xFF';
    QVERIFY(LoadsAsDecoded(Written(folder, file), file, 1 << 20));
}

void tst_ListFileLoad::capacity_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("fits");

    QTest::newRow("as large as the capacity") << QByteArray("ab\r\ncd") << 6 << true;
    QTest::newRow("a byte larger") << QByteArray("ab\r\ncde") << 6 << false;
    QTest::newRow("after the mark") << QByteArray("\xEF\xBB\xBF"
                                                  "abcdef")
                                    << 6 << true;
    // Capacity is measured on the loaded text, not on the file: 4 bytes become "a\r\nb\r\n", which
    // is 6. In the row above, the mark is not counted, so 9 bytes fit in 6.
    QTest::newRow("line breaks that grow") << QByteArray("a\nb\n") << 5 << false;
    QTest::newRow("line breaks that grow, fitting") << QByteArray("a\nb\n") << 6 << true;
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                          "a\0b\0c\0",
                                          8)
                            << 2 << false;
}

void tst_ListFileLoad::capacity() {
    QFETCH(QByteArray, file);
    QFETCH(int, capacity);
    QFETCH(bool, fits);
    QTemporaryDir folder;
    const TFileName name = Written(folder, file);
    for (const std::size_t piece : {3, 1 << 20}) {
        QString error;
        try {
            LoadListFile(name, std::size_t(capacity), piece);
        } catch (const Exception &exception) {
            error = exception.Message();
        }
        QCOMPARE(error, fits ? QString() : QString::fromLatin1(TextExceedsCapacity));
    }
}

void tst_ListFileLoad::refusesWhatCannotBeRead() {
    QTemporaryDir folder;
    const TFileName missing = TFileName::FromText(folder.filePath(QStringLiteral("none.txt")));
    QCOMPARE(LoadError(missing),
             QStringLiteral("Cannot open file \"%1\". No such file or directory")
                 .arg(missing.FullPath().Shown()));
    const TFileName self = TFileName::FromText(folder.path());
    QCOMPARE(
        LoadError(self),
        QStringLiteral("Cannot open file \"%1\". Is a directory").arg(self.FullPath().Shown()));
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a loader
    // that did so would hang the test instead of failing it.
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const TFileName fifo = TFileName::FromText(pipe);
    QCOMPARE(
        LoadError(fifo),
        QStringLiteral("Cannot open file \"%1\". Not a regular file").arg(fifo.FullPath().Shown()));
}

void tst_ListFileLoad::lineBreaksOf() {
    QCOMPARE(LineBreaksOf(""), THugeVector<std::uint32_t>());
    QCOMPARE(LineBreaksOf("a"), THugeVector<std::uint32_t>());
    // Each entry is the offset just after an LF: the breaks end at 3 and 7, and 7 is also the
    // length of the text. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(LineBreaksOf("a\r\nbc\r\n"), (THugeVector<std::uint32_t>{3, 7}));
    QCOMPARE(LineBreaksOf("\n\n"), (THugeVector<std::uint32_t>{1, 2}));
}

QTEST_GUILESS_MAIN(tst_ListFileLoad)
#include "tst_listfileload.moc"
