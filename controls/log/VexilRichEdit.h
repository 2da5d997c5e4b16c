#pragma once

#include "controls/log/PlainScintilla.h"
#include "controls/log/RichEditLooks.h"
#include "core/RtfWriter.h"

#include <functional>

// A rich text view for logs: lines are appended in the colour and weight chosen for inserted
// text, and keep them whatever is added after, any number of colours. Lines are appended in
// bulk through the line list, so hundreds of thousands of them stay cheap. The text is kept
// without style bytes, half the memory of a long log, until the first bold text: colours come
// from an indicator (RichEditLooks.h) until then.
class TVexilRichEdit : public TPlainScintilla {
    Q_OBJECT

public:
    // The largest text the view takes by default, in characters.
    static constexpr int DefaultMaxLength = 2147483632;

    explicit TVexilRichEdit(QWidget *AOwner = nullptr);

    // The owner's notifications, each with the view as sender.
    std::function<void(QObject *Sender)> OnClick;
    std::function<void(QObject *Sender)> OnDblClick;
    std::function<void(QObject *Sender)> OnResize;

    // Selects the whole text and copies it; the whole text stays selected.
    void CopyAll();
    // Every CR and every LF becomes a blank, so the text becomes exactly one new last line.
    void Add(const QString &s);
    // Every NUL becomes a blank; the text becomes the new last line (lines if it holds line
    // breaks), formatted as InsertColor and InsertBold say. Throws Exception when the view
    // would grow beyond MaxLength.
    void AddFormated(QString s);
    // Scrolls to the bottom when the event loop next runs; calls made before then scroll once.
    void ScrollDown();
    // Empties the view.
    void Clear();

    // Formatting of the text added from now on. Until either is set, added text takes the
    // view's default style.
    TColor InsertColor() const { return FInsertColor; }
    void SetInsertColor(TColor Color);
    bool InsertBold() const { return FInsertBold; }
    void SetInsertBold(bool Bold);

    // How line Line looks (for an empty line, its line break).
    TTextAttributes LineAttributes(int Line) const;

    // The largest text the view takes, in UTF-16 code units.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Length) { FMaxLength = Length; }

    // The whole content as an RTF document: one paragraph per line, every run of text in its
    // colour and weight.
    TRtfWriter Rtf() const;

protected:
    // What copying and dragging the selection offer: its text, and its text in its colours and
    // weights as RTF.
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;
    void customEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // Puts a new, empty document with the options given (SC_DOCUMENTOPTION_...) in place of the
    // view's, with the settings Scintilla keeps with a document.
    void UseNewDocument(long Options);
    // For the first bold text: the text and its colours are copied into a document that has
    // style bytes.
    void GiveStyleBytes();
    void RequireRoom(const QString &Line) const;
    void PostPendingWork();
    // The bytes Start to End of the document as RTF.
    TRtfWriter Rtf(long Start, long End) const;

    TRichEditLooks FLooks;
    TColor FInsertColor = clBlack;
    bool FInsertBold = false;
    bool FInsertFormatted = false;
    int FMaxLength = DefaultMaxLength;
    bool FWorkPosted = false;
    bool FScrollPending = false;
    bool FBarsChanged = false;
    bool FLeftPressed = false;
};
