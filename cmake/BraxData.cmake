# The run-time data folder, assembled in the build tree so that the game and
# the tests run without an install step:
#   the hand-written files of data/ (copied as they change),
#   the DejaVu fonts of fonts-dejavu-core in engine/fonts,
#   the files that generators make (brax_add_data_generator),
#   and the empty folders var/ and var/logs/.
# The target BraxData builds all of it; BRAX_DATA_DIR is the folder.

set(BRAX_DATA_DIR ${PROJECT_BINARY_DIR}/data)
set(BRAX_DATA_SOURCE_DIR ${PROJECT_SOURCE_DIR}/data)

# Only the files that fonts-dejavu-core installs: whatever else the machine has
# must not change what the game and the tests see.
set(BRAX_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
set(BRAX_DEJAVU_FONTS
  DejaVuSans.ttf DejaVuSans-Bold.ttf
  DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf
  DejaVuSerif.ttf DejaVuSerif-Bold.ttf)

function(_brax_copy_data_file source destination outputs_variable)
  add_custom_command(OUTPUT ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND ${outputs_variable} ${destination})
  set(${outputs_variable} ${${outputs_variable}} PARENT_SCOPE)
endfunction()

function(_brax_add_data_target)
  set(outputs)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false
    RELATIVE ${BRAX_DATA_SOURCE_DIR} ${BRAX_DATA_SOURCE_DIR}/*)
  foreach(file ${files})
    _brax_copy_data_file(${BRAX_DATA_SOURCE_DIR}/${file} ${BRAX_DATA_DIR}/${file} outputs)
  endforeach()
  foreach(font ${BRAX_DEJAVU_FONTS})
    if(NOT EXISTS ${BRAX_DEJAVU_DIR}/${font})
      message(FATAL_ERROR "${BRAX_DEJAVU_DIR}/${font} is missing: run scripts/install-deps (fonts-dejavu-core)")
    endif()
    _brax_copy_data_file(${BRAX_DEJAVU_DIR}/${font} ${BRAX_DATA_DIR}/engine/fonts/${font} outputs)
  endforeach()

  file(MAKE_DIRECTORY ${BRAX_DATA_DIR}/var/logs)
  add_custom_target(BraxData ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRAX_DATA_DIR}/var/logs
    DEPENDS ${outputs}
    COMMENT "Assembling the run-time data folder ${BRAX_DATA_DIR}"
    VERBATIM)
endfunction()

_brax_add_data_target()

# brax_add_data_generator(name OUTPUTS file... COMMAND command args... [DEPENDS file...])
# Adds files that a generator writes into the data folder. OUTPUTS are absolute
# paths under ${BRAX_DATA_DIR}; the command runs whenever a DEPENDS file is newer
# than an output, and BraxData waits for it. Example:
#   brax_add_data_generator(SoundGenerator
#     OUTPUTS ${BRAX_DATA_DIR}/sounds/pistol.wav
#     COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/sounds.py ${BRAX_DATA_DIR}/sounds
#     DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sounds.py)
function(brax_add_data_generator name)
  cmake_parse_arguments(ARG "" "" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
  if(NOT ARG_OUTPUTS OR NOT ARG_COMMAND)
    message(FATAL_ERROR "brax_add_data_generator(${name}) needs OUTPUTS and COMMAND")
  endif()
  add_custom_command(OUTPUT ${ARG_OUTPUTS}
    COMMAND ${ARG_COMMAND}
    DEPENDS ${ARG_DEPENDS}
    VERBATIM)
  add_custom_target(${name} DEPENDS ${ARG_OUTPUTS})
  add_dependencies(BraxData ${name})
endfunction()

# brax_use_data(target)
# The target's folder gets a "config.lua" whose Directories.Data names the data
# folder, the data folder is assembled before the target is built, and the
# target's sources see the folder as BRAX_DATA_DIR.
function(brax_use_data target)
  # Targets of one folder share its "config.lua", which is written once.
  get_property(written GLOBAL PROPERTY BRAX_CONFIG_LUA_WRITTEN)
  # The folder of the executable: its own output folder when it has one.
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${target} BINARY_DIR)
  endif()
  if(NOT folder IN_LIST written)
    file(GENERATE OUTPUT $<TARGET_FILE_DIR:${target}>/config.lua
      CONTENT "-- Written by the build, which writes it anew at every configure: settings of\n-- your own go in a file of your own, passed with --config (see the README and\n-- docs/settings-example.lua).\nDirectories = {\n    Data = [==[${BRAX_DATA_DIR}]==]\n};\n")
    set_property(GLOBAL APPEND PROPERTY BRAX_CONFIG_LUA_WRITTEN ${folder})
  endif()
  add_dependencies(${target} BraxData)
  target_compile_definitions(${target} PRIVATE BRAX_DATA_DIR="${BRAX_DATA_DIR}")
endfunction()
