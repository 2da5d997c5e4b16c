/*
 * Turns a run's report into line marks on the right list, with colours, tooltips and a warning
 * text. PrepareMarks works on the report alone, and Show then hands the marks to the list and
 * keeps the explanations. A mark's Value ties the two together: it is an index into FExplained or
 * NothingNear, so marks and explanations must be replaced and cleared together.
 */
#include "app/MissMarks.h"

#include "controls/memo/VexilMemo.h"
#include "core/MessageTexts.h"
#include "core/TextItems.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <string>

namespace {

// The value of a mark whose miss the run cannot explain; other values index the explanations.
constexpr int NothingNear = -1;

// Over the list's background: a near miss stands out from an item with nothing near.
const QColor NotFoundColor(255, 190, 0, 70);
// The fourth number is the opacity, 110 against 70, so a near miss is also the stronger tint.
const QColor NearMissColor(255, 100, 0, 110);

} // namespace

TMissMarks::TMissMarks(TVexilMemo &List)
    : QObject(&List)
    , FList(List) {
    // NothingNear is tested first, since -1 must not reach the index.
    FList.LineMarkColor = [this](const TPlainTextBox::TLineMark &Mark) {
        return Mark.Value != NothingNear &&
                       FExplained[static_cast<std::size_t>(Mark.Value)].Reason ==
                           TMissReport::TReason::NearMiss
                   ? NearMissColor
                   : NotFoundColor;
    };
    FList.LineMarkToolTip = [this](const TPlainTextBox::TLineMark &Mark) {
        return ToolTip(Mark.Value);
    };
    connect(&FList, &TPlainTextBox::TextPasted, this, &TMissMarks::Clear);
}

// Walks both lists once in step, which needs Explained to follow the order of Unmatched. Unmatched
// items 2, 5, 9 with explanations for 5 and 9 get the values -1, 0, 1.
TPreparedMarks PrepareMarks(TMissReport Report) {
    TPreparedMarks prepared;
    prepared.Marks.reserve(Report.Unmatched.size());
    auto explained = Report.Explained.begin();
    for (const std::uint32_t item : Report.Unmatched) {
        int value = NothingNear;
        if (explained != Report.Explained.end() && explained->Right == item)
            value = static_cast<int>(explained++ - Report.Explained.begin());
        prepared.Marks.push_back({static_cast<int>(item), value});
    }
    // Moved only after the loop, whose iterator and indexes refer to this vector.
    prepared.Explained = std::move(Report.Explained);
    return prepared;
}

void TMissMarks::Show(TPreparedMarks Prepared) {
    // Explanations go first, so they are in place when the list receives marks that index them.
    FExplained = std::move(Prepared.Explained);
    FList.SetLineMarks(std::move(Prepared.Marks));
}

void TMissMarks::Clear() {
    // Marks go first here, so none is left pointing into the emptied explanations.
    FList.ClearLineMarks();
    FExplained = {};
}

bool TMissMarks::Empty() const {
    return FList.LineMarks().empty();
}

QString TMissMarks::MarkedItems() const {
    const TLineList &lines = FList.Lines();
    const TTextItems items(lines.Utf8(), lines.LineBreaks());
    std::string text;
    for (const TPlainTextBox::TLineMark &mark : FList.LineMarks()) {
        text += items.Item(static_cast<std::size_t>(mark.Line));
        text += "\r\n";
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString TMissMarks::ToolTip(int Value) const {
    if (Value == NothingNear)
        return QStringLiteral("Not found: no item of the left list equals it.");
    const TMissReport::TExplained &explained = FExplained[static_cast<std::size_t>(Value)];
    // Left counts from 0 and the text from 1; the sum is made in 64 bits so that it cannot wrap.
    const QString line = QString::number(explained.Left + qint64{1});
    if (explained.Reason == TMissReport::TReason::EqualItemsTaken)
        return QStringLiteral("Not found: every equal item of the left list was taken by an item "
                              "above this one; the last of them was line ") +
               line + QStringLiteral(" before the run.");
    return QStringLiteral("Nearly found: line ") + line +
           QStringLiteral(" of the left list before the run differs from it only by ") +
           NearMissKindsText(explained.Kinds) + u'.';
}

QString NearMissWarning(const TMissReport &Report) {
    // Counts by kinds, in the order of KindsBetween: single kinds first, then pairs, then all.
    static constexpr std::array<int, 7> Order = {BlanksAtEnds,
                                                 UnicodeForm,
                                                 LetterCase,
                                                 BlanksAtEnds | UnicodeForm,
                                                 BlanksAtEnds | LetterCase,
                                                 UnicodeForm | LetterCase,
                                                 BlanksAtEnds | UnicodeForm | LetterCase};
    // Indexed by the combined flags themselves: three kinds make eight combinations, and Order
    // leaves out the empty one.
    std::array<qint64, 8> counts{};
    for (const TMissReport::TExplained &explained : Report.Explained)
        if (explained.Reason == TMissReport::TReason::NearMiss)
            ++counts[static_cast<std::size_t>(explained.Kinds.toInt())];
    QStringList groups;
    for (const int kinds : Order) {
        const qint64 count = counts[static_cast<std::size_t>(kinds)];
        if (count == 0)
            continue;
        QString group = QString::number(count);
        // Only the first group spells out the phrase, so the line reads like "3 differ from a left
        // item only by ..., 1 only by ...".
        if (groups.isEmpty())
            group += count == 1 ? QStringLiteral(" differs from a left item")
                                : QStringLiteral(" differ from a left item");
        groups +=
            group + QStringLiteral(" only by ") + NearMissKindsText(TNearMissKinds::fromInt(kinds));
    }
    if (groups.isEmpty())
        return {};
    return QStringLiteral("Nearly found: ") + groups.join(QStringLiteral(", ")) +
           QStringLiteral("; right-click the right list to copy the items not found.");
}
