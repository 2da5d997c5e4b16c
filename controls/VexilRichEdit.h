#pragma once

#include "controls/PlainScintilla.h"

// The log's text view. Lines are reached through the line list.
// Lines are appended in bulk, so hundreds of thousands of them stay cheap.
class TVexilRichEdit : public TPlainScintilla {
    Q_OBJECT

public:
    explicit TVexilRichEdit(QWidget *AOwner = nullptr);
};
