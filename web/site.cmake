# The browser edition's site: both programs as .js and .wasm beside their pages, in
# <build>/site/, ready for any static web server.
set(MORVAX_SITE_DIR ${CMAKE_BINARY_DIR}/site)

set(MORVAX_WEB_LINK_OPTIONS
    -sENVIRONMENT=web
    # page/main.js starts main itself, once the page has set up the speaker and the recording.
    -sINVOKE_RUN=0
    -sEXIT_RUNTIME=1
    -sEXPORTED_FUNCTIONS=_main,_morvaxRecordingSoFar,_morvaxSaveSoFar
    -sEXPORTED_RUNTIME_METHODS=callMain,FS,UTF8ToString
    # What the page loads, kept small: the lighter allocator (the programs allocate little and
    # seldom), no code for throwing (nothing catches), what page/main.js hands to Module alone,
    # and the browser's own UTF-8 decoder.
    -sMALLOC=emmalloc
    -sDISABLE_EXCEPTION_THROWING=1
    -sINCOMING_MODULE_JS_API=print,printErr,onAbort,onExit,instantiateWasm,onRuntimeInitialized
    -sTEXTDECODER=2
)
# The one blocking wait yields to the page by unwinding the stack (pageSleep).
set(MORVAX_ASYNCIFY_IMPORTS pageSleep)
# A list that names every function ("*"), for ASYNCIFY to leave all of them as they are.
set(MORVAX_ASYNCIFY_NOTHING ${CMAKE_BINARY_DIR}/asyncify/every-function.txt)
file(WRITE ${MORVAX_ASYNCIFY_NOTHING} "*\n")
set(MORVAX_ASYNCIFY_OPTIONS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                            -sASYNCIFY_IMPORTS=${MORVAX_ASYNCIFY_IMPORTS})
# Debian's emscripten finds its JavaScript tools (acorn) only through NODE_PATH.
set(MORVAX_NODE_PATH "/usr/share/nodejs")
if(DEFINED ENV{NODE_PATH})
  set(MORVAX_NODE_PATH "$ENV{NODE_PATH}:${MORVAX_NODE_PATH}")
endif()
find_program(MORVAX_NODE node REQUIRED)
# Debian's terser (node-terser) makes the scripts smallest; without it they are only stripped of
# comments and blanks.
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MORVAX_NODE_PATH}
                        ${MORVAX_NODE} -e "require.resolve('terser')"
                RESULT_VARIABLE terser_missing OUTPUT_QUIET ERROR_QUIET)
set(MORVAX_TERSER "")
if(terser_missing EQUAL 0)
  set(MORVAX_TERSER ${CMAKE_SOURCE_DIR}/web/minify_js.mjs)
else()
  message(STATUS "node-terser is not installed: the site's scripts are left larger")
endif()
foreach(program morvax lesen)
  # ASYNCIFY rewrites only the functions that may be on the stack while the program hands
  # control back to the page: web/asyncify_list.mjs finds them in the program linked once with
  # ASYNCIFY rewriting nothing (<build>/asyncify/), with its functions' names.
  get_target_property(sources ${program} SOURCES)
  get_target_property(libraries ${program} LINK_LIBRARIES)
  add_executable(${program}_unwinding ${sources})
  target_link_libraries(${program}_unwinding PRIVATE ${libraries})
  target_link_options(${program}_unwinding PRIVATE ${MORVAX_WEB_LINK_OPTIONS}
                      ${MORVAX_ASYNCIFY_OPTIONS} -sASYNCIFY_REMOVE=@${MORVAX_ASYNCIFY_NOTHING}
                      --profiling-funcs)
  set_target_properties(${program}_unwinding PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/asyncify
                        OUTPUT_NAME ${program} SUFFIX ".js")
  set(unwinding ${CMAKE_BINARY_DIR}/asyncify/${program}-unwinding.txt)
  add_custom_command(OUTPUT ${unwinding}
                     COMMAND ${MORVAX_NODE} ${CMAKE_SOURCE_DIR}/web/asyncify_list.mjs
                             ${CMAKE_BINARY_DIR}/asyncify/${program}.wasm ${unwinding}
                             ${MORVAX_ASYNCIFY_IMPORTS}
                     DEPENDS ${program}_unwinding ${CMAKE_SOURCE_DIR}/web/asyncify_list.mjs
                     VERBATIM)
  add_custom_target(${program}_unwinding_list DEPENDS ${unwinding})
  add_dependencies(${program} ${program}_unwinding_list)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${unwinding})

  foreach(target ${program} ${program}_unwinding)
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
                 "${CMAKE_COMMAND} -E env NODE_PATH=${MORVAX_NODE_PATH}")
  endforeach()
  # The functions it rewrites are optimised once more afterwards (not in the first link, which
  # must have the functions as ASYNCIFY sees them).
  target_link_options(${program} PRIVATE ${MORVAX_WEB_LINK_OPTIONS} ${MORVAX_ASYNCIFY_OPTIONS}
                      -sASYNCIFY_ONLY=@${unwinding} -sBINARYEN_EXTRA_PASSES=-Oz)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MORVAX_SITE_DIR}
                                              SUFFIX ".js")
  if(MORVAX_TERSER)
    add_custom_command(TARGET ${program} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MORVAX_NODE_PATH}
                               ${MORVAX_NODE} ${MORVAX_TERSER} ${MORVAX_SITE_DIR}/${program}.js
                               ${MORVAX_SITE_DIR}/${program}.js
                       VERBATIM)
  endif()
endforeach()

# The pages copied without their lines' indentation, their style and scripts minified (the page
# loads every byte), the scripts by terser or else Emscripten's own JavaScript minifier
# (web/minify_js.cmake). The page's parts in web/page/ are modules, in site/page/.
set(MORVAX_JS_MINIFIER ${EMSCRIPTEN_ROOT_PATH}/tools/acorn-optimizer.js)
file(GLOB MORVAX_PAGE_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/web
     ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/page/*.js ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
list(REMOVE_ITEM MORVAX_PAGE_FILES sw.js)  # made below
set(MORVAX_SITE_PAGES)
foreach(name ${MORVAX_PAGE_FILES})
  set(file ${CMAKE_SOURCE_DIR}/web/${name})
  if(name MATCHES "\\.js$" AND MORVAX_NODE AND EXISTS ${MORVAX_JS_MINIFIER})
    set(module "")
    if(name MATCHES "^page/")
      set(module "-DMODULE=ON")
    endif()
    add_custom_command(OUTPUT ${MORVAX_SITE_DIR}/${name}
                       COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MORVAX_NODE_PATH}
                               ${CMAKE_COMMAND} -DNODE=${MORVAX_NODE} -DTERSER=${MORVAX_TERSER}
                               -DMINIFIER=${MORVAX_JS_MINIFIER} -DINPUT=${file}
                               -DOUTPUT=${MORVAX_SITE_DIR}/${name} ${module}
                               -P ${CMAKE_SOURCE_DIR}/web/minify_js.cmake
                       DEPENDS ${file} ${CMAKE_SOURCE_DIR}/web/minify_js.cmake
                               ${CMAKE_SOURCE_DIR}/web/minify_js.mjs)
  elseif(name MATCHES "\\.css$")
    add_custom_command(OUTPUT ${MORVAX_SITE_DIR}/${name}
                       COMMAND ${MORVAX_NODE} ${CMAKE_SOURCE_DIR}/web/minify_css.mjs ${file}
                               ${MORVAX_SITE_DIR}/${name}
                       DEPENDS ${file} ${CMAKE_SOURCE_DIR}/web/minify_css.mjs)
  elseif(name MATCHES "\\.html$")
    add_custom_command(OUTPUT ${MORVAX_SITE_DIR}/${name}
                       COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${MORVAX_SITE_DIR}/${name}
                               -P ${CMAKE_SOURCE_DIR}/web/strip_indent.cmake
                       DEPENDS ${file} ${CMAKE_SOURCE_DIR}/web/strip_indent.cmake)
  else()
    add_custom_command(OUTPUT ${MORVAX_SITE_DIR}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${file} ${MORVAX_SITE_DIR}/${name}
                       DEPENDS ${file})
  endif()
  list(APPEND MORVAX_SITE_PAGES ${MORVAX_SITE_DIR}/${name})
endforeach()

# The pages' icons (icons/<program>-<size>.png, -maskable-512.png), drawn by the programs' own
# routines as the build goes: make_icons --web built for Node.js, which runs it (Emscripten's
# emulator); Node's zlib writes the PNGs, as this build has no libpng.
add_executable(make_icons ${CMAKE_SOURCE_DIR}/packaging/make_icons.cpp
                          ${CMAKE_SOURCE_DIR}/packaging/png_by_node.cpp)
target_link_libraries(make_icons PRIVATE game notice runner)
target_link_options(make_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sWASM_ASYNC_COMPILATION=0 -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
set_property(TARGET make_icons PROPERTY RULE_LAUNCH_LINK
             "${CMAKE_COMMAND} -E env NODE_PATH=${MORVAX_NODE_PATH}")
set(MORVAX_SITE_ICONS)
foreach(program morvax lesen)
  foreach(suffix 32 192 512 maskable-512)
    list(APPEND MORVAX_SITE_ICONS icons/${program}-${suffix}.png)
  endforeach()
endforeach()
list(TRANSFORM MORVAX_SITE_ICONS PREPEND ${MORVAX_SITE_DIR}/ OUTPUT_VARIABLE MORVAX_SITE_ICON_PATHS)
add_custom_command(OUTPUT ${MORVAX_SITE_ICON_PATHS}
                   COMMAND ${MORVAX_NODE} $<TARGET_FILE:make_icons> --web ${MORVAX_SITE_DIR}/icons
                   DEPENDS make_icons
                   VERBATIM)
list(APPEND MORVAX_SITE_PAGES ${MORVAX_SITE_ICON_PATHS})

# The service worker, which keeps the site for offline play: its version names the contents of
# every file of the site. It keeps what the pages load.
set(MORVAX_SITE_FILES ${MORVAX_PAGE_FILES} ${MORVAX_SITE_ICONS} morvax.js morvax.wasm lesen.js
                      lesen.wasm)
# The list goes to make_sw.cmake with "|" between its items: a ";" would part the arguments.
string(REPLACE ";" "|" MORVAX_SITE_FILES_ARG "${MORVAX_SITE_FILES}")
set(MORVAX_SW_MINIFY "")
if(MORVAX_TERSER)
  set(MORVAX_SW_MINIFY COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${MORVAX_NODE_PATH} ${MORVAX_NODE}
                       ${MORVAX_TERSER} ${MORVAX_SITE_DIR}/sw.js ${MORVAX_SITE_DIR}/sw.js)
endif()
add_custom_command(OUTPUT ${MORVAX_SITE_DIR}/sw.js
                   COMMAND ${CMAKE_COMMAND} -DSITE=${MORVAX_SITE_DIR}
                           -DINPUT=${CMAKE_SOURCE_DIR}/web/sw.js
                           -DFILES=${MORVAX_SITE_FILES_ARG}
                           -P ${CMAKE_SOURCE_DIR}/web/make_sw.cmake
                   ${MORVAX_SW_MINIFY}
                   DEPENDS ${MORVAX_SITE_PAGES} morvax lesen ${CMAKE_SOURCE_DIR}/web/sw.js
                           ${CMAKE_SOURCE_DIR}/web/make_sw.cmake
                   VERBATIM)
add_custom_target(pages ALL DEPENDS ${MORVAX_SITE_PAGES} ${MORVAX_SITE_DIR}/sw.js)

# The site for itch.io, as one ZIP with index.html at its root (an HTML game there plays it in
# a frame): <build>/morvax-itch.zip, made with the site (`make itch` says where).
set(MORVAX_ITCH_ZIP ${CMAKE_BINARY_DIR}/morvax-itch.zip)
add_custom_command(OUTPUT ${MORVAX_ITCH_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${MORVAX_ITCH_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E tar cf ${MORVAX_ITCH_ZIP} --format=zip
                           ${MORVAX_SITE_FILES} sw.js
                   WORKING_DIRECTORY ${MORVAX_SITE_DIR}
                   DEPENDS pages ${MORVAX_SITE_DIR}/sw.js)
add_custom_target(itch ALL DEPENDS ${MORVAX_ITCH_ZIP})
