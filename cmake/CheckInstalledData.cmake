# Installs the build into a scratch root and checks that every data file of the assembled
# program directory arrives below <prefix>/share/mirelo (the executable and the
# installation settings go elsewhere), so that a new data file cannot be left out of the
# package. Inputs: BUILD_DIR, PROGRAM_DIR, CONFIG_DIR (where mirelo.conf goes), SCRATCH,
# RUN_STATE (a pattern of the files a run of the program from the build writes there).
file(REMOVE_RECURSE ${SCRATCH})
set(ENV{DESTDIR} ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE data RELATIVE ${PROGRAM_DIR} ${PROGRAM_DIR}/*)
set(missing "")
foreach(f ${data})
  # The program, and what a run from the build writes for its user.
  if(f MATCHES "^(mirelo|mirelo[.]conf)$" OR f MATCHES "${RUN_STATE}")
    continue()
  endif()
  if(NOT EXISTS "${SCRATCH}/usr/share/mirelo/${f}")
    list(APPEND missing "${f}")
  endif()
endforeach()
if(NOT EXISTS "${SCRATCH}${CONFIG_DIR}/mirelo.conf")
  list(APPEND missing "mirelo.conf")
endif()
file(REMOVE_RECURSE ${SCRATCH})
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
