# The demo's cutscene csDemo01_01EN (Demo01, number 1, English): the track
# and its tool camera ranges compiled by mkini, its tool camera keys by
# mkmcd, its static bank (one whoosh) and its one dialogue bank by mkgsb.
# Include this from data/CMakeLists.txt before the archive rules.
set(QE_CUTSCENE_STAGE ${QE_DATA_STAGE}/cutscene)
set(QE_CUTSCENE_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/cutscene)
foreach(file csDemo01_01EN.tq2 csDemo01_01EN.cad)
  add_custom_command(
    OUTPUT ${QE_CUTSCENE_STAGE}/${file}.bni
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_CUTSCENE_STAGE}
    COMMAND mkini ${QE_CUTSCENE_SOURCE}/${file} ${QE_CUTSCENE_STAGE}/${file}.bni
    DEPENDS mkini ${QE_CUTSCENE_SOURCE}/${file}
    COMMENT "Compiling ${file}")
  list(APPEND QE_DATA_FILES ${QE_CUTSCENE_STAGE}/${file}.bni ${file}.bni)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_CUTSCENE_STAGE}/${file}.bni)
endforeach()
add_custom_command(
  OUTPUT ${QE_CUTSCENE_STAGE}/csDemo01_01EN.mcd
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_CUTSCENE_STAGE}
  COMMAND mkmcd ${QE_CUTSCENE_SOURCE}/csDemo01_01EN_mcd.txt ${QE_CUTSCENE_STAGE}/csDemo01_01EN.mcd
  DEPENDS mkmcd ${QE_CUTSCENE_SOURCE}/csDemo01_01EN_mcd.txt
  COMMENT "Building the cutscene's tool camera keys")
add_custom_command(
  OUTPUT ${QE_CUTSCENE_STAGE}/csDemo01_01EN.gsb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_CUTSCENE_STAGE}
  COMMAND mkgsb ${QE_CUTSCENE_STAGE}/csDemo01_01EN.gsb whoosh=chirp:900:200:0.4,adpcm
  DEPENDS mkgsb
  COMMENT "Building the cutscene's static bank")
add_custom_command(
  OUTPUT ${QE_CUTSCENE_STAGE}/Demo01_welcome.gsb
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_CUTSCENE_STAGE}
  COMMAND mkgsb ${QE_CUTSCENE_STAGE}/Demo01_welcome.gsb Demo01_welcome=chirp:330:520:1.2,adpcm
  DEPENDS mkgsb
  COMMENT "Building the cutscene's dialogue bank")
foreach(file csDemo01_01EN.mcd csDemo01_01EN.gsb Demo01_welcome.gsb)
  list(APPEND QE_DATA_FILES ${QE_CUTSCENE_STAGE}/${file} ${file})
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_CUTSCENE_STAGE}/${file})
endforeach()
# The village's two short tracks (level Demo03): the townsfolk's greeting
# csDemo03_02EN and the elder's mission recap csm06_04EN, camera only.
foreach(file csDemo03_02EN.tq2 csm06_04EN.tq2)
  add_custom_command(
    OUTPUT ${QE_CUTSCENE_STAGE}/${file}.bni
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QE_CUTSCENE_STAGE}
    COMMAND mkini ${QE_CUTSCENE_SOURCE}/${file} ${QE_CUTSCENE_STAGE}/${file}.bni
    DEPENDS mkini ${QE_CUTSCENE_SOURCE}/${file}
    COMMENT "Compiling ${file}")
  list(APPEND QE_DATA_FILES ${QE_CUTSCENE_STAGE}/${file}.bni ${file}.bni)
  list(APPEND QE_DATA_FILES_DEPENDS ${QE_CUTSCENE_STAGE}/${file}.bni)
endforeach()
