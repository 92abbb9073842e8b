#pragma once
// The sort of the layout's lists: a quicksort around the middle element.
//
// It is not stable, and the layouts depend on where it leaves equal keys
// (which of two equally scored nodes becomes the root, which of two equal
// components is packed first), so std::sort, whose tie order is
// unspecified, would give other pictures for the same diagram.

#include <utility>
#include <vector>

// Sorts items[l..r] by `compare`, which answers below zero, zero or above
// zero as its first argument sorts before, with or after its second.
template <class T, class Compare> void LayoutQuickSort(std::vector<T> &items, int l, int r, Compare compare)
{
    while (true) {
        int i = l;
        int j = r;
        const T pivot = items[size_t((l + r) >> 1)];
        do {
            while (compare(items[size_t(i)], pivot) < 0)
                ++i;
            while (compare(items[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(items[size_t(i)], items[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            LayoutQuickSort(items, l, j, compare);
        l = i;
        if (i >= r)
            break;
    }
}

template <class T, class Compare> void LayoutSort(std::vector<T> &items, Compare compare)
{
    if (items.size() > 1)
        LayoutQuickSort(items, 0, int(items.size()) - 1, compare);
}

// -1, 0 or 1 by the order of two keys.
template <class K> int LayoutCompareKeys(const K &a, const K &b) { return a < b ? -1 : (b < a ? 1 : 0); }
