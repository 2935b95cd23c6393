#pragma once
// Value-type sets of vocabulary members: TSpeechPartSet holds parts of speech (1..34) and
// TPunctuationSet punctuation marks (160..175); neither ever holds a value outside its range.

#include "diagram/SpeechPart.h"

#include <QList>
#include <bit>
#include <initializer_list>
#include <iterator>

namespace diagram {

template <TSpeechPart First, TSpeechPart Last> class TMemberSet
{
    static_assert(First >= 1 && Last >= First && Last - First < 64, "range must fit 64 bits");

public:
    static constexpr bool inRange(int value) { return value >= First && value <= Last; }

    constexpr TMemberSet() = default;
    // A value out of range leaves the set empty, as a word expecting nothing.
    constexpr explicit TMemberSet(int value) { include(value); }
    constexpr TMemberSet(std::initializer_list<int> values)
    {
        for (int value : values)
            include(value);
    }

    // Adding or removing a value out of range changes nothing.
    constexpr TMemberSet& include(int value)
    {
        if (inRange(value))
            m_bits |= bit(value);
        return *this;
    }
    constexpr TMemberSet& exclude(int value)
    {
        if (inRange(value))
            m_bits &= ~bit(value);
        return *this;
    }
    constexpr bool contains(int value) const { return inRange(value) && (m_bits & bit(value)); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr int count() const { return std::popcount(m_bits); }
    // True when every member of this set is also in other.
    constexpr bool isSubsetOf(const TMemberSet& other) const
    {
        return (m_bits & ~other.m_bits) == 0;
    }

    constexpr bool operator==(const TMemberSet&) const = default;

    // Intersection, union and difference, spelled both as Pascal sets and as bit sets.
    constexpr TMemberSet operator*(const TMemberSet& other) const
    {
        return fromBits(m_bits & other.m_bits);
    }
    constexpr TMemberSet operator&(const TMemberSet& other) const { return *this * other; }
    constexpr TMemberSet operator+(const TMemberSet& other) const
    {
        return fromBits(m_bits | other.m_bits);
    }
    constexpr TMemberSet operator|(const TMemberSet& other) const { return *this + other; }
    constexpr TMemberSet operator-(const TMemberSet& other) const
    {
        return fromBits(m_bits & ~other.m_bits);
    }
    constexpr TMemberSet& operator*=(const TMemberSet& other) { return *this = *this * other; }
    constexpr TMemberSet& operator&=(const TMemberSet& other) { return *this = *this * other; }
    constexpr TMemberSet& operator+=(const TMemberSet& other) { return *this = *this + other; }
    constexpr TMemberSet& operator|=(const TMemberSet& other) { return *this = *this + other; }
    constexpr TMemberSet& operator-=(const TMemberSet& other) { return *this = *this - other; }

    // Walks the members in ascending value order.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TSpeechPart;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TSpeechPart;

        constexpr const_iterator() = default;
        constexpr TSpeechPart operator*() const
        {
            return TSpeechPart(First + std::countr_zero(m_rest));
        }
        constexpr const_iterator& operator++()
        {
            m_rest &= m_rest - 1; // drop the lowest member
            return *this;
        }
        constexpr const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        constexpr bool operator==(const const_iterator&) const = default;

    private:
        friend class TMemberSet;
        constexpr explicit const_iterator(quint64 rest) : m_rest(rest) {}
        quint64 m_rest = 0;
    };

    constexpr const_iterator begin() const { return const_iterator(m_bits); }
    constexpr const_iterator end() const { return const_iterator(0); }

    QList<TSpeechPart> members() const { return QList<TSpeechPart>(begin(), end()); }

    // Bit i stands for the value First + i: the form in which a set is stored.
    constexpr quint64 bits() const { return m_bits; }
    static constexpr TMemberSet fromBits(quint64 bits)
    {
        TMemberSet set;
        set.m_bits =
            bits & (Last - First == 63 ? ~quint64(0) : (quint64(1) << (Last - First + 1)) - 1);
        return set;
    }

private:
    static constexpr quint64 bit(int value) { return quint64(1) << (value - First); }

    quint64 m_bits = 0;
};

using TSpeechPartSet = TMemberSet<FIRST_SPEECH_PART, LAST_SPEECH_PART>;
using TPunctuationSet = TMemberSet<FIRST_PUNCTUATION, LAST_PUNCTUATION>;

} // namespace diagram
