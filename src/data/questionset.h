#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>

// The board's tiles: columns 1..7; rows 1..4 are question tiles, row 0 is
// each column's heading tile.
inline constexpr int ColumnCount = 7;
inline constexpr int RowCount = 4;
inline constexpr int TileCount = ColumnCount * RowCount;

// The question set's layout, the one place that knows which slot holds what:
//
//   0        display width W
//   1..17    header items, counted but never read
//   18..185  28 tile records of six items, column by column, rows 1..4:
//            spare, category, colour name, label, question, answer
inline constexpr int HeaderItemCount = 17;
inline constexpr int FirstRecordSlot = 1 + HeaderItemCount;
inline constexpr int RecordSize = 6;

// A record's fields, by their offset in it.
enum class RecordField : int { Spare, Category, Color, Label, Question, Answer };

class QuestionSet
{
public:
    static constexpr int SlotCount = 401;
    static constexpr int ItemCount = FirstRecordSlot + RecordSize * TileCount;

    QString &operator[](int slot) { return m_slots.at(slot); }
    const QString &operator[](int slot) const { return m_slots.at(slot); }

    void clear();
    bool isEmpty() const;

private:
    std::array<QString, SlotCount> m_slots;
};

static_assert(QuestionSet::ItemCount == 186);

// A tile: column 1..7, row 0..4 (row 0 the heading tile); (0, 0) names none.
struct TilePlace
{
    int column = 0;
    int row = 0;

    bool isNull() const { return column == 0 && row == 0; }
    bool operator==(const TilePlace &) const = default;
};
inline size_t qHash(TilePlace tile, size_t seed = 0) { return qHashMulti(seed, tile.column, tile.row); }

// The records' order, column by column: 0 for tile (1, 1) to 27 for (7, 4).
constexpr int recordIndex(int column, int row) { return RowCount * (column - 1) + (row - 1); }

// The first slot of tile (column, row)'s record, and the slot of one of its fields.
constexpr int recordSlot(int column, int row) { return FirstRecordSlot + RecordSize * recordIndex(column, row); }
constexpr int fieldSlot(int record, RecordField field) { return record + int(field); }

constexpr int questionSlot(int column, int row) { return fieldSlot(recordSlot(column, row), RecordField::Question); }
constexpr int categorySlot(int column, int row) { return fieldSlot(recordSlot(column, row), RecordField::Category); }
constexpr int colorSlot(int column, int row) { return fieldSlot(recordSlot(column, row), RecordField::Color); }
constexpr int labelSlot(int column, int row) { return fieldSlot(recordSlot(column, row), RecordField::Label); }
constexpr int answerSlot(int column, int row) { return fieldSlot(recordSlot(column, row), RecordField::Answer); }

// The record whose question is in `slot`: its fields lie at fixed distances
// from it, whichever slot `slot` is.
constexpr int recordOfQuestion(int slot) { return slot - int(RecordField::Question); }

// A column's heading tile shows the row-4 category in the row-1 colour.
constexpr int headingCaptionSlot(int column) { return categorySlot(column, RowCount); }
constexpr int headingColorSlot(int column) { return colorSlot(column, 1); }

// Where a slot of the tile records lies; for slots FirstRecordSlot to ItemCount - 1.
constexpr bool isRecordSlot(int slot) { return slot >= FirstRecordSlot && slot < QuestionSet::ItemCount; }
constexpr TilePlace tileOfSlot(int slot)
{
    const int index = (slot - FirstRecordSlot) / RecordSize;
    return {index / RowCount + 1, index % RowCount + 1};
}
constexpr RecordField fieldOfSlot(int slot) { return RecordField((slot - FirstRecordSlot) % RecordSize); }

constexpr bool isColorSlot(int slot) { return isRecordSlot(slot) && fieldOfSlot(slot) == RecordField::Color; }
constexpr bool isQuestionSlot(int slot) { return isRecordSlot(slot) && fieldOfSlot(slot) == RecordField::Question; }

static_assert(questionSlot(1, 1) == 22 && questionSlot(3, 2) == 76 && answerSlot(ColumnCount, RowCount) == 185);
static_assert(tileOfSlot(colorSlot(3, 2)) == TilePlace{3, 2} && fieldOfSlot(labelSlot(7, 4)) == RecordField::Label);
