# One source folder is one library target; its sources are the folder's .cpp files.
add_library(daub_warnings INTERFACE)
target_compile_options(daub_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)

set(DAUB_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

# daub_library(<name> [DEPS <targets>...] [NATIVE_ONLY <files>...] [WEB_ONLY <files>...]); the browser
# build leaves out the desktop's window and context files and the desktop leaves out the browser's.
function(daub_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;NATIVE_ONLY;WEB_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    set(left_out ${ARG_NATIVE_ONLY})
  else()
    set(left_out ${ARG_WEB_ONLY})
  endif()
  foreach(file ${left_out})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${DAUB_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE daub_warnings)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${DAUB_SOURCE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# daub_test(<name> [SOURCES <files>...] [DEPS <targets>...]); sources default to the folder's .cpp files.
function(daub_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    message(WARNING "${name}: no test sources in ${CMAKE_CURRENT_SOURCE_DIR}")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Fixtures beside the test sources; __FILE__ is relative when the compiler cache rewrites paths.
  target_compile_definitions(${name} PRIVATE DAUB_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} daub_testing GTest::gtest GTest::gmock daub_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "DAUB_ASSETS=${CMAKE_SOURCE_DIR}/assets;${DAUB_TEST_ENV}")
endfunction()

# Adds every listed folder below the current one that has a CMakeLists.txt.
function(daub_add_folders)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
