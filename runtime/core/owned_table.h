// The install step of a table of function pointers a folder owns and a higher
// folder fills: the table in use is replaced, NULL restores the default, and
// the table that was in use is returned.
#pragma once

template <class T>
const T* OwnedTable_Install(const T*& current, const T* table, const T& fallback) {
    const T* previous = current;
    current = table != nullptr ? table : &fallback;
    return previous;
}
