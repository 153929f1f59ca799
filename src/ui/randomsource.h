#pragma once

#include <QtGlobal>

#include <random>

// A seedable source of uniformly drawn whole numbers.
class RandomSource
{
public:
    virtual ~RandomSource();

    virtual void seed(quint64 value) = 0;
    // Uniform in lowest..highest, both included.
    virtual int bounded(int lowest, int highest) = 0;
};

class SystemRandom final : public RandomSource
{
public:
    void seed(quint64 value) override;
    int bounded(int lowest, int highest) override;

private:
    std::mt19937_64 m_engine;
};
