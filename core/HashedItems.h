#pragma once

#include "core/ListStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Takes up to Ahead items at once: each is hashed and its slot asked for when it comes in, the
// record its slot names half way through, and it is worked on when it leaves, so that the memory
// round trips of a large table overlap.
template <typename Table> class THashedItems final {
public:
    explicit THashedItems(const Table &table)
        : FTable(table) {}

    template <typename Work> void Add(std::string_view item, bool lineBreak, Work &&work) {
        const std::uint64_t hash = Table::Hash(item);
        FTable.Prefetch(hash);
        if (FCount >= Ahead / 2)
            FTable.PrefetchRecord(FQueue[(FHead + FCount - Ahead / 2) % Ahead].Hash);
        if (FCount == Ahead) {
            const TQueued &next = FQueue[FHead];
            work(next.Item, next.Hash, next.LineBreak);
            FQueue[FHead] = {item, hash, lineBreak};
            FHead = (FHead + 1) % Ahead;
        } else {
            FQueue[(FHead + FCount++) % Ahead] = {item, hash, lineBreak};
        }
    }
    // Works on the items still queued: before the piece they lie in goes.
    template <typename Work> void Drain(Work &&work) {
        for (; FCount > 0; --FCount) {
            const TQueued &next = FQueue[FHead];
            work(next.Item, next.Hash, next.LineBreak);
            FHead = (FHead + 1) % Ahead;
        }
    }

private:
    static constexpr std::size_t Ahead = 16;
    struct TQueued {
        std::string_view Item;
        std::uint64_t Hash;
        bool LineBreak;
    };
    const Table &FTable;
    std::array<TQueued, Ahead> FQueue{};
    std::size_t FHead = 0;
    std::size_t FCount = 0;
};

// Calls work(item, hash, lineBreak) for every item of a list, in order.
template <typename Table, typename Work>
void ForEachHashedItem(TItemReader &reader, const Table &table, Work &&work) {
    THashedItems<Table> queue(table);
    TTextPiece piece;
    while (reader.Next(piece)) {
        ForEachItem(piece, [&](std::string_view item, bool lineBreak) {
            queue.Add(item, lineBreak, work);
        });
        queue.Drain(work);
    }
}
