// A host's list of the ice crystals frozen onto it, newest first, linked
// through each crystal's own link field (gCharacterServices.IceCrystalLink;
// without that entry no crystal can be listed). Props of any base keep one
// with these.
//
// Main thread only.
#pragma once

class QEProp;

// The crystal's link field, or null.
QEProp** IceCrystalList_Link(QEProp* crystal);
// Pushes the crystal at the head; a null crystal, or one that cannot be
// linked, is left out.
void IceCrystalList_Push(QEProp** head, QEProp* crystal);
// Unlinks the crystal when it is listed.
void IceCrystalList_Remove(QEProp** head, QEProp* crystal);
int IceCrystalList_Count(QEProp* head);
// Sends "Shatter" (271) to the head until the list is empty: each crystal
// unlinks itself (154). Bounded by the count taken first, so a crystal that
// does not unlink cannot hold the loop; whatever is left is dropped.
void IceCrystalList_ShatterAll(QEProp** head);
// Sends "Shatter" (271) to one crystal.
void IceCrystalList_Shatter(QEProp* crystal);
