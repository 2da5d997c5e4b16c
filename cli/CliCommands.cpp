#include "cli/CliCommands.h"

#include "cli/CommandLine.h"
#include "cli/ListFiles.h"
#include "cli/SqlQuery.h"
#include "core/ByteLines.h"
#include "core/ByteView.h"
#include "core/DuplicateSearch.h"
#include "core/LineOperations.h"
#include "core/ListWriter.h"
#include "core/MessageTexts.h"
#include "core/MissReport.h"
#include "core/StreamedDedupe.h"
#include "core/StreamedSubtraction.h"
#include "core/WholeFile.h"

#include <QCollator>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <future>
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

// The warnings of TCliList, for a list read as a stream.
void WarnOfReading(const TCliStreams &streams, const QString &name, const TListFacts &facts,
                   bool written) {
    for (const QString &warning : ReadingLossWarnings(name, facts.Issues))
        Warn(streams, warning);
    if (written && facts.Issues.testFlag(MixedLineBreaks))
        Warn(streams, name + QStringLiteral(" mixes line-break styles: the result has every line "
                                            "break as CR LF."));
}

// A list file written item by item: to standard output for "-", else to a file that takes the
// whole result only once it is written.
class TStreamedOutput final {
public:
    TStreamedOutput(const QString &FileName, const TListFacts &facts, TItemPromise promise,
                    const TCliStreams &streams)
        : FName(FileName)
        , FStreams(streams)
        , FFacts(facts) {
        if (FileName == StandardStream)
            FSink = std::make_unique<TDescriptorSink>(
                streams.Out, QStringLiteral("Cannot write standard output. "));
        else
            FSink = std::make_unique<TFileReplacement>(TFileName::FromText(FileName));
        FWriter.emplace(*FSink, facts.Format, promise);
    }

    TItemSink &Items() { return *FWriter; }

    // Finishes the file, and warns when it took another format than the list's.
    void Commit() {
        const TWrittenFormat written = FWriter->Finish();
        if (auto *file = dynamic_cast<TFileReplacement *>(FSink.get()))
            file->Commit();
        if (written.Change != TFormatChange::None)
            Warn(FStreams, FormatChangeWarning(
                               FName == StandardStream ? QStringLiteral("Standard output")
                                                       : ListFileName(FName),
                               FFacts.Format.Encoding, written.Format.Encoding, written.Change));
    }

private:
    QString FName;
    const TCliStreams &FStreams;
    TListFacts FFacts;
    std::unique_ptr<TByteSink> FSink;
    std::optional<TListWriter> FWriter;
};

// Items for a file whose failure is told only once the files before it are written, as they
// would be one after the other.
class TFailLater final : public TItemSink {
public:
    explicit TFailLater(TItemSink &items)
        : FItems(items) {}

    void Add(std::string_view item, bool lineBreak) override {
        if (FError)
            return;
        try {
            FItems.Add(item, lineBreak);
        } catch (...) {
            FError = std::current_exception();
        }
    }
    void ThrowIfFailed() const {
        if (FError)
            std::rethrow_exception(FError);
    }

private:
    TItemSink &FItems;
    std::exception_ptr FError;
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
    TCliRun(const TCliRequest &request, const TCliStreams &streams, std::size_t memory)
        : FRequest(request)
        , FStreams(streams)
        , FMemory(memory) {}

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
            if (FRequest.Explain)
                Subtract();
            else
                SubtractStreamed();
            return;
        case TCliCommand::Sql:
            WriteListFile(FRequest.Output, SubtractionQuery(FRequest.IgnoreCase).toUtf8(),
                          FStreams.Out);
            return;
        case TCliCommand::Dedupe:
            DedupeStreamed();
            return;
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

    // Subtract with both lists read as streams: RIGHT is counted while LEFT's format is found,
    // then LEFT is written, then RIGHT read again for the removed items and those not found.
    void SubtractStreamed() const {
        const std::unique_ptr<TListBytes> left = OpenListBytes(FRequest.Inputs[0], FStreams.In);
        std::future<TListFacts> leftScan =
            std::async(std::launch::async, [&left] { return ScanList(*left); });
        std::unique_ptr<TListBytes> right;
        std::unique_ptr<TStreamedSubtraction> run;
        std::exception_ptr rightError;
        TSubtractionOptions options;
        options.CaseSensitive = !FRequest.IgnoreCase;
        options.WantRight = !FRequest.Removed.isEmpty() || !FRequest.Unmatched.isEmpty();
        options.MemoryBudget = FMemory;
        try {
            right = OpenListBytes(FRequest.Inputs[1], FStreams.In);
            run = std::make_unique<TStreamedSubtraction>(*left, *right, options);
            run->CountRight();
        } catch (...) {
            rightError = std::current_exception();
        }
        // LEFT is named first, as it is read first: its errors and warnings come first.
        const TListFacts leftFacts = leftScan.get();
        WarnOfReading(FStreams, left->Name(), leftFacts, true);
        if (rightError)
            std::rethrow_exception(rightError);
        const TListFacts &rightFacts = run->RightFacts();
        WarnOfReading(FStreams, right->Name(), rightFacts, false);

        {
            TStreamedOutput result(FRequest.Output, leftFacts,
                                   PromiseOf(leftFacts.Format.Encoding, leftFacts.ValidUtf8),
                                   FStreams);
            run->WriteLeft(result.Items(), leftFacts.Format.Encoding);
            result.Commit();
        }
        if (options.WantRight)
            WriteRightItems(*run, leftFacts, rightFacts);
        const TSubtractionTotals &totals = run->Totals();
        Summary(QStringLiteral("Items removed: %1. Items left: %2.")
                    .arg(totals.Removed)
                    .arg(totals.Left) +
                (totals.NotFound > 0 ? QStringLiteral(" Not found: %1.").arg(totals.NotFound)
                                     : QString()));
    }

    // The removed items and those not found, in the format of LEFT, written one file after the
    // other as far as failures go: a file that cannot be written stops those after it.
    void WriteRightItems(TStreamedSubtraction &run, const TListFacts &leftFacts,
                         const TListFacts &rightFacts) const {
        std::optional<TStreamedOutput> removed;
        if (!FRequest.Removed.isEmpty())
            removed.emplace(FRequest.Removed, leftFacts,
                            PromiseOf(leftFacts.Format.Encoding, leftFacts.ValidUtf8), FStreams);
        std::optional<TStreamedOutput> unmatched;
        std::exception_ptr unmatchedError;
        try {
            if (!FRequest.Unmatched.isEmpty())
                unmatched.emplace(FRequest.Unmatched, leftFacts,
                                  PromiseOf(rightFacts.Format.Encoding, rightFacts.ValidUtf8),
                                  FStreams);
        } catch (...) {
            unmatchedError = std::current_exception();
        }
        std::optional<TFailLater> unmatchedItems;
        if (unmatched)
            unmatchedItems.emplace(unmatched->Items());
        run.WriteRight(removed ? &removed->Items() : nullptr,
                       unmatchedItems ? &*unmatchedItems : nullptr);
        if (removed)
            removed->Commit();
        if (unmatchedError)
            std::rethrow_exception(unmatchedError);
        if (unmatched) {
            unmatchedItems->ThrowIfFailed();
            unmatched->Commit();
        }
    }

    // "Rem dupes" on a list read as a stream: the first item of every group goes out as it comes.
    void DedupeStreamed() const {
        const std::unique_ptr<TListBytes> list = OpenListBytes(FRequest.Inputs[0], FStreams.In);
        const TListFacts facts = ScanList(*list);
        WarnOfReading(FStreams, list->Name(), facts, true);
        TStreamedOutput result(FRequest.Output, facts,
                               PromiseOf(facts.Format.Encoding, facts.ValidUtf8), FStreams);
        const TDedupeTotals totals =
            RemoveDuplicatesStreamed(*list, facts.Format.Encoding, result.Items());
        result.Commit();
        // The window logs these two lines after "Rem dupes".
        Summary(QString::number(totals.Removed) + QStringLiteral(" duplicate items removed.\n") +
                QString::number(totals.Kept) + QStringLiteral(" items"));
    }

    // "Sort" or "Trim", on the list held whole.
    void ChangeOneList() const {
        TCliList list(FRequest.Inputs[0], true, FStreams);
        std::string result;
        if (FRequest.Command == TCliCommand::Sort) {
            QCollator collator; // the user's locale, as the window sorts
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            result = SortItems(list.Text(), collator);
        } else {
            result = TrimItems(list.Text());
        }
        list.Release();
        Write(FRequest.Output, list, result);
    }

    const TCliRequest &FRequest;
    const TCliStreams &FStreams;
    std::size_t FMemory;
};

// The memory budget of subtract: --memory, else TWINSIFT_MEMORY, else the default.
std::size_t MemoryBudget(const TCliRequest &request) {
    if (request.Memory)
        return *request.Memory;
    const char *const variable = std::getenv("TWINSIFT_MEMORY");
    if (!variable || !*variable)
        return DefaultMemoryBudget;
    const QString value = QString::fromLocal8Bit(variable);
    const std::optional<std::size_t> size = ParseSize(value);
    if (!size)
        throw UsageError(
            QStringLiteral("TWINSIFT_MEMORY needs a size, such as 500M or 4G, not \"") + value +
            u'"');
    return *size;
}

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
        const std::size_t memory =
            request.Command == TCliCommand::Subtract ? MemoryBudget(request) : DefaultMemoryBudget;
        CheckFileNames(request, streams.In);
        TCliRun(request, streams, memory).Run();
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
