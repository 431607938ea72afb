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

function(qe_target target)
  cmake_parse_arguments(ARG "ENGINE;NO_RTTI" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  if(ARG_ENGINE)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  elseif(ARG_NO_RTTI)
    target_compile_options(${target} PRIVATE -fno-rtti)
  endif()
endfunction()

# Links an executable against the engine and a game library (the real game or
# a test game). The engine calls the game's entry functions and the game calls
# the engine, so the two static libraries are searched as a group; neither
# library lists the other.
function(qe_link_game target game_lib)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,qe_engine,${game_lib}>"
                        platform Threads::Threads)
endfunction()
