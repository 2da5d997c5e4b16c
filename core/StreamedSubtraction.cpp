/*
 * Subtracts one list from another by counting: a table record holds how many equal right items
 * exist (First) and how many left items they have deleted (Second). The outer class picks an
 * engine by case rule and forwards to it; CountRight must run first, then WriteLeft, then, if
 * wanted, WriteRight, as each step uses the counts or streams the one before left behind. If the
 * table refuses an item for lack of memory, the engine switches to pieces on disk. There Solve
 * writes one answer per item, and the lists are read again to pair items with answers purely by
 * order.
 */
#include "core/StreamedSubtraction.h"

#include "core/Exception.h"
#include "core/HashedItems.h"
#include "core/ItemCounts.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Pieces a list is cut into on disk, by 8 bits of the lower half of its items' hashes (the tables
// take the upper half); a piece that is cut again uses the next 8 bits.
constexpr unsigned PieceBits = 8;
constexpr std::size_t Pieces = std::size_t{1} << PieceBits;
// Cut no further than 32 bits of the hash: the tables of the pieces keep the lower bits. A piece
// still too large then holds so many equal items, or such long ones, that memory must take it.
constexpr unsigned DeepestCut = 4;

// Level 0 takes bits 24 to 31 of the hash and level 3 bits 0 to 7, so a hash ending in 0xAB12CD34
// goes to piece 171 (0xAB) at level 0 and to 18 (0x12) at level 1. A level above 3 would make the
// unsigned shift count wrap around; DeepestCut keeps Solve from cutting there.
std::size_t PieceOf(std::uint64_t hash, unsigned level) {
    return std::size_t(hash >> (32 - PieceBits * (level + 1))) & (Pieces - 1);
}

// The answers kept for each right item of a piece.
enum TAnswer : unsigned {
    NothingDeleted = 0,
    DeletedItsTwin = 1, // the left item deleted has the right item's own text
    DeletedVariant = 2, // another letter case: the left item's text follows in the variants
};

// An item in a stream on disk: its length in 7-bit groups, then its text.
void PutRecord(TStreamSpool &spool, std::size_t stream, std::string_view item) {
    // Ten groups of 7 bits cover a 64-bit length.
    char header[10];
    std::size_t size = 0;
    for (std::size_t length = item.size();; length >>= 7) {
        // The lowest group comes first, and the high bit says that another follows: length 300
        // becomes 0xAC 0x02. An empty item still writes one zero byte, so it keeps its place in
        // the stream.
        header[size++] = char((length & 0x7F) | (length >= 0x80 ? 0x80 : 0));
        if (length < 0x80)
            break;
    }
    spool.Append(stream, std::string_view(header, size));
    spool.Append(stream, item);
}

// Reads back what PutRecord wrote through Next. Bytes alone serves streams of bare texts, such as
// Variants, whose lengths the caller knows from the right items.
class TRecordReader final {
public:
    TRecordReader(TStreamSpool &spool, std::size_t stream)
        : FReader(spool, stream) {}

    // The next item, valid until the next call; false at the end.
    bool Next(std::string_view &item) {
        std::size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const std::string_view byte = FReader.Next(1);
            // The end of the stream is noticed only here, before a length is complete; an empty
            // item has a length byte and so is not taken for the end.
            if (byte.empty())
                return false;
            length |= std::size_t(byte[0] & 0x7F) << shift;
            if (static_cast<unsigned char>(byte[0]) < 0x80)
                break;
        }
        item = Bytes(length);
        return true;
    }

    // The next length bytes, valid until the next call.
    std::string_view Bytes(std::size_t length) {
        const std::string_view first = FReader.Next(length);
        if (first.size() == length)
            return first;
        // The reader may hand out fewer bytes than asked for, and its view lasts only until its
        // next call, so the first part is copied before more is read. If the stream ends early,
        // the result is shorter than length.
        FScratch.assign(first);
        while (FScratch.size() < length) {
            const std::string_view more = FReader.Next(length - FScratch.size());
            if (more.empty())
                break;
            FScratch.append(more);
        }
        return FScratch;
    }

private:
    TStreamSpool::TReader FReader;
    std::string FScratch;
};

// Answers of Width bits each (1 or 2, so that none crosses a word), in a stream on disk.
template <unsigned Width> class TBitWriter final {
public:
    TBitWriter(TStreamSpool &spool, std::size_t stream)
        : FSpool(spool)
        , FStream(stream) {}
    void Put(unsigned value) {
        FWord |= std::uint64_t(value) << FUsed;
        FUsed += Width;
        if (FUsed == 64)
            Flush();
    }
    void Close() {
        // A word begun is written whole, its unused high bits zero, because TBitReader takes 8
        // bytes at a time. Without this, up to 63 bits of answers would be lost.
        if (FUsed > 0)
            Flush();
        FSpool.Close(FStream);
    }

private:
    void Flush() {
        FSpool.Append(FStream, std::string_view(reinterpret_cast<const char *>(&FWord), 8));
        FWord = 0;
        FUsed = 0;
    }

    TStreamSpool &FSpool;
    std::size_t FStream;
    std::uint64_t FWord = 0;
    unsigned FUsed = 0;
};

template <unsigned Width> class TBitReader final {
public:
    TBitReader(TStreamSpool &spool, std::size_t stream)
        : FReader(spool, stream) {}
    // Takes values from the low end of the word, in the order Put placed them. A new word is
    // fetched only when a value is asked for, so making a reader consumes no answers.
    unsigned Get() {
        if (FLeft == 0) {
            FWord = 0;
            FReader.Read(reinterpret_cast<char *>(&FWord), 8);
            FLeft = 64;
        }
        const unsigned value = unsigned(FWord & ((1U << Width) - 1));
        FWord >>= Width;
        FLeft -= Width;
        return value;
    }

private:
    TStreamSpool::TReader FReader;
    std::uint64_t FWord = 0;
    unsigned FLeft = 0;
};

// The streams of a list cut into pieces, with the answers worked out for them.
struct TPieceStreams {
    // Right and Left hold the items themselves as records, in list order. That order ties them to
    // the answers, since an answer carries no reference to its item.
    std::size_t Right = 0;
    std::size_t Left = 0;
    std::size_t Kept = 0;     // a bit a left item: 1 when it stays
    std::size_t Answers = 0;  // TAnswer, two bits a right item
    std::size_t Variants = 0; // the left texts of the answers DeletedVariant, in right order
    // While this is false no left item of the piece can be deleted, so the piece is not solved,
    // and readers of the answers must not expect any for it.
    bool HasRight = false;
};

// Each call opens five streams for each of the 256 pieces, 1280 in all, and a piece that is cut
// again opens as many more in the same spool.
std::vector<TPieceStreams> OpenPieces(TStreamSpool &spool) {
    std::vector<TPieceStreams> pieces(Pieces);
    for (TPieceStreams &piece : pieces) {
        piece.Right = spool.Open();
        piece.Left = spool.Open();
        piece.Kept = spool.Open();
        piece.Answers = spool.Open();
        piece.Variants = spool.Open();
    }
    return pieces;
}

} // namespace

// The base without a template parameter, so that the outer class can hold either engine through
// one pointer. The results are plain fields here, which the outer class returns by reference.
class TStreamedSubtraction::TEngine {
public:
    virtual ~TEngine() = default;
    virtual void CountRight() = 0;
    virtual void WriteLeft(TItemSink &result, TTextEncoding leftEncoding) = 0;
    virtual void WriteRight(TItemSink *removed, TItemSink *unmatched) = 0;

    TListFacts RightFacts;
    TSubtractionTotals Totals;
    bool OnDisk = false;
};

namespace {

// The engine for one way of comparing items.
template <bool Fold> class TEngineOf final : public TStreamedSubtraction::TEngine {
public:
    using TTable = TItemCounts<Fold>;
    using TRecord = typename TTable::TRecord;

    // Only keeps references to the lists and a copy of the options; nothing is read before
    // CountRight.
    TEngineOf(TListBytes &left, TListBytes &right, const TSubtractionOptions &options)
        : FLeftBytes(left)
        , FRightBytes(right)
        , FOptions(options) {}

    // Repeats the pass over RIGHT until one succeeds. Each retry changes something that cannot
    // change twice: the encoding falls back once, and the move to disk happens once, so there are
    // at most three passes. The two can come in either order, and a fallback keeps the choice of
    // memory or disk already made.
    void CountRight() override {
        char start[3];
        const std::size_t got = FRightBytes.Read(start, sizeof start);
        // The bytes taken to look for a mark are given back, so that the item reader starts at the
        // beginning of the list.
        FRightBytes.Rewind();
        const std::optional<TTextEncoding> marked = MarkedEncoding(std::string_view(start, got));
        TTextEncoding encoding = marked.value_or(TTextEncoding::Utf8);
        // A file without a mark is UTF-8 until a byte says otherwise; then it is read again.
        bool tentative = !marked;
        for (;;) {
            TItemReader reader(FRightBytes, encoding, FOptions.PieceBytes);
            reader.CheckUtf8(encoding == TTextEncoding::Utf8 ||
                             encoding == TTextEncoding::Utf8WithMark);
            const TPass pass =
                OnDisk ? CutRight(reader, tentative) : CountInMemory(reader, tentative);
            FRightBytes.Rewind();
            if (pass == TPass::NotUtf8) {
                encoding = TTextEncoding::Windows1252;
                tentative = false;
                continue;
            }
            if (pass == TPass::Full) {
                // The table is freed before the pieces are written, so its memory is not held
                // through the disk pass. The encoding stays tentative, since the pass stopped
                // before the whole list was checked.
                FTable.reset();
                OnDisk = true;
                continue;
            }
            RightFacts.Format.Encoding = encoding;
            RightFacts.Issues = reader.Issues();
            if (encoding == TTextEncoding::Utf8WithMark && !reader.ValidUtf8()) {
                RightFacts.Issues |= NotUtf8AfterMark;
                RightFacts.ValidUtf8 = false;
            }
            return;
        }
    }

    void WriteLeft(TItemSink &result, TTextEncoding leftEncoding) override {
        // Kept in a field because the way through pieces reads LEFT twice, with a new reader each
        // time.
        FLeftEncoding = leftEncoding;
        if (OnDisk)
            WriteLeftFromPieces(result);
        else
            WriteLeftFromTable(result);
        FLeftBytes.Rewind();
    }

    void WriteRight(TItemSink *removed, TItemSink *unmatched) override {
        // Uses the encoding CountRight settled on, so the items come out the same as when they
        // were counted and find their records or answers again.
        TItemReader reader(FRightBytes, RightFacts.Format.Encoding, FOptions.PieceBytes);
        if (OnDisk)
            WriteRightFromPieces(reader, removed, unmatched);
        else
            WriteRightFromTable(reader, removed, unmatched);
        FRightBytes.Rewind();
    }

private:
    enum class TPass { Done, NotUtf8, Full };

    // ---- lists whose distinct right items fit in memory

    TPass CountInMemory(TItemReader &reader, bool tentative) {
        // A new table for each attempt, so counts from a pass given up over its encoding do not
        // carry over.
        FTable = std::make_unique<TTable>(FOptions.MemoryBudget);
        THashedItems<TTable> queue(*FTable);
        bool full = false;
        const auto count = [&](std::string_view item, std::uint64_t hash, bool) {
            // The queue may still hand over items after the table has refused one; they are passed
            // by, as the whole pass is repeated on disk anyway.
            if (full)
                return;
            const TRecord record = FTable->Add(item, hash);
            // Record 0 means that the table took no more within its budget; real records are never
            // 0, which Find's callers rely on too.
            if (record == 0)
                full = true;
            else
                FTable->SetFirst(record, FTable->First(record) + 1);
        };
        TTextPiece piece;
        while (reader.Next(piece)) {
            // Checked before the items of the piece are counted, so that text decoded in the wrong
            // encoding ends the attempt early.
            if (tentative && !reader.ValidUtf8())
                return TPass::NotUtf8;
            ForEachItem(piece, [&](std::string_view item, bool lineBreak) {
                queue.Add(item, lineBreak, count);
            });
            // Emptied before the next piece is read, so no item waits in the queue longer than the
            // piece it came from.
            queue.Drain(count);
            if (full)
                return TPass::Full;
        }
        return TPass::Done;
    }

    // Counts: First the right items of the group, then what WriteRight has passed of them;
    // Second the left items deleted.
    void WriteLeftFromTable(TItemSink &result) {
        TItemReader reader(FLeftBytes, FLeftEncoding, FOptions.PieceBytes);
        TVariants variants(FOptions.WantRight);
        ForEachHashedItem(reader, *FTable,
                          [&](std::string_view item, std::uint64_t hash, bool lineBreak) {
                              if (const TRecord record = FTable->Find(item, hash)) {
                                  const std::uint64_t deleted = FTable->Second(record);
                                  if (deleted < FTable->First(record)) {
                                      FTable->SetSecond(record, deleted + 1);
                                      Totals.Removed += !item.empty();
                                      variants.Note(*FTable, record, deleted + 1, item);
                                      return;
                                  }
                              }
                              result.Add(item, lineBreak);
                              Totals.Left += !item.empty();
                          });
        FTable->ForEach([&](TRecord record) {
            if (!FTable->Text(record).empty())
                Totals.NotFound += FTable->First(record) - FTable->Second(record);
            // First starts again from 0 so that WriteRight can count turns in it, while Second
            // keeps the number deleted. The right counts are gone after this, so a second
            // WriteLeft over the same table would find no right item to take anything.
            FTable->SetFirst(record, 0);
        });
        FVariants = std::move(variants);
    }

    void WriteRightFromTable(TItemReader &reader, TItemSink *removed, TItemSink *unmatched) {
        ForEachHashedItem(reader, *FTable, [&](std::string_view item, std::uint64_t hash, bool) {
            const TRecord record = FTable->Find(item, hash);
            // Each right item was counted by CountRight, so one without a record shows that the
            // list no longer holds what it held in that pass.
            if (record == 0)
                throw Exception(FRightBytes.Name() + QStringLiteral(" changed while it was read"));
            // The item's place within its group, counted from 1. If the group deleted two left
            // items, turns 1 and 2 go to removed and turn 3 goes to unmatched.
            const std::uint64_t turn = FTable->First(record) + 1;
            FTable->SetFirst(record, turn);
            if (item.empty())
                return;
            if (turn <= FTable->Second(record)) {
                if (removed)
                    removed->Add(FVariants.Text(*FTable, record, turn, item), true);
            } else if (unmatched) {
                unmatched->Add(item, true);
            }
        });
    }

    // The left items deleted in another letter case than the text of their group's record, by
    // the group and the turn in which they went; only when WriteRight follows and case is
    // ignored.
    class TVariants final {
    public:
        explicit TVariants(bool wanted = false)
            : FWanted(Fold && wanted) {}

        void Note(const TTable &table, TRecord record, std::uint64_t turn, std::string_view item) {
            // A text equal to the record's own needs no entry, as Text falls back to the record.
            // Only real differences in letter case cost memory and spool space.
            if (!FWanted || item == table.Text(record))
                return;
            if (!FTexts)
                FTexts = std::make_unique<TSpool>();
            // The place is the spool's size before the text is appended, which is where the text
            // will begin. No length is kept, since Text takes it from the record.
            FPlaces.emplace(TKey{record, turn}, FTexts->Size());
            FTexts->Append(item);
        }

        // The left item that the turn-th right item of the group deleted; ownText for a
        // comparison that keeps case.
        std::string_view Text(const TTable &table, TRecord record, std::uint64_t turn,
                              std::string_view ownText) {
            if (!Fold)
                return ownText;
            const std::string_view text = table.Text(record);
            // Also covers the case in which no variant was ever noted and FTexts is still null.
            if (FPlaces.empty())
                return text;
            const auto place = FPlaces.find(TKey{record, turn});
            if (place == FPlaces.end())
                return text;
            FScratch.resize(text.size()); // a letter case changes no length
            FTexts->ReadAt(place->second, FScratch.data(), FScratch.size());
            return FScratch;
        }

        void Clear() {
            FPlaces.clear();
            FTexts.reset();
        }

    private:
        struct TKey {
            TRecord Record;
            std::uint64_t Turn;
            bool operator==(const TKey &) const = default;
        };
        struct THash {
            std::size_t operator()(const TKey &key) const {
                // The multiplication comes before the xor and keeps swapped pairs apart: without
                // it, record 1 with turn 2 and record 2 with turn 1 would both give 3.
                return std::hash<std::uint64_t>()(key.Record * 0x9E3779B97F4A7C15ULL ^ key.Turn);
            }
        };
        bool FWanted = false;
        std::unordered_map<TKey, std::uint64_t, THash> FPlaces;
        std::unique_ptr<TSpool> FTexts;
        std::string FScratch;
    };

    // ---- lists cut into pieces on disk

    TPass CutRight(TItemReader &reader, bool tentative) {
        // A fresh spool throws away what an attempt in another encoding wrote. The stream numbers
        // in FPieces belong to one spool, so both are replaced together.
        FSpool = std::make_unique<TStreamSpool>();
        FPieces = OpenPieces(*FSpool);
        TTextPiece piece;
        while (reader.Next(piece)) {
            if (tentative && !reader.ValidUtf8())
                return TPass::NotUtf8;
            ForEachItem(piece, [&](std::string_view item, bool) {
                // Duplicates and empty items are written too: their number decides how many left
                // items go, and WriteRightFromPieces expects an answer for each right item.
                TPieceStreams &target = FPieces[PieceOf(TTable::Hash(item), 0)];
                PutRecord(*FSpool, target.Right, item);
                target.HasRight = true;
            });
        }
        for (const TPieceStreams &target : FPieces)
            FSpool->Close(target.Right);
        return TPass::Done;
    }

    // Goes over LEFT twice: first to spread its items over the pieces, then, once the pieces are
    // solved, to take one bit for each item and write those that stay in list order. Removed and
    // Left are counted in the second pass, NotFound in Solve.
    void WriteLeftFromPieces(TItemSink &result) {
        {
            TItemReader reader(FLeftBytes, FLeftEncoding, FOptions.PieceBytes);
            TTextPiece piece;
            while (reader.Next(piece))
                ForEachItem(piece, [&](std::string_view item, bool) {
                    const TPieceStreams &target = FPieces[PieceOf(TTable::Hash(item), 0)];
                    // Items of a piece without right items all stay, so they are not written to
                    // disk. The second pass must make the same choice, or its bits would belong to
                    // other items.
                    if (target.HasRight)
                        PutRecord(*FSpool, target.Left, item);
                });
            // WriteLeft rewinds only at its end, and the second pass below needs the list from its
            // start.
            FLeftBytes.Rewind();
        }
        for (TPieceStreams &piece : FPieces) {
            FSpool->Close(piece.Left);
            if (piece.HasRight)
                Solve(piece, 1);
            // The records are not needed once the answers exist, so they are dropped piece by
            // piece rather than after the last one.
            FSpool->Drop(piece.Left);
            FSpool->Drop(piece.Right);
        }
        std::vector<std::unique_ptr<TBitReader<1>>> kept(Pieces);
        for (std::size_t p = 0; p < Pieces; ++p)
            if (FPieces[p].HasRight)
                kept[p] = std::make_unique<TBitReader<1>>(*FSpool, FPieces[p].Kept);
        TItemReader reader(FLeftBytes, FLeftEncoding, FOptions.PieceBytes);
        TTextPiece piece;
        while (reader.Next(piece))
            ForEachItem(piece, [&](std::string_view item, bool lineBreak) {
                const std::size_t p = PieceOf(TTable::Hash(item), 0);
                // Exactly one bit is taken for each item of a solved piece, empty ones included,
                // to stay in step with the bits Solve put.
                if (!kept[p] || kept[p]->Get()) {
                    result.Add(item, lineBreak);
                    Totals.Left += !item.empty();
                } else {
                    Totals.Removed += !item.empty();
                }
            });
    }

    void WriteRightFromPieces(TItemReader &reader, TItemSink *removed, TItemSink *unmatched) {
        std::vector<std::unique_ptr<TBitReader<2>>> answers(Pieces);
        std::vector<std::unique_ptr<TRecordReader>> variants(Pieces);
        for (std::size_t p = 0; p < Pieces; ++p) {
            if (!FPieces[p].HasRight)
                continue;
            answers[p] = std::make_unique<TBitReader<2>>(*FSpool, FPieces[p].Answers);
            variants[p] = std::make_unique<TRecordReader>(*FSpool, FPieces[p].Variants);
        }
        TTextPiece piece;
        while (reader.Next(piece))
            ForEachItem(piece, [&](std::string_view item, bool) {
                const std::size_t p = PieceOf(TTable::Hash(item), 0);
                // Taken before the test for an empty item, because empty right items have answers
                // too; skipping one would shift the answers of those after it.
                const unsigned answer = answers[p]->Get();
                if (item.empty())
                    return;
                if (answer == NothingDeleted) {
                    if (unmatched)
                        unmatched->Add(item, true);
                } else if (removed) {
                    removed->Add(answer == DeletedVariant ? variants[p]->Bytes(item.size()) : item,
                                 true);
                } else if (answer == DeletedVariant) {
                    // The text is read and thrown away when nobody wants the removed items, so
                    // that the next variant of this piece is read from its own start.
                    variants[p]->Bytes(item.size());
                }
            });
    }

    // Works out the answers of a piece into its Kept, Answers and Variants streams, in memory,
    // or by cutting it into smaller pieces when its distinct right items do not fit.
    void Solve(const TPieceStreams &piece, unsigned level) {
        // From level 4 on no bits are left to cut by, so the table gets no limit and the recursion
        // ends here. A piece that overflows earlier has written no answers and added nothing to
        // Totals, so SolveCut can begin afresh.
        const std::size_t budget =
            level < DeepestCut ? FOptions.MemoryBudget : std::numeric_limits<std::size_t>::max();
        auto counted = std::make_unique<TTable>(budget);
        {
            TRecordReader rights(*FSpool, piece.Right);
            std::string_view item;
            while (counted && rights.Next(item)) {
                const TRecord record = counted->Add(item, TTable::Hash(item));
                if (record == 0)
                    counted.reset(); // its memory goes before the piece is cut
                else
                    counted->SetFirst(record, counted->First(record) + 1);
            }
        }
        if (!counted)
            return SolveCut(piece, level);
        TTable &table = *counted;

        TBitWriter<1> kept(*FSpool, piece.Kept);
        TVariants variants(FOptions.WantRight);
        {
            TRecordReader lefts(*FSpool, piece.Left);
            std::string_view item;
            while (lefts.Next(item)) {
                const TRecord record = table.Find(item, TTable::Hash(item));
                const std::uint64_t deleted = record ? table.Second(record) : 0;
                const bool stays = record == 0 || deleted >= table.First(record);
                kept.Put(stays);
                if (!stays) {
                    table.SetSecond(record, deleted + 1);
                    variants.Note(table, record, deleted + 1, item);
                }
            }
        }
        kept.Close();
        table.ForEach([&](TRecord record) {
            if (!table.Text(record).empty())
                Totals.NotFound += table.First(record) - table.Second(record);
            table.SetFirst(record, 0);
        });
        // Without WriteRight to follow, Answers and Variants stay empty, and RIGHT is not read
        // again.
        if (!FOptions.WantRight)
            return;
        TBitWriter<2> answers(*FSpool, piece.Answers);
        TRecordReader rights(*FSpool, piece.Right);
        std::string_view item;
        while (rights.Next(item)) {
            const TRecord record = table.Find(item, TTable::Hash(item));
            // The same stream filled the table, so the item has a record. First was set to 0 above
            // and counts turns here, as in WriteRightFromTable.
            const std::uint64_t turn = table.First(record) + 1;
            table.SetFirst(record, turn);
            if (turn > table.Second(record)) {
                answers.Put(NothingDeleted);
                continue;
            }
            const std::string_view text = variants.Text(table, record, turn, item);
            // Compared with the right item, not with the record: if the record holds Abc and the
            // right item aBC deleted a left Abc, nothing was noted, yet the answer is
            // DeletedVariant.
            if (text == item) {
                answers.Put(DeletedItsTwin);
            } else {
                answers.Put(DeletedVariant);
                // Written without a length, because the right item read beside it has the same
                // one.
                FSpool->Append(piece.Variants, text);
            }
        }
        answers.Close();
        FSpool->Close(piece.Variants);
    }

    // Solve for a piece cut again by the next bits of the hash; the answers of the smaller
    // pieces are then put together in the order of the piece.
    void SolveCut(const TPieceStreams &piece, unsigned level) {
        std::vector<TPieceStreams> smaller = OpenPieces(*FSpool);
        // The same loop serves both sides, with member choosing the stream to fill. The records
        // keep their order within each smaller piece, which lets the answers be merged again
        // below.
        const auto cut = [&](std::size_t from, auto member) {
            TRecordReader records(*FSpool, from);
            std::string_view item;
            while (records.Next(item)) {
                TPieceStreams &target = smaller[PieceOf(TTable::Hash(item), level)];
                PutRecord(*FSpool, target.*member, item);
                if (member == &TPieceStreams::Right)
                    target.HasRight = true;
            }
        };
        cut(piece.Right, &TPieceStreams::Right);
        cut(piece.Left, &TPieceStreams::Left);
        for (TPieceStreams &part : smaller) {
            FSpool->Close(part.Right);
            FSpool->Close(part.Left);
            // Parts without right items get no answers, and the merge below lets their left items
            // stay.
            if (part.HasRight)
                Solve(part, level + 1);
            FSpool->Drop(part.Left);
            FSpool->Drop(part.Right);
        }

        {
            std::vector<std::unique_ptr<TBitReader<1>>> kept(Pieces);
            for (std::size_t p = 0; p < Pieces; ++p)
                if (smaller[p].HasRight)
                    kept[p] = std::make_unique<TBitReader<1>>(*FSpool, smaller[p].Kept);
            TBitWriter<1> keptHere(*FSpool, piece.Kept);
            // Reads the larger piece's records once more to find which part holds the next answer.
            // If left items fall in parts 5, 9, 5 and the bits are 0, 1 for part 5 and 1 for part
            // 9, the merged bits are 0, 1, 1. The caller must therefore keep Left and Right until
            // Solve returns.
            TRecordReader lefts(*FSpool, piece.Left);
            std::string_view item;
            while (lefts.Next(item)) {
                const std::size_t p = PieceOf(TTable::Hash(item), level);
                keptHere.Put(!kept[p] || kept[p]->Get());
            }
            keptHere.Close();
        }
        for (const TPieceStreams &part : smaller)
            FSpool->Drop(part.Kept);
        if (!FOptions.WantRight)
            return;
        std::vector<std::unique_ptr<TBitReader<2>>> answers(Pieces);
        std::vector<std::unique_ptr<TRecordReader>> variants(Pieces);
        for (std::size_t p = 0; p < Pieces; ++p) {
            if (!smaller[p].HasRight)
                continue;
            answers[p] = std::make_unique<TBitReader<2>>(*FSpool, smaller[p].Answers);
            variants[p] = std::make_unique<TRecordReader>(*FSpool, smaller[p].Variants);
        }
        TBitWriter<2> answersHere(*FSpool, piece.Answers);
        TRecordReader rights(*FSpool, piece.Right);
        std::string_view item;
        while (rights.Next(item)) {
            const std::size_t p = PieceOf(TTable::Hash(item), level);
            const unsigned answer = answers[p]->Get();
            answersHere.Put(answer);
            // The text is copied only for this answer, so the merged Variants stream again holds
            // the texts in right order.
            if (answer == DeletedVariant)
                FSpool->Append(piece.Variants, variants[p]->Bytes(item.size()));
        }
        answersHere.Close();
        FSpool->Close(piece.Variants);
        // The readers go before the streams they read are dropped.
        answers.clear();
        variants.clear();
        for (const TPieceStreams &part : smaller) {
            FSpool->Drop(part.Answers);
            FSpool->Drop(part.Variants);
        }
    }

    TListBytes &FLeftBytes;
    TTextEncoding FLeftEncoding = TTextEncoding::Utf8;
    TListBytes &FRightBytes;
    TSubtractionOptions FOptions;
    // Null until CountRight, and again once the lists have gone to disk.
    std::unique_ptr<TTable> FTable;
    // Filled by WriteLeftFromTable for WriteRight; Solve uses variants of its own for each piece.
    TVariants FVariants;
    std::unique_ptr<TStreamSpool> FSpool;
    std::vector<TPieceStreams> FPieces;
};

} // namespace

TStreamedSubtraction::TStreamedSubtraction(TListBytes &left, TListBytes &right,
                                           const TSubtractionOptions &options) {
    // Fold is the opposite of CaseSensitive. The choice is made once here, so the comparison
    // itself is fixed at compile time inside the engine.
    if (options.CaseSensitive)
        FEngine = std::make_unique<TEngineOf<false>>(left, right, options);
    else
        FEngine = std::make_unique<TEngineOf<true>>(left, right, options);
}

// Defined here, where TEngine is a complete type; the unique_ptr cannot delete it where the header
// only declares it.
TStreamedSubtraction::~TStreamedSubtraction() = default;

void TStreamedSubtraction::CountRight() {
    FEngine->CountRight();
}

const TListFacts &TStreamedSubtraction::RightFacts() const {
    return FEngine->RightFacts;
}

void TStreamedSubtraction::WriteLeft(TItemSink &result, TTextEncoding leftEncoding) {
    FEngine->WriteLeft(result, leftEncoding);
}

void TStreamedSubtraction::WriteRight(TItemSink *removed, TItemSink *unmatched) {
    FEngine->WriteRight(removed, unmatched);
}

const TSubtractionTotals &TStreamedSubtraction::Totals() const {
    return FEngine->Totals;
}

bool TStreamedSubtraction::OnDisk() const {
    return FEngine->OnDisk;
}
