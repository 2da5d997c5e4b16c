#include "util/TextUtils.h"

#include "core/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringMatcher>
#include <QStringView>

#include <vector>

namespace {

constexpr QChar Cr = u'\r';
constexpr QChar Lf = u'\n';

bool IsInvalidPathChar(QChar Ch) {
    return Ch.unicode() < 0x20 || Ch == u'"' || Ch == u'<' || Ch == u'>' || Ch == u'|';
}

// The name after the last '\', '/' or ':' without its last extension; no validation.
QString NameNoExt(QStringView Path) {
    qsizetype nameStart = 0;
    for (qsizetype i = Path.size() - 1; i >= 0; --i) {
        const QChar ch = Path[i];
        if (ch == u'\\' || ch == u'/' || ch == u':') {
            nameStart = i + 1;
            break;
        }
    }
    QStringView name = Path.mid(nameStart);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.left(dot);
    return name.toString();
}

// Every Before in Text replaced by After, in one left-to-right pass that never looks at what it
// put in. Linear, unlike repeated in-place replacement on a long text with many hits.
QString ReplaceAll(const QString &Text, QStringView Before, QStringView After) {
    const QStringMatcher matcher(Before);
    qsizetype hit = matcher.indexIn(Text);
    if (hit < 0)
        return Text;
    QString result;
    result.reserve(Text.size());
    qsizetype from = 0;
    while (hit >= 0) {
        result.append(QStringView(Text).mid(from, hit - from));
        result.append(After);
        from = hit + Before.size();
        hit = matcher.indexIn(Text, from);
    }
    result.append(QStringView(Text).mid(from));
    return result;
}

char16_t FoldAsciiLetter(char16_t Ch) {
    return (Ch >= u'a' && Ch <= u'z') ? char16_t(Ch - (u'a' - u'A')) : Ch;
}

QString FoldAsciiLetters(const QString &Text) {
    QString folded(Text.size(), Qt::Uninitialized);
    const char16_t *source = reinterpret_cast<const char16_t *>(Text.constData());
    char16_t *target = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < Text.size(); ++i)
        target[i] = FoldAsciiLetter(source[i]);
    return folded;
}

// Knuth-Morris-Pratt search: linear in both lengths whatever the texts look like. While no
// prefix of the needle is matched it skips ahead with the fast single-character search.
qsizetype FindLinear(QStringView Needle, QStringView Haystack) {
    const qsizetype needleSize = Needle.size();
    std::vector<qsizetype> border(size_t(needleSize), 0);
    for (qsizetype i = 1, k = 0; i < needleSize; ++i) {
        while (k > 0 && Needle[i] != Needle[k])
            k = border[size_t(k - 1)];
        if (Needle[i] == Needle[k])
            ++k;
        border[size_t(i)] = k;
    }
    qsizetype matched = 0;
    for (qsizetype i = 0; i < Haystack.size(); ++i) {
        if (matched == 0) {
            i = Haystack.indexOf(Needle[0], i);
            if (i < 0)
                return -1;
        }
        while (matched > 0 && Haystack[i] != Needle[matched])
            matched = border[size_t(matched - 1)];
        if (Haystack[i] == Needle[matched])
            ++matched;
        if (matched == needleSize)
            return i - needleSize + 1;
    }
    return -1;
}

QString RunningExecutablePath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

} // namespace

QString AppName() {
    // A POSIX executable path may legally hold characters that ExtractNameNoExt rejects; the
    // program name must still come out, since every message box caption needs it.
    return NameNoExt(RunningExecutablePath());
}

QString ExtractNameNoExt(const QString &Path) {
    for (const QChar ch : Path) {
        if (IsInvalidPathChar(ch))
            throw Exception(QStringLiteral("Invalid characters in path"));
    }
    return NameNoExt(Path);
}

QString CrlfToLineBreak(const QString &Text) {
    QString result = ReplaceAll(Text, u"CRLF ", u"CRLF");
    result = ReplaceAll(result, u" CRLF ", u"CRLF");
    return ReplaceAll(result, u"CRLF", u"\r\n");
}

void ReplaceChar(QString &Text, QChar OldChar, QChar NewChar) {
    Text.replace(OldChar, NewChar);
}

QString ReplaceLineBreaks(const QString &Text, const QString &NewText) {
    // LF goes first and CR second, so a CR inside NewText is itself replaced when it stands in
    // for an LF. One pass gives the same result without building the intermediate text.
    QString forLf;
    for (const QChar ch : NewText) {
        if (ch == Cr)
            forLf.append(NewText);
        else
            forLf.append(ch);
    }

    const QStringView text(Text);
    const qsizetype lfCount = text.count(Lf);
    const qsizetype crCount = text.count(Cr);
    if (lfCount == 0 && crCount == 0)
        return Text;
    QString result;
    result.reserve(text.size() + lfCount * (forLf.size() - 1) + crCount * (NewText.size() - 1));
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != Cr && ch != Lf)
            continue;
        result.append(text.mid(from, i - from));
        result.append(ch == Lf ? forLf : NewText);
        from = i + 1;
    }
    result.append(text.mid(from));
    return result;
}

QString RemoveLastLineBreak(const QString &Text) {
    const auto isBreak = [](QChar ch) { return ch == Cr || ch == Lf; };
    qsizetype size = Text.size();
    if (size == 0 || !isBreak(Text[size - 1]))
        return Text;
    --size;
    if (size > 0 && isBreak(Text[size - 1]))
        --size;
    return Text.left(size);
}

QString RepeatChar(int Count, QChar Ch) {
    return Count > 0 ? QString(Count, Ch) : QString();
}

QString LastChar(const QString &Text) {
    return Text.isEmpty() ? QString() : QString(Text.back());
}

int PosInsensitive(const QString &SubText, const QString &Text) {
    if (SubText.isEmpty() || Text.isEmpty() || SubText.size() > Text.size())
        return 0;
    const QString needle = FoldAsciiLetters(SubText);
    const QString haystack = FoldAsciiLetters(Text);
    return int(FindLinear(needle, haystack) + 1);
}

QByteArray ToUtf8(const QString &Text) {

    if (Text.isValidUtf16())
        return Text.toUtf8();
    QString repaired = Text;
    for (qsizetype i = 0; i < repaired.size(); ++i) {
        const QChar ch = repaired[i];
        if (ch.isHighSurrogate() && i + 1 < repaired.size() && repaired[i + 1].isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            repaired[i] = QChar::ReplacementCharacter;
    }
    return repaired.toUtf8();
}
