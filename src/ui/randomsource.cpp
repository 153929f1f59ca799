/*
 * Draws whole numbers evenly from one 64-bit Mersenne Twister, which seed() restarts.
 */
#include "ui/randomsource.h"

RandomSource::~RandomSource() = default;

void SystemRandom::seed(quint64 value)
{
    m_engine.seed(value);
}

int SystemRandom::bounded(int lowest, int highest)
{
    return std::uniform_int_distribution<int>(lowest, highest)(m_engine);
}
