# The demo sound bank and music track, synthesised by the sound tools (no
# recorded files). Include this from data/CMakeLists.txt before the archive
# rules: it adds "demo.gsb" to Data_GC.rkv and "demo.mus" to Media_GC.rkv.
#
#   demo.gsb  chime (ADPCM, 880 Hz, 0.4 s), blip (PCM16, a 0.15 s sweep),
#             hum (PCM8 loop, 110 Hz)
#   demo.mus  an arpeggio of 14 s (eight 64 KB blocks), looping from the start
set(QE_SOUND_STAGE ${QE_DATA_STAGE}/sound)
add_custom_command(
  OUTPUT ${QE_SOUND_STAGE}/demo.gsb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
  COMMAND mkgsb ${QE_SOUND_STAGE}/demo.gsb chime=tone:880:0.4,adpcm blip=chirp:400:1600:0.15,pcm16
          hum=tone:110:0.5:16000,pcm8,loop
  DEPENDS mkgsb
  COMMENT "Building the demo sound bank")
add_custom_command(
  OUTPUT ${QE_SOUND_STAGE}/demo.mus
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_SOUND_STAGE}
  COMMAND mkmus ${QE_SOUND_STAGE}/demo.mus tune:14
  DEPENDS mkmus
  COMMENT "Building the demo music track")
list(APPEND QE_DATA_FILES ${QE_SOUND_STAGE}/demo.gsb demo.gsb)
list(APPEND QE_DATA_FILES_DEPENDS ${QE_SOUND_STAGE}/demo.gsb)
list(APPEND QE_MEDIA_FILES ${QE_SOUND_STAGE}/demo.mus demo.mus)
list(APPEND QE_MEDIA_FILES_DEPENDS ${QE_SOUND_STAGE}/demo.mus)
