#pragma once

#include "controls/memo/VexilMemo.h"

#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// A list editor shown in a window of its own, for the tests of the editor's caret and view.
struct TShownMemo {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TVexilMemo *Memo = new TVexilMemo(Window.get());

    TShownMemo() {
        auto *layout = new QVBoxLayout(Window.get());
        layout->addWidget(Memo);
        Window->resize(400, 300);
        Window->show();
    }
};

// Gives the editor a font 11 pixels high and a text area exactly height pixels high.
inline void SetTextAreaHeight(TShownMemo &shown, int height) {
    QFont font = shown.Memo->font();
    font.setPixelSize(11);
    shown.Window->setFont(font);
    QCOMPARE(shown.Memo->FontHeight(), -11);
    const int frame = shown.Memo->height() - shown.Memo->viewport()->height();
    shown.Memo->setFixedHeight(height + frame);
    QTRY_COMPARE(shown.Memo->viewport()->height(), height);
}
