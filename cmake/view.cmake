# What a layer above the machine can include: the program's view of the PC (pc/rt) and
# the layers it names, each under its folder name ("pc/rt/crt.h", "dos/alloc.h").
# The view is a folder of links made for the target in the build tree and is the
# target's only include path, so a header of the machine behind pc/rt is not found.
function(vok_view target)
  set(view ${CMAKE_BINARY_DIR}/view/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/pc)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/pc/rt ${view}/pc/rt SYMBOLIC)
  foreach(folder ${ARGN})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${view})
endfunction()
