# Stages the demo: the configuration, menus, help texts, font and picture of demo/
# together with the built vok, boardstat and vmode in one folder, since the shell
# finds everything in its own directory. Part of the default build.
# The guided tour's event script goes into a folder of its own, VOK_DEMO_TOUR, since
# its snapshots are written beside it.
set(VOK_DEMO_STAGE ${CMAKE_BINARY_DIR}/demo-stage)
set(VOK_DEMO_TOUR ${CMAKE_BINARY_DIR}/demo-tour)

file(GLOB_RECURSE demo_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/demo
     ${PROJECT_SOURCE_DIR}/demo/*)
list(REMOVE_ITEM demo_files stage.cmake remake.sh TOUR.SCR)

set(stage_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${VOK_DEMO_STAGE}/HELP ${VOK_DEMO_TOUR}
     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/demo/TOUR.SCR ${VOK_DEMO_TOUR}/)
foreach(f ${demo_files})
  get_filename_component(dir ${f} DIRECTORY)
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
       ${PROJECT_SOURCE_DIR}/demo/${f} ${VOK_DEMO_STAGE}/${dir})
endforeach()

set(stage_programs vok boardstat vmode)
if(TARGET vokpc_window)
  list(APPEND stage_programs vokpc_window)  # the window front end, loaded from beside vok
endif()
foreach(program ${stage_programs})
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
       $<TARGET_FILE:${program}> ${VOK_DEMO_STAGE}/)
endforeach()

add_custom_target(demo-stage ALL ${stage_commands}
  COMMENT "Staging the demo in ${VOK_DEMO_STAGE}"
  VERBATIM)
add_dependencies(demo-stage ${stage_programs})

# The staged demo passes the configuration checker without an error or a warning.
if(TARGET vokcheck)
  add_custom_target(demo-check ALL
    COMMAND ${CMAKE_COMMAND} -DVOKCHECK=$<TARGET_FILE:vokcheck> -DFOLDER=${VOK_DEMO_STAGE}
            -P ${PROJECT_SOURCE_DIR}/tools/vokcheck/demo_check.cmake
    COMMENT "Checking the staged demo with vokcheck"
    VERBATIM)
  add_dependencies(demo-check demo-stage vokcheck)
endif()
