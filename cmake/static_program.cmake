# The small programs that the shell starts at every start-up (the status program, the
# mode utility) are linked statically, so that no loader runs; against musl's C library
# where it is installed, whose start and end of a process cost a fraction of the GNU C
# library's static ones. The sanitizers need the dynamic run-time, and those builds
# keep it.
string(REPLACE "-gnu" "-musl" musl_arch "${CMAKE_LIBRARY_ARCHITECTURE}")
find_file(VOK_MUSL_SPECS musl-gcc.specs PATHS /usr/lib/${musl_arch} /usr/lib/musl/lib NO_DEFAULT_PATH)

function(vok_static_program target)
  if(VOK_SANITIZE OR VOK_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static)
  if(CMAKE_C_COMPILER_ID STREQUAL "GNU" AND VOK_MUSL_SPECS)
    target_compile_options(${target} PRIVATE -specs=${VOK_MUSL_SPECS})
    target_link_options(${target} PRIVATE -specs=${VOK_MUSL_SPECS})
  endif()
endfunction()
