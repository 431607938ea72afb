// The placeholder hero on the movers' collision fixture: falling and
// landing, walking by the stick relative to a stand-in camera's yaw,
// jumping only from a floor, teleports out of rock, the hero interface's
// answers, riding a platform by its messages, and its single draw in the
// light bracket through Hero_Draw.
#include "game/standins/StandInHero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/IniFixture.h"
#include "engine/core/Input_GC.h"
#include "engine/core/System_GC.h"
#include "engine/render/View.h"
#include "framework/PXDropShadow.h"
#include "framework/PXInput.h"
#include "framework/PXMath.h"
#include "framework/PXProp.h"
#include "game/actors/ActorWorld.h"
#include "game/actors/PlatformObject.h"
#include "game/flow/lights/GameLightManager.h"
#include "game/hero/HeroInterface.h"
#include "game/flow/level/ChunkManager.h"
#include "game/flow/services/GameCamera.h"
#include "game/flow/services/GameGlobals.h"
#include "game/flow/services/GameServices.h"
#include "game/standins/StandIns.h"
#include "game/standins/StandInMech.h"

namespace {

const float kDt = 1.0f / 30.0f;

// A camera that only holds the matrix the hero reads.
class StillCamera : public GameCameraBase {
public:
    void UpdateCamera() override {}
    void Use() override {}
    float GetFieldOfView() override { return 1.0f; }
    // Writes only the matrix; the tests pass a point ahead of the eye to choose the look
    // direction.
    void Look(const QEVector3& from, const QEVector3& to) { View::SetCameraMatrixLookAt(&cameraMatrix, from, to); }
};

class HeroWorld : public ColObjWorld {
protected:
    void SetUp() override {
        AddModel("hero", BoxModel({"wood"}, {{0}}));
        ColObjWorld::SetUp();
        // Static because the module info holds a pointer to it, which must outlive SetUp.
        static f32 minAlpha = 0.3f;
        PXPropModuleInfo info = {512, &minAlpha, nullptr, 1, 1};
        PXProp_InitModule(&info);
        savedDt = gUpdateTimeDelta;
        gUpdateTimeDelta = kDt;
        savedInputs = gb.inputs;
        savedServices = gHeroServices;
        gb.inputs.pGlobalInput = nullptr;
        // The hero reads this pad, so whatever a test writes to its sticks and controls is his
        // input on the next Frame.
        gb.inputs.pHeroInputs[0] = &pad;
        gb.pCamera = nullptr;
        gb.pCutsceneSystem = nullptr;
        gb.pDropShadow = nullptr;
        gb.SetHero(nullptr);
        StandInHero_Install();
        GameLightManager::InitModule();
        pad.Init(INPUT_PAD0);
    }
    // The hero goes first, as he points to the descriptor. Tests that free their own descriptor
    // set the pointer to null, which skips the second step.
    void TearDown() override {
        Remove();
        if (descriptor) {
            descriptor->Deinit();
            delete descriptor;
        }
        gb.inputs = savedInputs;
        gb.pCamera = nullptr;
        gb.pDropShadow = nullptr;
        gHeroServices = savedServices;
        GameLightManager::DeinitModule();
        gUpdateTimeDelta = savedDt;
        ColObjWorld::TearDown();
    }
    // Overwrites hero and descriptor without freeing the old ones, so both must be gone before a
    // second call. The descriptor is taken through Resolve before the hero is created, and the
    // hero's collision sphere has radius 40 with its centre 40 above his position.
    StandInHero* Place(const QEVector3& at, const std::string& lines = "") {
        ini.Load("[Zu]\nType = dynamic prelit-\ncharaColRadius = 40\ncharaColOffsetY = 40\n" + lines);
        descriptor = (StandInHeroDescriptor*)StandInHero_CreateDescriptor();
        descriptor->Init();
        descriptor->ParseGMSection(&ini.ini, ini.ini.GetFirstLine());
        // Set after the section is parsed and before CreateGeometry, which needs the model's name.
        descriptor->pModelName = "hero";
        descriptor->CreateGeometry();
        descriptor->LoadDone();
        descriptor->Resolve();
        hero = (StandInHero*)StandInHero_Create(descriptor);
        CompiledIni placement("pos = " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                              std::to_string(at.z) + "\n");
        hero->pDescriptor = descriptor;
        hero->Init();
        for (QEIniLine* l = placement->GetFirstLine(); l; l = placement->GetNextLine(l)) {
            hero->LoadLine(l);
        }
        hero->CreateGeometry();
        hero->LoadDone();
        // The descriptor lists the hero as its instance before he resolves; Remove clears this
        // again so that it never points to a deleted hero.
        descriptor->pFirstInstance = hero;
        hero->Resolve();
        hero->Reset();
        return hero;
    }
    // Does nothing when there is no hero, so a test may call it and TearDown may call it again.
    // The descriptor is left to the caller.
    void Remove() {
        if (hero) {
            hero->Deinit();
            descriptor->pFirstInstance = nullptr;
            delete hero;
            hero = nullptr;
        }
    }
    // Frames until the hero stands on a floor (at most four seconds).
    int Land() {
        int frames = 0;
        // Both conditions matter: a floor contact and no vertical speed left. The check comes
        // before the frame, so a hero already standing gives 0, and a result of 120 means he never
        // landed.
        for (; frames < 120 && !(hero->collision.HasHitFloor() && hero->movement.velocity.y == 0.0f); frames++) {
            Frame();
        }
        return frames;
    }
    void Frame() {
        hero->Update();
        // Copied after the update, so during an update a press reads as controls set and
        // prevControls clear. From the next frame on the same button counts as held.
        for (int i = 0; i < PXINPUT_CONTROLS; i++) {
            pad.prevControls[i] = pad.controls[i];
        }
    }
    void Stick(float x, float y) {
        pad.leftStickX = x;
        pad.leftStickY = y;
    }

    float savedDt = 0.0f;
    PXControlInputs savedInputs = {};
    HeroServices savedServices = {};
    PXInput pad;
    StillCamera camera;
    CompiledIni ini;
    StandInHeroDescriptor* descriptor = nullptr;
    StandInHero* hero = nullptr;
};

// Compares each axis on its own; a tolerance of 0 asks for equal values.
void ExpectNear(const QEVector3& a, const QEVector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(HeroWorld, ItFallsUnderGravityAndLandsOnTheFloor) {
    Place(V(-20, 300, -150));
    EXPECT_EQ(descriptor->movementDesc.gravity, -980.0f);
    EXPECT_TRUE(hero->InAir());
    Frame();
    EXPECT_LT(hero->movement.velocity.y, 0.0f) << "falling";
    const int frames = Land();
    // 300 units under 980 take 0.78 s.
    EXPECT_GE(frames, 18);
    // The fall takes the square root of 2 * 300 / 980, about 0.78 s or 23 to 24 frames. One was
    // already spent before Land, and the range leaves room for how the steps add up.
    EXPECT_LT(frames, 40);
    EXPECT_NEAR(hero->GetPos().y, 0.0f, 2.5f);
    for (int i = 0; i < 10; i++) {
        Frame();
    }
    EXPECT_NEAR(hero->GetPos().y, 0.0f, 2.5f) << "stays on the floor";
    EXPECT_EQ(hero->movement.velocity.y, 0.0f);
    EXPECT_FALSE(hero->InAir());
}

TEST_F(HeroWorld, TheStickWalksAt600RelativeToTheCameraYawFacingTheWay) {
    // Makes the diagonal stick a vector of length 1, so it must give the full 600 and not more.
    const float h = std::sqrt(0.5f);
    const struct {
        const char* what;
        bool bCamera;
        QEVector3 look; // the camera's look direction
        float stickX, stickY;
        QEVector3 expected; // the unit walking direction
        float speed;
    } cases[] = {
        {"no camera, up", false, V(0, 0, 0), 0, 1, V(0, 0, 1), 600},
        {"no camera, right", false, V(0, 0, 0), 1, 0, V(1, 0, 0), 600},
        {"looking +Z, up", true, V(0, 0, 1), 0, 1, V(0, 0, 1), 600},
        {"looking +X, up", true, V(1, 0, 0), 0, 1, V(1, 0, 0), 600},
        {"looking +X, right", true, V(1, 0, 0), 1, 0, V(0, 0, -1), 600},
        {"looking -Z, left", true, V(0, 0, -1), -1, 0, V(1, 0, 0), 600},
        {"looking down toward -X, up", true, V(-1, -2, 0), 0, 1, V(-1, 0, 0), 600},
        {"looking +Z, up and right", true, V(0, 0, 1), h, h, V(h, 0, h), 600},
        {"half stick", true, V(0, 0, 1), 0, 0.5f, V(0, 0, 1), 300},
    };
    for (const auto& k : cases) {
        Place(V(-20, 0, -150));
        Land();
        // The eye is high and behind, but only the look direction should count. In the case
        // looking down along (-1, -2, 0) the pitch must drop out, leaving a full-speed walk toward
        // -X.
        const QEVector3 eye = V(-20, 300, -600);
        camera.Look(eye, eye + k.look);
        gb.pCamera = k.bCamera ? &camera : nullptr;
        const QEVector3 before = hero->GetPos();
        Stick(k.stickX, k.stickY);
        Frame();
        const QEVector3 v = QEVector(hero->movement.velocity.x, 0.0f, hero->movement.velocity.z);
        ExpectNear(v, k.expected * k.speed, 0.5f, k.what);
        const QEVector3 step = hero->GetPos() - before;
        // At 600 units a second one frame covers 20 units, at half stick 10. Checking the step as
        // well as the velocity shows that the hero really moved.
        ExpectNear(QEVector(step.x, 0.0f, step.z), k.expected * (k.speed * kDt), 0.5f, k.what);
        ExpectNear(StandInHero_GetInterface()->GetDir(), k.expected, 1e-3f, std::string(k.what) + ": facing");
        Stick(0, 0);
        Frame();
        EXPECT_EQ(hero->movement.velocity.x, 0.0f) << k.what << ": a centred stick stops";
        EXPECT_EQ(hero->movement.velocity.z, 0.0f) << k.what;
        ExpectNear(StandInHero_GetInterface()->GetDir(), k.expected, 1e-3f, std::string(k.what) + ": still facing");
        // Place will make a new pair for the next case, so this one is freed here and the pointer
        // cleared for TearDown.
        Remove();
        descriptor->Deinit();
        delete descriptor;
        descriptor = nullptr;
    }
}

TEST_F(HeroWorld, AJumpLeavesOnlyFromAFloor) {
    int rawA = -1;
    // Looks up the control slot of the A button: the index whose mask is PAD_BUTTON_A selects the
    // slot in defaultMapping. If no mask matched, rawA would stay -1 and fail the check below.
    for (int id = 0; id < PXINPUT_BUTTONS; id++) {
        if (ButtonMasks[id] == PAD_BUTTON_A) {
            rawA = defaultMapping[id];
        }
    }
    ASSERT_GE(rawA, 16);
    const struct {
        const char* what;
        int slot;
    } cases[] = {{"the jump command", ZU_JUMP}, {"the raw A button", rawA}};
    for (const auto& k : cases) {
        Place(V(-20, 0, -150));
        Land();
        pad.controls[k.slot] = 1.0f;
        Frame();
        // What gravity takes off in one frame, about 32.7. It already acts in the frame of the
        // jump, so the first reading is the jump velocity less one g, and the third less three.
        const float g = 980.0f * kDt;
        EXPECT_NEAR(hero->movement.velocity.y, ZU_JUMP_Y_VELOCITY - g, 1.0f) << k.what;
        EXPECT_GT(hero->GetPos().y, 25.0f) << k.what << ": off the floor";
        // Released and pressed again on the way up: no second jump.
        pad.controls[k.slot] = 0.0f;
        // The frame with the button up clears prevControls; without it the next press would count
        // as a hold and prove nothing about jumping in the air.
        Frame();
        pad.controls[k.slot] = 1.0f;
        Frame();
        EXPECT_NEAR(hero->movement.velocity.y, ZU_JUMP_Y_VELOCITY - 3 * g, 1.0f) << k.what << ": in the air";
        // Held down through the landing: a press, not a hold, jumps.
        pad.controls[k.slot] = 1.0f;
        // Below 120 means he landed and did not run out of frames. The button has been down all
        // the way, so prevControls is set when the next frame looks for a press.
        const int frames = Land();
        EXPECT_LT(frames, 120) << k.what << ": comes down";
        Frame();
        EXPECT_EQ(hero->movement.velocity.y, 0.0f) << k.what << ": a held button does not jump again";
        pad.controls[k.slot] = 0.0f;
        Remove();
        descriptor->Deinit();
        delete descriptor;
        descriptor = nullptr;
    }
}

TEST_F(HeroWorld, TeleportAndStableRepositionMoveItOutOfRock) {
    const QEVector3 inRock = V(40, 10, -300);
    for (int id : {MSG_TELEPORT, MSG_STABLE_REPOSITION_HERO}) {
        Place(V(-20, 0, -150));
        Land();
        if (id == MSG_TELEPORT) {
            // This message is filled in by hand, id included, while the other one is set up by its
            // Init. Both go through the interface, with the same point and yaw.
            TeleportMsg m = {};
            m.id = MSG_TELEPORT;
            m.position = inRock;
            m.yaw = 1.0f;
            StandInHero_GetInterface()->Message(&m);
        } else {
            StableRepositionHero m;
            m.Init(inRock, 1.0f, true);
            StandInHero_GetInterface()->Message(&m);
        }
        const QEVector3 pos = hero->GetPos();
        EXPECT_LT((pos - inRock).Magnitude(), 120.0f) << id << ": near where it was sent";
        // Tests a sphere at the hero's collision centre, 40 up, with radius 38 against his 40, so
        // merely resting against a surface is not counted as being in the rock.
        EXPECT_EQ(Contacts(pos + V(0, 40, 0), 38.0f), 0) << id << ": out of the rock";
        EXPECT_NEAR(hero->movement.rotation.y, 1.0f, 1e-4f) << id;
        ExpectNear(StandInHero_GetInterface()->GetDir(), PXMath_GetDirection(1.0f), 1e-4f, "facing the yaw");
        Remove();
        descriptor->Deinit();
        delete descriptor;
        descriptor = nullptr;
    }
}

TEST_F(HeroWorld, TheInterfaceAnswersForThePlacedHeroUntilItGoes) {
    EXPECT_FALSE(gHeroServices.HeroExists());
    Place(V(-20, 0, -150));
    BaseHeroInterface* i = gb.pHeroInterface;
    // Placing the hero publishes the interface through gb; the services and GetZu must then agree
    // on the same prop.
    ASSERT_EQ(i, StandInHero_GetInterface());
    EXPECT_TRUE(gHeroServices.HeroExists());
    EXPECT_EQ(gb.GetZu(), hero);
    EXPECT_EQ(i->GetHeroType(), 0);
    EXPECT_EQ(i->GetProp(), hero);
    EXPECT_FALSE(i->IsInvincible());
    EXPECT_FALSE(i->IsDieing());
    EXPECT_FALSE(i->IsRespawning());
    EXPECT_EQ(i->GetCamera(), nullptr);
    ExpectNear(i->GetPos(), hero->GetPos(), 1e-4f, "position");
    i->UpdateCameraInfo(V(1, 2, 3));
    EXPECT_FALSE(gHeroServices.IsOnVehicle());
    EXPECT_EQ(gHeroServices.GetTotalRangs(), 0);
    EXPECT_EQ(gHeroServices.GetNumberOfAvailableRangs(), 0);
    gHeroServices.UpdateBoomerangs(true);

    EXPECT_EQ(i->GetInput(), &pad);
    EXPECT_FLOAT_EQ(i->GetExclamationYOffset(), 120.0f);
    EXPECT_EQ(i->GetMaxHealth(), 4);
    // The 40 is charaColOffsetY from the section that Place loads.
    ExpectNear(i->GetCollideCentre(), hero->GetPos() + V(0, 40, 0), 1e-4f, "collision centre");

    i->Disable();
    EXPECT_TRUE(hero->IsDisabled());
    const QEVector3 at = hero->GetPos();
    // The stick stays up through both halves, so the standing and the walking differ only by
    // Disable and Enable. Without a camera up means +Z, and one enabled frame moves him about 20
    // units, well over the 10 asked for.
    Stick(0, 1);
    Frame();
    ExpectNear(hero->GetPos(), at, 1e-4f, "a disabled hero stands");
    i->Enable();
    EXPECT_FALSE(hero->IsDisabled());
    Frame();
    EXPECT_GT(hero->GetPos().z, at.z + 10.0f) << "walks again";

    // Removing the hero must also withdraw him from the globals, or later callers would reach a
    // deleted prop.
    Remove();
    EXPECT_EQ(gb.pHeroInterface, nullptr);
    EXPECT_EQ(gb.GetZu(), nullptr);
    EXPECT_FALSE(gHeroServices.HeroExists());
    gHeroServices.HeroDraw(); // no hero: nothing
}

TEST_F(HeroWorld, HeroDrawDrawsItOnceInTheLightBracketAndTheChunkDrawNot) {
    Place(V(-20, 0, -150));
    Land();
    // The model alone, outside any bracket.
    Tap();
    // Gives the vertex count of one plain draw, the measure for the draw through HeroDraw below:
    // twice the count would mean he was drawn twice.
    hero->pModel->Draw(nullptr);
    const size_t modelVertices = TappedVertexCount();
    ASSERT_GT(modelVertices, 0u);
    EXPECT_NE(hero->flags & QEPROP_NOT_DRAWN, 0u) << "the level draws the hero, the chunk not";
    ExpectNear(hero->lightHint.position, V(0, 0, 0), 0.0f, "no lights chosen yet");
    // A prop's light near the hero lights this one draw.
    Hero_ApplyPointLight(hero->GetPos() + V(0, 50, 0), 300.0f, QEVector4{1.0f, 0.5f, 0.0f, 1.0f});
    // The light is stored on the hero until he is drawn, and the draw uses it up, so the count
    // goes from 1 to 0 across HeroDraw.
    EXPECT_EQ(hero->lighting.numLights, 1);
    Tap();
    gHeroServices.HeroDraw();
    EXPECT_EQ(TappedVertexCount(), modelVertices) << "once";
    EXPECT_EQ(hero->lighting.numLights, 0) << "the light lasted the one draw";
    // The bracket chose the lights at the hero (its hint keeps the point),
    // and put the model's colour back after the draw.
    EXPECT_NEAR(hero->lightHint.position.x, hero->GetPos().x, 1.0f) << "lit at the hero";
    EXPECT_NEAR(hero->lightHint.position.z, hero->GetPos().z, 1.0f) << "lit at the hero";
    EXPECT_EQ(hero->pModel->colour[0], 1.0f) << "the bracket closed";
}

} // namespace

namespace {

TEST_F(HeroWorld, APlatformsMoveCarriesAndTurnsIt) {
    Place(V(-20, 0, -150));
    Land();
    const float yaw = hero->movement.rotation.y;
    // The move is given as the final position, the turn as a change: the hero must end at this
    // point, with 0.5 added to the yaw he had.
    QEVector3 to = hero->GetPos() + V(30, 0, -10);
    QEVector3 turn = V(0, 0.5f, 0);
    PlatformMoveMsg move;
    move.Init(MSG_PLATFORM_MOVE, &to, &turn, nullptr, nullptr, 0);
    hero->Message(&move);
    ExpectNear(hero->GetPos(), to, 1e-3f, "carried");
    EXPECT_NEAR(hero->movement.rotation.y, yaw + 0.5f, 1e-5f);
    ExpectNear(StandInHero_GetInterface()->GetDir(), PXMath_GetDirection(yaw + 0.5f), 1e-4f, "turned with it");
}

} // namespace

namespace {

TEST_F(HeroWorld, RidingTheStandInMechTheHeroAnswersForIt) {
    StandInMech_Install();
    Place(V(-20, 0, -150));
    Land();
    Radizu mech;
    mech.centre = V(500, 100, 0);
    mech.bInvincible = true;
    // Takes the hero from 4 to 3, so that his own meter can be recognised while he rides and must
    // still read 3 after the messages below.
    hero->health.Dec(1.0f);
    hero->SetPowerRadizu(&mech);
    HeroInterface* i = hero->GetInterface();
    EXPECT_EQ(i->Hero_GetPropPtr(), &mech);
    ExpectNear(i->Hero_GetCollideCentre(), mech.centre, 0.0f, "the mech's centre");
    EXPECT_EQ(i->Hero_GetCollisionInfo(), &mech.info);
    EXPECT_TRUE(i->Hero_IsInvincible());
    EXPECT_FLOAT_EQ(i->Hero_GetCollideRadius(), 150.0f);
    // The radii add up to 150 + 100 = 250. A centre 249 away overlaps, and one at exactly 250 does
    // not, so the comparison is strict.
    EXPECT_TRUE(i->Hero_CollidingWithSphere(V(500, 100, 249), 100.0f));
    EXPECT_FALSE(i->Hero_CollidingWithSphere(V(500, 100, 250), 100.0f)) << "touching only";
    hero->SimpleMessage(64);
    hero->SimpleMessage(65);
    // Both messages were sent to the hero and must arrive at the mech, in order.
    EXPECT_EQ(mech.ids, (std::vector<int>{64, 65}));
    EXPECT_EQ(i->GetCurrentHealth(), 3) << "the hero's own meter is left alone";
    // The mech is a local and dies before TearDown deinits the hero, so he must give up the
    // pointer here. The answers return to his own.
    hero->SetPowerRadizu(nullptr);
    EXPECT_EQ(i->Hero_GetPropPtr(), hero);
    EXPECT_FALSE(i->Hero_IsInvincible());
    // gHeroMech is global and the fixture does not restore it, so the test empties it itself.
    gHeroMech = {};
}

} // namespace

