#pragma once
// The weighted sum behind a lesson score, added up in single precision row by row, so that
// every reader of the score rows arrives at the same figure to the last digit.

struct TScoreTally
{
    float sum = 0.0f;
    int totalWeight = 0;

    void add(int weight, float score)
    {
        totalWeight += weight;
        sum = static_cast<float>(sum + score * weight);
    }

    // In percent; a lesson whose weights add up to 0 scores 100.
    float percent() const
    {
        if (totalWeight > 0)
            return static_cast<float>(static_cast<double>(sum) / totalWeight * 100.0);
        return 100.0f;
    }
};
