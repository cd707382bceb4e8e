# The browser build (Emscripten): the libraries the desktop finds on the system come from the
# prefix scripts/web/deps.sh builds, as imported targets of the same roles; the game is linked into
# a script and a wasm module next to a hand-written page (app/browser/index.html).

set(BW_WEB_PREFIX "$ENV{BW_WEB_PREFIX}" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS "${BW_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "BW_WEB_PREFIX (${BW_WEB_PREFIX}) holds no browser libraries: "
                      "run scripts/web.sh, which builds them")
endif()
if(BW_TESTS OR BW_BENCH)
  message(FATAL_ERROR "The tests and benchmarks are desktop programs: BW_TESTS=OFF BW_BENCH=OFF")
endif()

# Exceptions only where a library throws (nlohmann-json); wasm's own, the cheapest kind.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# -O2, not -O3: at -O3 clang 14 turns a routine's hand-over to the routine it awaits into a
# guaranteed tail call, which wasm has only with the tail-call feature that older phones' browsers
# lack. -O2 is also Emscripten's own choice for size against speed.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
# Clang says more than g++ does. The coroutines come from <experimental/coroutine> on purpose
# (engine/coro.h); the fields it finds unused are the game's own named fields kept for their
# owners; and a bitwise & between checks is how every check gets to run.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-private-field
  -Wno-bitwise-instead-of-logical)

function(bw_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(libs)
  foreach(l ${L_LIBS})
    list(APPEND libs ${BW_WEB_PREFIX}/lib/lib${l}.a)
  endforeach()
  set(incs)
  foreach(i ${L_INCLUDES})
    list(APPEND incs ${BW_WEB_PREFIX}/include/${i})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

bw_web_library(bw_web_headers INCLUDES .)
bw_web_library(bw_web_stb LIBS stb INCLUDES stb)
bw_web_library(bw_web_bullet LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
bw_web_library(bw_web_sdl2 LIBS SDL2 INCLUDES SDL2)
bw_web_library(bw_web_imgui LIBS imgui INCLUDES imgui DEFINES IMGUI_IMPL_OPENGL_ES3)

set(BULLET_INCLUDE_DIRS ${BW_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES bw_web_bullet)
set(BW_ENGINE_LIBS bw_web_headers bw_web_stb)
set(BW_APP_LIBS bw_web_sdl2 bw_web_imgui)

# The desktop files whose work the browser/ folders do in the browser: libcurl on a worker thread
# (engine/browser/fetch_client.cpp is the browser's fetch) and the network interfaces (the
# browser's online flag, platform/browser/browser_platform.cpp).
set(BW_DESKTOP_ONLY engine/web.cpp platform/net/interfaces.cpp)

# The game page. The build writes its parts into page/ of the build tree (the script, the wasm
# module, the icons, the page and service worker templates); scripts/web/site.mjs makes the site
# from them in build/web/: content-named files, the page that names them, sw.js, and a brotli and a
# gzip copy of each.
find_program(BW_NODE node REQUIRED)
function(bw_web_executable)
  set(parts ${CMAKE_BINARY_DIR}/page)
  set(out ${CMAKE_SOURCE_DIR}/build/web)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  add_executable(brindlewick ${CMAKE_SOURCE_DIR}/app/browser/main.cpp)
  target_link_libraries(brindlewick PRIVATE bw_app)
  set_target_properties(brindlewick PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${parts})
  target_link_options(brindlewick PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0
    -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall
    # What SDL2's browser code calls in Emscripten's own library (its port asks for the same);
    # in a file, since the build tool would take the names' $ for its own.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_sdl_helpers.json
    "SHELL:--embed-file ${font}@/fonts/DejaVuSans-Bold.ttf"
    # The catalogues, where the page's game reads them (app/browser/main.cpp).
    "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/content/locale@/locale")
  # Embedded at link time: a changed catalogue links the page again.
  set_target_properties(brindlewick PROPERTIES LINK_DEPENDS "${BW_CATALOGUES}")
  configure_file(${CMAKE_SOURCE_DIR}/app/browser/index.html ${parts}/index.html COPYONLY)
  configure_file(${CMAKE_SOURCE_DIR}/app/browser/service_worker.js ${parts}/service_worker.js
    COPYONLY)

  # The page's icons, drawn by the game's own picture code: a node program of the same code.
  add_executable(game_icons ${CMAKE_SOURCE_DIR}/app/game_icons_main.cpp)
  target_link_libraries(game_icons PRIVATE bw_app)
  set_target_properties(game_icons PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  # One file: node 18 and later have a fetch, which this Emscripten would use to load a wasm
  # file beside the script, and fail on its path.
  target_link_options(game_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
  set(icons ${parts}/icon-192.png ${parts}/icon-512.png)
  add_custom_command(OUTPUT ${icons}
    COMMAND ${BW_NODE} $<TARGET_FILE:game_icons> ${parts} 192 512
    DEPENDS game_icons
    COMMENT "The page's icons")

  # Runs every build (it is quick when nothing changed: content-named files already there keep
  # their compressed copies).
  add_custom_target(web_site ALL
    COMMAND ${BW_NODE} ${CMAKE_SOURCE_DIR}/scripts/web/site.mjs ${parts} ${out}
    DEPENDS brindlewick ${icons} ${CMAKE_SOURCE_DIR}/scripts/web/site.mjs
    COMMENT "The page's site in build/web")
endfunction()
