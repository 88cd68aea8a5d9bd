# The background tunes and the feedback sounds (bmusic/), made with sox and lame. Rebuilt
# only when the generator or its melodies change.
set(sounds_dir ${MIRELO_PROGRAM_DIR}/bmusic)
set(sounds_outputs ${sounds_dir}/right1.mp3 ${sounds_dir}/error1.mp3)
foreach(n RANGE 1 10)
  list(APPEND sounds_outputs ${sounds_dir}/start${n}.mp3)
endforeach()
find_program(MIRELO_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT MIRELO_PYTHON3)
  find_program(MIRELO_PYTHON3 python3 REQUIRED)
endif()
add_custom_command(
  OUTPUT ${sounds_outputs}
  COMMAND ${MIRELO_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/sounds/make_sounds.py ${sounds_dir}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sounds/make_sounds.py
          ${CMAKE_CURRENT_SOURCE_DIR}/sounds/melodies.py
  COMMENT "Background tunes and feedback sounds"
  VERBATIM)
add_custom_target(mirelo_sounds DEPENDS ${sounds_outputs})
add_dependencies(mirelo_program_data mirelo_sounds)
