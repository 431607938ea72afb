// The breakables' creation rows, for the game's table and the tests'.
#pragma once

#include "game/flow/level/PropCreation.h"
#include "game/traversal/breakables/DamageableProp.h"
#include "game/traversal/breakables/FireProps.h"
#include "game/traversal/breakables/GravBlock.h"
#include "game/traversal/breakables/IceStalactite.h"
#include "game/traversal/breakables/ReactorCore.h"
#include "game/traversal/breakables/VortexStone.h"

// A row pairs the class name as a string with creators for its descriptor and its prop:
// BREAKABLE_ROW(Torch, TorchDescriptor) is entered under "CLS_Torch". Both creators take the same
// pair of types, so a prop meets the descriptor class it casts to.
#define BREAKABLE_ROW(cls, desc) \
    {"CLS_" #cls, ExDescriptorCreatorHelper<cls, desc>::Create, ExPropCreatorHelper<cls, desc>::Create}

// The rows carry no outer braces and no closing comma, so the list goes inside an array's
// initialiser. BurnableProp and GravBlockBase use the plain GamePropDescriptor.
#define BREAKABLE_CREATION_ROWS                                      \
    BREAKABLE_ROW(DamageableProp, DamageablePropDescriptor),         \
        BREAKABLE_ROW(ReactorCore, ReactorCoreDescriptor),           \
        BREAKABLE_ROW(BurnableProp, GamePropDescriptor),             \
        BREAKABLE_ROW(Torch, TorchDescriptor),                       \
        BREAKABLE_ROW(FireWallProp, FireWallPropDescriptor),         \
        BREAKABLE_ROW(GravBlock, GravBlockDescriptor),               \
        BREAKABLE_ROW(GravBlockBase, GamePropDescriptor),            \
        BREAKABLE_ROW(IceStalactite, IceStalactiteDescriptor),       \
        BREAKABLE_ROW(VortexStone, VortexStoneDescriptor),           \
        BREAKABLE_ROW(VorrathGenerator, VorrathGeneratorDescriptor)
