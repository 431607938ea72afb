# The demo fonts, rasterised by mkfnt from DejaVu (the Debian package
# fonts-dejavu-core). Include this from data/CMakeLists.txt before the
# archive rules: it adds the pages (.fnt and .tex) to Data_GC.rkv.
#
#   demofont   page 0 DejaVu Sans with the pad-button glyphs (mkfnt
#              --pad-glyphs), page 1 DejaVu Sans Bold, 20 pixels
#   demoserif  page 0 DejaVu Serif, 20 pixels
#   font_arial page 0 DejaVu Sans with the pad-button glyphs: the HUD's
#              numbers and captions
#   font_wizbang page 0 DejaVu Sans Bold with the pad-button glyphs: the
#              message box's lines and answers
#   DebugFont1 page 0 DejaVu Sans Mono, 13 pixels: the engine's debug font
#              (developer text such as the camera's state lines)
set(QE_FONT_STAGE ${QE_DATA_STAGE}/font)
set(QE_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
# qe_demo_font(<name> [PAD_GLYPHS] [SIZE <pixels>] <face>...)
function(qe_demo_font name)
  cmake_parse_arguments(ARG "PAD_GLYPHS" "SIZE" "" ${ARGN})
  if(NOT ARG_SIZE)
    set(ARG_SIZE 20)
  endif()
  set(face_files ${ARG_UNPARSED_ARGUMENTS})
  set(options)
  if(ARG_PAD_GLYPHS)
    set(options --pad-glyphs)
  endif()
  set(outputs)
  set(index 0)
  foreach(face ${face_files})
    list(APPEND outputs ${QE_FONT_STAGE}/${name}${index}.fnt ${QE_FONT_STAGE}/${name}${index}.tex)
    math(EXPR index "${index} + 1")
  endforeach()
  list(TRANSFORM face_files PREPEND ${QE_DEJAVU_DIR}/ OUTPUT_VARIABLE faces)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_FONT_STAGE}
    COMMAND mkfnt --size ${ARG_SIZE} ${options} ${QE_FONT_STAGE}/${name} ${faces}
    DEPENDS mkfnt ${faces}
    COMMENT "Building the demo font ${name}")
  foreach(out ${outputs})
    get_filename_component(file ${out} NAME)
    list(APPEND QE_DATA_FILES ${out} ${file})
  endforeach()
  list(APPEND QE_DATA_FILES_DEPENDS ${outputs})
  set(QE_DATA_FILES ${QE_DATA_FILES} PARENT_SCOPE)
  set(QE_DATA_FILES_DEPENDS ${QE_DATA_FILES_DEPENDS} PARENT_SCOPE)
endfunction()
qe_demo_font(demofont PAD_GLYPHS DejaVuSans.ttf DejaVuSans-Bold.ttf)
qe_demo_font(demoserif DejaVuSerif.ttf)
qe_demo_font(font_arial PAD_GLYPHS DejaVuSans.ttf)
qe_demo_font(font_wizbang PAD_GLYPHS DejaVuSans-Bold.ttf)
qe_demo_font(DebugFont1 SIZE 13 DejaVuSansMono.ttf)
