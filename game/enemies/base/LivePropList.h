// The props of one class between their Init and Deinit, so that a prop
// found by id can be checked to be of that class before it is cast (there
// is no run-time type information). The class embeds a LivePropList<T>
// named live, adds itself in Init and leaves in Deinit. Main thread only.
#pragma once

class QEProp;

template <class T> struct LivePropList {
    T* next = nullptr;
    static T* first;

    static void Add(T* p) {
        Remove(p);
        p->live.next = first;
        first = p;
    }
    static void Remove(T* p) {
        for (T** q = &first; *q; q = &(*q)->live.next) {
            if (*q == p) {
                *q = p->live.next;
                p->live.next = nullptr;
                return;
            }
        }
    }
    // p as a T when it is one of the live ones, else null.
    static T* Find(const QEProp* p) {
        for (T* q = first; q && p; q = q->live.next) {
            if ((const QEProp*)q == p) {
                return q;
            }
        }
        return nullptr;
    }
};
template <class T> T* LivePropList<T>::first = nullptr;
