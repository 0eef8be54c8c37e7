# The layering as a test: every #include "…" of a source file must point at
# its own layer or one below it. Fails, naming each include that points up.
#   cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
#
# Each rule: a folder, then the folders its files may not include.
set(rules
  "platform/|kit/,app/"
  "kit/|app/"
  "kit/foundation/|kit/canvas/,kit/grid/"
  "kit/canvas/|kit/grid/"
  # The shell is the floor the windows stand on; start-up stands above them.
  "app/shell/|app/editor/,app/dialogs/,app/batch/,app/start/"
  "app/dialogs/|app/editor/,app/batch/,app/start/"
  "app/batch/|app/editor/,app/start/"
  "app/editor/|app/start/"
)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h"
     "${SOURCE_DIR}/kit/*.cpp" "${SOURCE_DIR}/kit/*.h"
     "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.h")

set(violations "")
foreach(source IN LISTS sources)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" parts "${rule}")
    string(REPLACE "," ";" parts "${parts}")
    list(GET parts 0 folder)
    list(SUBLIST parts 1 -1 forbidden)
    string(FIND "${source}" "${folder}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      foreach(above IN LISTS forbidden)
        string(FIND "${target}" "${above}" hit)
        if(hit EQUAL 0)
          list(APPEND violations "${source} includes ${target}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

list(LENGTH sources count)
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes that point up a layer:\n  ${text}")
endif()
message(STATUS "layers: ${count} files, every include points at its own layer or below")
