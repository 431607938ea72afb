# Shared compile settings.
#
# qe_target(<target> [ENGINE] [NO_RTTI]) applies our warnings to a target;
# ENGINE also builds it the way engine, framework and game code must be
# built: without exceptions and without run-time type information. NO_RTTI
# is for code that derives from engine classes (tests, benchmarks), which
# carry no type information.

if(QE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
# The fuzz targets' coverage: every library, test and tool instrumented
# (-fsanitize=fuzzer-no-link), libFuzzer's own main linked into the targets
# alone (tests/fuzz). The sanitizer suite runs in the same tree.
if(QE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(qe_target target)
  cmake_parse_arguments(ARG "ENGINE;NO_RTTI" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  # GCC 12 at -O3 (Release) reports overlapping copies inside the standard
  # library's string concatenation that cannot happen, a false -Wrestrict
  # of that release alone; the warning stays on everywhere else.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  if(ARG_ENGINE)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  elseif(ARG_NO_RTTI)
    target_compile_options(${target} PRIVATE -fno-rtti)
  endif()
endfunction()

# Links a program with a game library (the real game or a test game) and
# everything below it. The game installs its entry table from a static
# initialiser (QE_GAME), which only a whole-archive link keeps.
function(qe_link_game target game_lib)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${game_lib}>" Threads::Threads)
endfunction()

# ------------------------------------------------------------------- layers
#
# Each library has an include root of its own, in the build tree, in which
# only its own source folders appear (as symbolic links, under their paths
# from the project root). A library sees its own headers and those of the
# libraries it links, so an include that reaches above its layer does not
# compile. Layers link only downward: game areas -> framework -> engine ->
# platform.

# The folders that some target builds; checked by qe_check_folders.
# qe_register_folders([EXACT] <folder>...): a folder and everything below
# it, or with EXACT the folder alone (for builds that glob only its files).
set_property(GLOBAL PROPERTY QE_BUILT_FOLDERS "")

function(qe_register_folders)
  cmake_parse_arguments(ARG "EXACT" "" "" ${ARGN})
  foreach(folder ${ARG_UNPARSED_ARGUMENTS})
    if(ARG_EXACT)
      set_property(GLOBAL APPEND PROPERTY QE_BUILT_FOLDERS "=${folder}")
    else()
      set_property(GLOBAL APPEND PROPERTY QE_BUILT_FOLDERS ${folder})
    endif()
  endforeach()
endfunction()

# qe_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): folders
# relative to the project root. It only makes headers visible: the folders
# are registered as built by whoever globs their sources.
function(qe_include_root target visibility)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${visibility} ${root})
endfunction()

# qe_library(<name> FOLDERS <folder>... [EXCLUDE <regex>...] [LINKS <lib>...]
#            [ENGINE]): a static library of every .cpp below its folders (a
# new subfolder is built without a word), with its own include root, linking
# the libraries below it.
function(qe_library name)
  cmake_parse_arguments(ARG "ENGINE" "" "FOLDERS;EXCLUDE;LINKS" ${ARGN})
  set(sources)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(regex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${regex}")
  endforeach()
  add_library(${name} STATIC ${sources})
  qe_include_root(${name} PUBLIC ${ARG_FOLDERS})
  qe_register_folders(${ARG_FOLDERS})
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_ENGINE)
    qe_target(${name} ENGINE)
  else()
    qe_target(${name})
  endif()
endfunction()

# qe_check_link(<library>): a program of nothing but <library> linked whole
# and what it lists. It fails to link when the library calls a layer above
# it.
function(qe_check_link lib)
  set(main ${CMAKE_BINARY_DIR}/generated/LinkCheckMain.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "// Links one library whole, with nothing above it.\nint main() { return 0; }\n")
  endif()
  add_executable(${lib}_link_check ${main})
  target_link_libraries(${lib}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" Threads::Threads)
endfunction()

# Fails configuration for a folder with sources that no target builds.
function(qe_check_folders)
  get_property(built GLOBAL PROPERTY QE_BUILT_FOLDERS)
  file(GLOB_RECURSE sources RELATIVE ${CMAKE_SOURCE_DIR}
       ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/framework/*.cpp
       ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/tools/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.cpp
       ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  set(missing)
  foreach(source ${sources})
    get_filename_component(dir ${source} DIRECTORY)
    set(found FALSE)
    foreach(folder ${built})
      if(folder MATCHES "^=(.*)$")
        if(dir STREQUAL CMAKE_MATCH_1)
          set(found TRUE)
          break()
        endif()
        continue()
      endif()
      string(FIND "${dir}/" "${folder}/" at)
      if(at EQUAL 0)
        set(found TRUE)
        break()
      endif()
    endforeach()
    if(NOT found)
      list(APPEND missing ${dir})
    endif()
  endforeach()
  if(missing)
    list(REMOVE_DUPLICATES missing)
    message(FATAL_ERROR "These folders hold sources that no target builds: ${missing}\n"
                        "Give each a library (or a test program) in its CMakeLists.txt.")
  endif()
endfunction()
