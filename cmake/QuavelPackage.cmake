# Installs the programs that have no install rule of their own and describes the Debian package
# that CPack builds from the installed tree (scripts/build-deb.sh).

if(TARGET Install)
  install(TARGETS Install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quavel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quavel")
set(CPACK_PACKAGE_CONTACT "Quavel <quavel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "song editor with engraved scores, MIDI and printing")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quavel writes multi-track songs (notes in bars on sixteen tracks, with lyrics)"
  "and shows them as a track overview, a bar editor and an engraved score. It plays"
  "them through FluidSynth, prints them through CUPS or to PDF and exchanges them"
  "as Standard MIDI Files. The user interface is German. quavel-convert does the"
  "same conversions from the command line.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quavel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# quavel_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries (dpkg-shlibdeps); the rest is data the programs use at
# run time: the text faces of the score and a General MIDI SoundFont for playing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, qt6-qpa-plugins, timgm6mb-soundfont | sf2-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")

include(CPack)
