#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the built twinsift-cli as a script would: arguments, standard input, environment.

#ifndef TWINSIFT_CLI
#error "TWINSIFT_CLI names the twinsift-cli executable under test"
#endif

struct TCliResult {
    int Status = -1;
    QByteArray Out;
    QString Err;
};

struct TCliRun {
    QStringList Arguments;
    // Written to standard input through a pipe, unless InputFile names the file to read it from.
    QByteArray Input;
    QString InputFile;
    // Standard output goes to this file when it is set.
    QString OutputFile;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

inline TCliResult RunCli(const TCliRun &run) {
    QProcess process;
    process.setProcessEnvironment(run.Environment);
    if (!run.InputFile.isEmpty())
        process.setStandardInputFile(run.InputFile);
    if (!run.OutputFile.isEmpty())
        process.setStandardOutputFile(run.OutputFile);
    process.start(QStringLiteral(TWINSIFT_CLI), run.Arguments);
    TCliResult result;
    if (!process.waitForStarted(10000))
        return result;
    if (run.InputFile.isEmpty()) {
        process.write(run.Input);
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.Status = process.exitCode();
    result.Out = process.readAllStandardOutput();
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

inline TCliResult RunCli(const QStringList &arguments, const QByteArray &input = {}) {
    TCliRun run;
    run.Arguments = arguments;
    run.Input = input;
    return RunCli(run);
}
