/*
 * Turns file names into text and back, and cuts or completes them as paths. Text walks the bytes
 * and writes those outside UTF-8 as lone surrogates, which FromText turns back into the same
 * bytes. FullPath depends on that round trip, as it cleans the path as text, while Folder and
 * LastPart cut the bytes themselves. FromShownPath starts from text that has already lost bytes,
 * so it reads folders to find them again.
 */
#include "core/FileName.h"

#include "core/ByteView.h"
#include "core/Exception.h"
#include "core/Utf8.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Where the bytes outside UTF-8 go in the text that stands for a name.
constexpr char16_t EscapeBase = 0xDC00;

// Starts at 0x80 because a byte below that is ASCII and so valid UTF-8 by itself; U+DC00 to U+DC7F
// stand for no byte.
bool IsEscape(char16_t unit) {
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
}

// The first byte carries the length and the top bits, each later byte six more: U+20AC gives E2 82
// AC. Surrogates are not checked for here, so FromText sorts them out first.
void AppendUtf8(QByteArray &bytes, char32_t code) {
    if (code < 0x80) {
        bytes += char(code);
    } else if (code < 0x800) {
        bytes += char(0xC0 | (code >> 6));
        bytes += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += char(0xE0 | (code >> 12));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    } else {
        bytes += char(0xF0 | (code >> 18));
        bytes += char(0x80 | ((code >> 12) & 0x3F));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    }
}

// Calls code(c) for each code point of bytes, and other(byte) for each byte outside UTF-8.
template <typename Code, typename Other>
void WalkUtf8(const QByteArray &bytes, Code &&code, Other &&other) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Kept because decoding moves p. Only this one byte reaches other, so a failed decode has
        // to move p by exactly one.
        const unsigned char *const start = p;
        const char32_t c = DecodeUtf8(p, end);
        if (c == NotUtf8)
            other(*start);
        else
            code(c);
    }
}

void AppendCodePoint(QString &text, char32_t code) {
    const char32_t units[] = {code};
    text += QString::fromUcs4(units, 1);
}

// Doubles the buffer for as long as getcwd reports it too small; any other failure gives an empty
// name.
QByteArray WorkingFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return QByteArray(buffer.data());
        if (errno != ERANGE)
            return QByteArray();
        buffer.resize(2 * buffer.size());
    }
}

// The entries of Folder that a file dialog shows as Shown.
std::vector<QByteArray> EntriesShownAs(const QByteArray &Folder, const QString &Shown) {
    std::vector<QByteArray> matches;
    // A folder that cannot be opened gives no matches, so the caller treats the part as a new
    // name.
    const std::unique_ptr<DIR, int (*)(DIR *)> folder(
        ::opendir(Folder.isEmpty() ? "." : Folder.constData()), ::closedir);
    if (!folder)
        return matches;
    while (const dirent *entry = ::readdir(folder.get())) {
        const QByteArray name(entry->d_name);
        if (QFile::decodeName(name) == Shown)
            matches.push_back(name);
    }
    return matches;
}

} // namespace

TFileName TFileName::FromText(QStringView Text) {
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t unit = Text[i].unicode();
        // Pairs are tested before escapes, since the low half of a pair can lie in the escape
        // range: U+1F480 is D83D DC80, and its second unit alone would read as byte 0x80.
        if (QChar::isHighSurrogate(unit) && i + 1 < Text.size() &&
            QChar::isLowSurrogate(Text[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, Text[++i].unicode()));
        } else if (IsEscape(unit)) {
            bytes += char(unit - EscapeBase);
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, 0xFFFD); // as Qt writes a lone surrogate
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return TFileName(std::move(bytes));
}

// Works from left to right, so that bytes always holds the folder found so far, in its real bytes,
// when the next part is looked up in it.
TFileName TFileName::FromShownPath(const QString &Path) {
    QByteArray bytes;
    const QStringList parts = Path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            bytes += '/';
        const QString &part = parts[i];
        if (!part.contains(QChar::ReplacementCharacter)) {
            bytes += part.toUtf8();
            continue;
        }
        const std::vector<QByteArray> matches = EntriesShownAs(bytes, part);
        if (matches.size() > 1)
            throw Exception(QStringLiteral("Cannot tell which file \"%1\" names: %2 files show "
                                           "under that name")
                                .arg(Path)
                                .arg(matches.size()));
        bytes += matches.empty() ? part.toUtf8() : matches.front();
    }
    return TFileName(std::move(bytes));
}

QString TFileName::Text() const {
    QString text;
    text.reserve(FBytes.size());
    WalkUtf8(
        FBytes, [&](char32_t c) { AppendCodePoint(text, c); },
        [&](unsigned char byte) { text += QChar(char16_t(EscapeBase + byte)); });
    return text;
}

QString TFileName::Shown() const {
    if (IsValidUtf8(View(FBytes)))
        return QString::fromUtf8(FBytes);
    // One stray byte changes how the whole name is written: the bytes 61 5C E9 show as a\\\xE9.
    QString text;
    WalkUtf8(
        FBytes,
        [&](char32_t c) {
            if (c == u'\\')
                text += QStringLiteral("\\\\");
            else
                AppendCodePoint(text, c);
        },
        [&](unsigned char byte) {
            constexpr char16_t digits[] = u"0123456789ABCDEF";
            text += QStringLiteral("\\x");
            text += QChar(digits[byte >> 4]);
            text += QChar(digits[byte & 0xF]);
        });
    return text;
}

TFileName TFileName::FullPath() const {
    if (FBytes.isEmpty())
        return *this;
    // Qt's cleaning works on '/' and '.' alone, which the text of a name keeps as they are.
    QString path = Text();
    // The working folder goes through Text too, so its own bytes outside UTF-8 survive the
    // joining.
    if (!path.startsWith(u'/'))
        path = TFileName(WorkingFolder()).Text() + u'/' + path;
    QString cleaned = QDir::cleanPath(path);
    // cleanPath drops a final separator except for the root, which the second test keeps from
    // becoming "//".
    if (path.endsWith(u'/') && !cleaned.endsWith(u'/'))
        cleaned += u'/';
    return FromText(cleaned);
}

TFileName TFileName::Folder() const {
    const qsizetype slash = FBytes.lastIndexOf('/');
    if (slash < 0)
        return TFileName(QByteArrayLiteral("."));
    // A slash at 0 is the root itself, so "/a" gives "/" and not an empty name; "a/b" gives "a".
    return TFileName(slash == 0 ? QByteArrayLiteral("/") : FBytes.left(slash));
}

// Without a slash, lastIndexOf gives -1 and the cut starts at 0, the whole name; a name ending in
// a slash gives an empty part.
TFileName TFileName::LastPart() const {
    return TFileName(FBytes.mid(FBytes.lastIndexOf('/') + 1));
}
