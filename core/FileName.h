#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// A file's name as the system takes it: bytes. Linux gives names no encoding. Most are UTF-8,
// but a name that is not must still reach the very file it names, and Qt's own conversions
// (QFile::encodeName, decodeName) turn every such byte into U+FFFD and so into another name.
//
// Text stands for a name without loss: UTF-8 as it is, and every byte outside well-formed UTF-8
// as the lone surrogate U+DC00 + byte. Command-line parsers and other code that work on text
// keep names in that form; FromText gives the bytes back.
class TFileName final {
public:
    TFileName() = default;
    explicit TFileName(QByteArray Bytes)
        : FBytes(std::move(Bytes)) {}

    // The name that Text stands for: UTF-8, with U+DC80 to U+DCFF back to their bytes.
    static TFileName FromText(QStringView Text);
    // The name a file dialog gives, where every byte outside UTF-8 became U+FFFD: each part of
    // the path that holds U+FFFD is matched with the entries of its folder as the dialog showed
    // them. Throws Exception when more than one entry shows under that part; a part that matches
    // no entry names a new file in UTF-8.
    static TFileName FromShownPath(const QString &Path);

    const QByteArray &Bytes() const { return FBytes; }
    // For system calls; a NUL in the name ends it early, which OpenFile refuses.
    const char *Native() const { return FBytes.constData(); }
    bool IsEmpty() const { return FBytes.isEmpty(); }

    // The text that stands for the name (see above).
    QString Text() const;
    // The name for messages: UTF-8 as it reads, and each byte outside UTF-8 as \xHH; in such a
    // name a backslash is shown as \\, so that the escapes cannot be mistaken for the name.
    QString Shown() const;
    // The full path for messages, as Shown gives it, in double quotes.
    QString Quoted() const { return u'"' + FullPath().Shown() + u'"'; }
    // The name from the root: after the working folder when relative, without "." parts,
    // repeated separators and the folders that ".." leaves; a final separator stays.
    TFileName FullPath() const;
    // The folder part (up to the last separator, "." for none) and the last part.
    TFileName Folder() const;
    TFileName LastPart() const;

    bool operator==(const TFileName &) const = default;

private:
    QByteArray FBytes;
};
