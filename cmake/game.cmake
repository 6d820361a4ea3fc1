# The game code of main is compiled once per edition (A, B) and language build
# (the three-language build and the Spanish one). Editions and languages are
# compile definitions on the same sources.
kalv_glob(MISSION_SOURCES mission)
kalv_glob(FRONTEND_SOURCES frontend)
kalv_glob(NETWORK_SOURCES network)
kalv_glob(EDITION_A_SOURCES edition_a)
kalv_glob(EDITION_B_SOURCES edition_b)

function(kalv_game_variant name edition spanish)
    # Edition B has no network game: it is built without the network layer and
    # links the empty one in its own folder.
    set(sources ${MISSION_SOURCES} ${FRONTEND_SOURCES})
    set(edition_b 0)
    if(edition STREQUAL "B")
        list(APPEND sources ${EDITION_B_SOURCES})
        set(edition_b 1)
    else()
        list(APPEND sources ${EDITION_A_SOURCES} ${NETWORK_SOURCES})
    endif()
    add_library(${name} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_compile_definitions(${name} PUBLIC KALV_EDITION_B=${edition_b} KALV_SPANISH=${spanish})
    target_link_libraries(${name} PUBLIC kalv_library)
endfunction()

kalv_game_variant(kalv_game_a A 0)
kalv_game_variant(kalv_game_a_es A 1)
kalv_game_variant(kalv_game_b B 0)
kalv_game_variant(kalv_game_b_es B 1)

# Programs: main of each edition and language build, intro and its Spanish build,
# the launcher.
function(kalv_program name main_source game)
    add_executable(${name} ${main_source})
    target_link_libraries(${name} PRIVATE ${game})
endfunction()

if(EXISTS ${CMAKE_SOURCE_DIR}/frontend/main.cpp)
    kalv_program(main ${CMAKE_SOURCE_DIR}/frontend/main.cpp kalv_game_a)
    kalv_program(morla ${CMAKE_SOURCE_DIR}/frontend/main.cpp kalv_game_a_es)
    kalv_program(main-b ${CMAKE_SOURCE_DIR}/frontend/main.cpp kalv_game_b)
    kalv_program(morla-b ${CMAKE_SOURCE_DIR}/frontend/main.cpp kalv_game_b_es)
endif()

# The intro's modules are compiled once per language build, as a library the
# programs and the tests link; intro/main.cpp is the program's entry.
kalv_glob(INTRO_SOURCES intro)
if(INTRO_SOURCES)
    foreach(variant IN ITEMS "kalv_intro;0" "kalv_intro_es;1")
        list(GET variant 0 lib)
        list(GET variant 1 spanish)
        add_library(${lib} STATIC ${INTRO_SOURCES})
        target_compile_definitions(${lib} PUBLIC KALV_SPANISH=${spanish})
        target_link_libraries(${lib} PUBLIC kalv_library)
    endforeach()
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/intro/main.cpp)
    foreach(variant IN ITEMS "intro;kalv_intro" "vestel;kalv_intro_es")
        list(GET variant 0 prog)
        list(GET variant 1 lib)
        add_executable(${prog} ${CMAKE_SOURCE_DIR}/intro/main.cpp)
        target_link_libraries(${prog} PRIVATE ${lib})
    endforeach()
endif()

# The launcher's modules form a library of their own, so that its tests link
# them; its builds of the library's routines keep their names in a namespace.
kalv_glob(LAUNCHER_SOURCES launcher)
if(EXISTS ${CMAKE_SOURCE_DIR}/launcher/main.cpp)
    add_library(kalv_launcher STATIC ${LAUNCHER_SOURCES})
    target_link_libraries(kalv_launcher PUBLIC kalv_library)
    add_executable(launcher ${CMAKE_SOURCE_DIR}/launcher/main.cpp)
    target_link_libraries(launcher PRIVATE kalv_launcher)
endif()
