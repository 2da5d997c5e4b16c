#pragma once

#include <QWidget>

// The thin bar between the input area and the log pane.
class TVexilSplitter : public QWidget {
    Q_OBJECT

public:
    explicit TVexilSplitter(QWidget *AOwner = nullptr);
};
