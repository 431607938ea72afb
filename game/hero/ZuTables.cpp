// The hero's static tables: its states, the animation and name tables
// looked up at load, and the medium handlers.
#include "game/hero/Zu.h"
#include "game/hero/states/ZuBiteState.h"
#include "game/hero/states/ZuBreakAndTurnState.h"
#include "game/hero/states/ZuClaimState.h"
#include "game/hero/states/ZuCloseCombatState.h"
#include "game/hero/states/ZuDeathState.h"
#include "game/hero/states/ZuFallState.h"
#include "game/hero/states/ZuFirstPersonState.h"
#include "game/hero/states/ZuGrindRailState.h"
#include "game/hero/states/ZuHurtState.h"
#include "game/hero/states/ZuIdleState.h"
#include "game/hero/states/ZuJumpState.h"
#include "game/hero/states/ZuLaunchState.h"
#include "game/hero/states/ZuMoveState.h"
#include "game/hero/states/ZuRuzezidirState.h"
#include "game/hero/states/ZuSlideState.h"
#include "game/hero/states/ZuClimbState.h"
#include "game/hero/states/ZuStubStates.h"
#include "game/hero/states/ZuUnderWaterState.h"
#include "game/hero/states/ZuVehicleState.h"
#include "game/hero/states/ZuWarpState.h"
#include "game/hero/states/ZuWaterSurfaceState.h"

// {create, name, id, medium}; the id is the row. States not built yet are
// the stand-ins of states/ZuStubStates.h.
const ZuStateCreatorTableEntry Zu::stateCreators[Zu::NUM_STATES] = {
    {&ZuStateCreator<ZuMoveState>::Create, "Move", 0, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuIdleState>::Create, "Idle", 1, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuJumpState>::Create, "Jump", 2, Zu::MEDIUM_AIR},
    {&ZuStateCreator<ZuFallState>::Create, "Fall", 3, Zu::MEDIUM_AIR},
    {&ZuStateCreator<ZuBreakAndTurnState>::Create, "BreakAndTurn", 4, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuBiteState>::Create, "Bite", 5, Zu::MEDIUM_NONE},
    {&ZuStateCreator<ZuSlideState>::Create, "Slide", 6, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuWarpState>::Create, "Warp", 7, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuFirstPersonState>::Create, "FirstPerson", 8, Zu::MEDIUM_NONE},
    {&ZuStateCreator<ZuWaterSurfaceState>::Create, "WaterSurface", 9, Zu::MEDIUM_WATER_SURFACE},
    {&ZuStateCreator<ZuUnderWaterState>::Create, "UnderWater", 10, Zu::MEDIUM_UNDER_WATER},
    {&ZuStateCreator<ZuHurtState>::Create, "Hurt", 11, Zu::MEDIUM_NONE},
    {&ZuStateCreator<ZuClaimState>::Create, "Claim", 12, Zu::MEDIUM_NONE},
    {&ZuStateCreator<ZuLaunchState>::Create, "Launch", 13, Zu::MEDIUM_AIR},
    {&ZuStateCreator<ZuDeathState>::Create, "Death", 14, Zu::MEDIUM_NONE},
    {&ZuStateCreator<ZuGrindRailState>::Create, "GrindRail", 15, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuClimbState>::Create, "Climb", 16, Zu::MEDIUM_AIR},
    {&ZuStateCreator<ZuLandStubState>::Create, "WaterSlide", 17, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuRuzezidirState>::Create, "Ruzezidir", 18, Zu::MEDIUM_NONE},
    {&ZuStateCreator<ZuVehicleState>::Create, "Vehicle", 19, Zu::MEDIUM_LAND},
    {&ZuStateCreator<ZuCloseCombatState>::Create, "CloseCombat", 20, Zu::MEDIUM_NONE},
};

// The animation pointers are filled from the hero's script at load; a name
// the script lacks leaves null. Ids 29 and 30 both play "leftThrow" (the
// two-handed throw and the left one).
AnimEntry Zu::anims[Zu::NUM_ANIMS] = {
    {"ActionIdle", nullptr}, // 0
    {"relaxIdle", nullptr}, // 1
    {"EdgeWobble", nullptr}, // 2
    {"WaterShake", nullptr}, // 3
    {"Sneak", nullptr}, // 4
    {"Walk", nullptr}, // 5
    {"Jog", nullptr}, // 6
    {"run00", nullptr}, // 7
    {"Skid", nullptr}, // 8
    {"SkidRecover", nullptr}, // 9
    {"SkidTurn", nullptr}, // 10
    {"SkidTurn180", nullptr}, // 11
    {"Jump", nullptr}, // 12
    {"JumpToGlide", nullptr}, // 13
    {"GlideIdle", nullptr}, // 14
    {"GlideReachIdle", nullptr}, // 15
    {"Fall", nullptr}, // 16
    {"LongFall", nullptr}, // 17
    {"SplatLand", nullptr}, // 18
    {"landing", nullptr}, // 19
    {"GetUp", nullptr}, // 20
    {"HeroKnockBackIdle", nullptr}, // 21
    {"SurfaceSwimIdle", nullptr}, // 22
    {"SurfaceSwim", nullptr}, // 23
    {"SwimIdle", nullptr}, // 24
    {"SwimDiveOne", nullptr}, // 25
    {"SwimDiveTwo", nullptr}, // 26
    {"SwimSlow", nullptr}, // 27
    {"SwimFast", nullptr}, // 28
    {"leftThrow", nullptr}, // 29
    {"leftThrow", nullptr}, // 30
    {"rightThrow", nullptr}, // 31
    {"leftCatch", nullptr}, // 32
    {"rightCatch", nullptr}, // 33
    {"SwimLeftThrow", nullptr}, // 34
    {"SwimRightThrow", nullptr}, // 35
    {"SwimLeftCatch", nullptr}, // 36
    {"SwimRightCatch", nullptr}, // 37
    {"WaterSlideLeftThrow", nullptr}, // 38
    {"WaterSlideRightThrow", nullptr}, // 39
    {"WaterSlideLeftCatch", nullptr}, // 40
    {"WaterSlideRightCatch", nullptr}, // 41
    {"spinThrow", nullptr}, // 42
    {"leftThrowRang01", nullptr}, // 43
    {"rightThrowRang01", nullptr}, // 44
    {"SwingLeftThrow", nullptr}, // 45
    {"SwingRightThrow", nullptr}, // 46
    {"SwingLeftCatch", nullptr}, // 47
    {"SwingRightCatch", nullptr}, // 48
    {"bite1", nullptr}, // 49
    {"bite1a", nullptr}, // 50
    {"biteGrowl1", nullptr}, // 51
    {"bite2", nullptr}, // 52
    {"biteGrowl2", nullptr}, // 53
    {"bite3", nullptr}, // 54
    {"biteGrowl3", nullptr}, // 55
    {"bite4", nullptr}, // 56
    {"biteGrowl4", nullptr}, // 57
    {"biteDiveRise", nullptr}, // 58
    {"biteDiveForward", nullptr}, // 59
    {"biteDiveIdle", nullptr}, // 60
    {"BiteDiveRoll", nullptr}, // 61
    {"HillSlideBelly", nullptr}, // 62
    {"HillSlideBum", nullptr}, // 63
    {"ZuShootUp", nullptr}, // 64
    {"Flinch1", nullptr}, // 65
    {"Flinch2", nullptr}, // 66
    {"Flinch3", nullptr}, // 67
    {"HeroKnockBack", nullptr}, // 68
    {"KnockDown", nullptr}, // 69
    {"WaterKnockback", nullptr}, // 70
    {"Death", nullptr}, // 71
    {"AfterDunny", nullptr}, // 72
    {"DrownGasp", nullptr}, // 73
    {"DrownDead", nullptr}, // 74
    {"DrownSettle", nullptr}, // 75
    {"ClaimWater1", nullptr}, // 76
    {"ClaimWater2", nullptr}, // 77
    {"ClaimWater3", nullptr}, // 78
    {"ClaimWater4", nullptr}, // 79
    {"ClaimWater5", nullptr}, // 80
    {"ClaimLand1", nullptr}, // 81
    {"ClaimLand2", nullptr}, // 82
    {"ClaimLand3", nullptr}, // 83
    {"ClaimLand4", nullptr}, // 84
    {"ClaimLand5", nullptr}, // 85
    {"fallDive1_backwards", nullptr}, // 86
    {"fallDive1", nullptr}, // 87
    {"fallDiveCycle", nullptr}, // 88
    {"fallDive2", nullptr}, // 89
    {"LedgeGrab", nullptr}, // 90
    {"LedgeGrabIdle", nullptr}, // 91
    {"LedgePullUp", nullptr}, // 92
    {"LedgePullUpJump", nullptr}, // 93
    {"ClimbIdle", nullptr}, // 94
    {"ClimbLeft", nullptr}, // 95
    {"ClimbRight", nullptr}, // 96
    {"ClimbUp", nullptr}, // 97
    {"ClimbDown", nullptr}, // 98
    {"ClimbStepDown", nullptr}, // 99
    {"ClimbLedgeGrab", nullptr}, // 100
    {"ClimbPullUp", nullptr}, // 101
    {"ClimbWallJump", nullptr}, // 102
    {"ClimbWallJump180", nullptr}, // 103
    {"waterSlideIdle1", nullptr}, // 104
    {"waterSlideSpeedUp1", nullptr}, // 105
    {"waterSlideSlowDown", nullptr}, // 106
    {"WaterSlideLeft", nullptr}, // 107
    {"WaterSlideRight", nullptr}, // 108
    {"SlideJump", nullptr}, // 109
    {"SlideBackflip", nullptr}, // 110
    {"SwingLeft", nullptr}, // 111
    {"SwingRight", nullptr}, // 112
    {"SwingLeftIdle", nullptr}, // 113
    {"SwingRightIdle", nullptr}, // 114
    {"CombatIdle", nullptr}, // 115
    {"CombatLeft", nullptr}, // 116
    {"CombatRight", nullptr}, // 117
    {"CombatForward", nullptr}, // 118
    {"CombatBack", nullptr}, // 119
    {"CombatBlockInto", nullptr}, // 120
    {"CombatBlockOut", nullptr}, // 121
    {"CombatSlash01", nullptr}, // 122
    {"CombatSlash01Return", nullptr}, // 123
    {"CombatSlash02", nullptr}, // 124
    {"CombatSlash02Return", nullptr}, // 125
    {"CombatSlash03", nullptr}, // 126
    {"CombatSlash03Return", nullptr}, // 127
    {"CombatAirSlash01", nullptr}, // 128
    {"CombatAirSlash02", nullptr}, // 129
    {"CombatAirBigHit", nullptr}, // 130
    {"CombatEvadeBack", nullptr}, // 131
    {"CombatEvadeBackLand", nullptr}, // 132
    {"CombatEvadeForward", nullptr}, // 133
    {"CombatEvadeForwardLand", nullptr}, // 134
    {"CombatEvadeLeft", nullptr}, // 135
    {"CombatEvadeLeftLand", nullptr}, // 136
    {"CombatEvadeRight", nullptr}, // 137
    {"CombatEvadeRightLand", nullptr}, // 138
    {"CombatBlocked01", nullptr}, // 139
    {"CombatBlocked02", nullptr}, // 140
    {"CombatBlocked03", nullptr}, // 141
    {"CombatSlash04", nullptr}, // 142
    {"CombatSlash04Return", nullptr}, // 143
    {"CombatSlash05", nullptr}, // 144
};

// The event numbers of both scripts (Zu::AnimEvents), null-terminated.
const char* Zu::animEvents[Zu::NUM_ANIM_EVENTS + 1] = {
    "BiteHeadOn", // 0
    "BiteHeadOff", // 1
    "ShowItem", // 2
    "HideItem", // 3
    "RangZuRightOff", // 4
    "RangZuRightOn", // 5
    "RangZuLeftOff", // 6
    "RangZuLeftOn", // 7
    "LeftToe", // 8
    "LeftFoot", // 9
    "RightToe", // 10
    "RightFoot", // 11
    "RangChange", // 12
    "TrailOn", // 13
    "TrailOff", // 14
    "CTrailOn", // 15
    "CTrailOff", // 16
    "LCTrailOn", // 17
    "RCTrailOn", // 18
    "LCTrailOff", // 19
    "RCTrailOff", // 20
    "LookAtOn", // 21
    "LookAtOff", // 22
    "FliesOn", // 23
    "FliesOff", // 24
    "RangTwirlOn", // 25
    "RangTwirlOff", // 26
    "launch", // 27
    "RangZuRightSpecialIdle2On", // 28
    "SwimKnockBackStopSwimSnd", // 29
    "KnockDownLandOnBack", // 30
    "KnockDown", // 31
    "Slash", // 32
    "Land", // 33
    "Breath", // 34
    "BeginMeleeTrail", // 35
    nullptr,
};

// A name's position is its index, so the order is part of the table's meaning: "RANG_L" is 0,
// "WAIST" is 3, "ROOT" is 6 and "HAND_L" is 13. Putting a name in the middle shifts every later
// index, and the enum that numbers the nodes has to move with it. Paired names stand left before
// right (0 and 1, 4 and 5, 9 and 10, 11 and 12); "HAND_L" has no right partner here. Unlike
// animEvents the list ends without a null, so a loop over it must stop at NUM_NODES.
const char* const Zu::pNodeNames[Zu::NUM_NODES] = {
    "RANG_L", "RANG_R", "HEAD", "WAIST", "BICEP_L", "BICEP_R", "ROOT",
    "CLAIM", "PELVIS", "GLOVE_L", "GLOVE_R", "TOE_L", "TOE_R", "HAND_L",
};
// Indexed like the node names, but with numbers of its own: "Head" is 0, "BiteHead" is 1 and
// "Glove" is 2. The node table also has a "HEAD", at index 2, so an index from one table picks a
// different thing in the other and the two must not be mixed. The bound comes from the class: a
// name too many does not compile, while a name too few compiles and leaves a null pointer in the
// last row, so the enum and this list have to grow together.
const char* const Zu::pSubObjNames[Zu::NUM_SUBOBJECTS] = {"Head", "BiteHead", "Glove"};
// Six names with indices 0 to 5: the "Wing" pair is 1 and 2, the "RangMiddle" pair is 3 and 4,
// left first in both, and "nose" is 5. The strings are lookup keys and not display text, so their
// uneven capitals have to stay as they are written. Both the characters and the pointers are const
// here, unlike the rows of anims, which receive their animation pointers at load; whatever a
// lookup finds for these names has to be kept somewhere else.
const char* const Zu::pRefPointNames[Zu::NUM_REFPOINTS] = {
    "Sphere01", "Wing_L", "Wing_R", "RangMiddle_L", "RangMiddle_R", "nose",
};
// Row 0 is null on purpose of the layout: the row number is the animation script's index, and the
// first script has no node name. Code that reads a row must test it for null before using it as a
// string. A loop that stops at the first null, which works for animEvents, would end here before
// it reached "WAIST" in row 1, so the count has to come from NUM_ANIM_SCRIPTS. The text in row 1
// is the same as pNodeNames[3], but the two rows are separate and renaming one does not rename the
// other.
const char* const Zu::pAnimScrNodeNames[Zu::NUM_ANIM_SCRIPTS] = {nullptr, "WAIST"};
// The bound is a plain 1 and not an enum value, so a second name needs the number changed here and
// in the class declaration, which must agree for the code to compile. "Head" is spelled as in
// pSubObjNames[0], yet this is a separate list with its own index 0, and a change to either string
// leaves the other as it was.
const char* const Zu::pClothRefPointNames[1] = {"Head"};

