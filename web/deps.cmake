# deps.cmake — the libraries of the web build, as the targets the desktop build names.
#
# glm, fmt (header-only: FMT_HEADER_ONLY), nlohmann-json and stb are Debian's header packages.
# Their folders under /usr/include are linked one by one into a folder of the build tree, so
# em++ sees those headers and never the host's C library or other host headers. Bullet's core
# libraries are compiled from Debian's source package by tools/web_bullet.sh (run here; it
# rebuilds them when they are missing or were built with other flags). Exceptions are on: the
# data files and the prefs are parsed with nlohmann-json, whose errors arrive as exceptions.

set(MOONFORGE_WEB_DEPS_DIR "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Where tools/web_bullet.sh keeps Bullet's source and its web libraries")

# Debian's emscripten runs Debian's acorn under node at link time.
set(MOONFORGE_NODE_PATH "/usr/share/nodejs")
set(ENV{NODE_PATH} "${MOONFORGE_NODE_PATH}")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${MOONFORGE_NODE_PATH}")

# --- header packages ---------------------------------------------------------------------------
set(MF_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${MF_WEB_HEADERS}")
foreach(dir glm fmt nlohmann stb)
  if(NOT IS_DIRECTORY "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the Debian header packages "
                        "(tools/deps.sh lists them)")
  endif()
  if(NOT EXISTS "${MF_WEB_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${MF_WEB_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(mf_web_headers INTERFACE)
target_include_directories(mf_web_headers SYSTEM INTERFACE "${MF_WEB_HEADERS}")

add_library(glm::glm INTERFACE IMPORTED)
target_link_libraries(glm::glm INTERFACE mf_web_headers)
add_library(fmt::fmt INTERFACE IMPORTED)
target_link_libraries(fmt::fmt INTERFACE mf_web_headers)
# A fixed thousands separator (a comma, 44) for the "L" format, which the game never uses: with
# it fmt never asks std::locale, which would bring the C++ locale facets into the page.
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1 FMT_STATIC_THOUSANDS_SEPARATOR=44)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE mf_web_headers)

# --- Bullet ------------------------------------------------------------------------------------
set(MF_BULLET_LIBS "${MOONFORGE_WEB_DEPS_DIR}/bullet")
# The script returns at once when the libraries are there and were built with its flags.
execute_process(COMMAND "${PROJECT_SOURCE_DIR}/tools/web_bullet.sh" "${MOONFORGE_WEB_DEPS_DIR}"
                RESULT_VARIABLE bullet_result OUTPUT_QUIET)
if(NOT bullet_result EQUAL 0)
  message(FATAL_ERROR "tools/web_bullet.sh failed (${bullet_result})")
endif()
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${MF_BULLET_LIBS}/include/bullet")
# Dynamics needs Collision needs LinearMath: listed in that order for the static link.
target_link_libraries(PkgConfig::BULLET INTERFACE "${MF_BULLET_LIBS}/libBulletDynamics.a"
                      "${MF_BULLET_LIBS}/libBulletCollision.a" "${MF_BULLET_LIBS}/libLinearMath.a")

# --- options every target of ours gets on the web ----------------------------------------------
# "wasm": the engine's own exception instructions (smaller and faster, every current browser
# runs them); "js": emscripten's JavaScript-based exceptions, for older browsers.
set(MOONFORGE_WEB_EXCEPTIONS "js" CACHE STRING "How the web build throws: wasm or js")
set_property(CACHE MOONFORGE_WEB_EXCEPTIONS PROPERTY STRINGS wasm js)
if(MOONFORGE_WEB_EXCEPTIONS STREQUAL "wasm")
  set(MF_WEB_EXCEPTION_FLAG -fwasm-exceptions)
elseif(MOONFORGE_WEB_EXCEPTIONS STREQUAL "js")
  set(MF_WEB_EXCEPTION_FLAG -fexceptions)
else()
  message(FATAL_ERROR "MOONFORGE_WEB_EXCEPTIONS is wasm or js, not ${MOONFORGE_WEB_EXCEPTIONS}")
endif()
target_compile_options(mf_options INTERFACE ${MF_WEB_EXCEPTION_FLAG}
                       # clang 14 only has <experimental/coroutine> and says so on every use.
                       -Wno-deprecated-experimental-coroutine)
target_link_options(mf_options INTERFACE ${MF_WEB_EXCEPTION_FLAG})
