// Descriptor fields read by key: a table names each key and the member its
// line fills, so that a descriptor's LoadLine lists its keys once.
#pragma once

#include <cstddef>

#include "engine/core/files/QEIni.h"

template <class D, class T> struct KeyedField {
    const char* key;
    T D::*field;
};

inline void ReadKeyedValue(const QEIniLine* line, float* out) { line->AsFloat(0, out); }
inline void ReadKeyedValue(const QEIniLine* line, QEVector3* out) { line->AsVector3(0, out); }
inline void ReadKeyedValue(const QEIniLine* line, QEVector4* out) { line->AsVector4(0, out); }

// True when the line's key is one of the table's (its member then read).
template <class D, class T, size_t N>
bool ReadKeyedField(const QEIniLine* line, D* d, const KeyedField<D, T> (&table)[N]) {
    for (const KeyedField<D, T>& k : table) {
        if (line->IsField(k.key)) {
            ReadKeyedValue(line, &(d->*k.field));
            return true;
        }
    }
    return false;
}
