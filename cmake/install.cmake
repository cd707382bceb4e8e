# Installed like desktop software: `cmake --install` (GNUInstallDirs) puts the executable in bin/,
# what it reads at run time in share/brindlewick/ (found from the executable's own place, so any
# prefix works), the menu entry, its icons and the software centre's metadata under share/, and
# the copyright in the documentation; CPack makes a Debian package of the same tree.
include(GNUInstallDirs)

# The game's one application id: the menu entry's and the metadata's file names, the window's
# class (app/main.cpp), the icons' name.
set(BW_APP_ID com.brindlewick.game)
set(BW_FILES_DIR ${CMAKE_INSTALL_DATADIR}/brindlewick)

# Where the run-time files are from the executable's folder, from the install's layout alone (the
# prefix may change at install time, this path does not).
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  message(FATAL_ERROR "The game finds its files from its executable's place: CMAKE_INSTALL_BINDIR "
                      "and CMAKE_INSTALL_DATADIR must be relative to the prefix")
endif()
file(RELATIVE_PATH BW_FILES_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${BW_FILES_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/game_files.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS BW_FILES_FROM_BIN="${BW_FILES_FROM_BIN}")
target_compile_definitions(brindlewick PRIVATE BW_APP_ID="${BW_APP_ID}")

# The font: the system's (fonts-dejavu-core), linked from the game's files rather than copied.
# The build tree gets the same link beside its executable, where a build-tree run looks.
find_file(BW_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT BW_FONT)
  message(FATAL_ERROR "DejaVuSans-Bold.ttf not found: install fonts-dejavu-core")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fonts)
file(CREATE_LINK ${BW_FONT} ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf SYMBOLIC)

install(TARGETS brindlewick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf DESTINATION ${BW_FILES_DIR}/fonts)
if(BW_CATALOGUES)
  install(FILES ${BW_CATALOGUES} DESTINATION ${BW_FILES_DIR}/locale)
endif()

# The menu entry's icons in the desktop's icon theme, drawn by the game's own picture code at
# build time (app/game_icons_main.cpp, which draws the browser page's icons too).
set(BW_ICON_SIZES 48 64 128 256 512)
add_executable(game_icons ${CMAKE_SOURCE_DIR}/app/game_icons_main.cpp)
target_link_libraries(game_icons PRIVATE bw_app)
set(icons)
foreach(size ${BW_ICON_SIZES})
  list(APPEND icons ${CMAKE_BINARY_DIR}/icons/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND game_icons ${CMAKE_BINARY_DIR}/icons ${BW_ICON_SIZES}
  DEPENDS game_icons
  COMMENT "The menu entry's icons")
add_custom_target(desktop_icons ALL DEPENDS ${icons})
foreach(size ${BW_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/icon-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${BW_APP_ID}.png)
endforeach()

# The menu entry and the metadata, with the project's version and this release's date.
set(BW_RELEASE_DATE 2027-01-03)
# Its languages, one a catalogue: each whole, as the catalogues' check (locale.catalogues) holds.
set(BW_METAINFO_LANGUAGES "    <lang>en</lang>")
foreach(po ${BW_CATALOGUES})
  get_filename_component(code ${po} NAME_WE)
  string(APPEND BW_METAINFO_LANGUAGES "\n    <lang percentage=\"100\">${code}</lang>")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/app.desktop.in
  ${CMAKE_BINARY_DIR}/packaging/${BW_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/app.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${BW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${BW_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${BW_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
