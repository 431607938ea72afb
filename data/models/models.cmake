# The demo models and their textures. Each data/models/<name>.txt is a model
# source for mkmdl (<name>.mdl and <name>.mdg); each data/models/<name>.png
# a texture for mktex (<name>.tex; materials without a global.mad section
# take their own name as texture name), and the Demo* textures are checkers
# made by mktexpattern. All go into Data_GC.rkv. Include this from
# data/CMakeLists.txt before the archive rules.
#
#   SkyDome      the demo level's sky (the sky chunk's envDome in levels.ini)
#   DemoCrate    a textured crate (the meadow's turning crate; the breakable box)
#   DemoBall     a ball (the meadow's ball under a circling omni light)
#   DemoArm      the skinned mesh of the DemoArm skeleton and script (the title screen's arm)
#   MeadowArm    the same at the level's scale, in centimetres (the meadow's outlined arm)
#   <chunk>_ground  a demo level chunk's terrain: 4 x 4 tiles, one sub-object each;
#                   mkcgr also makes its collision model <chunk>_ground_all.cgr
#   <chunk>_bounds.soup  the walls of collision along a chunk's outer edges
#                   (<chunk>_bounds_all.cgr), the level's bounds
#   brook_water  the brook's FFT water sheets and the sea beyond it (data/ini/water.ini)
#   LevelCrate, LevelTree, LevelBall   the demo level's prop models; mkcgr makes
#                   the crate's collision model LevelCrate_01.cgr
#   DemoPlatform the brook's moving slab; mkcgr makes its collision model
#                   DemoPlatform_01.cgr
#   YardFloater, YardSlab, YardStep   the yard's platforms (the floating one
#                   with smoke pairs 1 and 3 and "M_Propeller"); mkcgr makes
#                   each one's collision model <name>_01.cgr
#   p6002_collisionplane  a vehicle fence's unit wall, never drawn; mkcgr makes
#                   its collision model p6002_collisionplane_01.cgr
#   YardTurnBridge, YardTurnBank, YardSpinPlank, YardRam, YardSwivelGate,
#   YardHook, YardButton  the yard's mechanisms (the ram's block "M_Ram" and
#                   "C_Ram", the button's cap on a node of its own); mkcgr
#                   makes the collision models <name>_01.cgr of the first five
#   BrookRock    the brook's seesaw rock: corners "R_corner01" to "04" and
#                   eight "f_" fragments; mkcgr makes BrookRock_01.cgr
#   YardLift     the yard's air-lock car: a floor and two doors on nodes of
#                   their own (its animations and script in data/anims)
#   GrassTuft, GrassFlower   the copies the meadow's grass types grow
#   Rang         the boomerang every demo kind throws (blades, attach point,
#                   blade tips, blur disc)
#   Hero         the placeholder hero's sphere (radius 40, resting on y = 0)
#   DemoTorch    the meadow's torch that lights the hero near it
#   MarkerPostRed, MarkerPostBlue   the posts north and south of the hero's
#                   first walk (the handedness check)
#   HeroCourse   the hero's course in the grove's south (ice ramp, cliff
#                   with a lip, spiked panel, steep ramp); mkcgr also makes
#                   its collision model HeroCourse_all.cgr
#   demo_drop    the fountain's four-frame drop (alpha blended by its global.mad section)
#   P0122_splash the water splash's ring (its animation of that name in data/anims)
#   P0279_LeafParticle2  a falling leaf's quad
#   DemoSword    the sword the brook's guide carries in its cutscene
#   DemoGhost    a dead enemy's ghost, an upright quad in the scrolling demo_ghost
#   DemoSoot     a burnt enemy's soot mark, a dark quad on the ground (demo_soot)
#   p0394_ArchySong      the musical notes: "m_Song1" and "m_Song2"
#   demo_rope    the rope slung between two trees of the grove
#   demo_red, demo_blue, demo_flame   the marker posts' and the torch flame's colours
#   Fe_026_Ring03 .. 08  the HUD's aiming reticule, six flat rings; with
#                   Ring01 and 02 (scripts/map-pictures.py) the mortar scope's seven
#   MeadowPalm, MeadowWindmill, MeadowBeacon, MeadowBush, MeadowHill,
#                   MeadowLeafTree, MeadowSpinner, MeadowGatePost   the meadow's
#                   scenery props (swaying palms, the windmill's "M_Blades", the
#                   pulsing beacon in demo_beacon, the shake bush with "C_bush",
#                   the far hill, the leaf tree, the controller's spinners, the post gated by
#                   mission m1)
#   fe_30_bg     the message box's background, a flat panel
#   FE_CloudDome the front end's turning backdrop, clouds (fe_clouds) inside a
#                   sphere; it, the logos (Zu3_Logo_Top<code>, Zu3_Logo_Bot<code>),
#                   the eyes (fe_eyes) and the dots (Fe_999_Dots) are written by
#                   scripts/frontend-pictures.py
#   IceCluster, Prop_0062_ice_03   the ice crystal's cluster and its shards
#                   (each with "f_" pieces for the shatter)
#   IceSlab      the iceberg's floating slab; mkcgr makes IceSlab_01.cgr
#   DemoHotRock, DemoRockCrystal   the forge's hot rock (DemoHotRock_01.cgr)
#                   and a piece of the crystal ring it grows
#   DemoIceWall, DemoIceBridge, DemoIceBlock, ForgeLedge   the forge's ice
#                   wall and ice bridge (with collision, _01.cgr, and "f_"
#                   pieces), the ice block and the bomb's block, the ledge
#                   at the bridge's far end (ForgeLedge_01.cgr)
#   p0042_FireOpal, p0042_FireOpalB   the opal and its shine (the HUD's
#                   counter and flying opals, the opal render prop's two passes)
#   P0926_PawPrint, P0276_LifeUp      the health pick-ups the HUD flies
#   tension      the boss bar: its empty frame above, its fill below
#   crosshair, fx_005, fx_065, demo_bossface   the first-person sight, the
#                   pick-up's sparks, the boomerang caption's backing and
#                   the UI gallery's boss picture
#   OpalBag      an opal bag in "opalbagcolor", the colour each bag sets
#   ForgeMachine the forge's machine block, sparks bursting over it
#   LFX_FireBlob a blob of the forge's burning liquid (fx_fireblob)
#   fx_liquidfire  its flames' four frames (scripts/forge-pictures.py)
#   fx_firefly   the glade's firefly glow, four frames (scripts/glade-pictures.py)
#   LavaRing     the fire ring, an annulus on its root node (its spread in
#                   data/anims)
#   IceDisc      the ice ring's disc, diameter 1
#   DemoPot, DemoBarrel   the breakables: a body, its "C_" collision, "f_"
#                   pieces and an "M_Stump" left standing
#   DemoStatue   the camp's damageable statue: its three phases, its "C_"
#                   collision (sub-object 1) and "f_" pieces
#   DemoBoulder  the traps' boulder: a rock about its centre and its "f_"
#                   pieces
#   DemoSignPost, DemoKnockSign   the walk's signpost (with "r_look_pos")
#                   and the camp gate's knockable sign (board "M_Board")
#   DemoTurkey, DemoOrb   the arena's scrub turkey (legs, body and tail,
#                   head on their nodes) and the orb it carries
#   TrapSlab, TrapNozzle, TrapPropeller, TrapDrum, TrapTurret, TrapBlades
#                   the arena's traps (level Demo02): the collapsing floor
#                   ("C_Floor", "C_Plank"), the flame box, the propeller on
#                   "Z_Prop", the roller's drum, the laser turret's head
#                   "M_Head" and the blade trap's housing and blades
#   traps_ground, traps_bounds.soup   the arena's flat floor and its walls
#   splitarena_ground, splitarena_bounds.soup, SplitArenaRim   the split
#                   arena's floor (level Demo03), its walls and the rim drawn
#                   on them
#   Hexovorr, HexovorrHalf   the split boss's body ("z_A300_Head", the front
#                   feet) and the half both halves wear (heart, valve,
#                   "M_A309_Organs"); their skeletons and scripts in data/anims
#   HexovorrGate the arena's gate ("C_DoorCollide", "C_Posts"; anims in
#                   data/anims)
#   HexovorrShot, P1242_DirtFurrow, HexovorrShield, HexovorrShieldLaser   the
#                   burrowing shot, its furrow, the shield and the halves'
#                   laser emitter ("R_Laser")
#   VorrKing, VorrKingLarge   the final boss (hands "Z_Middle_L/R", the
#                   shield "M_VorrkingShield") and its giant form (body and
#                   foot spheres, the weak point "r_LockOn" in
#                   "A360_Vorrking_Target02", six missile points)
#   V046_Fortress, V046_GunPort, V046_DestroyedGunPort, V046_Wreck   the
#                   airfield's flying fortress (bays "r_Eye01"/"02", ports
#                   "r_ref01" to "06"), its port models standing and knocked
#                   out, and the wreck it leaves
#   CheapFortress, SkyVorr, DemoFlyer   the airfield's cheap fortress, sky
#                   enemy and flying enemy (each gun "r_shoot")
#   airfield_ground  the airfield's flat ground, 16000 across
#   RaceKart01, RaceKart02, DadadaPlane01, DadadaPlane02   the multiplayer
#                   screens' karts and battle planes (the planes' muzzle
#                   flashes "M_Flash_L" and "M_Flash_R")
#   P0096_RaceCup_Cog, P0097_RaceCup_Opal, P0128_RaceCup_Egg   the trophy
#                   screen's cups
#   TrophyBackdrop  the trophy screen's backdrop with its wind-blown cloth
#   PlasmaOrb, PlasmaSpider   the arena's orb field: the laser orb's 17
#                   named sub-objects, the spider turret on its waist node
#                   with its muzzle "r_A323_Plasma"
#   orb_ground, orb_bounds.soup   the orb field's flat floor and its walls
#   DemoSoldier, DemoShot, DemoBear, outpost_ground, outpost_bounds.soup
#                   the arena's outpost: the shooter boxes' soldier (its stun
#                   gun's muzzle "r_taser"), its glowing shot, the drop bear,
#                   and the outpost's flat floor and walls
#   cannon_ground, cannon_bounds.soup   MechYard's cannon yard: its flat floor and walls
#   town_ground, town_bounds.soup   DemoTown's town: its flat floor and walls
#   TownBus, TownCar   the town's traffic: the bus (its roof "C_body", which
#                   the hero rides; mkcgr makes TownBus_01.cgr) and the car on
#                   four wheel sub-objects
#   TownShip, TownShipWreck, TownRubble   the drop ship (carry and flak points),
#                   its thrown wreck and the heap it leaves
#   magma_ground, magma_bounds.soup, cannonpit_ground, cannonpit_bounds.soup
#                   Demo03's magma arena and cannon pit: floors of cooled rock
#                   and lava crust, round walls
#   Magmavorr, MagmaVorrRock   the magma boss (its glowing chest
#                   "A322_Magma_Target", the rock node "z_A322_Rock", body
#                   spheres "R_A322_Sphere01" to "04", the swipes' points) and
#                   its burning rock
#   CannonRig    the manned twin cannon: "m_base", the barrels along -z, the
#                   eye point "r_camera" and the muzzles "R_GunLeft", "R_GunRight"
#   Ruzidedere, A331_Tail, dragonsky_ground   the sky dragon (its ten tail
#                   sections "A331_M_segment00" to "09", the fire point
#                   "r_a331_Fire"), its falling tail tip and the cloud floor
#                   of its sky (level Demo03)
#   RuzaVez, shallows_ground   the six-legged walker (shins and feet
#                   "z_a096_<mid|back|front>shin/foot_<l|r>") and the
#                   shallows' sea bed with its water sheet (level Demo03)
#   DemoCrab, beach_ground   the crab submersible (seat "r_v003_Zu", nodes
#                   "z_a003_hatch", "z_v003_fan", "d_v003_waist", shell
#                   "c_collide") and the beach's sand, dunes and sea bed
#                   (level DemoBeach)
#
# The material definitions (global.mad) are among the engine inis of data/ini.
set(QE_MODEL_STAGE ${QE_DATA_STAGE}/models)

# A chunk's collision file <name>_all.cgr, by mkcgr from a model source
# (--model) or a triangle soup (--soup); a macro, so that the lists grow
# in the caller's scope.
macro(qe_demo_all_cgr name kind source)
  add_custom_command(
    OUTPUT ${QE_MODEL_STAGE}/${name}_all.cgr
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_MODEL_STAGE}
    COMMAND mkcgr ${QE_MODEL_STAGE}/${name}_all.cgr ${kind} ${source}
    DEPENDS mkcgr ${source}
    COMMENT "Building collision model ${name}_all")
  list(APPEND QE_DATA_FILES ${QE_MODEL_STAGE}/${name}_all.cgr ${name}_all.cgr)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_MODEL_STAGE}/${name}_all.cgr)
endmacro()

file(GLOB QE_MODEL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/models/*.txt)
foreach(source ${QE_MODEL_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(
    OUTPUT ${QE_MODEL_STAGE}/${name}.mdl ${QE_MODEL_STAGE}/${name}.mdg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_MODEL_STAGE}
    COMMAND mkmdl ${source} ${QE_MODEL_STAGE}/${name}
    DEPENDS mkmdl ${source}
    COMMENT "Building model ${name}")
  list(APPEND QE_DATA_FILES ${QE_MODEL_STAGE}/${name}.mdl ${name}.mdl ${QE_MODEL_STAGE}/${name}.mdg ${name}.mdg)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_MODEL_STAGE}/${name}.mdl)
  if(name MATCHES "_ground$" OR name STREQUAL "HeroCourse")
    qe_demo_all_cgr(${name} --model ${source})
  endif()
endforeach()

# Collision without a model: each data/models/<name>.soup (mkcgr's triangle
# soup) becomes <name>_all.cgr, which a chunk's "ground" line loads.
file(GLOB QE_COLLISION_SOUPS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/models/*.soup)
foreach(source ${QE_COLLISION_SOUPS})
  get_filename_component(name ${source} NAME_WE)
  qe_demo_all_cgr(${name} --soup ${source})
endforeach()

# A model's collision sub-object: the file of the model's sub-object 1
# (<model>_01.cgr), which framework props add as collision items.
function(qe_demo_subobject_cgr model subobject)
  set(cgr ${QE_MODEL_STAGE}/${model}_01.cgr)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/models/${model}.txt)
  add_custom_command(
    OUTPUT ${cgr}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_MODEL_STAGE}
    COMMAND mkcgr ${cgr} --model ${source} --subobject ${subobject}
    DEPENDS mkcgr ${source}
    COMMENT "Building collision model ${model}_01")
  set(QE_DATA_FILES ${QE_DATA_FILES} ${cgr} ${model}_01.cgr PARENT_SCOPE)
  set(QE_DATA_FILES_DEPENDS ${QE_DATA_FILES_DEPENDS} ${cgr} PARENT_SCOPE)
endfunction()
# The same for a model whose collision sub-object is its index-th.
function(qe_demo_subobject_cgr_at model subobject index)
  set(cgr ${QE_MODEL_STAGE}/${model}_${index}.cgr)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/models/${model}.txt)
  add_custom_command(
    OUTPUT ${cgr}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_MODEL_STAGE}
    COMMAND mkcgr ${cgr} --model ${source} --subobject ${subobject}
    DEPENDS mkcgr ${source}
    COMMENT "Building collision model ${model}_${index}")
  set(QE_DATA_FILES ${QE_DATA_FILES} ${cgr} ${model}_${index}.cgr PARENT_SCOPE)
  set(QE_DATA_FILES_DEPENDS ${QE_DATA_FILES_DEPENDS} ${cgr} PARENT_SCOPE)
endfunction()
# The level's crates ("C_crate") and the brook's moving platform ("C_slab").
qe_demo_subobject_cgr(LevelCrate C_crate)
# The meadow's breakable crates.
qe_demo_subobject_cgr(PlankCrate C_crate)
qe_demo_subobject_cgr(DemoPlatform C_slab)
# The yard's platforms.
qe_demo_subobject_cgr(YardFloater C_float)
qe_demo_subobject_cgr(YardSlab C_slab)
qe_demo_subobject_cgr(YardStep C_step)
qe_demo_subobject_cgr(YardLift C_car)
# The town's bus, whose roof the hero rides.
qe_demo_subobject_cgr(TownBus C_body)
# The yard's rope bridge: its planks and its two banks.
qe_demo_subobject_cgr(YardPlank C_Collide)
qe_demo_subobject_cgr(YardBank C_bank)
# The yard's mechanisms: the turning bridge and its banks, the spin plank,
# the ram's block and the swivelling gate; the brook's seesaw rock.
qe_demo_subobject_cgr(YardTurnBridge C_deck)
qe_demo_subobject_cgr(YardTurnBank C_bank)
qe_demo_subobject_cgr(YardSpinPlank C_plank)
qe_demo_subobject_cgr(YardRam C_Ram)
qe_demo_subobject_cgr(YardSwivelGate C_gate)
qe_demo_subobject_cgr(BrookRock C_rock)
# The forge's machine block ("C_machine").
qe_demo_subobject_cgr(ForgeMachine C_machine)
# The meadow's shake bush ("C_bush"), which the hero stands on.
qe_demo_subobject_cgr(MeadowBush C_bush)
# The arena's traps: the flame box, the roller's drum and the turret's base
# collide as a whole; the collapsing floor's two pieces are its sub-objects
# 1 and 2.
qe_demo_subobject_cgr(TrapNozzle C_Box)
qe_demo_subobject_cgr(TrapDrum C_Drum)
qe_demo_subobject_cgr(TrapTurret C_Base)
qe_demo_subobject_cgr(TrapSlab C_Floor)
qe_demo_subobject_cgr_at(TrapSlab C_Plank 02)
# The split arena's gate: its frame's posts and its door, sub-objects 2
# and 3.
qe_demo_subobject_cgr_at(HexovorrGate C_Posts 02)
qe_demo_subobject_cgr_at(HexovorrGate C_DoorCollide 03)
# A vehicle fence's unit wall ("C_plane").
qe_demo_subobject_cgr(p6002_collisionplane C_plane)
# The breakables' bodies and the knockable sign's board.
qe_demo_subobject_cgr(DemoPot C_Pot)
qe_demo_subobject_cgr(DemoBarrel C_Barrel)
qe_demo_subobject_cgr(DemoStatue C_Statue)
qe_demo_subobject_cgr(DemoKnockSign C_Board)
qe_demo_subobject_cgr(DemoSignPost C_Sign)
qe_demo_subobject_cgr(IceSlab C_Slab)
qe_demo_subobject_cgr(DemoHotRock C_Rock)
qe_demo_subobject_cgr(DemoIceWall C_Wall)
qe_demo_subobject_cgr(DemoIceBridge C_Bridge)
qe_demo_subobject_cgr(ForgeLedge C_Ledge)

# name size cell colour-a colour-b
function(qe_demo_texture name size cell)
  set(out ${QE_MODEL_STAGE}/${name}.tex)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_MODEL_STAGE}
    COMMAND mktexpattern ${out} ${size} ${cell} ${ARGN}
    DEPENDS mktexpattern
    COMMENT "Building texture ${name}")
  list(APPEND QE_DATA_FILES ${out} ${name}.tex)
  list(APPEND QE_DATA_FILES_DEPENDS ${out})
  set(QE_DATA_FILES ${QE_DATA_FILES} PARENT_SCOPE)
  set(QE_DATA_FILES_DEPENDS ${QE_DATA_FILES_DEPENDS} PARENT_SCOPE)
endfunction()
# The water's sky map: a soft two-blue check.
qe_demo_texture(DemoSky 32 8 150 182 226 128 164 212)
qe_demo_texture(DemoCrate 32 8 170 110 50 110 70 30)
qe_demo_texture(DemoBall 16 4 220 220 230 180 180 190)
# The message box's panel has its own material: the box turns its depth
# reads off, which a shared material would take from its other users.
qe_demo_texture(fe_30_bg 32 8 30 45 120 36 52 132)
qe_demo_texture(DemoSkin 16 4 210 160 120 90 60 140)
# The death ghost's pale bands (they scroll up the ghost) and the soot
# mark's dark smudge.
qe_demo_texture(demo_ghost 32 8 200 230 255 120 170 230)
qe_demo_texture(demo_soot 16 4 30 26 22 50 44 38)
# The HUD's pictures: the health and air paws, the control stick's strip
# and the rescued-animal icon.
qe_demo_texture(paw_health 32 8 230 90 60 250 170 70)
qe_demo_texture(paw_air 32 8 90 170 240 200 230 250)
qe_demo_texture(FE_000_Stick 32 8 200 200 200 90 90 90)
qe_demo_texture(FE_999_Icon_Doduz 32 8 120 200 90 240 230 120)
# The opal models' gem and shine, the extra life's heart, and the plain
# white square of the infrared tint.
qe_demo_texture(demo_opal 16 4 240 120 40 200 60 160)
qe_demo_texture(demo_opalshine 16 8 255 250 220 255 230 180)
qe_demo_texture(demo_lifeup 16 4 240 60 90 250 140 160)
qe_demo_texture(blank_square 8 4 255 255 255 255 255 255)
# The option pages' value bars (the track and the fill), the concept
# pictures, the credits' cave wall, its four rock-art pictures and the
# four spots' own pictures, and the credits' logo.
qe_demo_texture(demo_bar_track 16 16 60 60 80 60 60 80)
qe_demo_texture(demo_bar_fill 16 16 240 200 70 240 200 70)
qe_demo_texture(G_001 64 16 200 120 60 230 180 90)
qe_demo_texture(G_002 64 8 60 140 200 120 190 230)
qe_demo_texture(G_003 64 32 90 170 80 180 220 120)
qe_demo_texture(demo_cavewall 64 16 92 64 44 80 54 38)
qe_demo_texture(Fe_999_Rockart_01 32 8 200 90 50 92 64 44)
qe_demo_texture(Fe_999_Rockart_02 32 16 230 210 170 92 64 44)
qe_demo_texture(Fe_999_Rockart_03 32 4 150 40 30 92 64 44)
qe_demo_texture(Fe_999_Rockart_04 32 8 240 240 230 80 54 38)
qe_demo_texture(CreditsCaveArtTL 8 8 0 0 0 0 0 0)
qe_demo_texture(CreditsCaveArtTR 8 8 0 0 0 0 0 0)
qe_demo_texture(CreditsCaveArtBR 8 8 0 0 0 0 0 0)
qe_demo_texture(CreditsCaveArtBL 8 8 0 0 0 0 0 0)
qe_demo_texture(demo_logo 64 16 240 120 40 250 220 120)
# The forge machine's iron plates.
qe_demo_texture(demo_iron 32 8 78 74 82 62 58 66)
# The split boss's hide and the dirt of its shots and furrows.
qe_demo_texture(demo_hexhide 32 8 96 70 128 70 112 84)
qe_demo_texture(demo_dirt 16 4 120 84 50 96 66 40)
# The multiplayer screens: the karts' paints (every kart shows the red
# one on the menus), the cups' gold and the trophy backdrop's cloth.
qe_demo_texture(demo_kart_blue 16 4 60 110 220 40 80 180)
qe_demo_texture(demo_kart_green 16 4 70 190 90 50 150 70)
qe_demo_texture(V028_RedKart 16 4 220 50 40 180 30 30)
qe_demo_texture(demo_gold 16 4 240 200 60 220 170 40)
qe_demo_texture(demo_cloth 32 8 120 40 160 90 30 130)
# The sky dragon's red scales, its lava glow, and the cloud floor of its sky.
qe_demo_texture(A331_Ruzidedere 32 8 170 40 30 120 26 22)
qe_demo_texture(A331_RuzidedereLava 16 4 255 150 40 250 220 90)
# The magma boss's cooled-lava hide and its rock's.
qe_demo_texture(A322_Magmavorr 32 8 88 56 48 64 40 36)
qe_demo_texture(A322_MagmaRock 16 4 96 64 52 180 70 30)
qe_demo_texture(demo_cloud 64 16 240 242 250 214 220 236)
# The shallows' sea.
qe_demo_texture(demo_sea 32 8 70 120 180 60 105 160)
# The race HUD's lap flag and divider, and the fighter-plane HUD's meter
# halves and pick-up icons.
qe_demo_texture(fe_999_checkflag 16 4 250 250 250 20 20 20)
qe_demo_texture(Fe_022_RaceHudBar 16 16 40 60 120 40 60 120)
qe_demo_texture(Fe_025_BHFullTop 16 16 90 220 90 90 220 90)
qe_demo_texture(Fe_025_BHEmptyTop 16 16 50 50 60 50 50 60)
qe_demo_texture(fe_999_dadadashield 16 4 80 160 240 200 230 250)
qe_demo_texture(fe_999_turbolaser 16 4 240 60 60 250 200 80)
qe_demo_texture(fe_999_sharky 16 4 90 110 130 200 210 220)
qe_demo_texture(fe_999_firebomb 16 4 250 120 30 250 220 60)
qe_demo_texture(fe_999_dadadawarp 16 4 160 80 220 230 180 250)

file(GLOB QE_MODEL_TEXTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/models/*.png)
foreach(source ${QE_MODEL_TEXTURES})
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(
    OUTPUT ${QE_MODEL_STAGE}/${name}.tex
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_MODEL_STAGE}
    COMMAND mktex ${source} ${QE_MODEL_STAGE}/${name}.tex
    DEPENDS mktex ${source}
    COMMENT "Building texture ${name}")
  list(APPEND QE_DATA_FILES ${QE_MODEL_STAGE}/${name}.tex ${name}.tex)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_MODEL_STAGE}/${name}.tex)
endforeach()
# The village's rigs' cloth (FolkA, FolkB, FolkC): plain checkers.
qe_demo_texture(FolkBlue 16 4 60 80 170 50 66 150)
qe_demo_texture(FolkRed 16 4 190 60 50 170 50 44)
qe_demo_texture(FolkGreen 16 4 80 150 70 66 130 60)
# The town's traffic and drop ship: near-plain paints.
qe_demo_texture(TownRed 16 4 200 45 40 185 40 36)
qe_demo_texture(TownYellow 16 4 235 180 40 220 168 36)
qe_demo_texture(TownGlass 16 4 170 200 230 160 190 220)
qe_demo_texture(TownTyre 16 4 40 40 40 30 30 30)
qe_demo_texture(TownHull 16 4 150 160 175 135 145 160)
qe_demo_texture(TownScorch 16 4 50 46 42 40 36 34)
