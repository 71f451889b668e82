# Every dependency is a Debian package installed by scripts/setup.sh.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

if(DAUB_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DAUB_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Header-only glm, warnings off for it.
if(TARGET glm::glm)
  set(DAUB_GLM glm::glm)
else()
  add_library(daub_glm INTERFACE)
  target_include_directories(daub_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIRS})
  set(DAUB_GLM daub_glm)
endif()
