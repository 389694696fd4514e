#pragma once

#include <algorithm>
#include <vector>

namespace orva
{
/** A dynamic array kept in ascending order of operator<.

    Every listener list and object set of the system is one. For pointers the order
    is address order, so listener lists are walked in address order, not in order
    of registration. `insert` keeps duplicates; `insertIfNotContained` does not.
*/
template <typename Element>
class VectorSet
{
public:
    using Storage = std::vector<Element>;
    using iterator = typename Storage::iterator;
    using const_iterator = typename Storage::const_iterator;

    VectorSet() = default;
    explicit VectorSet (unsigned long capacity) { elements.reserve (capacity); }
    VectorSet (const VectorSet&) = default;
    VectorSet& operator= (const VectorSet&) = default;

    /** Inserts x before the first element not less than x and returns its index. */
    int insert (const Element& x)
    {
        auto position = lowerBound (x);
        auto index = static_cast<int> (position - elements.begin());
        elements.insert (position, x);
        return index;
    }

    bool insertIfNotContained (const Element& x)
    {
        auto position = lowerBound (x);
        if (isValidElement (position, x))
            return false;
        elements.insert (position, x);
        return true;
    }

    bool removeIfContained (const Element& x)
    {
        auto position = lowerBound (x);
        if (! isValidElement (position, x))
            return false;
        elements.erase (position);
        return true;
    }

    int indexOf (const Element& x) const
    {
        auto position = lowerBound (x);
        return isValidElement (position, x) ? static_cast<int> (position - elements.begin()) : -1;
    }

    bool contains (const Element& x) const { return indexOf (x) >= 0; }

    /** True when the position is not the end and holds an element equal to x
        (neither less than the other). */
    bool isValidElement (const_iterator position, const Element& x) const
    {
        return position != elements.end() && ! (*position < x) && ! (x < *position);
    }

    iterator begin() { return elements.begin(); }
    iterator end() { return elements.end(); }
    const_iterator begin() const { return elements.begin(); }
    const_iterator end() const { return elements.end(); }

    int size() const { return static_cast<int> (elements.size()); }
    bool empty() const { return elements.empty(); }
    const Element& operator[] (int index) const { return elements[static_cast<size_t> (index)]; }
    Element& operator[] (int index) { return elements[static_cast<size_t> (index)]; }

    iterator erase (const_iterator position) { return elements.erase (position); }
    void clear() { elements.clear(); }
    void reserve (size_t capacity) { elements.reserve (capacity); }

    const Storage& getStorage() const { return elements; }

private:
    iterator lowerBound (const Element& x) { return std::lower_bound (elements.begin(), elements.end(), x); }
    const_iterator lowerBound (const Element& x) const { return std::lower_bound (elements.begin(), elements.end(), x); }

    Storage elements;
};

/** A key and a value compared by the key alone: a VectorSet of these is a sorted table
    searched with a probe that carries the wanted key and any value. */
template <typename Key, typename Value>
struct Mapping
{
    Mapping() = default;
    Mapping (const Key& k, const Value& v) : key (k), value (v) {}

    bool operator< (const Mapping& other) const { return key < other.key; }
    bool operator== (const Mapping& other) const { return key == other.key; }

    Key key {};
    Value value {};
};
} // namespace orva
