#pragma once

#include "core/Exception.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

// The command line of twinsift-cli: a command, its files and its options.

enum class TCliCommand { Subtract, Dedupe, Sort, Trim, Sql, Help, Version };

// The name that stands for standard input or standard output.
inline constexpr QStringView StandardStream = u"-";

// File names are in the text that stands for their bytes (TFileName::Text).
struct TCliRequest {
    TCliCommand Command = TCliCommand::Help;
    // Files to read, in order; StandardStream for standard input.
    QStringList Inputs;
    // Where the result goes; StandardStream for standard output.
    QString Output = StandardStream.toString();
    // Where "subtract" writes the removed items; empty for nowhere.
    QString Removed;
    // Where "subtract" writes the right items that deleted nothing; empty for nowhere.
    QString Unmatched;
    // "subtract" tells on standard error which right items nearly match a left item.
    bool Explain = false;
    bool IgnoreCase = false;
    // No summary on standard error.
    bool Quiet = false;
    // The memory that "subtract" keeps the right list's distinct items in, in bytes; nothing
    // for the default (or TWINSIFT_MEMORY).
    std::optional<std::size_t> Memory;
};

// A command line that asks for something the program does not do; its message says what.
class UsageError final : public Exception {
public:
    using Exception::Exception;
};

// The request that arguments (without the program's name) make. Throws UsageError for an
// unknown command or option, a missing or surplus file name, an option that the command does
// not take, and standard input or output named twice.
TCliRequest ParseCommandLine(const QStringList &arguments);

// A size in bytes as the user writes it: a whole number, alone or followed by K, M, G or T
// (1024, 1024², ...); nothing for anything else or for 0.
std::optional<std::size_t> ParseSize(QStringView text);

// What --help prints.
QString UsageText();
