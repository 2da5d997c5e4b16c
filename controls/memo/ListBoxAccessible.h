#pragma once

class TPlainTextBox;

// Makes a list box readable and editable by screen readers, as Qt's own plain text box is: an
// editable text named after its label (QLabel::setBuddy) and described by its tooltip, with its
// text, caret, selection, the text at an offset by character, word, sentence, line (a row as
// shown) and item, the extents of characters, and edits. Offsets count as Qt's text boxes count
// them: UTF-16 code units with a line break as one character (AccessibleOffsets.h), so they
// differ from the box's own positions, which count a CR LF as two.
//
// What the box tells its screen reader: text inserted, removed or replaced (a whole new text is
// one replacement, its texts cut to a megabyte or so, enough to read and not enough to flood the
// bus), the caret moved and the selection changed. Nothing is worked out while no assistive
// technology listens. A query costs the text it reads and the distance from the caret's line,
// never the whole text: the character count is kept up to date with every edit.
//
// Called once by every box, when it is made.
void MakeAccessible(TPlainTextBox &box);
