#pragma once

#include "core/TaggedLog.h"

#include <QString>
#include <QStringView>

// Passes a stored line of an in-memory log to Log's operation of the line's kind, with the
// line's content. A line too short to have a kind goes whole as a plain message; a line of any
// other kind is skipped.
template <typename Log> void AddStoredLine(Log &log, QStringView Line) {
    if (Line.size() < 2) {
        log.AddMsg(Line.toString());
        return;
    }
    const QString content = LineContent(Line).toString();
    switch (LineKind(Line)) {
    case LogKind::Verbose:
        log.AddVerb(content);
        break;
    case LogKind::Hint:
        log.AddHint(content);
        break;
    case LogKind::Info:
        log.AddInfo(content);
        break;
    case LogKind::Path:
        log.AddPath(content);
        break;
    case LogKind::Warning:
        log.AddWarn(content);
        break;
    case LogKind::Error:
        log.AddError(content);
        break;
    case LogKind::Plain:
        log.AddMsg(content);
        break;
    case LogKind::Bold:
        log.AddBold(content);
        break;
    default:
        break;
    }
}
