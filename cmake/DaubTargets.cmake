# One source folder is one library target; its sources are the folder's .cpp files.
add_library(daub_warnings INTERFACE)
target_compile_options(daub_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Werror)

set(DAUB_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

# The outside libraries whose headers only their platform libraries may include, by the target that brings
# each; the source rules check (scripts/check_sources.py) reads what each folder declares.
function(_daub_dependency_families dep out)
  set(families "")
  if(dep STREQUAL "nlohmann_json::nlohmann_json")
    set(families json)
  elseif(dep STREQUAL "daub_bullet")
    set(families bullet)
  elseif(dep STREQUAL "SDL2::SDL2")
    set(families sdl)
  elseif(dep STREQUAL "PkgConfig::DAUB_EGL")
    set(families gl egl)
  endif()
  set(${out} ${families} PARENT_SCOPE)
endfunction()

# daub_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [PRIVATE_HEADERS <headers>...]
#              [NATIVE_ONLY <files>...] [WEB_ONLY <files>...])
# DEPS are part of the library's interface; PRIVATE_DEPS are used by its sources only (the outside
# libraries: JSON, Bullet, GL, EGL, SDL). PRIVATE_HEADERS are the folder's headers that no other
# library may include: every header that includes a private dependency, or another private header.
# The browser build leaves out the desktop's window and context files and the desktop leaves out the
# browser's.
function(daub_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;PRIVATE_HEADERS;NATIVE_ONLY;WEB_ONLY" ${ARGN})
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
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} daub_warnings)
  else()
    if(ARG_PRIVATE_DEPS OR ARG_PRIVATE_HEADERS)
      message(FATAL_ERROR "${name}: a library without sources has no private dependencies or headers")
    endif()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${DAUB_SOURCE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(JOIN ARG_DEPS " " deps)
  set_property(GLOBAL APPEND PROPERTY DAUB_SOURCE_RULES "library ${folder} ${name} ${deps}")
  foreach(dep ${ARG_PRIVATE_DEPS})
    _daub_dependency_families(${dep} families)
    foreach(family ${families})
      set_property(GLOBAL APPEND PROPERTY DAUB_SOURCE_RULES "uses ${folder} ${family}")
    endforeach()
  endforeach()
  foreach(header ${ARG_PRIVATE_HEADERS})
    set_property(GLOBAL APPEND PROPERTY DAUB_SOURCE_RULES "private ${folder}/${header}")
  endforeach()
endfunction()

# daub_platform_seams(<files>...): the files of an executable's folder that stand in for the platform
# (windows, GL contexts, SDL, ImGui) and may include the outside libraries directly.
function(daub_platform_seams)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(file ${ARGN})
    set_property(GLOBAL APPEND PROPERTY DAUB_SOURCE_RULES "seam ${folder}/${file}")
  endforeach()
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
