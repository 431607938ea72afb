# The demo's sound: banks and the music track synthesised by the sound tools
# (no recorded files), named as the sound layer loads them, and the sound
# events. Include this from data/CMakeLists.txt before the archive rules: it
# adds the banks and "global.sound.bni" to Data_GC.rkv and the track to
# Media_GC.rkv.
#
#   SFX_common.gsb   chime (ADPCM, 880 Hz, 0.4 s), blip (PCM16, a 0.15 s sweep),
#                    hum (PCM8 loop, 110 Hz)
#   SFX_demo.gsb     the level's bank: bounce (a falling 0.12 s sweep), tweet
#                    (a rising 0.2 s sweep), the impacts' bang (a falling
#                    0.6 s sweep), crack (0.08 s), beam (0.5 s) and rumble
#                    (45 Hz, 0.8 s)
#   VOX_demo_EN.gsb  the level's English voice bank: hello (two short tones)
#   PHR00_demo_EN.gsb the talker's one voice phrase (its sound has the bank's
#                    name, as the phrase player plays it)
#   music_demo.mus   the level's track: an arpeggio of 14 s (eight 64 KB
#                    blocks), looping from the start
#   SFX_mainmenu.gsb the menus' bank (PXSound_Init("mainmenu")): a click
#   music_mainmenu.mus the front end's track "MainMenu" (data/ini/Global.music):
#                    an arpeggio of 8 s
#   global.sound.bni the sound events (data/sound/global.sound)
set(QE_SOUND_STAGE ${QE_DATA_STAGE}/sound)
function(qe_sound_bank name)
  add_custom_command(
    OUTPUT ${QE_SOUND_STAGE}/${name}.gsb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
    COMMAND mkgsb ${QE_SOUND_STAGE}/${name}.gsb ${ARGN}
    DEPENDS mkgsb
    COMMENT "Building the sound bank ${name}")
endfunction()
qe_sound_bank(SFX_common chime=tone:880:0.4,adpcm blip=chirp:400:1600:0.15,pcm16 hum=tone:110:0.5:16000,pcm8,loop)
qe_sound_bank(SFX_demo bounce=chirp:300:90:0.12,adpcm tweet=chirp:2200:3400:0.2,adpcm bang=chirp:180:40:0.6,adpcm
              crack=chirp:1800:300:0.08,adpcm beam=chirp:900:200:0.5,adpcm rumble=tone:45:0.8,adpcm)
qe_sound_bank(VOX_demo_EN hello=chirp:520:660:0.3,adpcm)
qe_sound_bank(PHR00_demo_EN PHR00_demo_EN=chirp:330:440:0.5,adpcm)
qe_sound_bank(SFX_mainmenu click=chirp:1200:900:0.05,adpcm)
add_custom_command(
  OUTPUT ${QE_SOUND_STAGE}/music_demo.mus
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
  COMMAND mkmus ${QE_SOUND_STAGE}/music_demo.mus tune:14
  DEPENDS mkmus
  COMMENT "Building the demo music track")
add_custom_command(
  OUTPUT ${QE_SOUND_STAGE}/music_mainmenu.mus
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
  COMMAND mkmus ${QE_SOUND_STAGE}/music_mainmenu.mus tune:8
  DEPENDS mkmus
  COMMENT "Building the front end's music track")
# The race ring's tracks: the race, its final lap and the fly-by.
add_custom_command(
  OUTPUT ${QE_SOUND_STAGE}/music_race1.mus ${QE_SOUND_STAGE}/music_race1_final.mus ${QE_SOUND_STAGE}/music_race1_flyby.mus
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
  COMMAND mkmus ${QE_SOUND_STAGE}/music_race1.mus tune:12
  COMMAND mkmus ${QE_SOUND_STAGE}/music_race1_final.mus tune:6
  COMMAND mkmus ${QE_SOUND_STAGE}/music_race1_flyby.mus tune:8
  DEPENDS mkmus
  COMMENT "Building the race ring's music tracks")
add_custom_command(
  OUTPUT ${QE_SOUND_STAGE}/global.sound.bni
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
  COMMAND mkini ${CMAKE_CURRENT_SOURCE_DIR}/sound/global.sound ${QE_SOUND_STAGE}/global.sound.bni
  DEPENDS mkini ${CMAKE_CURRENT_SOURCE_DIR}/sound/global.sound
  COMMENT "Compiling global.sound")
foreach(bank SFX_common SFX_demo VOX_demo_EN PHR00_demo_EN SFX_mainmenu)
  list(APPEND QE_DATA_FILES ${QE_SOUND_STAGE}/${bank}.gsb ${bank}.gsb)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_SOUND_STAGE}/${bank}.gsb)
endforeach()
list(APPEND QE_DATA_FILES ${QE_SOUND_STAGE}/global.sound.bni global.sound.bni)
list(APPEND QE_DATA_FILES_DEPENDS ${QE_SOUND_STAGE}/global.sound.bni)
foreach(track music_demo music_mainmenu)
  list(APPEND QE_MEDIA_FILES ${QE_SOUND_STAGE}/${track}.mus ${track}.mus)
  list(APPEND QE_MEDIA_FILES_DEPENDS ${QE_SOUND_STAGE}/${track}.mus)
endforeach()
foreach(track music_race1 music_race1_final music_race1_flyby)
  list(APPEND QE_MEDIA_FILES ${QE_SOUND_STAGE}/${track}.mus ${track}.mus)
  list(APPEND QE_MEDIA_FILES_DEPENDS ${QE_SOUND_STAGE}/${track}.mus)
endforeach()
