/*
 * Exercises the temporary storage classes by writing random bytes and reading them back, and by
 * looking at the folder they use. Each test gets a new folder: init points TMPDIR at it, and
 * cleanup puts the variable back before the folder is deleted. The signal tests fork, because the
 * signal has to end a process for its effect on the guarded file to be seen.
 */
#include "core/Exception.h"
#include "core/TempFiles.h"
#include "tests/FileTestHelpers.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Hidden and system entries are listed too; otherwise a leftover file whose name starts with a dot
// would go unseen.
QStringList Entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Sets TMPDIR for the life of the object.
class TTemporaryFolderSet final {
public:
    // The initializers save the old value before the body overwrites it. Objects can be nested:
    // the inner one puts back the outer one's folder when it goes.
    explicit TTemporaryFolderSet(const QString &folder)
        : FOld(qgetenv("TMPDIR"))
        , FHad(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TTemporaryFolderSet() {
        if (FHad)
            qputenv("TMPDIR", FOld);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray FOld;
    // qgetenv gives an empty array both for an unset variable and for an empty one. This tells
    // them apart, so that a variable that was not set is unset again.
    bool FHad;
};

std::string RandomBytes(QRandomGenerator &random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

// The files a run keeps for itself: what goes in comes back byte for byte, from memory or from
// disk; nothing is left in the temporary folder, not even when a signal ends the program; and
// a temporary folder that cannot be written is named in the error.
class tst_TempFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void spoolGivesBackWhatWentIn_data();
    void spoolGivesBackWhatWentIn();
    void streamsGiveBackWhatWentIn_data();
    void streamsGiveBackWhatWentIn();
    void nothingIsLeftInTheFolder();
    void unwritableFolderIsNamed();
    void signalRemovesTheGuardedFile_data();
    void signalRemovesTheGuardedFile();

private:
    std::optional<QTemporaryDir> FDir;
    std::optional<TTemporaryFolderSet> FFolder;
};

void tst_TempFiles::init() {
    FDir.emplace();
    QVERIFY(FDir->isValid());
    FFolder.emplace(FDir->path());
}

void tst_TempFiles::cleanup() {
    // The variable goes back first, so TMPDIR does not name a folder that is already deleted.
    FFolder.reset();
    FDir.reset();
}

void tst_TempFiles::spoolGivesBackWhatWentIn_data() {
    QTest::addColumn<int>("inMemory");
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << 1024 << 0;
    QTest::newRow("in memory only") << (1 << 20) << 700;
    QTest::newRow("into the file") << 1024 << 100000;
    // The smallest size that no longer fits: 1025 bytes with room for 1024.
    QTest::newRow("a byte more than memory holds") << 1024 << 1025;
}

void tst_TempFiles::spoolGivesBackWhatWentIn() {
    QFETCH(int, inMemory);
    QFETCH(int, size);
    // Seeded with the size, so a row has the same bytes, pieces and offsets in every run.
    QRandomGenerator random(size);
    const std::string bytes = RandomBytes(random, std::size_t(size));
    TSpool spool{std::size_t(inMemory)};
    // In pieces of every size, as a stream arrives.
    for (std::size_t done = 0; done < bytes.size();) {
        // The draw runs from 0 to 2999, so a piece can be empty; the loop then just draws again.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, random.bounded(3000));
        spool.Append(std::string_view(bytes).substr(done, piece));
        done += piece;
    }
    QCOMPARE(spool.Size(), std::uint64_t(size));

    // Read back from anywhere, across the border of memory and file.
    for (int i = 0; i < 20; ++i) {
        // The offset may equal the size, which reads at the very end, and the length may reach
        // past it. The + 1 and + 10 also keep both ranges from being empty when size is 0.
        const std::size_t offset = random.bounded(size + 1);
        std::string read(random.bounded(size + 10), '\0');
        // The string is cut to the number of bytes ReadAt reports, so the comparison leaves out
        // the zeros it was filled with.
        read.resize(spool.ReadAt(offset, read.data(), read.size()));
        QCOMPARE(read, bytes.substr(offset, read.size()));
        QCOMPARE(read.size(), std::min(read.size(), bytes.size() - offset));
    }
    QCOMPARE(std::string(spool.Whole()), bytes);
}

void tst_TempFiles::streamsGiveBackWhatWentIn_data() {
    QTest::addColumn<int>("streams");
    QTest::addColumn<int>("bytes");

    QTest::newRow("short streams, kept in memory") << 50 << 20000;
    QTest::newRow("streams of many blocks") << 7 << 1000000;
    QTest::newRow("one stream") << 1 << 300000;
}

// Streams written in turns, as the pieces of a list are, each read back whole.
void tst_TempFiles::streamsGiveBackWhatWentIn() {
    QFETCH(int, streams);
    QFETCH(int, bytes);
    QRandomGenerator random(uint(streams * bytes));
    TStreamSpool spool;
    std::vector<std::size_t> ids;
    std::vector<std::string> expected(static_cast<std::size_t>(streams));
    for (int i = 0; i < streams; ++i)
        ids.push_back(spool.Open());
    // The total is for all streams together, and the last piece may carry it a little over.
    for (int written = 0; written < bytes;) {
        const int stream = random.bounded(streams);
        // From one byte to just under two thirds of a block, so the ends of pieces and of blocks
        // seldom coincide and many pieces are split between two blocks.
        const std::string piece =
            RandomBytes(random, random.bounded(1, int(2 * TStreamSpool::BlockSize / 3)));
        spool.Append(ids[stream], piece);
        expected[stream] += piece;
        written += int(piece.size());
    }
    // Every stream is closed before the first one is read.
    for (const std::size_t id : ids)
        spool.Close(id);
    for (int i = 0; i < streams; ++i) {
        QCOMPARE(spool.Size(ids[i]), std::uint64_t(expected[i].size()));
        TStreamSpool::TReader reader(spool, ids[i]);
        std::string read;
        for (;;) {
            // An empty view means the end of the stream. The size asked for changes with each
            // call, from 1 to 4999, and what comes back is added to the copy before the next call.
            const std::string_view next = reader.Next(random.bounded(1, 5000));
            if (next.empty())
                break;
            read += next;
        }
        QCOMPARE(read.size(), expected[i].size());
        QVERIFY(read == expected[i]);
    }
}

void tst_TempFiles::nothingIsLeftInTheFolder() {
    {
        TSpool spool(16);
        // Far more than the 16 bytes kept in memory, so the spool has to use its file.
        spool.Append(std::string(100000, 'x'));
        TStreamSpool streams;
        streams.Append(streams.Open(), std::string(3 * TStreamSpool::BlockSize, 'y'));
        TScratchFile file;
        file.WriteAt(0, "z");
        // Looked at while all three objects are alive and hold data: their files must not show in
        // the folder even during use, not only after the scope ends.
        QCOMPARE(Entries(FDir->path()), QStringList());
    }
    QCOMPARE(Entries(FDir->path()), QStringList());
}

void tst_TempFiles::unwritableFolderIsNamed() {
    const QString missing = FDir->path() + QStringLiteral("/missing");
    // Replaces the folder set by init until the test returns. Nothing has created this path, so
    // opening a file there must fail.
    const TTemporaryFolderSet folder(missing);
    QString error;
    try {
        TSpool spool(16);
        // 100 bytes do not fit into the 16 allowed in memory, which forces the file to be created.
        spool.Append(std::string(100, 'x'));
    } catch (const Exception &failure) {
        error = failure.Message();
    }
    QCOMPARE(error, QStringLiteral("Cannot create a temporary file in \"") + missing +
                        QStringLiteral("\". No such file or directory"));
}

void tst_TempFiles::signalRemovesTheGuardedFile_data() {
    QTest::addColumn<int>("signal");

    QTest::newRow("interrupt") << SIGINT;
    QTest::newRow("termination") << SIGTERM;
    QTest::newRow("broken pipe") << SIGPIPE;
}

// In a child process, which the signal ends as it would have without the guard.
void tst_TempFiles::signalRemovesTheGuardedFile() {
    QFETCH(int, signal);
    // Two files, so the test also shows that the signal removes the guarded one and leaves its
    // neighbour alone.
    const QString guarded = FDir->path() + QStringLiteral("/.twinsift-guarded");
    const QString unguarded = FDir->path() + QStringLiteral("/unguarded");
    QVERIFY(Write(guarded, "half written"));
    QVERIFY(Write(unguarded, "stays"));
    const pid_t child = ::fork();
    if (child == 0) {
        // The child inherits the parent's signal settings. The default action is set before the
        // guard is made, so that a handler or an ignored signal from the parent does not keep the
        // child alive.
        std::signal(signal, SIG_DFL);
        const TRemoveOnSignal guard(QFile::encodeName(guarded));
        ::raise(signal);
        ::_exit(0);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Had the child outlived the signal, it would have reached _exit(0) and this would be false.
    // _exit also keeps the child from running the parent's exit handlers and from deleting the
    // test folder.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), signal);
    QVERIFY(!QFile::exists(guarded));
    QVERIFY(QFile::exists(unguarded));

    // Once the guard is gone, the file is the program's to keep.
    QVERIFY(Write(guarded, "kept"));
    const pid_t second = ::fork();
    if (second == 0) {
        // The same steps, but the guard's scope closes before the signal is raised. The child must
        // still die of the signal, and this time the file keeps its content.
        std::signal(signal, SIG_DFL);
        { const TRemoveOnSignal guard(QFile::encodeName(guarded)); }
        ::raise(signal);
        ::_exit(0);
    }
    QCOMPARE(::waitpid(second, &status, 0), second);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(ReadAll(guarded), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(tst_TempFiles)
#include "tst_tempfiles.moc"
