// The catalogue of the game's prop messages by id: the engine and the
// framework use ids below 255 for their own, the game's named messages
// run from 255 (game/flow/messages/MessageMap.h), and the game's fixed messages are
// listed here with the records they carry.
#pragma once

#include "engine/core/scene/QEProp.h"
#include "engine/core/math/QEVector.h"

class Animation;
class QEAnimScript;
struct Matrix;
struct QECollisionResult;

enum GameMessageId {
    // The hero draws collectables in (CollectRequestMsg).
    MSG_COLLECT_REQUEST = 21,
    // A time-attack finish line tells the hero it passed.
    MSG_TIME_ATTACK_FINISH_LINE_PASSED = 43,
    // The mech's punch (game/actors/CharacterMessages.h: RadizuPunchMsg).
    MSG_RADIZU_PUNCH = 4,
    // Asks whether a vehicle or a trigger holds its target (IsWithInMessage).
    MSG_IS_WITHIN = 57,
    // Broadcast when the hero dies (the master music box plays "Death").
    MSG_HERO_DEATH = 83,
    // The HUD map asks the hero which way to draw its arrow (GetMapDirMsg).
    MSG_GET_MAP_DIR = 116,
    // The fighter plane's bomb hit a prop (HitByCollisionMessage).
    MSG_HIT_BY_COLLISION = 96,
    // A vehicle that carries the hero (the crab): it boards the hero
    // (OnVehicleMsg), seats it every frame (UpdatedVehicleDataMsg) and
    // lets it off (29, the id alone).
    MSG_ON_VEHICLE = 28,
    MSG_OFF_VEHICLE = 29,
    MSG_UPDATED_VEHICLE_DATA = 30,
    // Cutscene start notices (122 comes from outside and means the same as
    // 118) and the stop notice.
    MSG_CUTSCENE_START = 118,
    MSG_CUTSCENE_STOP = 119,
    MSG_CUTSCENE_START_ALT = 122,
    // A beam knocks a prop it cuts away (KnockMessage).
    MSG_KNOCK = 157,
    // Platform riding (game/actors/PlatformObject.h): the platform moves
    // a rider (126; 129 moves any character, ridden or not), a rider asks
    // to be carried (127) or let go (128; also sent to each rider a
    // platform drops).
    MSG_PLATFORM_MOVE = 126,
    MSG_PLATFORM_ATTACH = 127,
    MSG_PLATFORM_DETACH = 128,
    MSG_PLATFORM_MOVE_ANY = 129,
    // Broadcast to every prop once as play starts, when the level's load
    // has ended (InGame_Init).
    MSG_PLAY_STARTS = 133,
    // A boomerang hits a prop (game/actors/CharacterMessages.h).
    MSG_BOOMERANG = 141,
    // "CutsceneBegin": a cutscene prop plays its cutscene (a Viduv's
    // trigger and level data send it).
    MSG_CUTSCENE_BEGIN = 297,
    // Broadcast to every prop of the ready chunks when the game pauses and
    // resumes (GameGlobals::SetGamePaused).
    MSG_GAME_PAUSED = 149,
    MSG_GAME_RESUMED = 150,
    // A character suspends (175) and restores (176) its own collision.
    MSG_PROP_HAS_DIED = 173,       // PropHasDiedMessage: a prop died (a racer dropped out, a ship's payload)
    MSG_PROP_AT_END_OF_PATH = 174, // PropHasDiedMessage with this id: a prop reached its path's end
    MSG_COLLISION_SUSPEND = 175,
    MSG_COLLISION_RESTORE = 176,
    // A mission changed (MissionChangedMessage) or was reset.
    MSG_MISSION_CHANGED = 189,
    MSG_MISSION_RESET = 190,
    // An area ring reaches a prop that took its query (AOEMessage).
    MSG_AOE = 196,
    // Asks a prop for the point to aim at (TargetPositionRequest).
    MSG_TARGET_POSITION_REQUEST = 197,
    // An area ring asks whether a prop takes area effects (AOEQuery).
    MSG_AOE_QUERY = 204,
    // Asks a prop where it is: it points the reply at its position.
    MSG_GET_POS = 205,
    // Asks a character to send an attack request to a prop.
    MSG_SEND_ATTACK_REQUEST = 216,
    // Asks the hero whether it may enter close combat.
    MSG_CAN_ENTER_CLOSE_COMBAT = 221,
    // A plasma blast asks the prop it struck whether the hit counts as the
    // hero's (TestFlagMsg).
    MSG_PLASMA_HIT_TEST = 233,
    // Asks whether the receiver is dying or destroyed (TestFlagMsg).
    MSG_IS_DESTROYED_TEST = 235,
    // Asks the prop that a first-person eye is inside whether the view may
    // start there (TestFlagMsg).
    MSG_EYE_TEST = 239,
    // Asks whether a prop is enabled and running (GenericQuery).
    MSG_GENERIC_QUERY = 241,
    // A camera-override volume takes the camera from the player (253, as
    // the hero enters it) and gives it back (254): the hero then sends no
    // camera messages and does not enter first person.
    MSG_HERO_CAMERA_LOCK = 253,
    MSG_HERO_CAMERA_UNLOCK = 254,
    // "Shatter" of the message map: an ice crystal a platform lets go of.
    MSG_SHATTER = 271,
    // A boomerang of ice asks the prop it hit for ice (SpawnIceMessage).
    MSG_SPAWN_ICE = 153,
    // Named messages of the message map that characters answer.
    MSG_MISSION_ENABLE = 323,
    MSG_MISSION_DISABLE = 324,
    MSG_RESET = 330,
    MSG_GAIN_OBJECTIVE_POINTER = 332,
    MSG_LOSE_OBJECTIVE_POINTER = 333,
    MSG_RESET_EACH_INSTANCE = 361,
    // The cutscene player's actor start and end (2049, 2052 and 2055 are in
    // framework/PXCutsceneMessages.h).
    MSG_CUTSCENE_ACTOR_START = 2050,
    MSG_CUTSCENE_ACTOR_END = 2051,
};

// MSG_HIT_BY_COLLISION: the collision result whose item is what the bomb
// struck on the receiver.
struct HitByCollisionMessage : QEMessage {
    HitByCollisionMessage() : word(0), pResult(nullptr) { id = MSG_HIT_BY_COLLISION; }
    s32 word;
    QECollisionResult* pResult;
};

// A prop with an aim point of its own writes it and sets bAnswered.
struct TargetPositionRequest : QESimpleMessage {
    QEVector3 position;
    u8 bAnswered;

    TargetPositionRequest() { data = 0; }
    void Init() {
        id = MSG_TARGET_POSITION_REQUEST;
        position = QEVector(0.0f, 0.0f, 0.0f);
        bAnswered = 0;
    }
};

// MSG_KNOCK: the launch velocity for a knockable receiver, from source
// (may be null). Every sender passes (false, false, true) for the flags,
// whose meaning belongs to the receivers; a receiver that was knocked sets
// bKnocked.
struct KnockMessage : QEMessage {
    KnockMessage() : word(0), velocity{}, pSource(nullptr), bFlagA(0), bKnocked(0), bFlagB(0), bFlagC(0) { id = MSG_KNOCK; }
    void Init(const QEVector3& v, QEProp* source, bool a, bool b, bool c) {
        id = MSG_KNOCK;
        word = 0;
        velocity = v;
        pSource = source;
        bFlagA = a;
        bKnocked = 0;
        bFlagB = b;
        bFlagC = c;
    }
    s32 word;
    QEVector3 velocity;
    QEProp* pSource;
    u8 bFlagA;
    u8 bKnocked; // reply
    u8 bFlagB;
    u8 bFlagC;
};

// MSG_SPAWN_ICE: the ice crystal in and out (the prop may answer with ice
// of its own), the hit, whether an ice ring sent it (the area form), and
// the reply that the prop handled the ice itself.
struct SpawnIceMessage : QEMessage {
    SpawnIceMessage() : word(0), pSpawned(nullptr), pResult(nullptr), bRing(0), bHandled(0) { id = MSG_SPAWN_ICE; }
    s32 word;
    QEProp* pSpawned;
    QECollisionResult* pResult;
    u8 bRing;    // sent by an ice ring
    u8 bHandled; // reply
};

// MSG_AOE_QUERY: a prop that wants area effects sets bAnswer.
struct AOEQuery : QEMessage {
    explicit AOEQuery(QEProp* ring) : pSender(ring), bAnswer(false) { id = MSG_AOE_QUERY; }
    QEProp* pSender;
    bool bAnswer;
};

// MSG_AOE: the ring's front reached the prop. Kinds 0 fire, 1 ice, 2
// lightning. A prop struck by lightning may set bAnswer to ask for a bolt
// ending boltHeight above its position. The boomerang (a Boomerang, opaque
// here) may be null.
struct AOEMessage : QEMessage {
    enum { KIND_FIRE = 0, KIND_ICE = 1, KIND_LIGHTNING = 2 };
    AOEMessage(QEProp* boomerang, const QEVector3& ringCentre, int ringKind)
        : pSender(nullptr), pBoomerang(boomerang), centre(ringCentre), kind(ringKind), bAnswer(false),
          boltHeight(0.0f) {
        id = MSG_AOE;
    }
    QEProp* pSender;
    QEProp* pBoomerang;
    QEVector3 centre;
    s32 kind;
    bool bAnswer;
    f32 boltHeight;
};

// MSG_GET_MAP_DIR (116): the hero writes the direction it faces (or its
// vehicle's) into dir, which stays (0, 0, 1) when nobody answers.
struct GetMapDirMsg : QEMessage {
    static constexpr s32 kId = MSG_GET_MAP_DIR;
    GetMapDirMsg() : dir{0.0f, 0.0f, 1.0f, 0.0f} { id = kId; }
    QEVector3 dir;
};

// 28: a vehicle offers the hero a ride; the hero sets bAccepted when it
// boarded. The rider plays the vehicle's animation through a script on the
// template of pRiderScript.
struct OnVehicleMsg : QEMessage {
    static constexpr s32 kId = MSG_ON_VEHICLE;
    OnVehicleMsg()
        : word(0), pAnimation(nullptr), pRiderScript(nullptr), pVehicle(nullptr), bAccepted(0), kind(0) {
        id = kId;
    }
    s32 word;
    Animation* pAnimation;
    QEAnimScript* pRiderScript;
    QEProp* pVehicle;
    u8 bAccepted;
    s8 kind; // 3: the crab
};

// 30: where the rider sits this frame and how the vehicle moves.
struct UpdatedVehicleDataMsg : QEMessage {
    static constexpr s32 kId = MSG_UPDATED_VEHICLE_DATA;
    enum { STEER_NONE = 0, STEER_LEFT = 1, STEER_RIGHT = 2 };
    enum { SPEED_STILL = 0, SPEED_SLOW = 1, SPEED_FAST = 2 };
    enum { DIR_FORWARD = 1, DIR_REVERSE = 2 };
    UpdatedVehicleDataMsg() : word(0), pSeat(nullptr), steering(0), speed(0), direction(DIR_FORWARD) { id = kId; }
    s32 word;
    Matrix* pSeat; // the seat's world matrix
    u8 steering;
    u8 speed;
    u8 direction;
};

// A query with a flag byte preset false that the receiver may set.
struct TestFlagMsg : QEMessage {
    explicit TestFlagMsg(s32 messageId) : word(0), bFlag(0) { id = messageId; }
    s32 word;
    u8 bFlag;
};

// MSG_SEND_ATTACK_REQUEST (216): the receiver sends pProp its attack
// request.
struct SendAttackRequestMsg : QEMessage {
    s32 word;
    QEProp* pProp;
};

// 219: a strike is about to land at position; the receiver may block it
// only when blockable (kind 0 boomerang, 1 bite, 3 shadow boomerang).
struct AttackIntentMessage : QEMessage {
    static constexpr s32 kId = 219;
    AttackIntentMessage() : word(0), position{}, bBlockable(0), kind(0) { id = kId; }
    void Init(const QEVector3& at, bool blockable, int k) {
        id = kId;
        position = at;
        bBlockable = blockable;
        kind = k;
    }
    s32 word;
    QEVector3 position;
    u8 bBlockable;
    s32 kind;
};

// 242: the final boss strikes the hero. The hero replies through the two
// flags: the strike was dealt with (blocked or knocked aside), or it hit.
struct VorrKingMessage : QEMessage {
    static constexpr s32 kId = 242;
    VorrKingMessage() : word(0), bHandled(0), bBlockable(0), bHeroHit(0), pBoss(nullptr), knock{} { id = kId; }
    void Init(QEProp* boss, const QEVector3& knockVector, bool blockable) {
        id = kId;
        pBoss = boss;
        knock = knockVector;
        bBlockable = blockable;
        bHandled = bHeroHit = 0;
    }
    s32 word;
    u8 bHandled;   // reply
    u8 bBlockable; // the hero may block it
    u8 bHeroHit;   // reply
    QEProp* pBoss;
    QEVector3 knock;
};

// MSG_CAN_ENTER_CLOSE_COMBAT: the hero sets the reply byte.
struct CanEnterCloseCombatMessage {
    QEMessage base;
    u8 bReply;
};

// MSG_IS_WITHIN: answerers set bAnswer and never clear an earlier true.
// The time-attack boxes answer for the asker's position and name their
// kind (and a race-path point) when it is inside.
struct IsWithInMessage {
    QEMessage base;
    u8 bAnswer;
    s32 kind;
    s32 value;
    QEVector3 position;
    // The race manager's query: the racer asking and the vehicle an
    // obstruction tells (a boost pad sends it its boost).
    QEProp* pAsker = nullptr;
    QEProp* pVehicle = nullptr;
};

// MSG_COLLECT_REQUEST: the collector's request, sent every frame to the
// collectables around it; those within the broadcast radius answer.
struct CollectRequestMsg : QEMessage {
    CollectRequestMsg() : word(0), collectionType(0), pCollector(nullptr), pCollectorPos(nullptr), collectHeight(0.0f),
                          collectRadius(0.0f), fieldStrength(0.0f), broadcastRadius(0.0f), count(1), bFlag(0) {
        id = MSG_COLLECT_REQUEST;
    }
    s32 word;
    s32 collectionType;
    QEProp* pCollector;
    QEVector3* pCollectorPos;
    f32 collectHeight; // of the collect point above the position
    f32 collectRadius;
    f32 fieldStrength;
    f32 broadcastRadius;
    s32 count;
    u8 bFlag;
};

// MSG_TIME_ATTACK_FINISH_LINE_PASSED: the hero sets bReply.
struct TimeAttackFinishLinePassed : QEMessage {
    TimeAttackFinishLinePassed() : word(0), bReply(0) { id = MSG_TIME_ATTACK_FINISH_LINE_PASSED; }
    s32 word;
    u8 bReply;
};

// 12: a warp flower takes the hero along its path, holding it first for
// holdTime seconds when that is above 0 (14 then launches it, 13 hides
// it). The hero replies through bAccepted; a message without a path is
// refused. PXSpline is the framework's, opaque here.
class PXSpline;
struct WarpStartMessage : QEMessage {
    static constexpr s32 kId = 12;
    enum { ID_LAUNCH = 14, ID_HIDE = 13 };
    WarpStartMessage() : word(0), pPath(nullptr), bAccepted(0), holdTime(0.0f) { id = kId; }
    s32 word;
    const PXSpline* pPath;
    u8 bAccepted; // reply
    f32 holdTime;
};

// 119 (MSG_CUTSCENE_STOP): the cutscene ended.
struct CutsceneStopMsg : QEMessage {
    static constexpr s32 kId = MSG_CUTSCENE_STOP;
    CutsceneStopMsg() : word(0), bSkipped(0) { id = kId; }
    s32 word;
    u8 bSkipped; // the player skipped it
};

// 226: the hero boarded the mech that sends it; 227: it left it. The mech
// is the sender (a Radizu of the mech's area, opaque here).
struct HeroToRadizuMsg : QEMessage {
    static constexpr s32 kId = 226;
    static constexpr s32 kIdAlt = 227;
    enum { ID_BOARDED = 226, ID_LEFT = 227 };
    explicit HeroToRadizuMsg(s32 messageId = ID_BOARDED, void* mech = nullptr) : word(0), pRadizu(mech) {
        id = messageId;
    }
    s32 word;
    void* pRadizu; // the mech (a Radizu)
};

// 4097: a vehicle (or a stand-in) tells a prop where it touched it; the
// racing-turtle field answers it.
struct CSReactionMSG : QEMessage {
    static constexpr s32 kId = 4097;
    CSReactionMSG() : word(0), pProp(nullptr), position{} { id = kId; }
    void Init(QEProp* prop, const QEVector3& pos) {
        pProp = prop;
        position = pos;
    }
    s32 word;
    QEProp* pProp; // the prop the reaction is meant for
    QEVector3 position;
};

// 173 (MSG_PROP_HAS_DIED) and 174 (MSG_PROP_AT_END_OF_PATH): {id; a cleared
// word; the prop}.
struct PropHasDiedMessage : QEMessage {
    enum { ID = MSG_PROP_HAS_DIED };
    explicit PropHasDiedMessage(QEProp* p = nullptr, s32 messageId = MSG_PROP_HAS_DIED) : word(0), pProp(p) {
        id = messageId;
    }
    s32 word;
    QEProp* pProp;
};
