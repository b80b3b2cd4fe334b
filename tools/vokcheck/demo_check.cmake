# cmake -DVOKCHECK=... -DFOLDER=... -P demo_check.cmake: fails when vokcheck finds an
# error or a warning in FOLDER.
execute_process(COMMAND ${VOKCHECK} ${FOLDER} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n0 errors, 0 warnings")
  message(FATAL_ERROR "vokcheck finds mistakes in ${FOLDER}:\n${out}")
endif()
