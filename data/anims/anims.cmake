# The demo animations and animation scripts. Each data/anims/<name>.txt is a
# skeleton for mkanm (<name>.anm and <name>.ang) and each <name>.bad an
# animation script compiled by mkini (<name>.bad.bni); all go into
# Data_GC.rkv. Include this from data/CMakeLists.txt before the archive rules.
#
#   DemoArm  three bones (shoulder, elbow, wrist); anims "wave" (0-60, loop)
#            and "rest" (60-90, rebound)
#   MeadowArm  the same bones 200 centimetres apart, for the meadow's arm
#   YardLift  the yard's air-lock car: its root and two doors; the nine
#            anims of the air lock (Idle, Up, Down, BackOpen, BackOpened,
#            BackClose, FrontOpen, FrontOpened, FrontClose)
#   P0122_splash  the water splash's one node, spreading and flattening over
#            frames 0-40
#   LavaRing  the fire ring's one node, spreading over frames 0-42 (1.4 s);
#            its script's one anim "Spread"
#   TrapSlab  the arena's collapsing floor: its flap's four anims (closed,
#            fall, open, rise)
#   TrapPropeller  the arena's propeller: its "Z_Prop" node, turned by the
#            prop itself
#   CannonRig  the manned cannon: root, "z_RotateGuns" and the barrels
#            "z_GunLeft", "z_GunRight"; anims Idle, FirstPerson, Fire (the
#            recoil), TurnLeft, TurnRight
#   YardButton  the yard's three-hit button: its cap's rest ("up") and three
#            pushes ("push1" to "push3")
#   DemoTurkey  the arena's scrub turkey: root, body and head; its seven
#            anims (idle, alert, alertidle, run, death, flinch, runflinch)
#   TrapBlades  the arena's blade traps: the "blades" node's four anims
#            (retracted, extend, extended, retract)
#   Hexovorr  the split boss's body: shell, head, front feet; its script's
#            sixteen anims over seven clips and the flinch's and skid's events
#   Ruzidedere  the sky dragon: chest, back, neck, head, jaw, ten tail
#            sections and wings; its script's thirteen anims and "Fire"
#   RuzaVez  the six-legged walker: body, six shins and feet; its script's
#            six gaits (walk06 to walk01) and death
#   HexovorrHalf  a half: shell, heart, valve; both halves' anims
#   HexovorrGate  a split-arena gate's door: closed, close, open, opened and
#            the strike with its event
#   VorrKing  the final boss: waist, biceps and hands ("Z_Middle_L/R"); its
#            32 anims over ten clips with "Slash", "ForwardStep" and the
#            boomerang's throw and catch events
#   Magmavorr  the magma boss: chest, shoulders and the rock node in the
#            right fist; its thirteen anims with "Attack", "Slam", "GetRock",
#            "ThrowRock" and "CallHelp"
#   VorrKingLarge  the giant: hips, feet and chest; its nine anims with the
#            stomps' "LeftStomp" and "RightStomp"
#   DemoFlower  the grove's warp flower: one node; "Idle" (0-30, loop) and
#            "SpitOut" (30-75, once) with its code events "hold" and "launch"
#   DemoFlyer  the airfield's flying enemy: its body node (flight, volley and
#            death dive)
#   V046_Fortress, SkyVorr  one still node each, under the fortress's five
#            bay moves and the sky enemy's flight and shot
#   PlasmaSpider  the orb field's spider turret: root and "z_A323_waist";
#            its ten clips and the walk (the shot's entry and loop fire
#            "shoot")
#   DemoSoldier.bad, DemoBear.bad  the outpost's soldier and drop bear: scripts
#            only, placeholder clips on the grunt's skeleton (the soldier's
#            shooting clips fire "shoot")
#   DemoCrab  the crab submersible: root, "d_v003_waist", "z_a003_hatch",
#            "z_v003_fan"; its script's 18 clips (walk, jumps, blows, hatch,
#            respawn, swimming)
#   ZuCrabRider  the hero's skeleton again, under the nine rider clips the
#            hero plays on the crab
set(QE_ANIM_STAGE ${QE_DATA_STAGE}/anims)
file(GLOB QE_ANIM_SKELETONS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/anims/*.txt)
foreach(source ${QE_ANIM_SKELETONS})
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(
    OUTPUT ${QE_ANIM_STAGE}/${name}.anm ${QE_ANIM_STAGE}/${name}.ang
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_ANIM_STAGE}
    COMMAND mkanm ${source} ${QE_ANIM_STAGE}/${name}
    DEPENDS mkanm ${source}
    COMMENT "Building animation ${name}")
  list(APPEND QE_DATA_FILES ${QE_ANIM_STAGE}/${name}.anm ${name}.anm ${QE_ANIM_STAGE}/${name}.ang ${name}.ang)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_ANIM_STAGE}/${name}.anm)
endforeach()
file(GLOB QE_ANIM_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/anims/*.bad)
foreach(source ${QE_ANIM_SCRIPTS})
  get_filename_component(file ${source} NAME)
  add_custom_command(
    OUTPUT ${QE_ANIM_STAGE}/${file}.bni
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_ANIM_STAGE}
    COMMAND mkini ${source} ${QE_ANIM_STAGE}/${file}.bni
    DEPENDS mkini ${source}
    COMMENT "Compiling animation script ${file}")
  list(APPEND QE_DATA_FILES ${QE_ANIM_STAGE}/${file}.bni ${file}.bni)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_ANIM_STAGE}/${file}.bni)
endforeach()
# Each data/anims/<name>.bbs is an animation script in mkbbi's source form,
# written to its binary form <name>.bbi (the village's rigs).
file(GLOB QE_ANIM_BINARY_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/anims/*.bbs)
foreach(source ${QE_ANIM_BINARY_SCRIPTS})
  get_filename_component(name ${source} NAME_WE)
  add_custom_command(
    OUTPUT ${QE_ANIM_STAGE}/${name}.bbi
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_ANIM_STAGE}
    COMMAND mkbbi ${source} ${QE_ANIM_STAGE}/${name}.bbi
    DEPENDS mkbbi ${source}
    COMMENT "Writing animation script ${name}.bbi")
  list(APPEND QE_DATA_FILES ${QE_ANIM_STAGE}/${name}.bbi ${name}.bbi)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_ANIM_STAGE}/${name}.bbi)
endforeach()
