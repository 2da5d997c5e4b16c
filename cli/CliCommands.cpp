#include "cli/CliCommands.h"

#include "cli/CommandLine.h"
#include "cli/ListFiles.h"
#include "core/ByteLines.h"
#include "core/ByteView.h"
#include "core/DuplicateSearch.h"
#include "core/LineOperations.h"
#include "core/MessageTexts.h"
#include "core/MissReport.h"
#include "core/WholeFile.h"

#include <QCollator>

#include <cstdint>
#include <new>

#ifndef TWINSIFT_VERSION
#error "TWINSIFT_VERSION names the program's version"
#endif

namespace {

void Print(int Fd, const QString &text) {
    // Nothing is left to tell of a stream that cannot be written.
    WriteToDescriptor(Fd, text.toLocal8Bit());
}

void Warn(const TCliStreams &streams, const QString &text) {
    Print(streams.Err, QStringLiteral("twinsift-cli: warning: ") + text + u'\n');
}

// A list read for a command, with what it told of itself.
class TCliList final {
public:
    // Written: whether the result is written in this list's format.
    TCliList(const QString &FileName, bool Written, const TCliStreams &streams)
        : FDecoded(ReadListFile(FileName, streams.In)) {
        const QString name = ListFileName(FileName);
        for (const QString &warning : ReadingLossWarnings(name, FDecoded.Issues))
            Warn(streams, warning);
        if (Written && FDecoded.Issues.testFlag(MixedLineBreaks))
            Warn(streams, name + QStringLiteral(" mixes line-break styles: the result has every "
                                                "line break as CR LF."));
    }

    std::string_view Text() const { return View(FDecoded.Text); }
    void Release() { FDecoded.Text = {}; }
    const TTextFileFormat &Format() const { return FDecoded.Format; }

private:
    TDecodedText FDecoded;
};

// How a message names a file written: as ListFileName does, or "Standard output" for "-".
QString OutputName(const QString &FileName) {
    return FileName == StandardStream ? QStringLiteral("Standard output") : ListFileName(FileName);
}

// The right items of report that deleted nothing, each followed by CR LF.
std::string UnmatchedText(const TTextItems &right, const TMissReport &report) {
    std::string text;
    for (const std::uint32_t j : report.Unmatched) {
        text += right.Item(j);
        text += "\r\n";
    }
    return text;
}

// What --explain prints: a line for every near miss, lines counted from 1.
QString NearMissLines(const TMissReport &report) {
    QString lines;
    for (const TMissReport::TExplained &explained : report.Explained)
        if (explained.Reason == TMissReport::TReason::NearMiss)
            lines += QStringLiteral("Right line %1 nearly matches left line %2: %3\n")
                         .arg(qint64{explained.Right} + 1)
                         .arg(qint64{explained.Left} + 1)
                         .arg(NearMissKindsText(explained.Kinds));
    return lines;
}

class TCliRun final {
public:
    TCliRun(const TCliRequest &request, const TCliStreams &streams)
        : FRequest(request)
        , FStreams(streams) {}

    void Run() {
        switch (FRequest.Command) {
        case TCliCommand::Help:
            WriteListFile(StandardStream.toString(), UsageText().toLocal8Bit(), FStreams.Out);
            return;
        case TCliCommand::Version:
            WriteListFile(StandardStream.toString(),
                          QByteArrayLiteral("twinsift-cli " TWINSIFT_VERSION "\n"), FStreams.Out);
            return;
        case TCliCommand::Subtract:
            Subtract();
            return;
        case TCliCommand::Dedupe:
        case TCliCommand::Sort:
        case TCliCommand::Trim:
            ChangeOneList();
            return;
        }
    }

private:
    // Writes text, items of list, to Output in list's format, or in one that reads back as the
    // text when that format cannot (EncodeListFile), which a warning then tells.
    void Write(const QString &Output, const TCliList &list, std::string_view text) const {
        const TEncodedFile file = EncodeListFile(text, list.Format());
        WriteListFile(Output, file.Bytes, FStreams.Out);
        if (file.Change != TFormatChange::None)
            Warn(FStreams, FormatChangeWarning(OutputName(Output), list.Format().Encoding,
                                               file.Format.Encoding, file.Change));
    }

    void Summary(const QString &text) const {
        if (!FRequest.Quiet)
            Print(FStreams.Err, text + u'\n');
    }

    // Whatever "Find duplicates" leaves of the left list, and the removed items in the order the
    // log lists them.
    void Subtract() const {
        TCliList left(FRequest.Inputs[0], true, FStreams);
        std::string remaining;
        std::string removed;
        std::size_t removedCount = 0;
        std::string unmatched;
        std::size_t notFound = 0;
        QString nearMisses;
        {
            const TCliList right(FRequest.Inputs[1], false, FStreams);
            TDuplicateSearch search(left.Text(), right.Text(), !FRequest.IgnoreCase);
            search.Advance(SIZE_MAX);
            remaining = search.RemainingLeft();
            removedCount = search.RemovedCount();
            if (!FRequest.Removed.isEmpty() && search.HasLogLines()) {
                removed = search.LogText();
                removed += "\r\n"; // as a list file holds them: every item ends its line
            }
            if (!FRequest.Quiet || !FRequest.Unmatched.isEmpty() || FRequest.Explain) {
                const TMissReport misses = ReportMisses(search, FRequest.Explain);
                notFound = misses.Unmatched.size();
                if (!FRequest.Unmatched.isEmpty())
                    unmatched = UnmatchedText(search.RightItems(), misses);
                nearMisses = NearMissLines(misses);
            }
        }
        left.Release();
        Write(FRequest.Output, left, remaining);
        if (!FRequest.Removed.isEmpty())
            Write(FRequest.Removed, left, removed);
        if (!FRequest.Unmatched.isEmpty())
            Write(FRequest.Unmatched, left, unmatched);
        Print(FStreams.Err, nearMisses);
        Summary(QStringLiteral("Items removed: %1. Items left: %2.")
                    .arg(removedCount)
                    .arg(CountNonEmptyItems(remaining)) +
                (notFound > 0 ? QStringLiteral(" Not found: %1.").arg(notFound) : QString()));
    }

    void ChangeOneList() const {
        TCliList list(FRequest.Inputs[0], true, FStreams);
        std::string result;
        int removed = 0;
        switch (FRequest.Command) {
        case TCliCommand::Dedupe: {
            TDeduplicatedItems deduplicated = RemoveDuplicateItems(list.Text());
            result = std::move(deduplicated.Text);
            removed = deduplicated.Removed;
            break;
        }
        case TCliCommand::Sort: {
            QCollator collator; // the user's locale, as the window sorts
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            result = SortItems(list.Text(), collator);
            break;
        }
        default:
            result = TrimItems(list.Text());
        }
        list.Release();
        Write(FRequest.Output, list, result);
        // The window logs these two lines after "Rem dupes".
        if (FRequest.Command == TCliCommand::Dedupe)
            Summary(QString::number(removed) + QStringLiteral(" duplicate items removed.\n") +
                    QString::number(CountNonEmptyItems(result)) + QStringLiteral(" items"));
    }

    const TCliRequest &FRequest;
    const TCliStreams &FStreams;
};

} // namespace

int RunCommandLine(const QStringList &arguments, const TCliStreams &streams) {
    const auto fail = [&](const QString &message, int status) {
        Print(streams.Err, QStringLiteral("twinsift-cli: ") + ErrorBoxText(message) + u'\n');
        if (status == ExitUsageError)
            Print(streams.Err, QStringLiteral("Try \"twinsift-cli --help\".\n"));
        return status;
    };
    try {
        const TCliRequest request = ParseCommandLine(arguments);
        CheckFileNames(request, streams.In);
        TCliRun(request, streams).Run();
        return ExitSuccess;
    } catch (const UsageError &error) {
        return fail(error.Message(), ExitUsageError);
    } catch (const Exception &error) {
        return fail(error.Message(), ExitFileError);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Out of memory"), ExitFileError);
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()), ExitFileError);
    }
}
