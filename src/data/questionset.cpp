/*
 * Empties or tests all 401 slots, including those beyond the 186 stored items.
 */
#include "data/questionset.h"

#include <algorithm>

void QuestionSet::clear()
{
    for (QString &slot : m_slots)
        slot.clear();
}

bool QuestionSet::isEmpty() const
{
    return std::all_of(m_slots.begin(), m_slots.end(), [](const QString &slot) { return slot.isEmpty(); });
}
