// A message of one fixed id carrying one value: a receiver that knows the id
// reads value. Ids belong to the code that sends and receives them.
#pragma once

#include "engine/core/scene/QEProp.h"

template <class T, int ID>
class PXDataMessage : public QESimpleMessage {
public:
    // The argument word cleared; the id is set by Init.
    PXDataMessage() { data = 0; }
    void Init(T v) {
        id = ID;
        value = v;
    }

    T value;
};
