# The forged data set with the programs in their install directories:
#   world/launcher, world/kalvoren/ (edition A), world/datadisk/ (edition B).
set(KALV_WORLD ${CMAKE_BINARY_DIR}/world)
set(world_programs kalvdata)
set(world_copies "")
foreach(pair IN ITEMS "main;kalvoren/main" "morla;kalvoren/morla" "main-b;datadisk/main"
                      "morla-b;datadisk/morla" "intro;kalvoren/intro" "vestel;kalvoren/vestel"
                      "intro;datadisk/intro" "vestel;datadisk/vestel" "launcher;launcher")
    list(GET pair 0 target)
    list(GET pair 1 dest)
    if(TARGET ${target})
        list(APPEND world_programs ${target})
        list(APPEND world_copies COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
             ${KALV_WORLD}/${dest})
    endif()
endforeach()
add_custom_command(
    OUTPUT ${KALV_WORLD}/.stamp
    COMMAND $<TARGET_FILE:kalvdata> forge ${KALV_WORLD}
    ${world_copies}
    COMMAND ${CMAKE_COMMAND} -E touch ${KALV_WORLD}/.stamp
    DEPENDS ${world_programs}
    COMMENT "Forging the data set into ${KALV_WORLD}")
add_custom_target(world ALL DEPENDS ${KALV_WORLD}/.stamp)
