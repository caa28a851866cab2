# The Windows edition: morvax.exe and lesen.exe with their icons, version information and
# manifest as resources, and the ZIP that carries them with a README and the licence
# (cmake --build BUILD --target windows_zip: BUILD/morvax-<version>-windows-x64.zip).
set(windows_dir ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(generated ${CMAKE_CURRENT_BINARY_DIR})

# The icons are drawn by the programs' own routines, by make_icons.exe under wine. Its prefix
# (made at the first run) links its user folders to a home in the build folder, never the
# user's.
find_program(MORVAX_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(MORVAX_WINE64 wine64 REQUIRED)
set(MORVAX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(MORVAX_WINE_RUN env WINEPREFIX=${MORVAX_WINE_PREFIX} HOME=${CMAKE_BINARY_DIR}/wine-home
                    WINEDEBUG=-all
                    "WINEDLLOVERRIDES=mscoree,mshtml=" ${MORVAX_WINE64})
add_executable(make_icons make_icons.cpp)
target_link_libraries(make_icons PRIVATE game notice runner)
set_property(TARGET make_icons PROPERTY CROSSCOMPILING_EMULATOR ${MORVAX_WINE_RUN})
set(icons ${generated}/icons/morvax.ico ${generated}/icons/lesen.ico)
add_custom_command(OUTPUT ${icons}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons
                   COMMAND make_icons --ico ${generated}/icons 16 24 32 48 64 256
                   DEPENDS make_icons
                   VERBATIM)
add_custom_target(windows_icons DEPENDS ${icons})

# A stand-in for SAPI's voice, for the speech test (tests/windows/speech.sh); not in the ZIP.
add_library(sapi_standin MODULE ${CMAKE_SOURCE_DIR}/tests/tools/sapi_standin.cpp
                               ${CMAKE_SOURCE_DIR}/tests/tools/sapi_standin.def)
set_target_properties(sapi_standin PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                                              RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(sapi_standin PRIVATE ole32 sapi)

set(MANIFEST ${windows_dir}/program.manifest)
foreach(PROGRAM morvax lesen)
  if(PROGRAM STREQUAL "morvax")
    set(DESCRIPTION "Morvax Nightfall")
  else()
    set(DESCRIPTION "Lesen: the notice of Morvax Nightfall")
  endif()
  set(ICON ${generated}/icons/${PROGRAM}.ico)
  configure_file(${windows_dir}/program.rc.in ${generated}/${PROGRAM}.rc @ONLY)
  set_source_files_properties(${generated}/${PROGRAM}.rc PROPERTIES
                              OBJECT_DEPENDS "${ICON};${MANIFEST}")
  target_sources(${PROGRAM} PRIVATE ${generated}/${PROGRAM}.rc)
  add_dependencies(${PROGRAM} windows_icons)
endforeach()

# The ZIP: a folder morvax-<version>-windows-x64 with the stripped exes, README.txt and
# LICENSE.txt, CRLF as Windows' editors expect.
set(zip_name morvax-${PROJECT_VERSION}-windows-x64)
set(zip ${CMAKE_BINARY_DIR}/${zip_name}.zip)
# The lines <<NAME>> and <</NAME>> around the blocks make_docs writes are left out.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${windows_dir}/README.txt.in)
file(READ ${windows_dir}/README.txt.in readme)
string(REGEX REPLACE "<</?[a-z ]+>>\n" "" readme "${readme}")
file(CONFIGURE OUTPUT ${generated}/README.txt CONTENT "${readme}" @ONLY)
add_custom_command(OUTPUT ${zip}
                   COMMAND ${CMAKE_COMMAND} -DSTAGE=${generated}/zip/${zip_name} -DZIP=${zip}
                           -DSTRIP=${CMAKE_STRIP}
                           "-DPROGRAMS=$<TARGET_FILE:morvax>;$<TARGET_FILE:lesen>"
                           -DREADME=${generated}/README.txt -DLICENSE=${CMAKE_SOURCE_DIR}/LICENSE
                           -P ${windows_dir}/make_zip.cmake
                   DEPENDS morvax lesen ${generated}/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
                           ${windows_dir}/make_zip.cmake
                   VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${zip})
