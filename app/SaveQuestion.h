#pragma once

#include "util/ScopedHook.h"

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The answers to the question asked before a window with unsaved changes closes.
enum class TSaveAnswer { Save, Discard, Cancel };

// Asks whether to save the changes of the left list, whose file is FileName (empty when it has
// none yet). The default shows the box modally over Parent; tests install a stand-in that
// answers for the user, so that no modal box waits for a click.
using TSaveQuestion = std::function<TSaveAnswer(QWidget *Parent, const QString &FileName)>;

// Installs Question (an empty one restores the default) and returns the one it replaces.
TSaveQuestion SetSaveQuestion(TSaveQuestion Question);
TSaveAnswer AskToSaveChanges(QWidget *Parent, const QString &FileName);

// Installs a question for the lifetime of the guard and restores the previous one afterwards.
using TScopedSaveQuestion = TScopedHook<TSaveQuestion, SetSaveQuestion>;

// The box the default question shows, not yet shown: "Save", "Discard" and "Cancel", with
// "Save" the default and Escape for "Cancel".
std::unique_ptr<QMessageBox> CreateSaveQuestion(QWidget *Parent, const QString &FileName);
// The answer that a button of that box gives.
TSaveAnswer SaveAnswerOf(const QMessageBox &Box);
