// Seeds of the prop and actor sections: floor shadows, paths, property
// props, game properties, characters, heroes and boomerangs, cameras and
// their overrides, path properties and particles.
#include "FuzzSeeds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "tools/tex/TexWriter.h"

// ------------------------------------------------------------- paths

// Both waypoint forms, plain and spline segments, a junction, a loop, a
// closing node, lines beyond the single-line buffer and out-of-range types.
const char* const kFloorShadowFixture = "[prop_dropshadow] {\n"
                                        "Material = blob\n"
                                        "listSize = 4\n"
                                        "unitSize = 0.5\n"
                                        "ShadowColour = 0.1 0.1 0.2 0.8\n"
                                        "=\n"
                                        "pos = 0 1 0\n"
                                        "=\n"
                                        "ID = 3\n"
                                        "}\n"
                                        "[prop_critterfield] {\n"
                                        "bSampleGround = true\n"
                                        "bSampleGroundNormal = true\n"
                                        "bSampleGroundColour = false\n"
                                        "bSampleGroundMaterialID = true\n"
                                        "bSamplingIgnoreStaticCollision = false\n"
                                        "bSamplingIgnoreDynamicCollision = false\n"
                                        "samplingIgnoreMaterials = 4\n"
                                        "=\n"
                                        "pos = 100 0 50\n"
                                        "scale = 1000 200 600\n"
                                        "gridLength = 75\n"
                                        "=\n"
                                        "pos = 0 0 0\n"
                                        "rot = 0 0.5 0\n"
                                        "scale = 30 10 30\n"
                                        "}\n";

void FloorShadowSeeds() {
    Put("FloorShadowFuzz", "fixture.txt", Text(std::string("#") + kFloorShadowFixture));
    Put("FloorShadowFuzz", "odd-values.txt",
        Text("#[shadow] {\nlistSize = -7\nunitSize = 0\n=\n}\n[floor] {\nbSampleGround = 1\n=\n"
             "scale = 1e9 1 1e9\ngridLength = 0\n=\nscale = -5 1 -5\ngridLength = 1e-20\n}\n"));
    PutCompiled("FloorShadowFuzz", "fixture.bni", kFloorShadowFixture, "fuzz.ini");
}

const char* const kPathFixture = "[prop_path] {\n"
                                 "type = 0\n"
                                 "waypoint = 0 0 0\n"
                                 "waypoint = 50 0 0\n"
                                 "=\n"
                                 "type = 0\n"
                                 "waypoints {\n"
                                 "  waypoint = 60 0 0\n"
                                 "  junk = 3\n"
                                 "  waypoint = 60 0 90\n"
                                 "}\n"
                                 "=\n"
                                 "type = 31\n"
                                 "waypoint = 1 2 3\n"
                                 "waypoint = 4 5 6\n"
                                 "}\n"
                                 "[prop_splinepath_loop] {\n"
                                 "type = 0\n"
                                 "waypoints {\n"
                                 "  waypoint = 0 0 0\n"
                                 "  waypoint = 200 0 0\n"
                                 "  waypoint = 200 0 200\n"
                                 "}\n"
                                 "=\n"
                                 "type = 0\n"
                                 "waypoint = 0 5 0\n"
                                 "waypoint = 0 5 0\n"
                                 "waypoint = 300 5 0\n"
                                 "waypoint = 40 5 30\n"
                                 "}\n";

// Property-prop descriptors that cross-reference each other, with
// placements in their blocks.
const char* const kPropertyFixture = "[prop_a] {\n"
                                     "pos = 1 2 3\n"
                                     "offset = 4 5 6\n"
                                     "}\n"
                                     "*PXPosition = offset\n"
                                     "*PXMatrix = m\n"
                                     "*PXRefPoint = tip {\n"
                                     "  model = defaultModel\n"
                                     "}\n"
                                     "*PXScript = s {\n"
                                     "  script {\n"
                                     "    alias = activate\n"
                                     "    open = Play\n"
                                     "    missing = x\n"
                                     "  }\n"
                                     "}\n"
                                     "*PXAnim = open {\n"
                                     "  tweenTime = 0.2\n"
                                     "}\n"
                                     "*PXAnimEvent = step {\n"
                                     "  script = s Trigger\n"
                                     "}\n"
                                     "*PXMaterialAlias = alias {\n"
                                     "  modelMaterial = a\n"
                                     "  aliasMaterial = b\n"
                                     "}\n"
                                     "[prop_b] {\n"
                                     "collide = false\n"
                                     "}\n"
                                     "*NoSuchClass = x\n"
                                     "*PXMatrixRef = r\n"
                                     "bUseGroundColor = false\n";

void PropertySeeds(const std::string& data) {
    Put("PropertyPropFuzz", "fixture.txt", Text(std::string("#") + kPropertyFixture));
    // The demo's descriptors: property props declared as level data has them.
    Bytes demo = Read(data + "/level/demoprops.ini");
    demo.insert(demo.begin(), '#');
    Put("PropertyPropFuzz", "demoprops.txt", demo);
    PutCompiled("PropertyPropFuzz", "fixture.bni", kPropertyFixture, "props.ini");
}

// The game's property classes, each with its keys, a placement per class
// that reads per-prop keys, and a phrase descriptor's prefixed keys.
const char* const kGamePropertyFixture = "[prop_game] {\n"
                                         "lightRegionID = 2\n"
                                         "spawnAmount = 3\n"
                                         "ev = Enable 4\n"
                                         "hit {\n"
                                         "  onBoomerangHit = Enable 5\n"
                                         "  rangType1 {\n"
                                         "    ability = fire\n"
                                         "    level = 2\n"
                                         "  }\n"
                                         "}\n"
                                         "}\n"
                                         "*MessageHandler = h {\n  message = Enable\n}\n"
                                         "*Timer = t {\n  interval = 2\n  minInterval = 1\n  maxInterval = 5\n"
                                         "  bActive = true\n}\n"
                                         "*CameraShake = cs {\n  range = 100\n  shake = 2\n  vibrate = 0.5\n"
                                         "  timeLength = 3\n}\n"
                                         "*EventMessage = ev\n"
                                         "*MessageBroadcaster = mb {\n  MessageMask = 0\n  Radius = 50\n"
                                         "  MessageID = Enable\n}\n"
                                         "*AttackRequest = ar {\n  Radius = 80\n  Priority = 2\n"
                                         "  AttackAreaType = 1\n  UseXAxis = true\n  LengthOfLine = 300\n}\n"
                                         "*PhrasePlayer = voice {\n  Mask = PH%02d_%s_%s\n  ActorCode = rivu\n"
                                         "  Count = 3\n  playRandom = false\n  BaseIndex = 1\n}\n"
                                         "*Anim = anim {\n  AnimNames {\n    idle = 3\n    look = 1\n  }\n}\n"
                                         "*CollisionSphere = sphere {\n  CollisionRadius = 20\n  YOffset = 5\n"
                                         "  MaterialID = 1\n}\n"
                                         "*RangVisibility = vis {\n  set {\n    rangType = fire\n"
                                         "    bFirstPerson = false\n  }\n}\n"
                                         "*RangHitHandler = rh {\n  rangType = fire\n}\n"
                                         "*RangHitInstance = hit\n"
                                         "*BonusSpawner = bonus {\n  spawnType = 1\n  spawnAmount = 2\n"
                                         "  spawnBehaviour = 1\n}\n"
                                         "*AmbientSoundEx = amb {\n  pitchUpper = 1.5\n  pitchLower = 0.5\n"
                                         "  volumeAdjustTime = 0\n}\n"
                                         "*MapDot = dot {\n  colour = 1 0 0 1\n  bAddLast = true\n"
                                         "  upperUV = 0 0\n  lowerUV = 1 1\n}\n"
                                         "*GameLight = light {\n  color = 1 0.5 0\n  radius = 200\n}\n"
                                         "*GameLight2 = light2\n"
                                         "*PositionalParticleEmitter = burst\n"
                                         "*PosOscilate = bob {\n  sinVec = 0 10 0\n  cosVec = 0 0 0\n"
                                         "  speed = 2\n}\n"
                                         "*Shadow = shadow {\n  projectedDistanceDown = 300\n}\n"
                                         "voice.mask = VOX_%d_%s\n"
                                         "voice.count = 2\n";

void GamePropertySeeds(const std::string& data) {
    Put("GamePropertyFuzz", "fixture.txt", Text(std::string("#") + kGamePropertyFixture));
    Bytes demo = Read(data + "/level/demoprops.ini");
    demo.insert(demo.begin(), '#');
    Put("GamePropertyFuzz", "demoprops.txt", demo);
    PutCompiled("GamePropertyFuzz", "fixture.bni", kGamePropertyFixture, "gameprops.ini");
}

// Character types: every key of the character descriptor on the fixture
// model (a rag-doll type with its nodes, a body-node shadow radius), and a
// type of malformed values and flag words.
const char* const kCharacterFixture = "[wolf]\n"
                                      "Model = wolf\n"
                                      "Type = dynamic\n"
                                      "charaColRadius = 0\n"
                                      "charaColOffsetY = 35\n"
                                      "defaultRotSpeedLinear = 90\n"
                                      "defaultRotSpeedSmooth = 4\n"
                                      "bNoRayCollideShadow = true\n"
                                      "bEnableDropShadow = true\n"
                                      "bShadowOnDynamicProp = false\n"
                                      "bFindGroundColour = true\n"
                                      "bStoreGroundColourResult = false\n"
                                      "bChronorangable = false\n"
                                      "numOpals = 3\n"
                                      "maxOpalsToSpawn = 6\n"
                                      "bSndFunctionOnOff = true\n"
                                      "bDrawShadowInUpdate = true\n"
                                      "bFreezable = false\n"
                                      "movementGravity = -1200\n"
                                      "characterPrefix = wolf\n"
                                      "searchMask = Enemy Knockable\n"
                                      "CharacterFlags = ragdoll glueToGround broadcastAttack-\n"
                                      "AttackPriority = 2\n"
                                      "ghostColour = 0.5 0.5 1 0.8\n"
                                      "CollisionBodyNode = body\n"
                                      "bUseAdditiveShadow = true\n"
                                      "[fox]\n"
                                      "Model = wolf\n"
                                      "characterPrefix = a_prefix_longer_than_any_node_name_of_any_model_at_all_x\n"
                                      "CharacterFlags = RAGDOLL flying - glueToGround--\n"
                                      "ghostColour = 1 0\n"
                                      "charaColRadius\n"
                                      "CollisionBodyNode = tail\n"
                                      "[plain]\n"
                                      "CharacterFlags = broadcastAttack\n";

void CharacterSeeds() {
    Put("CharacterDescriptorFuzz", "fixture.txt", Text(std::string("#") + kCharacterFixture));
    PutCompiled("CharacterDescriptorFuzz", "fixture.bni", kCharacterFixture, "global.model");
    // A type whose section carries one character's placement.
    Put("CharacterDescriptorFuzz", "placement.txt",
        Text("#[wolf] {\n  pos = 10 0 -50\n  rot = 0 1 0\n  bTempraAnimate = true\n  missionID = m7\n"
             "  platformID = 12\n  bDrawDuringCutscenes = true\n  bCollideOn = false\n}\n"
             "Model = wolf\nCharacterFlags = glueToGround ragdoll broadcastAttack\nbNoRayCollideShadow = false\n"
             "bUseGroundColor = true\nbFindGroundColour = true\n"));
}

// Enemy types: damage rows of every length and an unknown name, base
// animations, ranges, a zero time-share frequency; placements with a path,
// a region, an event, sleep and a spawner.
const char* const kEnemyFixture =
    "[grunt] {\n  pos = 0 0 -200\n  waypoints {\n    waypoint = 0 0 -200\n    waypoint = 300 0 -200\n"
    "    waypoint = 300 0 100\n  }\n  EnemyRegionRadius = 600\n  OnDeath = Open 12\n  bSleepingEnemy = true\n"
    "  timeToSleep = 3\n  respawnTime = 5\n  enemyType = 2\n  leaderID = 40\n}\n"
    "abilityDamage = none 10 20 30\nabilityDamage = fire 1 2 3\nabilityDamage = lash 5\n"
    "abilityDamage = sparkle 9 9 9\nabilityDamage\nrangAbility = lash chrono air rang\n"
    "baseIdleAnim = idle\nbaseWalkAnim = walk\nbaseJuggleFlinchAnim = jf\nalertRange = 1500\n"
    "startMeleeRange = 120\nvisibleAngle = 180\nmaxAnticipateDist = 0\nfallDeathHeight = -800\n"
    "headNode = head\nheadRadius = 20\nmeleeOpalCount = 1\nignoreMatID = water\n"
    "[loop] {\n  pos = 10 0 10\n  waypoints {\n    waypoint = 0 0 0\n    waypoint = 400 0 0\n"
    "    waypoint = 400 0 400\n    waypoint = 0 0 0\n  }\n  spawnerID = 9\n  EnemyRegionRadius = -1\n}\n"
    "TimeShareFrequency = 0\nmaxHealth = -5\nbImmortal = true\nbUseCharOffsetCentre = true\n";

// Ground enemy types, taken in turn as a LandEnemy, a Vorrath02, a
// Vorrith, the two swimmers, the crab, the winged enemy and the lava
// enemy: every pattern
// block (a refNode of six names, sub-lines it does not know, a window
// backwards and one of equal frames), the animation keys with names no
// script holds, placements with AttackWall and bRiseFromGround, swimmers
// whose lines ask for gravity and a small radius.
const char* const kLandEnemyFixture =
    "[grunt] {\n  pos = 0 0 -200\n  waypoints {\n    waypoint = 0 0 -200\n    waypoint = 300 0 -200\n  }\n}\n"
    "attackDelay = 0.5\nchaseMoveSpeed = 250\nchaseRotSpeed = 90\nturnToRotSpeed = 6\nrangedChance = 30\n"
    "largeMeleeChance = 0\nbRangedBlockable = false\nbMeleeBlockable\nturnAnim = turn\ntaunt03Anim = nothing\n"
    "attackPatternMelee {\n  refNode = r_fist r_a r_b r_c r_d r_e\n  moveAttack_Distance = 60\n"
    "  moveAttack_FrameStart = 4\n  moveAttack_FrameEnd = 10\n  bogus = 1 2 3\n}\n"
    "attackPatternRanged {\n  moveAttack_Distance = 9\n  moveAttack_FrameStart = 8\n  moveAttack_FrameEnd = 2\n}\n"
    "[guard] {\n  pos = 10 0 10\n}\n"
    "patrolChance = 0\nbaseRangedAnim = ranged\nmeleeLargeAnim = big\nmeleeLargeSucess = hit\n"
    "largeMoveSucess_Distance = 30\nlargeMoveSucess_FrameStart = 5\nlargeMoveSucess_FrameEnd = 5\n"
    "largeAttackRange = 400\nrangeAttackSound = no_such_sound\nattackPatternMeleeLarge {\n"
    "  moveAttack_Distance = -40\n  moveAttack_FrameStart = 0\n  moveAttack_FrameEnd = 3\n}\n"
    "attackPatternRanged {\n  refNode = r_orb\n}\n"
    "[climber] {\n  pos = 0 0 0\n  AttackWall = true\n}\n"
    "GroundToWall = g2w\nJumpOff = off\nJumpLoop\nJumpLand = land\nfallDeathHeight = -100\n"
    "attackPatternMelee\n"
    "[swimmer] {\n  pos = 0 -100 0\n}\n"
    "movementGravity = -980\ncharaColRadius = 20\ncharaColOffsetY = 40\nalertRange = 3000\n"
    "[diver] {\n  pos = 0 50 -30\n}\n"
    "attackPatternMelee {\n  moveAttack_Distance = 900\n  moveAttack_FrameStart = 0\n  moveAttack_FrameEnd = 1\n}\n"
    "[crab] {\n  pos = 0 0 0\n  bRiseFromGround = true\n}\n"
    "attackDelay = 0\n"
    "[wing] {\n  pos = 0 0 0\n}\n"
    "attackDelay = -1\n"
    "[lava] {\n  pos = 0 0 0\n}\n"
    "rangeLongChance = 100\nrangedChance = 100\nstartAttackRangeLong = 5000\nminStartRunDistance = -3\n"
    "timeBetweenProjectilesLR = -1\nprojectileName = no_such_rock\nLongRangeAnim_Loop = missing\n"
    "sndRun = no_such_sound\nshortRangeAttackLength = 1e30\n";

// Trooper types: both strike points (one the model lacks), placements of
// every role with shield and turret ids naming nothing, pools of 0, 3 and
// a negative count.
const char* const kTrooperFixture =
    "[trooper] {\n  pos = 0 0 0\n  enemyType = 2\n  leaderID = 7\n  shieldID = 99\n  weaponID = -3\n"
    "  createCount = 3\n}\nmeleeLeftRefPt = l_hand\nmeleeRightRefPt = nothing\nbaseIdleAnim = Idle01\n"
    "[runner] {\n  pos = 0 100 0\n  enemyType = 1\n  createCount = -4\n  waypoints {\n    waypoint = 0 0 0\n  }\n}\n"
    "[leaper] {\n  pos = 5 0 5\n  enemyType = 3\n  createCount = 0\n}\nmeleeLeftRefPt\n"
    "[odd] {\n  pos = 0 0 0\n  enemyType = 9\n}\n";

// Water species types, taken in turn as a Shark, a Barracuda, a Croc and a
// MorayEel: the shark's keys with animations no script holds and a body
// the type cannot keep, croctype 1, 0 and a word, eels with a prefix naming
// nothing, one past any node name, none at all, and ranges of 0 and below.
const char* const kWaterEnemyFixture =
    "[shark] {\n  pos = 0 -500 0\n  waypoints {\n    waypoint = 0 -500 0\n    waypoint = 400 -500 0\n  }\n}\n"
    "animSwim = swim\nanimFlinchA = nothing\nanimTurn\nanimMelee = bite\nAttackyOffset = -1e30\n"
    "charaColRadius = 3\nmovementGravity = -980\nfallDeathHeight = -50\n"
    "[cuda] {\n  pos = 0 -200 0\n  respawnTime = 2\n}\nbUseQuickHeadDetection = true\nstartAttackRange = 0\n"
    "[croc] {\n  pos = 0 0 0\n  croctype = 1\n}\nstartMeleeRange = -5\n"
    "[eel] {\n  pos = 0 50 0\n  bSpawnsOpals = true\n}\nNodePrefix = nothing_here\nextensionRange = 0\n"
    "biteRange = 0\nmeleeHitRange = 0\n"
    "[shark2] {\n  pos = 1e30 0 0\n}\n"
    "[cuda2]\n"
    "[croc2] {\n  pos = 0 0 0\n  croctype = water\n}\n"
    "[eel2] {\n  pos = 0 0 0\n}\nNodePrefix = "
    "a_prefix_far_longer_than_any_node_name_the_eel_could_ever_have_in_its_skeleton\nextensionRange = -300\n";
// The future species' types: every lizard key (names the model and script
// lack, a huge rock naming nothing, radii of 0 and below), placements of
// every crab entry type, one with waypoints, and a bare section.
const char* const kLizardFixture =
    "[lizard] {\n  pos = 0 0 0\n  enemyType = 3\n}\nanimIdle1 = idle\nanimThrowHugeRock = nothing\n"
    "refPtLeftFist = l_hand\nrefPtBody = nowhere\nbThrows = true\nbPunches = false\nwalkSpeed = -5\n"
    "colObjRadius = 0\nhugeRockDescriptor = NoSuchRock\nhugeRockThrowProbability = 2\n"
    "cameraColOffset = 1e30\ncameraColRadius = 0\n"
    "[runner] {\n  pos = 0 100 0\n  enemyType = 1\n  waypoints {\n    waypoint = 0 0 0\n    waypoint = 50 0 0\n  }\n}\n"
    "cameraColRadius = -40\nbThrows = false\n"
    "[follower] {\n  pos = 5 0 5\n  enemyType = 2\n  leaderID = 3\n  bSleepingEnemy = true\n}\n"
    "[bare]\nrefPtRightFist\n";
// The small species' types in turn (gunship, spider, toad, bat, leech):
// names of clips and points no script or model has, a hovering gunship on
// a spline of one waypoint and one of three, a looped toad path, a bat
// placed high, a leech with an empty waypoint block.
const char* const kSmallEnemyFixture =
    "[gunship] {\n  pos = 0 3000 0\n  bHoverOnSpline = true\n  waypoints {\n    waypoint = 0 3000 0\n  }\n}\n"
    "explodeDamage = 2\nmaxHealth = 5\n"
    "[spider] {\n  pos = 0 0 0\n}\nstartAttackRange = 900\n"
    "[toad] {\n  pos = 0 0 0\n  waypoints {\n    waypoint = 0 0 0\n    waypoint = 300 0 0\n"
    "    waypoint = 0 0 300\n    waypoint = 0 0 0\n  }\n}\n"
    "animWalk = nothing\nanimRanged\npMeleeRefNode = r_none\npRangedRefNode = \n"
    "[bat] {\n  pos = 0 900 0\n}\n"
    "[leech] {\n  pos = 0 0 0\n  waypoints {\n  }\n}\n"
    "[ship2] {\n  pos = 0 3000 0\n  waypoints {\n    waypoint = 0 3000 0\n    waypoint = 2000 3000 0\n"
    "    waypoint = 2000 3000 2000\n  }\n}\nexplodeDamage = -4\n";

// Mech types: every key, weapon words of several counts, ids before, on
// and beyond the table, empty prefixes; two carry a placement. Then the
// base: a bay without "radizuID" and one naming no mech, a booster, a
// force-field path of 32 sections (cut at 30) and one without points.
const char* const kMechFixture =
    "[mech] {\n  pos = 0 0 -200\n  bActivateAtLevelStart = false\n  bDieOnFinish = true\n  OnStart = Open 12\n}\n"
    "WeaponID02 = i1\nweaponNames = fist gun rocket\nWeaponID02 = i2\nWeaponID04 = i3\nWeaponID03 = i9\n"
    "nodePrefix\nrefPtPrefix = \nsubObjectPrefix = r_\nmaxAttackAngle = 0\nCollectionHeight = -1\n"
    "DriverAnimName = nothing\nswimWaterDepth = 1e30\nsndLand = thud\nbCanSwimSurface = true\n"
    "[bare] {\n  pos = 0 0 0\n}\nweaponNames\nweaponNames = one\nWeaponID02 = i1\n"
    "[bay] {\n  pos = 0 0 0\n}\nidleAnim = nothing\n"
    "[bay2] {\n  pos = 10 0 10\n  radizuID = 5\n}\nactiveAnim\n"
    "[booster] {\n  pos = 0 0 0\n}\n"
    "[field] {\n  type = 20\n  waypoints {\n"
    "    waypoint = 0 0 0\n"
    "    waypoint = 100 0 50\n"
    "    waypoint = 200 0 0\n"
    "    waypoint = 300 0 50\n"
    "    waypoint = 400 0 0\n"
    "    waypoint = 500 0 50\n"
    "    waypoint = 600 0 0\n"
    "    waypoint = 700 0 50\n"
    "    waypoint = 800 0 0\n"
    "    waypoint = 900 0 50\n"
    "    waypoint = 1000 0 0\n"
    "    waypoint = 1100 0 50\n"
    "    waypoint = 1200 0 0\n"
    "    waypoint = 1300 0 50\n"
    "    waypoint = 1400 0 0\n"
    "    waypoint = 1500 0 50\n"
    "    waypoint = 1600 0 0\n"
    "    waypoint = 1700 0 50\n"
    "    waypoint = 1800 0 0\n"
    "    waypoint = 1900 0 50\n"
    "    waypoint = 2000 0 0\n"
    "    waypoint = 2100 0 50\n"
    "    waypoint = 2200 0 0\n"
    "    waypoint = 2300 0 50\n"
    "    waypoint = 2400 0 0\n"
    "    waypoint = 2500 0 50\n"
    "    waypoint = 2600 0 0\n"
    "    waypoint = 2700 0 50\n"
    "    waypoint = 2800 0 0\n"
    "    waypoint = 2900 0 50\n"
    "    waypoint = 3000 0 0\n"
    "    waypoint = 3100 0 50\n"
    "    waypoint = 3200 0 0\n"
    "  }\n}\n"
    "[field2] {\n  type = 20\n}\n"
    "[xmech] {\n  pos = 0 0 -200\n}\nHookAngle = 2\nweaponNames = hook fire strike drills spare\n"
    "refPtPrefix = r_\nnodePrefix = z_A321_\n"
    "[xmech2] {\n  pos = 0 0 0\n}\nHookAngle = -1\n"
    "[drill] {\n}\nMaxWeapons = 9\nRadius = 0\nDamageRadius = -40\nRotSpeed = -3\nMoveSpeed = 0\n"
    "MaxAttackRadius = -5\nUseRandomOrbit = true\n"
    "[drill2] {\n}\nMaxWeapons = -4\nMoveSpeed = -1500\n"
    "[drill3] {\n}\nMaxWeapons = 0\nMaxHealth = 0\n"
    "[drill4] {\n}\nMaxWeapons = 6\nRadius = -150\nYOffset = 1e30\nUseRandomOrbit = false\n";

// Shooter, box, zombie and bear types in turn: a shooter placed alone,
// boxes whose target path is shorter, empty or missing, a box naming a
// zombie pool, a buried zombie with a pool of a negative count, and bears
// with missing clips, a negative difficulty step and a huge cuddle damage.
const char* const kShooterFixture =
    "[soldier] {\n  pos = 0 0 0\n}\nbEnemy = true\nrespawnDelay = 0\nsndWeaponFire = 1571\n"
    "[box] {\n  pos = 0 0 0\n  scale = 4000 1000 4000\n  gridLength = 100\n"
    "  shooterWaypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n    waypoint = 200 0 0\n  }\n"
    "  targetWaypoints {\n    waypoint = 0 0 -1000\n  }\n  shooterType = 0\n  FutureFrillPool = 5\n}\n"
    "changeToEnemyMag = 500\nzombie = true\n"
    "[zombie] {\n  pos = 0 0 0\n  bOutOfGround = true\n  bSummonZombie = true\n  createCount = -2\n}\n"
    "zombieAriseAnim = rise\n"
    "[bear] {\n  pos = 0 0 0\n}\nCuddleAnim = cuddle\nDropFallAnim = nothing\nddaModifier = -7\n"
    "[soldier2] {\n  pos = 5 0 5\n}\nbEnemy = false\n"
    "[lying] {\n  shooterWaypoints {\n    waypoint = 0 0 0\n  }\n  shooterType = 2\n  bRespawnDead = false\n}\n"
    "[zombie2] {\n  pos = 0 0 0\n  createCount = 3\n}\n"
    "[bear2] {\n  pos = 1e30 0 0\n}\ndamagePerCuddle = 1e38\nddaModifier = 2147483647\n";

// Player spots with empty, long and unknown kind lists, arenas naming
// both, one or no spot, pick-ups with negative, zero and huge chances,
// shields with negative values, and a shadow mech with a beam section.
const char* const kArenaFixture =
    "[spot1] {\n  id = 11\n  playerIndex = 0\n  assignRadizuID = 21\n}\nradizuDescs = Radizu ShadowRadizu\n"
    "[spot2] {\n  id = 12\n  playerIndex = 1\n}\nradizuDescs =\n"
    "[spot3] {\n  id = 13\n  playerIndex = 7\n}\n"
    "radizuDescs = a b c d e f g h i j k l m n o p q r s t u v w x y z aa bb cc dd ee ff gg hh ii\n"
    "[arena1] {\n  radizu1 = 11\n  radizu2 = 12\n}\n"
    "[arena2] {\n  radizu1 = 11\n  radizu2 = 0\n}\n"
    "[pickup1] {\n  pos = 0 0 0\n  HealthSpawnChance = -1\n  WarpSpawnChance = 1e38\n"
    "  FireBombSpawnChance = 1e38\n}\n"
    "[pickup2] {\n  pos = 0 0 0\n  HealthSpawnChance = 0\n  ShieldsSpawnChance = 0\n"
    "  TurboLasersSpawnChance = 0\n  GuidedMissilesSpawnChance = 0\n  FireBombSpawnChance = 0\n"
    "  WarpSpawnChance = 0\n}\n"
    "[shield1] {\n}\nduration = -5\nradius = 250\nhitInterval = 0\n"
    "[smech1] {\n  pos = 0 0 0\n}\nblastLaserDescriptor = ShadowBeam\nnodePrefix = s_\n";

void EnemySeeds() {
    Put("LizardFuzz", "fixture.txt", Text(std::string("#") + kLizardFixture));
    PutCompiled("LizardFuzz", "fixture.bni", kLizardFixture, "global.model");
    Put("RadizuDescriptorFuzz", "fixture.txt", Text(std::string("#") + kMechFixture));
    PutCompiled("RadizuDescriptorFuzz", "fixture.bni", kMechFixture, "global.model");
    Put("RadizuArenaFuzz", "fixture.txt", Text(std::string("#") + kArenaFixture));
    PutCompiled("RadizuArenaFuzz", "fixture.bni", kArenaFixture, "global.model");
    Put("ShooterFuzz", "fixture.txt", Text(std::string("#") + kShooterFixture));
    PutCompiled("ShooterFuzz", "fixture.bni", kShooterFixture, "global.model");
    Put("TrooperFuzz", "fixture.txt", Text(std::string("#") + kTrooperFixture));
    PutCompiled("TrooperFuzz", "fixture.bni", kTrooperFixture, "global.model");
    Put("EnemyDescriptorFuzz", "fixture.txt", Text(std::string("#") + kEnemyFixture));
    PutCompiled("EnemyDescriptorFuzz", "fixture.bni", kEnemyFixture, "global.model");
    Put("LandEnemyFuzz", "fixture.txt", Text(std::string("#") + kLandEnemyFixture));
    PutCompiled("LandEnemyFuzz", "fixture.bni", kLandEnemyFixture, "global.model");
    Put("WaterEnemyFuzz", "fixture.txt", Text(std::string("#") + kWaterEnemyFixture));
    PutCompiled("WaterEnemyFuzz", "fixture.bni", kWaterEnemyFixture, "global.model");
    Put("SmallEnemyFuzz", "fixture.txt", Text(std::string("#") + kSmallEnemyFixture));
    PutCompiled("SmallEnemyFuzz", "fixture.bni", kSmallEnemyFixture, "global.model");
}

// Hero types: every key of the hero descriptor on the fixture model (a
// head the skeleton has), one naming a head it lacks, one without a
// skeleton, a third type (never registered) and malformed values; two
// carry a hero's placement.
const char* const kHeroFixture = "[Zu] {\n  pos = 300 0 -200\n  rot = 0 1.5707964 0\n  cameraIndex = 0\n}\n"
                                 "Model = hero\n"
                                 "Type = global prelit-\n"
                                 "CollectionHeight = 60\nCollectionRadius = 90\nCollectionBroadcastRadius = 250\n"
                                 "CollectionFieldStrength = 2\nAttackMsgBroadcastRadius = 1200\n"
                                 "headSubObjectName = head\nheadTurnSmooth = 4\nbiteRange = 320\nbiteScope = 1.2\n"
                                 "rangRange = 900\nrangScope = 0.7\nlookRange = 700\nlookScope = 1.1\n"
                                 "maxTargetHeightDiff = 250\nCloseCombatRange = 600\n"
                                 "[Zu2] {\n  pos = 1e30 -1e30 -0\n  rot = 1 2\n  cameraIndex = -1\n}\n"
                                 "Model = hero\nheadSubObjectName = a_head_name_longer_than_the_thirty_two_bytes_kept\n"
                                 "biteScope = -7\nlookScope\n"
                                 "[plain]\nModel = plain\nheadSubObjectName = head\n"
                                 "[third]\nModel = hero\n";

// Player hero types: every key (cloth sub-lines, two paw ids the mission
// table has, a gauntlet id), then empty and missing prefixes, an empty and
// a repeated boomerang list, malformed ids, a cloth field without
// sub-lines and a shield model naming no file.
const char* const kZuFixture = "[Zu] {\n  pos = 0 0 0\n}\n"
                               "Model = hero\nnodePrefix = zu_\nsubObjectPrefix = zu_\nrefPtPrefix = r_zu_\n"
                               "breakAndTurnTimer = 3\nbattleHudDisplayTime = 5\nwarpShieldModel = plain\n"
                               "gauntletItemID = i1\n*PXCloth {\n  clothSubObject = zu_cape\n  gravity = 0.5\n  iterations = -3\n}\n"
                               "rangNames = wooden flame frosty\nhealthPawItemIDs = A12 b7\n"
                               "[Zu2]\nModel = hero\nnodePrefix =\nsubObjectPrefix = "
                               "a_prefix_longer_than_the_thirty_two_bytes_kept\n"
                               "rangNames\nrangNames = one\nrangNames = two three\nhealthPawItemIDs = 7 ?\n"
                               "gauntletItemID = zz99999999999\n*PXCloth\nwarpShieldModel = nothing\n"
                               "[zu3]\nModel = plain\nhealthPawItemIDs = a12\nwarpShieldModel\n";

// Boomerang kinds: every key, the clamped values, a kind of a collector of
// the target's stone file and one with an item; the sounds: every key,
// unknown words, four variants and a record without "pitch".
const char* const kRangKindFixture = "[Rang_Fire]\nrange = 1500\nspeed = 1000\nammoCount = 2\nitemID = i1\n"
                                     "trailMatName = RANGTRAIL_02\ndeathTime = 2\nsndThrowFadeInTime = 0.1\n"
                                     "sndThrowFadeOutTime = 0.4\nmaxControllableHeight = 150\naeoRadius = 200\n"
                                     "aeoSpeed = 300\nbCollideAgainstHero = true\n"
                                     "[Rang_Many]\nammoCount = 9\nspeed = 0\n[Rang_Aqua]\nammoCount = -1\n"
                                     "itemID = zz\n[Rang_Lash]\nrange = 10\n[Rang_None]\n";
const char* const kRangSoundsFixture =
    "rangSound {\n  type = throw\n  ability = none\n  priority = normal\n  soundName = a b c d\n"
    "  pitch = 1 1.5 2 2.5\n}\n"
    "rangSound {\n  type = hit\n  ability = fire ice\n  priority = lowerThanVeryLow\n"
    "  additionalSound = x y\n}\n"
    "rangSound {\n  type = nonsense\n  priority = loudest\n  ability = dualThrow\n  unknown = 1\n}\n"
    "other {\n  type = hit\n}\n";

void RangSeeds() {
    for (const auto& [target, name, text] :
         {std::tuple<const char*, const char*, const char*>{"BoomerangDescriptorFuzz", "global.model", kRangKindFixture},
          std::tuple<const char*, const char*, const char*>{"RangSoundsFuzz", "rangsounds.ini",
                                                            kRangSoundsFixture}}) {
        Put(target, "writer-keys.txt", Text(std::string("#") + text));
        PutCompiled(target, "writer-keys.bni", text, name);
    }
}

void HeroSeeds() {
    for (const auto& [name, text] : {std::pair<std::string, const char*>{"fixture", kHeroFixture},
                                     std::pair<std::string, const char*>{"zu", kZuFixture}}) {
        Put("HeroDescriptorFuzz", name + ".txt", Text(std::string("#") + text));
        PutCompiled("HeroDescriptorFuzz", name + ".bni", text, "global.model");
    }
}

// Camera types: the demo's descriptors (the gameplay camera's section with
// its "Default" distances), and a fixture with every key of the camera and
// two distance sets, one ended by a camera key.
const char* const kCameraFixture = "[GameCamera2]\n"
                                   "collisionRadius = 40\nmaxCameraCollisionInfoItems = 4\nfieldOfView = 1.0\n"
                                   "dragTowardCamera = -50\ndragAwayFromCamera = 80\nmaxHeroJumpHeight = 200\n"
                                   "jumpTargetAdjustMaxOffset = 150\njumpTargetAdjustMinOffset = 90\n"
                                   "playerRotateDefaultSpeed = 3\nvisibleTargetIgnoreRatio = 0.5\n"
                                   "snapToSafetyDistance = 120\nwallSlideMinDistance = 40\nwallSlideSpeed = 250\n"
                                   "maxCameraStates = 6\nmaxStateMessagesStored = 3\ncollisionMode = static dynamic\n"
                                   "noCollideMaterialID = glass\nfadeMaterialID = glass\n"
                                   "firstPersonSafePointTries = 3\nlockOnPropSearchMask = Enemy Controllable\n"
                                   "raradarFOV = 1.2\n"
                                   "deltaStageType Boss\nclosestZDelta = 400\nclosestYDelta = 80\n"
                                   "furtherestZDelta = 900\nfurtherestYDelta = 300\ninitialTime = 0.25\n"
                                   "bClampTimeMovement = true\n"
                                   "deltaStageType default\nmiddleZDelta = 300\nmiddleYDelta = 50\n"
                                   "climbTreeZDelta = 450\n";

void CameraSeeds(const std::string& data) {
    Put("CameraDescriptorFuzz", "fixture.txt", Text(std::string("#") + kCameraFixture));
    PutCompiled("CameraDescriptorFuzz", "fixture.bni", kCameraFixture, "global.model");
    Bytes demo = Read(data + "/level/demoprops.ini");
    demo.insert(demo.begin(), '#');
    Put("CameraDescriptorFuzz", "demoprops.txt", demo);
}

// Placements of each camera override class with their keys, as ini text.
void CameraOverrideSeeds() {
    const struct {
        const char* name;
        const char* text;
    } seeds[] = {
        {"clamp.txt", "#[prop_clamp] {\n"
                      "  minXZDistance = 200\n  maxXZDistance = 600\n  bChangeDistanceQuickly = true\n"
                      "  missionID = m7\n  bEnabled = false\n"
                      "  =\n"
                      "  maxXZDistance = 300\n  beforeMissionID = m2\n  afterMissionID = m3\n"
                      "  retryMissionID = m4\n}\n"},
        {"pitch.txt", "#[prop_pitch] {\n  pitchOffset = 25\n  ID = 12\n}\n"},
        {"spline.txt", "#[prop_spline] {\n"
                       "  type = 2\n  bForceLoop = true\n"
                       "  waypoints {\n    waypoint = -500 0 0\n    waypoint = 0 0 300\n"
                       "    waypoint = 500 0 0\n    waypoint = 1000 50 -200\n  }\n"
                       "  targetZDistance = 400\n  bForceAscend = false\n  bSnapToInitialPos = true\n"
                       "  bSnapOutOfOverride = true\n  bDisablePlayerAdjust = true\n  SmoothSpeed = 2\n"
                       "  OnHeroAtEndOfSpline {\n    event {\n      message = Enable\n      targetID = 3\n"
                       "    }\n  }\n"
                       "  =\n"
                       "  waypoint = 0 0 0\n  waypoint = 100 0 0\n  bForceAscend = true\n}\n"},
        {"volume.txt", "#[prop_volume] {\n"
                       "  ControlVolume {\n    pos = 0 50 0\n    width = 200\n    height = 100\n"
                       "    depth = 400\n    yaw = 30\n  }\n"
                       "  CameraVolume {\n    pos = 0 300 500\n    rot = 0 1.57 0\n    scale = 100 40 80\n"
                       "  }\n"
                       "  SmoothSpeed = 1\n  bSnapToInitialPos = true\n  bSnapOutOfOverride = true\n"
                       "  bDontSnapToSafety = true\n  bDisablePlayerCameraControl = true\n"
                       "  =\n"
                       "  ControlVolume {\n    scale = 0 0 0\n    bUseTrigger = false\n  }\n"
                       "  CameraVolume {\n    scale = 0 0 0\n  }\n}\n"},
        {"loose.txt", "#minXZDistance = 100\npitchOffset = -10\nwaypoint = 0 0 0\nwaypoint = 0 0 0\n"
                      "ControlVolume {\n  height = 0\n}\n"},
    };
    for (const auto& seed : seeds) {
        Put("CameraOverrideFuzz", seed.name, Text(seed.text));
    }
}

void TriggerPropSeeds() {
    const struct {
        const char* name;
        const char* text;
    } seeds[] = {
        {"box.txt", "#[prop_chunkbox] {\n  pos = -400 0 0\n  box {\n    width = 100\n    height = 2000\n"
                    "    depth = 3400\n  }\n  OnEnter {\n    event {\n      message = FunctionOn\n"
                    "      targetID = 500\n    }\n  }\n  bEnterOnceOnly = true\n  bExclaim = true\n"
                    "  textID = 3\n  missionID = m2\n}\n"},
        {"sphere.txt", "#[prop_trigger] {\n  pos = 0 0 0\n  targetID = 20\n  sphere {\n    radius = 300\n  }\n"
                       "  OnAction {\n    event {\n      message = Open\n      targetID = 21\n    }\n  }\n"
                       "  OnExit {\n    event {\n      message = Enable\n      targetID = 21\n    }\n"
                       "    event {\n      message = Disable\n      targetID = 22\n    }\n  }\n}\n"},
        {"poly.txt", "#[prop_poly] {\n  waypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n"
                     "    waypoint = 100 10 100\n  }\n  bActionOnceOnly = true\n  bExitOnceOnly = true\n}\n"},
        {"combo.txt", "#[prop_combo] {\n  Trigger {\n    sphere {\n      radius = 50\n    }\n"
                      "    box {\n      width = 10\n      height = 10\n      depth = 10\n    }\n  }\n"
                      "  planeGroupID = 4\n  accelleration = 0 0 900\n}\n"},
        {"connector.txt", "#[prop_connector] {\n  ID = 500\n  chunk = meadow\n  chunk2 = none\n"
                          "  chunk3 = grove\n  spawnID = 30\n  UseLoadingScreen = true\n  MissionID = m1\n"
                          "  onEnable {\n    event {\n      message = Spawn\n      targetID = 1\n    }\n"
                          "  }\n  =\n  chunk = levelselect\n}\n"},
    };
    for (const auto& seed : seeds) {
        Put("TriggerPropFuzz", seed.name, Text(seed.text));
    }
}

void PathSeeds(const std::string& data) {
    for (const fs::path& p : Find(data + "/level", ".lv3")) {
        Bytes text = Read(p);
        text.insert(text.begin(), '#');
        Put("PathFuzz", p.filename().string() + ".txt", text);
    }
    Put("PathFuzz", "fixture.txt", Text(std::string("#") + kPathFixture));
    std::string many = "#[prop_path] {\ntype = 1\n";
    for (int i = 0; i < 70; i++) {
        many += "waypoint = " + std::to_string(i * 7) + " 0 " + std::to_string(i % 3) + "\n";
    }
    many += "}\n";
    Put("PathFuzz", "many-singles.txt", Text(many));
    PutCompiled("PathFuzz", "fixture.bni", kPathFixture, "paths.lv3");
}

// Placements of PathPropertyFuzz's descriptor: paths "route", "back" and
// "curve", followers "walk", "spare" and "glide" on them.
const char* const kPathPropertyFixture = "pathSpeed = 10\n"
                                         "[walker_a] {\n"
                                         "route {\n"
                                         "  waypoint = 0 0 0\n"
                                         "  waypoint = 10 0 0\n"
                                         "  waypoint = 10 0 0\n"
                                         "  waypoint = 10 0 10\n"
                                         "}\n"
                                         "waypoint = 5 5 5\n"
                                         "bFunctioning = true\n"
                                         "pathSpeed = 10\n"
                                         "bLooping = false\n"
                                         "}\n"
                                         "[walker_b] {\n"
                                         "curve {\n"
                                         "  waypoint = 0 0 0\n"
                                         "  waypoint = 100 0 0\n"
                                         "  waypoint = 100 0 100\n"
                                         "  waypoint = 0 0 50\n"
                                         "}\n"
                                         "back {\n"
                                         "  waypoint = 3 3 3\n"
                                         "}\n"
                                         "bFunctioning = true\n"
                                         "pathSpeed = 1e30\n"
                                         "}\n"
                                         "[walker_c] {\n"
                                         "route {\n"
                                         "  waypoint = 1 1 1\n"
                                         "  waypoint = 1 1 1\n"
                                         "}\n"
                                         "pathSpeed = -4\n"
                                         "bFunctioning = true\n"
                                         "}\n";

void PathPropertySeeds() {
    Put("PathPropertyFuzz", "fixture.txt", Text(std::string("#") + kPathPropertyFixture));
    PutCompiled("PathPropertyFuzz", "fixture.bni", kPathPropertyFixture, "walkers.lv3");
}

// Particle descriptors with envelopes (a last row below 1, equal times, a
// count out of range), emitter lines of every kind, and property props
// carrying the particle properties, with placements in their blocks.
const char* const kParticleFixture = "[ps_smoke] {\n"
                                     "rate = 300\n"
                                     "}\n"
                                     "drift = 0 2 0\n"
                                     "accel = 0 -9.8 0\n"
                                     "damping = 0.5\n"
                                     "lifetime = 2\n"
                                     "numSubTextures = 4\n"
                                     "halfWidth = 4\n"
                                     "Envelope = 4 {\n"
                                     "  Time = 0 0.25 0.25 0.9\n"
                                     "  Alpha = 0 1 0.5 0\n"
                                     "  Scale = 1 2 2 3\n"
                                     "}\n"
                                     "rate = 120\n"
                                     "angle = 0.6\n"
                                     "minVel = 5\n"
                                     "maxVel = 20\n"
                                     "minRotVel = -3\n"
                                     "maxRotVel = 3\n"
                                     "minScale = 0.5\n"
                                     "maxScale = 2\n"
                                     "EmissionType = 63\n"
                                     "DirectionType = 1\n"
                                     "MinRadialOffs = 5\n"
                                     "MaxRadialOffs = 2\n"
                                     "[ps_sweep]\n"
                                     "Envelope = 2 {\n"
                                     "  Time = 0 1\n"
                                     "  Alpha = 1 0\n"
                                     "}\n"
                                     "Envelope = 99\n"
                                     "lifetime = 0\n"
                                     "rate = 60\n"
                                     "EmissionType = 22\n"
                                     "LinearDirectionType = 1\n"
                                     "[prop_fx] {\n"
                                     "pos = 1 2 3\n"
                                     "rate = 500\n"
                                     "}\n"
                                     "*PXMatrix = pivot\n"
                                     "*PXParticleSystem = ps_smoke {\n"
                                     "  localParticles = true\n"
                                     "  origin = pivot\n"
                                     "}\n"
                                     "*PXParticleSystem = ps_none {\n"
                                     "  model = nosuch\n"
                                     "  origin = nosuch\n"
                                     "}\n"
                                     "*PXParticleEmitter = jet {\n"
                                     "  particleType = ps_smoke\n"
                                     "  origin = pivot\n"
                                     "  rate = 40\n"
                                     "  angle = 3\n"
                                     "  active = false\n"
                                     "}\n"
                                     "*PXParticleLineEmitter = trail {\n"
                                     "  particleType = ps_none\n"
                                     "  line = nowhere\n"
                                     "  rate = 1e30\n"
                                     "}\n"
                                     "*PXParticleDirectedLineEmitter = sweep {\n"
                                     "  particleType = ps_smoke\n"
                                     "  sourceline = a\n"
                                     "  destline = b\n"
                                     "  EmissionType = 20\n"
                                     "  rate = 90\n"
                                     "}\n"
                                     "*PXPath = a\n"
                                     "*PXPath = b\n";

void ParticleSeeds() {
    Put("ParticleFuzz", "fixture.txt", Text(std::string("#") + kParticleFixture));
    PutCompiled("ParticleFuzz", "fixture.bni", kParticleFixture, "particles.ini");
}

// Breakables and signs: the stone words and levels, punch words with their
// "-" forms, a list past 32 names and unknown names, a shatterer id, health
// 0 and below, respawn with no radius, the three sign effects.
const char* const kShatterableFixture =
    "pot {\n  rangAbility = none earth radizu rang bogus\n  RadizuPunchFlags = punch Laser- SHADOWLASER Orbidrills-\n"
    "  health = 3\n  shadowBeamTime = 2\n  bBiteable = true\n  bBurnable = true\n  bDamageTyOnShatter = true\n"
    "  bSpawnExplosionOnShatter = true\n  bToggleOnShatter = true\n  bRangAutoTarget = true\n  cartIgnore = true\n"
    "  remainingCollision = C_Stump\n  sndShatter = nosuchsound\n  animIntact = a\n  animShatter = b\n"
    "  unshattered {\n    unshattered = M_Pot\n    unshattered = nothing\n  }\n"
    "  shattered {\n    shattered = M_Stump\n  }\n"
    "  shattererID = 7\n  bRespawnWhenNotInView = true\n  onShatter = 271 7\n"
    "  effect = look- wobble topple lookalike\n  SubObject = M_Board\n  CollisionSubObject = C_Board\n}\n"
    "odd {\n  health = -1\n  respawnRadius = -5\n  upVel = 1e30\n  power = -1\n  life = 0\n  bRadizuPunchOnly = 1\n"
    "  bIgnoreExplosion = 1\n  shattererID = -3\n  bStartActive = false\n"
    "  shattering {\n    shattering = a\n    shattering = b\n    shattering = c\n    shattering = d\n"
    "    shattering = e\n    shattering = f\n    shattering = g\n    shattering = h\n    shattering = i\n"
    "    shattering = j\n    shattering = k\n    shattering = l\n    shattering = m\n    shattering = n\n"
    "    shattering = o\n    shattering = p\n    shattering = q\n    shattering = r\n    shattering = s\n"
    "    shattering = t\n    shattering = u\n    shattering = v\n    shattering = w\n    shattering = x\n"
    "    shattering = y\n    shattering = z\n    shattering = aa\n    shattering = bb\n    shattering = cc\n"
    "    shattering = dd\n    shattering = ee\n    shattering = ff\n    shattering = gg\n    shattering = hh\n  }\n}\n";

void ShatterableSeeds() {
    Put("ShatterableFuzz", "fixture.txt", Text(std::string("#") + kShatterableFixture));
    PutCompiled("ShatterableFuzz", "fixture.bni", kShatterableFixture, "breakables.ini");
}

// Knockables of each motion, a destructable and rigid bodies: zero masses
// and radii, an unknown "Message" name, path ids naming nothing, a
// breakable pot's lists with a name the model lacks, "destructableState"
// out of range and "RigidBodyType" words known and not.
const char* const kKnockableFixture =
    "barrel {\n  Model = DemoBarrel\n  bUseSimplePhysics = true\n  objectRadius = 0\n  mass = 0\n"
    "  Message = NoSuchMessage\n  bDoExplosion = true\n  splinePath1ID = 7\n  bModifyPathOnKnock = true\n}\n"
    "box {\n  Model = DemoBarrel\n  useSphere = false\n  mass = -5\n  minExplodeVel = 1e30\n"
    "  rangAbility = earth fire\n  hitPoints = 3\n  destructableState = 9\n  RigidBodyType = BOX\n}\n"
    "pot {\n  Model = DemoPot\n  bFragable = true\n  shatterUpVel = 400\n  remainingCollision = C_Pot\n"
    "  unshattered {\n    M_Pot\n    nothing\n  }\n  shattered {\n    M_Stump\n  }\n"
    "  eventFrag = frag\n  animExplode = nosuch\n  destructableState = -2\n  RigidBodyType = cube\n}\n"
    "ball {\n  objectRadius = 20\n  RigidBodyType = sphere\n  gravity = 0\n  bounce = 5\n}\n";

void KnockableSeeds() {
    Put("KnockableFuzz", "fixture.txt", Text(std::string("#") + kKnockableFixture));
    PutCompiled("KnockableFuzz", "fixture.bni", kKnockableFixture, "knockables.ini");
}

// A vehicle type with every key, one with a zero and one with negative
// numbers, one with unknown names and reference points the model lacks,
// and a boost pad.
const char* const kVehicleFixture =
    "[CarBuggy] {\n  Model = DemoBarrel\n  AccelerationRate = 800\n  MaxSpeed = 1200\n  RotateRate = 0.5\n"
    "  TurnRadiusFactor = 0.5\n  Gravity = -980\n  ObjectRadius = 40\n  TurnDistance = 50\n  BrakingPower = 0.9\n"
    "  BounceOffRate = 0.3\n  bUseGameCamera = false\n  AddDynamicCollision = false\n  bCanAlterPitch = true\n"
    "  refPointF = r_buggy_front\n  refPointBL = r_buggy_bl\n  refPointBR = r_buggy_br\n  shadow = s\n"
    "  bUpdateRollWithGround = true\n  KartNumber = 7\n  sndPowerUp = NoSuchSound\n  bEngineSound = true\n"
    "  engineSoundMinPitch = 0.5\n  normalSkidVol = 300\n  cameraIndex = -1\n  IgnoreID = 12\n}\n"
    "[zero] {\n  Model = DemoBarrel\n  MaxSpeed = 0\n  AccelerationRate = 0\n  RotateRate = 0\n  ObjectRadius = 0\n}\n"
    "[negative] {\n  Model = DemoBarrel\n  MaxSpeed = -5\n  AccelerationRate = -800\n  Gravity = 980\n"
    "  BrakingPower = -1\n  ObjectRadius = -10\n  speedIncrease = -3\n  speedIncreaseDuration = -1\n  cameraIndex = 3\n}\n"
    "[unknown] {\n  Model = NoSuchModel\n  refPointF = nosuch\n  refPointBL\n  NoSuchKey = 1\n  MaxSpeed = words\n}\n"
    "[pad] {\n  Model = DemoBarrel\n  speedIncrease = 0.5\n  speedIncreaseDuration = 2\n}\n";

void VehicleDescriptorSeeds() {
    Put("VehicleDescriptorFuzz", "fixture.txt", Text(std::string("#") + kVehicleFixture));
    PutCompiled("VehicleDescriptorFuzz", "fixture.bni", kVehicleFixture, "vehicles.ini");
}

// The ring of the race demo (three type-4 segments of 5, 4 and 6 points,
// a kind-3 alternate across the infield, width markers of every sign) with
// a racer whose Weight is clamped; and a short lap with a zero-length step,
// a dead end off a junction, a two-point alternate and a placeholder racer.
const char* const kRaceRingFixture =
"[path_a] {\n  type = 4\n  waypoints {\n    waypoint = 0 0 2000\n    waypoint = 1000 0 1732\n    waypoint = 1732 0 1000\n    waypoint = 2000 0 0\n    waypoint = 1732 0 -1000\n  }\n}\n"
"[path_b] {\n  type = 4\n  waypoints {\n    waypoint = 1732 0 -1000\n    waypoint = 1000 0 -1732\n    waypoint = 0 0 -2000\n    waypoint = -1000 0 -1732\n  }\n}\n"
"[path_c] {\n  type = 4\n  waypoints {\n    waypoint = -1000 0 -1732\n    waypoint = -1732 0 -1000\n    waypoint = -2000 0 0\n    waypoint = -1732 0 1000\n    waypoint = -1000 0 1732\n    waypoint = 0 0 2000\n  }\n}\n"
"[path_alt] {\n  type = 17\n  waypoint = 1732 0 1000\n  waypoint = 900 0 0\n  waypoint = 0 0 -900\n  waypoint = 0 0 -2000\n}\n"
"[width_a] {\n  pathSegmentID = 101\n  Point = 2\n  Box {\n    scale = 600 80 800\n  }\n}\n"
"[width_zero] {\n  pathSegmentID = 101\n  Point = 3\n  Box {\n    scale = 0 0 0\n  }\n}\n"
"[width_bad] {\n  pathSegmentID = 100\n  Point = 0\n  Box {\n    scale = -600 1 -800\n  }\n}\n"
"[CarRacer] {\n  Model = DemoBarrel\n  AccelerationRate = 800\n  MaxSpeed = 1200\n  RotateRate = 0.5\n  TurnRadiusFactor = 0.5\n  Weight = 3\n  ExtraGravKickInTime = 0.5\n  ExtraGravMultiplier = 2\n  NumberPumps = 2\n  UseCollectables = false\n  HeadTurningNode = head\n  sndGrindRail = NoSuchSound\n}\n";
const char* const kRaceBrokenFixture =
"[path_a] {\n  type = 4\n  waypoint = 0 0 0\n  waypoint = 0 0 0\n  waypoint = 0 0 -500\n}\n"
"[path_b] {\n  type = 4\n  waypoint = 0 0 -500\n  waypoint = 300 0 -500\n}\n"
"[path_c] {\n  type = 4\n  waypoint = 300 0 -500\n  waypoint = 0 0 0\n}\n"
"[path_dead] {\n  type = 4\n  waypoint = 300 0 -500\n  waypoint = 900 0 -900\n}\n"
"[path_short] {\n  type = 15\n  waypoint = 0 0 0\n  waypoint = 300 0 -500\n}\n"
"[path_alt] {\n  type = 21\n  waypoint = 0 0 -500\n  waypoint = 100 0 -300\n  waypoint = 0 0 0\n}\n"
"[Placeholder] {\n  Model = NoSuchModel\n  LevelLoad = false\n  Weight = -1\n}\n";

// The race manager: the ring with fly-by paths, six racers of their own
// types (one with a mission alternate), a mission block and music; and a
// race of more racers than names, a block of no names, an over-long
// music name and a fly-by camera path shorter than its lead.
const char* const kRacePropFixture =
"[path_a] {\n  type = 4\n  waypoint = 0 0 3000\n  waypoint = 2121 0 2121\n  waypoint = 3000 0 0\n}\n"
"[path_b] {\n  type = 4\n  waypoint = 3000 0 0\n  waypoint = 2121 0 -2121\n  waypoint = 0 0 -3000\n"
"  waypoint = -2121 0 -2121\n  waypoint = -3000 0 0\n  waypoint = -2121 0 2121\n  waypoint = 0 0 3000\n}\n"
"[path_alt] {\n  type = 17\n  waypoint = 2121 0 2121\n  waypoint = 1500 0 0\n  waypoint = 1000 0 -1000\n"
"  waypoint = 0 0 -3000\n}\n"
"[path_look] {\n  type = 13\n  waypoint = 0 400 3000\n  waypoint = 3000 400 0\n  waypoint = 0 400 -3000\n}\n"
"[race]\nMissionID = m1\nCollectionCount = 4\nCounterMaterial = fe_999_counter\n"
"CollectableName = RaceToken\nResetDescriptors {\n  Descriptor = Crate\n}\n"
"PropNames {\n  PropName = Racer0 Racer0Mission\n  PropName = Racer1\n  PropName = Racer2\n"
"  PropName = Racer3\n  PropName = Racer4\n  PropName = Racer5\n}\n"
"[placement]\nNumberOfRacers = 6\nNumberOfLaps = 3\nReward = 1000\nMissionID = m1\nflyByMusic = race1_flyby\n"
"MissionData {\n  NumberOfRacers = 4\n  TimeLimit = 90\n  ModelName01 = kart_a\n  ModelName02 = none\n}\n";

const char* const kRacePropBrokenFixture =
"[path_a] {\n  type = 4\n  waypoint = 0 0 0\n  waypoint = 0 0 -500\n  waypoint = 300 0 -500\n"
"  waypoint = 0 0 0\n}\n"
"[path_cam] {\n  type = 2\n  waypoint = 0 200 0\n  waypoint = 10 200 0\n}\n"
"[race]\nPropNames {\n}\nResetDescriptors {\n  Descriptor\n}\n"
"[placement]\nNumberOfRacers = 20\nNumberOfLaps = -3\n"
"flyByMusic = a_music_name_much_longer_than_the_twenty_nine_characters\n"
"MissionData {\n  NumberOfRacers = 1000\n  ModelName01 = x\n  ModelName03 = y\n}\n";

void RacePropSeeds() {
    Put("RacePropFuzz", "ring.txt", Text(std::string("#") + kRacePropFixture));
    PutCompiled("RacePropFuzz", "ring.bni", kRacePropFixture, "race.ini");
    Put("RacePropFuzz", "broken.txt", Text(std::string("#") + kRacePropBrokenFixture));
    PutCompiled("RacePropFuzz", "broken.bni", kRacePropBrokenFixture, "race.ini");
}

void RaceRouteSeeds() {
    Put("RaceRouteFuzz", "ring.txt", Text(std::string("#") + kRaceRingFixture));
    PutCompiled("RaceRouteFuzz", "ring.bni", kRaceRingFixture, "race.ini");
    Put("RaceRouteFuzz", "broken.txt", Text(std::string("#") + kRaceBrokenFixture));
    PutCompiled("RaceRouteFuzz", "broken.bni", kRaceBrokenFixture, "race.ini");
}

// A cutscene prop with every key, one with blocks missing, and one with
// names past their fields.
const char* const kCutscenePropFixture =
    "[prop_cutscene] {\n  ID = 40\n  bLevelIntro = true\n  bPreload = true\n  bUseChunkMem = false\n"
    "  bBlankScreenAtStart = true\n  bEnabled = true\n  camera {\n    cameraSource = 1 2 3\n"
    "    cameraTarget = 4 5 6\n  }\n  cutscene {\n    disabledZone = 4\n    cutscene1 = 4\n    altCutscene1 = 5\n"
    "    fixachronCutscene1 = false\n    bSnapLetterbox = true\n    bBlankScreenAfter = true\n    bSetHeroPos = true\n"
    "    bSetCameraPos = true\n    bYesNoOption = true\n    heroPos = 10 20 30\n    heroLookYaw = 1.5\n"
    "    signPost = 9\n    bLeaveHeroVisible = true\n    bUseLoadingScreen = true\n"
    "    onCompletion {\n      message = Open\n      targetID = 580\n    }\n    onActivation {\n      message = Close\n"
    "      targetID = 580\n    }\n    onPreLoaded {\n      message = Open\n      targetID = 1\n    }\n"
    "    onNotLoaded {\n      message = Open\n      targetID = 2\n    }\n    onPlay {\n      message = Open\n"
    "      targetID = 3\n    }\n    onStop {\n      message = Open\n      targetID = 4\n    }\n    onYes {\n"
    "      message = Open\n      targetID = 5\n    }\n    onNo {\n      message = Close\n      targetID = 5\n    }\n"
    "    missionName = M3\n    camera {\n      cameraSource = 7 8 9\n    }\n  }\n}\n"
    "[prop_bare] {\n  ID = 41\n  cutscene\n  camera\n}\n"
    "[prop_long] {\n  cutscene {\n    cutscene1 = 123456789\n    missionName = ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n"
    "    disabledZone = -1\n  }\n}\n";

void CutscenePropSeeds() {
    Put("CutscenePropFuzz", "fixture.txt", Text(std::string("#") + kCutscenePropFixture));
    PutCompiled("CutscenePropFuzz", "fixture.bni", kCutscenePropFixture, "cutscene.ini");
}

// Shops of every type and beyond, "ModelData" lines short, exact, with anim
// counts past their words and negative, keepers past two; arena mission ids
// upper case, bare letters, numbers only and empty.
const char* const kShopFixture =
    "[shop] {\n  ShopID = s1\n  ShopType = 0\n  Cost = -5\n  RaceLevel = nolevel\n  ModelData {\n"
    "    counter 0 1 2 3 0 0 0 0 0 1\n    short 0 1\n"
    "    keeper 0 0 0 0 0 0 0 0 0 1 2 idle1 idle2 ShopKeeper1\n"
    "    keeper2 0 0 0 0 0 0 0 0 0 1 1 idle ShopKeeper2\n    keeper3 0 0 0 0 0 0 0 0 0 1 0 ShopKeeper3\n"
    "    greedy 0 0 0 0 0 0 0 0 0 1 999 a\n    negative 0 0 0 0 0 0 0 0 0 1 -3 a b\n  }\n"
    "  MissionID01 = M1\n  MissionID02 = m\n  MissionID03 = 7\n  TargetID = 4\n"
    "  shopMusicName = AVeryLongMusicNameThatRunsPastThirtyOneCharacters\n}\n"
    "[race] {\n  ShopID = s12\n  ShopType = 1\n  Cost = 100\n  RaceLevel = \n  RetryCost = -1\n"
    "  SecondaryCost = 2147483647\n  Secondary01 {\n    message = Open\n    targetID = 3\n  }\n}\n"
    "[odd] {\n  ShopID = x99999999\n  ShopType = 77\n  Secondary = 5\n  RaceMessage = Open\n}\n";

void ShopSeeds() {
    Put("ShopFuzz", "fixture.txt", Text(std::string("#") + kShopFixture));
    PutCompiled("ShopFuzz", "fixture.bni", kShopFixture, "shops.ini");
}

// The split boss's types and placements: usual and odd hit counts (0,
// negative, huge), paths that do not resolve, every event list, the gate's
// time down none, long and negative, a bar material and none.
const char* const kSplitBossFixture =
    "[Hexovorr] {\n  MaxHealth = 9\n  HUDMaterialName = boss_face\n  pathIDattack1 = 3\n  pathIDattack2 = 4\n"
    "  attack2StartPos = 14.3 -480 2137\n  HexovorrHalfID = 5\n  TriggerboxID = 6\n  objectiveID = 7\n"
    "  OnEndAttackOne {\n    message = FunctionOn\n    targetID = 8\n  }\n  OnDeath {\n    message = Open\n"
    "    targetID = 9\n  }\n  OnHint1 {\n    message = Close\n    targetID = 9\n  }\n  pathIDattack3 = 2\n"
    "  downTime = 3\n  bStartsAsOpen = true\n  strikeID = 1\n  sndHitHero = none\n}\n"
    "[few] {\n  MaxHealth = 1\n  pathIDattack1 = -1\n  downTime = 0\n  bStartsAsOpen = false\n}\n"
    "[odd] {\n  MaxHealth = -4\n  HUDMaterialName = \n  downTime = -2\n  otherHalfID = 999999\n"
    "  hexovorrID = -3\n  pathID = 2147483647\n  attack2StartPos = 1e30 -1e30 0\n}\n"
    "[many] {\n  MaxHealth = 2147483647\n  downTime = 1e9\n}\n";

void SplitBossSeeds() {
    Put("SplitBossFuzz", "fixture.txt", Text(std::string("#") + kSplitBossFixture));
    PutCompiled("SplitBossFuzz", "fixture.bni", kSplitBossFixture, "splitboss.ini");
}

// The plane bosses' keys: the default fight, counts past the fan and the
// tail, sections of no hits and of huge ones, a path of no length and one
// that does not exist, legs of no hits, and tail sub-object names short,
// unnumbered and numbered past 9.
const char* const kPlaneBossFixture =
    "dragon {\n  projectileName = RuzideDereProjectile\n  pathID = 0\n  OnDeath = Open\n"
    "  name = A331_M_segment03\n}\n"
    "wide {\n  iAttack1NumFireballs = 40\n  iAttack2NumFireballs = -3\n  Stage1TailCount = 9\n"
    "  Stage2TailCount = 9\n  Stage3TailCount = -2\n  pathID = 77\n  name = A331_M_segment\n}\n"
    "hard {\n  TailSectionHealth = 0\n  fInvincibleTimeAfterHit = -1\n  LegHitpoints = 0\n"
    "  name = A331_M_segment12\n}\n"
    "huge {\n  TailSectionHealth = 2000000000\n  LegHitpoints = 2000000000\n  scaleUpAccuracy = 0\n"
    "  scaleUpDistance = 2500\n  name = seg\n}\n";

void PlaneBossSeeds() {
    Put("PlaneBossFuzz", "fixture.txt", Text(std::string("#") + kPlaneBossFixture));
    PutCompiled("PlaneBossFuzz", "fixture.bni", kPlaneBossFixture, "planeboss.ini");
}

// The crab's and the brawler's types and placements: hit counts even, odd,
// 0, negative and huge, models and scripts that do not exist (no anims,
// points or sub-objects), a wall path that does not resolve, the centre far
// off, the three sounds named and not, every anim role unset or missing.
const char* const kCrabBrawlerFixture =
    "[HermitCrab] {\n  MaxHealth = 10\n  HUDMaterialName = boss_face\n  BadFile = NoSuchCrab\n"
    "  OnDeath {\n    message = FunctionOn\n    targetID = 9\n  }\n}\n"
    "[odd] {\n  MaxHealth = 9\n  Model = NoSuchModel\n  pathID = 12345\n  CentrePoint = 0 0 0\n"
    "  vederarIsHitSound = none\n  IdleAnim = Idle\n  MeleeBlockInAnim = Nope\n  TauntAnim = \n}\n"
    "[none] {\n  MaxHealth = 0\n  pathID = -1\n  CentrePoint = 1e30 -1e30 0\n  OnDeath = Open\n}\n"
    "[negative] {\n  MaxHealth = -7\n  radizuIsHitSound = 3\n  vederarSpinSound = 4\n}\n"
    "[many] {\n  MaxHealth = 2147483647\n  pathID = 2147483647\n}\n";

void CrabBrawlerSeeds() {
    Put("CrabBrawlerFuzz", "fixture.txt", Text(std::string("#") + kCrabBrawlerFixture));
    PutCompiled("CrabBrawlerFuzz", "fixture.bni", kCrabBrawlerFixture, "crabbrawler.ini");
}

// The magma boss's and its rock's types and placements: both variants, the
// pattern blocks with no, five and seven names (unknown ones among them),
// unknown anim names, "SpawnerPoints" with none, ten and twelve waypoints,
// spawner and cannon ids that do not resolve, odd rock values.
const char* const kMagmaBossFixture =
    "[Magmavorr] {\n  maxHealth = 9\n  projectileName = MagmaRock\n  attackDelay = 2\n  largeHitMeleeChance = 100\n"
    "  LeftAttackAnim = NoSuchClip\n  TauntAnim = \n"
    "  attackPatternLeftMelee {\n    refNode = a b c\n    refNode = d e f g\n  }\n"
    "  attackPatternBothMelee {\n  }\n"
    "  SpawnerPoints {\n    waypoint = 0 0 0\n    waypoint = 1 2 3\n    waypoint = 500 0 500\n    waypoint = 1e30 0 0\n"
    "    waypoint = -500 0 0\n    waypoint = 0 0 -500\n    waypoint = 9 9 9\n    waypoint = 8 8 8\n"
    "    waypoint = 7 7 7\n    waypoint = 6 6 6\n    waypoint = 5 5 5\n    waypoint = 4 4 4\n  }\n"
    "  spawnerID1 = 5\n  spawnerID2 = -1\n  spawnerID3 = 2147483647\n  mortarCannonID = 44\n}\n"
    "[cannon] {\n  m24 = true\n  maxHealth = 0\n  mortarCannonID = 12345\n  rockSpeed = -5\n  rockGravity = 0\n"
    "  OnTakeDamage {\n    message = FunctionOn\n    targetID = 9\n  }\n  speedXZ = 0\n}\n"
    "[lone] {\n  bNoSpawnHelp = true\n  maxHealth = -3\n  attackDelay = 0\n  chaseRotSpeed = 1e30\n"
    "  SpawnerPoints = 1 2 3\n  spawnerID1 = 1\n}\n";

void MagmaBossSeeds() {
    Put("MagmaBossFuzz", "fixture.txt", Text(std::string("#") + kMagmaBossFixture));
    PutCompiled("MagmaBossFuzz", "fixture.bni", kMagmaBossFixture, "magmaboss.ini");
}

// The final boss's types and placements: the demo's maximum and one below
// the stage rule, the giant's id resolving to nothing, both events, a bar
// material and none, a missile section with odd timings.
const char* const kFinalBossFixture =
    "[VorrKing] {\n  MaxHealth = 63\n  HUDMaterialName = boss_face\n  charaColRadius = 40\n  charaColOffsetY = 60\n"
    "  vorrKingLargeID = 5\n  OnStage3 {\n    message = FunctionOn\n    targetID = 5\n  }\n"
    "  OnEndGame {\n    message = Open\n    targetID = 9\n  }\n}\n"
    "[low] {\n  MaxHealth = 10\n  vorrKingLargeID = -1\n  collisionOffTime = 0\n}\n"
    "[odd] {\n  MaxHealth = -4\n  HUDMaterialName = \n  vorrKingLargeID = 2147483647\n  charaColRadius = 1e30\n"
    "  collisionOffTime = 1e9\n  OnStage3 {\n  }\n}\n";

void FinalBossSeeds() {
    Put("FinalBossFuzz", "fixture.txt", Text(std::string("#") + kFinalBossFixture));
    PutCompiled("FinalBossFuzz", "fixture.bni", kFinalBossFixture, "finalboss.ini");
}

// The ice props' keys: a crystal type without its model, pools of 0 and
// 2, lifetimes 0 and negative, crumble and respawn times 0 and negative,
// a wall's extinguish sound and event, mech-weapon flags.
const char* const kIceFixture =
    "plain {\n  Model = NoSuchModel\n  lifetime = 6\n  crumbleTime = 1\n  respawnTime = 10\n}\n"
    "zero {\n  pool = 0\n  lifetime = 0\n  crumbleTime = 0\n  respawnTime = 0\n}\n"
    "negative {\n  lifetime = -3\n  crumbleTime = -1\n  respawnTime = -5\n  sndExtinguish = Nope\n"
    "  RadizuPunchFlags = GravGrenade punch-\n  OnExtinguish = Open\n  bRespawnWhenNotInView = 1\n}\n";

const char* const kBreakableFixture =
    "statue {\n  Model = NoSuchModel\n  numOfPhases = 9\n  Phase1 {\n    a\n    b\n    missing\n  }\n"
    "  Phase1Hitpoints = 2\n  Phase2Hitpoints = 0\n  Phase7Hitpoints = 3\n  bTurnToShatter = 0\n"
    "  bSetAttackable = 1\n  pathID = 12345\n  idleTime = 0\n  pathMoveTime = 4\n  explodeRadius = 0\n}\n"
    "stone {\n  Waypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n  }\n  GravBlockId {\n"
    "    GravBlockID = 1\n    GravBlockID = 99999\n  }\n  verticalBoundingOffset = -50\n  sndExtinguish = Nope\n}\n"
    "empty {\n  numOfPhases = 0\n  Phase1Hitpoints = -4\n  pathMoveTime = 0\n  bEnabledAtStart = 0\n}\n";

void BreakableSeeds() {
    Put("BreakableFuzz", "fixture.txt", Text(std::string("#") + kBreakableFixture));
    PutCompiled("BreakableFuzz", "fixture.bni", kBreakableFixture, "breakables.ini");
}

void IceSeeds() {
    Put("IcePropFuzz", "fixture.txt", Text(std::string("#") + kIceFixture));
    PutCompiled("IcePropFuzz", "fixture.bni", kIceFixture, "ice.ini");
}

// The turrets' and hazards' keys: volleys of equal, reversed and zero
// bounds, ranges of 0 and beyond a turn, missing nodes, gun point and
// wreck, an unknown behaviour, a vent of height 0 and negative.
const char* const kHazardFixture =
    "plain {\n  FireCount = 1 2\n  VolleyRate = 0 0\n  FireRate = 0 0\n  behaviour = closestToHero\n"
    "  radius = 200\n  height = 50\n  revolutionsPerSecond = 0.5\n  Height = 500\n  TimeOffset = 2\n}\n"
    "equal {\n  FireCount = 3 3\n  PitchRange = 0 0\n  YawRange = 0\n  recallSpeed = 0\n  Height = 0\n"
    "  Delay = 0\n  behaviour = furthestFromHero\n  flightTime = 0\n  spawnDelay = 0\n  radius = 0\n}\n"
    "odd {\n  FireCount = 5 2\n  PitchRange = 90 -90\n  YawRange = 720\n  PitchNode = nope\n  YawNode = nope\n"
    "  GunRef = nope\n  DestroyedModel = NoSuchModel\n  behaviour = sideways\n  Height = -300\n"
    "  MaxHitpoints = 0\n  revolutionsPerSecond = -1\n  leftNode = nope\n  laserRadius = -5\n"
    "  MaxDistance = 0\n  TargetProp = 12345\n  bFunctioning = true\n  Box {\n    pos = 0 0 -500\n"
    "    rot = 1 2 3\n    scale = 0 -10 100\n  }\n  LaserProp = NoSuchLaser\n}\n"
    "zero {\n  FireCount = 0 0\n  VolleyRate = -1 -1\n  MaxHitpoints = -2\n  startHeight = 0\n"
    "  sndWarningStartPoint = -1\n}\n";

void HazardSeeds() {
    Put("HazardFuzz", "fixture.txt", Text(std::string("#") + kHazardFixture));
    PutCompiled("HazardFuzz", "fixture.bni", kHazardFixture, "hazards.ini");
}

// The nine pick-up and warp classes: long lists and names, types outside
// 0..11, empty and stray blocks, a sphere without a radius, no path
// points, a delay of 0 and an unknown destination.
const char* const kPickupWarpFixture =
    "long {\n  stoneIDs = i1 i2 i3 i4 i5 i6 i7 i8 i9 i10 i11 i12 i13 i14\n"
    "  autoLoadChassis = AVeryLongCollectorNameThatRunsPastThirtyTwoCharacters b c d e f g h i j k l m n\n"
    "  RangStoneType = 40\n  musicPickupDelayTime = 0\n  EffectType = 1\n  delay = 0\n  destinationID = 999\n"
    "  BlobArray {\n    b {\n      pos = 0 0 0\n      scale = 1e30 0 -1\n    }\n    b {\n    }\n  }\n"
    "  Sphere {\n    sphere {\n      pos = 0 0 0\n    }\n    stray {\n      radius = 5\n    }\n"
    "    sphere {\n      POS = 1 2 3\n      radius = 4\n    }\n  }\n}\n"
    "empty {\n  BlobArray {\n  }\n  Sphere {\n  }\n  RangStoneType = -1\n  EffectType = 0\n"
    "  holdTime = 0\n  bMuststandOn = 1\n  defaultPath = 7\n  triggerPoint {\n    radius = 0\n  }\n}\n"
    "flower {\n  midPt = 0 300 0\n  endPt1 = 400 0 0\n  holdTime = -2\n  OnLaunch = 0\n  sndLaunch = Nope\n"
    "  triggerPoint {\n    pos = 0 0 0\n    radius = 50\n    bUseTrigger = false\n  }\n  Yaw = 1\n"
    "  bUseScreenMask = false\n  swapGroup = 3\n}\n";

void PickupWarpSeeds() {
    Put("PickupWarpFuzz", "fixture.txt", Text(std::string("#") + kPickupWarpFixture));
    PutCompiled("PickupWarpFuzz", "fixture.bni", kPickupWarpFixture, "pickups.ini");
}

// Cannon types and placements: every key, clamps of both signs, health of
// 0 and below, a model name that is not there, a control-text block, the
// mortar keys with a reload time below its floor.
const char* const kMortarCannonFixture =
    "[cannon] {\n  yawClamp = 45\n  pitchClamp = -20\n  hitDelayTime = 0.5\n  bTriggerOnStartOnce = false\n"
    "  bTriggerOnEndOnce = true\n  bDisplayControlsOnEnter = true\n  bEnterAnimation = true\n"
    "  OnStart = 268 12\n  OnEnd = 267 12\n}\n"
    "cameraFOV = 0.9\ncameraZoomSpeed = 2\nmaxCameraZoom = 3\nmaxHealth = 5\nenterSound = none\n"
    "exitSound = none\nlaserPulseSound = none\nlaserFireSound = none\nlaserHitSound = none\n"
    "mortarName = shell\nmaxMortars = 4\nmortarClipSize = 2\nmortarReloadTime = 0.1\nmortarFireSpeed = 900\n"
    "enterDistance = 150\ncontrolTextParameters {\n  heading = 1\n  body = 2\n  action = 3\n}\n"
    "[broken] {\n  yawClamp = -1e30\n  pitchClamp = 1e30\n  hitDelayTime = -4\n}\n"
    "maxHealth = 0\nModel = nosuchcannon\n"
    "[negative] {\n  hitDelayTime = 0\n}\nmaxHealth = -7\n";

void MortarCannonSeeds() {
    Put("MortarCannonFuzz", "fixture.txt", Text(std::string("#") + kMortarCannonFixture));
    PutCompiled("MortarCannonFuzz", "fixture.bni", kMortarCannonFixture, "cannon.ini");
}

// A plane type with every key and a flying placement; zero divisors;
// negative numbers; a minigame section whose override, start and volume
// blocks hold other sub-lines, a start list past 48 and negative ids.
const char* const kFighterPlaneFixture =
    "[V038_DadadaPlaneMultiplayer] {\n  Model = DemoBarrel\n  LeftGunSubObject = gun_left\n"
    "  RightGunSubObject = gun_right\n  BombDescriptor = NoSuchBomb\n  bulletColour = 1 0 0 1\n"
    "  CollisionRadius = 150\n  rollSpeed = 2\n  maxRoll = 1.5\n  yawSpeed = 8\n  yawDampen = 6\n  maxYaw = 2.4\n"
    "  maxSpeed = 1000\n  fadeInOut = 1\n  fadeQuietTime = 0.25\n  bAmbientSound = true\n"
    "  bInitialAmbientSoundOn = true\n  bCanBomb = true\n  bPlayerControlled = true\n  turnSound = NoSuchSound\n"
    "  pos = 0 2000 0\n  controllerID = 7\n  attackDistance = 5000\n  UseGuidedMissiles = true\n"
    "  Volume {\n    box {\n      pos = 0 2000 0\n      scale = 20000 4000 20000\n    }\n  }\n}\n"
    "[zero] {\n  maxSpeed = 0\n  fadeInOut = 0\n  maxRoll = 0\n  rollSpeed = 0\n  maxYaw = 0\n  bAmbientSound = true\n"
    "  pos = 0 0 0\n  Volume {\n    box {\n      scale = 0 0 0\n    }\n  }\n}\n"
    "[campaign] {\n  maxSpeed = -5\n  CollisionRadius = -10\n  typeFlags = 0\n  maxLives = -1\n  bossPropID = -3\n"
    "  PlaneOverrides {\n    Jet {\n      team = 1\n    }\n    Plane {\n      pOverRidePlaneName = none\n"
    "      ID = -2\n      leaderID = -9\n    }\n  }\n"
    "  PlayerStartPoints {\n    SpawnPoint = -1\n    Crate = 3\n    SpawnPoint = 0\n  }\n"
    "  EnemyStartPoints {\n    SpawnPoint = -4\n  }\n  Volume {\n    crate = 1\n  }\n}\n";

void FighterPlaneSeeds() {
    std::string many = "[many] {\n  PlayerStartPoints {\n";
    for (int i = 0; i < 60; i++) {
        many += "    SpawnPoint = " + std::to_string(i % 3 ? -i : i) + "\n";
    }
    many += "  }\n}\n";
    Put("FighterPlaneFuzz", "fixture.txt", Text(std::string("#") + kFighterPlaneFixture));
    PutCompiled("FighterPlaneFuzz", "fixture.bni", kFighterPlaneFixture, "planes.ini");
    PutCompiled("FighterPlaneFuzz", "starts.bni", many, "planes.ini");
}

// A drop-ship type with every key, hitEffectID lines before and after
// MaxHealth, out of range and past 15 groups, and a placement with every
// instance key and the data manager's; a traffic type with wheels, and
// wheel lists longer and shorter than their count.
const char* const kDropShipFixture =
    "[V011_DropShip] {\n  Model = DemoBarrel\n  RefPointPrefix = R_\n  hitEffectID = 2 1\n  MaxHealth = 3\n"
    "  hitEffectID = 0 2\n  hitEffectID = 7 1\n  hitEffectID = -1 1\n  eventParticlesOn = on\n"
    "  eventParticlesOff = off\n  dropAlongPathMag = 0\n  pitchSmoothFactor = 5\n  maxPitchTip = 0.3\n"
    "  yawSmoothFactor = 1\n  splineLengthAccuracy = 0\n  ShatterableName = none\n  FragPieceName = none\n"
    "  minSpawnFlakTime = 0\n  maxSpawnFlakTime = 0\n  fullExplodeChance = 0.5\n  sndTakeOff = none\n"
    "  missileHatch = hatch open close\n  missileHatch = a\n  MineName = m\n  BombName = b\n  bombCount = 3\n"
    "  MissileName = x\n  bHoverInitially = 1\n  delayFunctionOnTime = 0.5\n  acceleration = 0\n"
    "  dropPropCount = 9\n  DropPropsName = Trooper\n  dropPropsTime = 0\n  bWaitForDropPropsToDie = 1\n"
    "  bCanExplodeFromFlak = 1\n  bAlwaysSpawnFlak = 1\n  bCreateShatterProps = 1\n  bDestructable = 1\n"
    "  bDrawDuringCutscenes = 0\n  bDropBombWhenNearHero = 1\n  pathID = -1\n  CrashPath = 4\n"
    "  missileTargetPath = 3\n  missiles = 1\n  bombs = 2\n  flak = -7\n"
    "  waypoints {\n    waypoint = 0 0 0\n    waypoint = 100 0 0\n  }\n  NumberOfWheels = 2\n"
    "  WheelRadius = 0\n  UsePlatformObject = 1\n  WheelNames {\n    Wheel = body\n    Wheel = w2\n"
    "    Wheel = w3\n  }\n  pathID = 0\n  bLooping = 1\n  bAutoStart = 1\n  HurtHero = 1\n}\n"
    "[wheels] {\n  NumberOfWheels = -3\n  WheelNames {\n    Wheel = a\n  }\n  MaxHealth = -2\n"
    "  hitEffectID = 0\n}\n"
    "[huge] {\n  NumberOfWheels = 2000000000\n  WheelNames {\n  }\n  MaxHealth = 0\n  pathID = 77\n}\n";

void DropShipSeeds() {
    std::string many = "[many] {\n  MaxHealth = 2\n";
    for (int i = 0; i < 80; i++) {
        many += "  hitEffectID = " + std::to_string(i % 4 - 1) + " " + std::to_string(i) + "\n";
    }
    many += "}\n";
    Put("DropShipFuzz", "fixture.txt", Text(std::string("#") + kDropShipFixture));
    PutCompiled("DropShipFuzz", "fixture.bni", kDropShipFixture, "dropships.ini");
    PutCompiled("DropShipFuzz", "effects.bni", many, "dropships.ini");
}

// A crab type with both keys and a placement that starts it; one without a
// rider file and a placement without bStartEnabled; a rider name past the
// field's length; a file name that names nothing.
const char* const kCrabFixture =
    "[V003_CrabMersible] {\n  Model = DemoBarrel\n  ZuAnimFileName = Zu_V003_Ride\n  terrainSoundMinSpeed = 50\n"
    "  pos = 0 100 0\n  rot = 0 1.5 0\n  bStartEnabled = true\n}\n"
    "[bare] {\n  terrainSoundMinSpeed = -1\n  pos = 0 -5000 0\n}\n"
    "[long] {\n  ZuAnimFileName = "
    "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\n"
    "  bStartEnabled = maybe\n}\n"
    "[missing] {\n  BadFile = NoSuchScript\n  ZuAnimFileName = NoSuchRider\n  bStartEnabled = true\n}\n";

void CrabSeeds() {
    Put("CrabFuzz", "fixture.txt", Text(std::string("#") + kCrabFixture));
    PutCompiled("CrabFuzz", "fixture.bni", kCrabFixture, "crabs.ini");
}

// A bay type on a model with its pad and clips, bays naming a crab, the
// target, themselves and nothing; ids negative, zero and past any prop.
const char* const kParkingBayFixture =
    "[CrabBay] {\n  Model = DemoBarrel\n  pos = 0 0 0\n  ID = 50\n  VehicleID = 7\n  TargetID = 60\n}\n"
    "[self] {\n  pos = 100 0 0\n  ID = 51\n  VehicleID = 51\n  TargetID = 51\n}\n"
    "[odd] {\n  BadFile = NoSuchBay\n  VehicleID = -5\n  TargetID = 2147483647\n}\n"
    "[bare] {\n  VehicleID = 1\n}\n";

void ParkingBaySeeds() {
    Put("ParkingBayFuzz", "fixture.txt", Text(std::string("#") + kParkingBayFixture));
    PutCompiled("ParkingBayFuzz", "fixture.bni", kParkingBayFixture, "bays.ini");
}

// A bomb type with every key, a plane type naming it, zero and negative
// speeds and scales, and a bomb placed at the origin.
const char* const kFighterBombFixture =
    "[DemoBomb] {\n  Model = DemoBarrel\n  speedXZ = 1200\n  scale = 2\n  dropSound = NoSuchSound\n"
    "  bCanBomb = true\n  BombDescriptor = DemoBomb\n  pos = 0 3000 0\n}\n"
    "[still] {\n  speedXZ = 0\n  scale = 0\n  bCanBomb = true\n  pos = 0 0 0\n}\n"
    "[backwards] {\n  speedXZ = -1e30\n  scale = -4\n  bCanBomb = false\n  pos = 1e30 -1e30 0\n}\n";

void FighterBombSeeds() {
    Put("FighterBombFuzz", "fixture.txt", Text(std::string("#") + kFighterBombFixture));
    PutCompiled("FighterBombFuzz", "fixture.bni", kFighterBombFixture, "bombs.ini");
}

// A sheep type with every sound key and launchPitch, placed with
// OnRescued, pickDist and range; an ice block on the demo's ice model; a
// boat aiming at a point, one whose Target block has other sub-lines first
// and one aiming at the origin; rings with several waypoints, an empty
// block, two blocks and an objective that names nothing.
const char* const kRescueFixture =
    "[DemoSheep] {\n  Model = DemoBarrel\n  sndPickupReaction = a\n  sndImpact = b\n  sndImpactReaction = c\n"
    "  sndSplash = d\n  sndUnderWater = e\n  sndDropImpact = f\n  sndDropReaction = g\n  sndLaunch = h\n"
    "  launchPitch = 1.5\n  OnRescued {\n    event {\n      message = FunctionOn\n      targetID = 3\n    }\n  }\n"
    "  pickDist = 120\n  range = 4\n  radius = 300\n  Target {\n    Waypoint = 1000 0 -600\n  }\n"
    "  objectiveID = 9\n  waypoints {\n    waypoint = 0 0 -100\n    waypoint = 0 0 -300\n    waypoint = 50 0 -500\n"
    "  }\n}\n"
    "[odd] {\n  Model = DemoIceBlock\n  range = -3\n  pickDist = -1\n  launchPitch = -2\n"
    "  Target {\n    Aim = 3 4 5\n    Waypoint = 1 2 3\n  }\n  waypoints {\n  }\n"
    "  waypoints {\n    waypoint = 5 5 5\n  }\n  waypoints {\n    other = 1\n  }\n}\n"
    "[origin] {\n  Target {\n    Waypoint = 0 0 0\n  }\n  Target {\n  }\n  range = 1e30\n  pos = 1e30 0 0\n}\n";

void RescuePropSeeds() {
    Put("RescuePropFuzz", "fixture.txt", Text(std::string("#") + kRescueFixture));
    PutCompiled("RescuePropFuzz", "fixture.bni", kRescueFixture, "rescue.ini");
}
