#include "core/EditHistory.h"

#include <algorithm>
#include <utility>

namespace {

template <typename T> std::size_t Held(const std::vector<T> &vector) {
    return vector.capacity() * sizeof(T);
}

std::size_t Held(const std::string &text) {
    return text.capacity();
}

std::size_t Held(const TLineMarks &marks) {
    return marks.capacity() * sizeof(TLineMark);
}

std::size_t ChangeBytes(const TChange &change) {
    return std::visit(
        [](const auto &c) -> std::size_t {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, TRangeChange>)
                return Held(c.Removed) + Held(c.Inserted) + Held(c.MarksBefore) +
                       Held(c.MarksAfter);
            else if constexpr (std::is_same_v<T, TWholeChange>)
                return Held(c.Other);
            else if constexpr (std::is_same_v<T, TLineDeletion>)
                return Held(c.Items) + Held(c.Removed);
            else if constexpr (std::is_same_v<T, TItemOrder>)
                return Held(c.Order);
            else
                return Held(c.Cuts) + Held(c.Cut);
        },
        change);
}

std::size_t StepBytes(const TStep &step) {
    const std::size_t side = sizeof(TFileSide) + 64;
    return sizeof(TStep) + ChangeBytes(step.Change) + (step.SideBefore ? side : 0) +
           (step.SideAfter ? side : 0);
}

} // namespace

void TEditHistory::Add(TStep step, std::size_t textSize) {
    for (std::size_t i = FDone; i < FSteps.size(); ++i)
        FBytes -= FSteps[i].Bytes;
    FSteps.erase(FSteps.begin() + static_cast<std::ptrdiff_t>(FDone), FSteps.end());
    step.StateAfter = FNextState++;
    step.Bytes = StepBytes(step);
    FBytes += step.Bytes;
    const auto *range = std::get_if<TRangeChange>(&step.Change);
    FGroupOpen = range && range->Typing;
    FSteps.push_back(std::move(step));
    FDone = FSteps.size();
    DropOldest(textSize);
}

TStep *TEditHistory::TypingStepToJoin(std::size_t position, std::string_view removed,
                                      std::string_view inserted, std::uint64_t savedState) {
    // A step the save point stands after must stay whole, or undo could not reach that text.
    if (!FGroupOpen || FDone == 0 || FDone != FSteps.size() || savedState == CurrentState())
        return nullptr;
    auto *change = std::get_if<TRangeChange>(&FSteps.back().Change);
    if (!change || !change->Typing || removed.empty() == inserted.empty())
        return nullptr;
    // Typing goes on where it stopped; Backspace removes what stands before the last removal,
    // Delete what follows it.
    const bool follows =
        removed.empty()
            ? change->Removed.empty() && change->Position + change->Inserted.size() == position
            : change->Inserted.empty() &&
                  (position + removed.size() == change->Position || position == change->Position);
    return follows ? &FSteps.back() : nullptr;
}

void TEditHistory::Joined(TSelectionState after, std::size_t textSize) {
    TStep &last = FSteps.back();
    last.After = after;
    last.StateAfter = FNextState++;
    Recount(last);
    DropOldest(textSize);
}

void TEditHistory::Undone() {
    FGroupOpen = false;
    --FDone;
}

void TEditHistory::Redone() {
    FGroupOpen = false;
    ++FDone;
}

void TEditHistory::Recount(TStep &step) {
    FBytes -= step.Bytes;
    step.Bytes = StepBytes(step);
    FBytes += step.Bytes;
}

void TEditHistory::SetLimit(std::size_t limit, std::size_t textSize) {
    FLimit = limit;
    DropOldest(textSize);
}

void TEditHistory::DropOldest(std::size_t textSize) {
    const std::size_t limit = std::max(FLimit, textSize);
    while (FBytes > limit && FDone > 0 && FSteps.size() > 1) {
        FBytes -= FSteps.front().Bytes;
        FBaseState = FSteps.front().StateAfter;
        FSteps.pop_front();
        --FDone;
    }
}
