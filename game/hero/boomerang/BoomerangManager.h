// The boomerangs a hero (or another thrower) holds and throws: here the
// hand animations the throws and catches play. Main thread only.
#pragma once

#include "platform/types.h"

struct QEAnim;

struct BoomerangManagerAnims {
    u8 bCatchFromWaist; // a catching hand may take the waist when no hand holds it
    QEAnim* pBothThrowAnim;
    QEAnim* pThrowAnim[2]; // left, right
    QEAnim* pCatchAnim[2];
};

class BoomerangManager {
public:
    // Replaces the whole set (owners change it with their medium).
    void SetAnims(const BoomerangManagerAnims* set) { anims = *set; }
    const BoomerangManagerAnims& GetAnims() const { return anims; }

    BoomerangManagerAnims anims = {1, nullptr, {nullptr, nullptr}, {nullptr, nullptr}};
};
