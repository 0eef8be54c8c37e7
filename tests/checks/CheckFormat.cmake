# The formatting as a test: clang-format (the repository's .clang-format)
# must leave every source file as it is. Fails, naming the files it would
# change; `clang-format -i <file>` puts one right.
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found: run scripts/install-deps")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h"
     "${SOURCE_DIR}/kit/*.cpp" "${SOURCE_DIR}/kit/*.h"
     "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.h"
     "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tests/*.h"
     "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/bench/*.h")
list(APPEND sources main.cpp)

# One run over every file; each file it would change is named in its output.
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources}
                WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE report)
set(unformatted "")
if(NOT status EQUAL 0)
  string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: error:" hits "${report}")
  foreach(hit IN LISTS hits)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" file "${hit}")
    list(APPEND unformatted "${file}")
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  if(NOT unformatted)
    set(unformatted "(clang-format failed: ${report})")
  endif()
endif()

list(LENGTH sources count)
if(unformatted)
  list(JOIN unformatted "\n  " text)
  message(FATAL_ERROR "clang-format would change:\n  ${text}")
endif()
message(STATUS "format: ${count} files as clang-format leaves them")
