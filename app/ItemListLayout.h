#pragma once

#include <QLayout>

#include <vector>

// The item bookkeeping that every layout of ours shares: a list of entries, each owning one
// QLayoutItem in its member Item, plus whatever placement data the layout keeps beside it.
template <typename Entry> class TItemListLayout : public QLayout {
public:
    using QLayout::QLayout;

    ~TItemListLayout() override {
        for (const Entry &entry : FItems)
            delete entry.Item;
    }

    int count() const override { return static_cast<int>(FItems.size()); }

    QLayoutItem *itemAt(int index) const override {
        return index >= 0 && index < count() ? FItems[static_cast<size_t>(index)].Item : nullptr;
    }

    QLayoutItem *takeAt(int index) override {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem *item = FItems[static_cast<size_t>(index)].Item;
        FItems.erase(FItems.begin() + index);
        invalidate();
        return item;
    }

protected:
    std::vector<Entry> FItems;
};
