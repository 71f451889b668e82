# The browser build's dependencies: the same Debian headers (glm, nlohmann-json, stb) and Bullet built
# from Debian's source package for WebAssembly, all gathered by scripts/web.sh into a folder outside the
# tree (DAUB_WEB_DEPS).
set(DAUB_WEB_DEPS "$ENV{HOME}/.cache/daub/web" CACHE PATH "Headers and WebAssembly libraries for the browser build")
if(NOT EXISTS ${DAUB_WEB_DEPS}/include/glm OR NOT EXISTS ${DAUB_WEB_DEPS}/lib/libBulletDynamics.a)
  message(FATAL_ERROR "${DAUB_WEB_DEPS} lacks the browser build's dependencies: run scripts/web.sh")
endif()

# The package's libc++ has only the experimental coroutines; a shim brings them into std.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)

add_library(daub_glm INTERFACE)
target_include_directories(daub_glm SYSTEM INTERFACE ${DAUB_WEB_DEPS}/include)
set(DAUB_GLM daub_glm)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${DAUB_WEB_DEPS}/include)

# Debian ships stb compiled; here its implementations are compiled once.
add_library(stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/StbImplementation.c)
target_include_directories(stb SYSTEM PUBLIC ${DAUB_WEB_DEPS}/include ${DAUB_WEB_DEPS}/include/stb)
target_compile_options(stb PRIVATE -w)

add_library(daub_bullet INTERFACE)
target_include_directories(daub_bullet SYSTEM INTERFACE ${DAUB_WEB_DEPS}/include/bullet)
target_link_libraries(daub_bullet INTERFACE ${DAUB_WEB_DEPS}/lib/libBulletDynamics.a
                      ${DAUB_WEB_DEPS}/lib/libBulletCollision.a ${DAUB_WEB_DEPS}/lib/libLinearMath.a)

# -Wno-deprecated-experimental-coroutine: the shim's own include is the only user.
add_compile_options(-Wno-deprecated-experimental-coroutine)
