/*
 * Keeps a host's crystals in a singly linked list whose links live in the crystals themselves, so
 * adding or removing one allocates nothing. The caller owns the head pointer and passes its
 * address wherever the list may change.
 */
#include "game/props/base/IceCrystalList.h"

#include "engine/core/scene/QEProp.h"
#include "game/actors/CharacterServices.h"
#include "game/flow/messages/GameMessages.h"

QEProp** IceCrystalList_Link(QEProp* crystal) {
    return crystal && gCharacterServices.IceCrystalLink ? gCharacterServices.IceCrystalLink(crystal) : nullptr;
}

void IceCrystalList_Push(QEProp** head, QEProp* crystal) {
    QEProp** link = IceCrystalList_Link(crystal);
    if (!link) {
        return;
    }
    *link = *head;
    *head = crystal;
}

// Walks by the address of each link, so the head needs no special case: removing B from A, B, C
// writes C into A's link.
void IceCrystalList_Remove(QEProp** head, QEProp* crystal) {
    for (QEProp** at = head; *at;) {
        QEProp** next = IceCrystalList_Link(*at);
        if (*at == crystal) {
            *at = next ? *next : nullptr;
            if (next) {
                *next = nullptr;
            }
            return;
        }
        if (!next) {
            return;
        }
        at = next;
    }
}

int IceCrystalList_Count(QEProp* head) {
    int n = 0;
    // The cap of 65536 ends the count even on a list that loops.
    for (QEProp* c = head; c && n < 1 << 16; n++) {
        QEProp** next = IceCrystalList_Link(c);
        c = next ? *next : nullptr;
    }
    return n;
}

void IceCrystalList_Shatter(QEProp* crystal) {
    QESimpleMessage shatter;
    shatter.id = MSG_SHATTER;
    shatter.data = 0;
    crystal->Message(&shatter);
}

void IceCrystalList_ShatterAll(QEProp** head) {
    for (int n = IceCrystalList_Count(*head); n > 0 && *head; n--) {
        IceCrystalList_Shatter(*head);
    }
    *head = nullptr;
}
