/*
 * Brings text to CR LF line breaks along two paths. UTF-16 text is scanned first and rewritten
 * only if it holds a break or a surrogate, then encoded; UTF-8 bytes are tested and rewritten
 * without decoding.
 */
#include "core/DocumentText.h"

#include "core/LineBreakScan.h"

namespace {

QString ToDocumentText(const QString &text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    for (; p < end; ++p) {
        if (*p == u'\r') {
            result += u"\r\n";
            // Only an LF after a CR joins its break: CR LF stays one break, LF CR becomes two.
            if (p + 1 < end && p[1] == u'\n')
                ++p;
        } else if (*p == u'\n') {
            result += u"\r\n";
        } else if (p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate()) {
            result += p[0];
            result += p[1];
            ++p;
        } else if (p->isSurrogate()) {
            result += QChar::ReplacementCharacter;
        } else {
            result += *p;
        }
    }
    return result;
}

// Errs towards true: CR LF and whole surrogate pairs also count, which costs a copy but changes
// nothing.
bool NeedsConversion(const QString &text) {
    for (const QChar ch : text) {
        if (ch == u'\r' || ch == u'\n' || ch.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QByteArray ToDocumentUtf8(const QString &text) {
    return NeedsConversion(text) ? ToDocumentText(text).toUtf8() : text.toUtf8();
}

bool HasOnlyCrLfBreaks(std::string_view bytes) {
    const char *const end = bytes.data() + bytes.size();
    for (const char *p = FindLineBreak(bytes.data(), end); p < end; p = FindLineBreak(p + 2, end)) {
        // A CR as the last byte fails here, so p + 2 never passes end.
        if (*p != '\r' || end - p < 2 || p[1] != '\n')
            return false;
    }
    return true;
}

std::string WithCrLfBreaks(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 16);
    const char *const end = bytes.data() + bytes.size();
    const char *p = bytes.data();
    for (const char *lineBreak = FindLineBreak(p, end); lineBreak < end;
         lineBreak = FindLineBreak(p, end)) {
        result.append(p, lineBreak);
        result += "\r\n";
        p = SkipLineBreak(lineBreak, end);
    }
    // The text after the last break, or all of it when there is none.
    result.append(p, end);
    return result;
}
