// Reading a file into a line list and writing a line list to a file, in the file's own format.

#include "controls/memo/LineList.h"

#include "controls/memo/PlainTextBox.h"
#include "core/ListFileLoad.h"
#include "core/WholeFile.h"

#include <QScopeGuard>

TDecodeIssues TLineList::LoadFromFile(const TFileName &FileName, std::size_t Capacity) {
    TLoadedList loaded = LoadListFile(FileName, Capacity);
    BeginUpdate();
    const auto end = qScopeGuard([this] { EndUpdate(); });
    FBox.Document().Load(std::move(loaded.Text), std::move(loaded.LineBreaks), loaded.Format);
    return loaded.Issues;
}

TFormatChange TLineList::SaveToFile(const TFileName &FileName) {
    const TEncodedFile file = EncodeListFile(Utf8(), FileFormat());
    ReplaceFileContent(FileName, file.Bytes);
    FBox.Document().SetFileFormat(file.Format);
    return file.Change;
}
