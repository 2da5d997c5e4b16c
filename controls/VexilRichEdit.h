#pragma once

#include "controls/LineList.h"

#include <Qsci/qsciscintilla.h>

// The log's text view: a read-mostly Scintilla view whose lines are reached through a line list.
// Lines are appended in bulk, so hundreds of thousands of them stay cheap.
class TVexilRichEdit : public QsciScintilla {
    Q_OBJECT

public:
    explicit TVexilRichEdit(QWidget *AOwner = nullptr);

    TLineList &Lines() { return FLines; }
    const TLineList &Lines() const { return FLines; }

private:
    TLineList FLines;
};
