#include "core/ByteLines.h"
#include "core/TextFileCodec.h"
#include "core/Windows1252.h"
#include "tests/TestHelpers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

Q_DECLARE_METATYPE(TTextEncoding)

namespace {

// A list in UTF-8 with accents, CJK and emoji, and one with only characters Windows-1252 holds.
const QString WorldSample =
    QStringLiteral("Zo\u00eb Salda\u00f1a\nNa\u00efve caf\u00e9\n"
                   "\u4e2d\u6587\u540d\u5355\n\u65e5\u672c\u8a9e\n"
                   "\U0001F600 emoji \U0001F389\n\nCr\u00e8me br\u00fbl\u00e9e\n");
const QString WesternSample =
    QStringLiteral("Zo\u00eb Salda\u00f1a\nCr\u00e8me br\u00fbl\u00e9e \u2014 5 \u20ac\n"
                   "\u201eQuote\u201c \u0153uvre \u2030 \u00a0\u00ff\n");

// What iconv makes of input; fails the test when it refuses it.
QByteArray Iconv(const QByteArray &input, const QString &from, const QString &to) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to});
    if (!iconv.waitForStarted(10000))
        return QByteArray("<iconv did not start>");
    iconv.write(input);
    iconv.closeWriteChannel();
    iconv.waitForFinished(30000);
    if (iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return QByteArray("<iconv failed: ") + iconv.readAllStandardError() + '>';
    return iconv.readAllStandardOutput();
}

QStringList ItemsOf(const QByteArray &text) {
    QStringList items;
    for (const std::string_view item : SplitItems(View(text)))
        items += QString::fromUtf8(item.data(), qsizetype(item.size()));
    return items;
}

} // namespace

// Files made by iconv, a converter we did not write, are read as the text they hold; what we
// write, iconv converts back to that text.
class tst_TextFileIconv : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filesMadeByIconv_data();
    void filesMadeByIconv();
    void windows1252AgreesWithIconv();
};

void tst_TextFileIconv::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty())
        QFAIL("iconv is not installed");
}

void tst_TextFileIconv::filesMadeByIconv_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("iconvName");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<QString>("lineBreak");

    const QString mark(QChar(0xFEFF));
    const auto rows = [&](const char *name, const QString &sample, const char *iconvName,
                          TTextEncoding encoding) {
        for (const QString &lineBreak : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
            QTest::addRow("%s, %s", name, lineBreak.size() == 1 ? "LF" : "CR LF")
                << sample << QString::fromLatin1(iconvName) << encoding << lineBreak;
        }
    };
    // iconv writes no mark of its own for these names: the sample's first character becomes it.
    rows("UTF-16 LE", mark + WorldSample, "UTF-16LE", TTextEncoding::Utf16LE);
    rows("UTF-16 BE", mark + WorldSample, "UTF-16BE", TTextEncoding::Utf16BE);
    rows("UTF-8 with mark", mark + WorldSample, "UTF-8", TTextEncoding::Utf8WithMark);
    rows("Windows-1252", WesternSample, "WINDOWS-1252", TTextEncoding::Windows1252);
}

void tst_TextFileIconv::filesMadeByIconv() {
    QFETCH(QString, sample);
    QFETCH(QString, iconvName);
    QFETCH(TTextEncoding, encoding);
    QFETCH(QString, lineBreak);

    const QByteArray sampleUtf8 = QString(sample).replace(u'\n', lineBreak).toUtf8();
    const QByteArray file = Iconv(sampleUtf8, QStringLiteral("UTF-8"), iconvName);

    const TDecodedText decoded = DecodeTextFile(View(file));
    QCOMPARE(decoded.Format.Encoding, encoding);
    QCOMPARE(decoded.Format.LineBreaks,
             lineBreak.size() == 1 ? TLineBreakStyle::Lf : TLineBreakStyle::CrLf);
    QCOMPARE(decoded.Issues, TDecodeIssues());
    QStringList items = sample.split(u'\n');
    items.front().remove(QChar(0xFEFF));
    items.removeLast(); // the final line break adds no item
    QCOMPARE(ItemsOf(decoded.Text), items);

    const QByteArray written = EncodeTextFile(View(decoded.Text), decoded.Format).value();
    QCOMPARE(written, file);
    QCOMPARE(Iconv(written, iconvName, QStringLiteral("UTF-8")), sampleUtf8);
}

void tst_TextFileIconv::windows1252AgreesWithIconv() {
    // iconv refuses the five bytes the code page leaves unassigned; every other byte must agree.
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D)
            bytes += char(byte);
    }
    const QByteArray utf16 =
        Iconv(bytes, QStringLiteral("WINDOWS-1252"), QStringLiteral("UTF-16LE"));
    QCOMPARE(utf16.size(), 2 * bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char16_t theirs =
            char16_t(std::uint8_t(utf16[2 * i]) | std::uint8_t(utf16[2 * i + 1]) << 8);
        QCOMPARE(int(Windows1252ToUnicode(std::uint8_t(bytes[i]))), int(theirs));
    }
}

QTEST_GUILESS_MAIN(tst_TextFileIconv)
#include "tst_textfileiconv.moc"
