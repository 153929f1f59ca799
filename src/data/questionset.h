#pragma once

#include <QString>

#include <array>

// The question set: 401 text slots, of which a data file fills 0 to 185.
//
//   0        display width W
//   1..17    header items, counted but never read
//   18..185  28 tile records of six items, column by column, rows 1..4:
//            spare, category, colour name, label, question, answer
class QuestionSet
{
public:
    static constexpr int SlotCount = 401;
    static constexpr int ItemCount = 186;

    QString &operator[](int slot) { return m_slots.at(slot); }
    const QString &operator[](int slot) const { return m_slots.at(slot); }

    void clear();
    bool isEmpty() const;

private:
    std::array<QString, SlotCount> m_slots;
};

// Slots of the record of tile (column, row); column 1..7, row 1..4.
constexpr int questionSlot(int column, int row) { return 22 + 24 * (column - 1) + 6 * (row - 1); }
constexpr int categorySlot(int column, int row) { return questionSlot(column, row) - 3; }
constexpr int colourSlot(int column, int row) { return questionSlot(column, row) - 2; }
constexpr int labelSlot(int column, int row) { return questionSlot(column, row) - 1; }
constexpr int answerSlot(int column, int row) { return questionSlot(column, row) + 1; }

// A column's heading tile shows the row-4 category in the row-1 colour.
constexpr int headingCaptionSlot(int column) { return categorySlot(column, 4); }
constexpr int headingColourSlot(int column) { return colourSlot(column, 1); }

constexpr bool isQuestionSlot(int slot)
{
    return slot >= questionSlot(1, 1) && slot <= questionSlot(7, 4) && (slot - questionSlot(1, 1)) % 6 == 0;
}
