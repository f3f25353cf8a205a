# Install rules and the Debian package (CPack). Included from the top-level
# CMakeLists.txt; the rules for the programs are made once every folder has
# been read, so that a program defined anywhere (rxbridge) is picked up
# whatever the order of add_subdirectory.

set(TUNEBOX_PROGRAMS tunebox tunebox-rigsim rxbridge)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tunebox)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages: the version and the data folder are filled in, then the pages
# are compressed as Debian installs them (gzip -n keeps the output the same
# from build to build).
function(tunebox_install_programs)
  set(pages)
  foreach(program ${TUNEBOX_PROGRAMS})
    if(NOT TARGET ${program})
      continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${program}.1 ${page} @ONLY)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND gzip -9nkf ${page}
      DEPENDS ${page}
      COMMENT "Compressing the manual page ${program}.1")
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
  CALL tunebox_install_programs)

set(CPACK_PACKAGE_NAME tunebox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tunebox developers")
set(CPACK_PACKAGE_CONTACT "tunebox developers <tunebox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "control, scan and log a communications receiver from a text terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "A full-screen, keyboard-driven program for an 80x25 terminal that puts a
computer-controlled communications receiver under the computer's control
over a serial port: it tunes the radio, scans ranges, banks and frequency
files, decides per channel whether something is heard, logs and tallies
hits, loads and reads radio memory channels, edits frequency files, and has
a small packet-radio terminal with macro keys. tunebox-rigsim emulates the
radios and a TNC on a pseudo-terminal for trying it without hardware.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# The package holds what this build was configured to install, at the
# prefix compiled into the program (scripts/package.sh configures /usr).
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (ncurses, the C++ library) from the binaries
# themselves, with the versions they need (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
