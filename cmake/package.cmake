# The program as a desktop program: its version in the code, the manual page, the menu entry and
# icons, the AppStream metainfo, and the Debian package CPack makes of all that (`make package`).
#
# With LUMI_PACKAGE on, the program is built for installing only: it looks for its data and the
# user guide in its installed folders and nowhere in this source tree, and installing does not
# build everything first (the package holds the program alone, no tests).

option(LUMI_PACKAGE "Build the program for a system package (no source-tree folders in it)" OFF)

set(LUMI_HOMEPAGE "https://lumivex98.example.org/")
set(LUMI_APPSTREAM_ID "org.example.lumivex98")
set(LUMI_MAINTAINER "Orin <orin@example.org>")
set(LUMI_PROJECT_LICENSE "LicenseRef-proprietary")
set(LUMI_ICON_SIZES 48 128 256)
set(LUMI_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(LUMI_GENERATED_DIR "${CMAKE_BINARY_DIR}/packaging")

# One version everywhere: --version and the about box read it from here.
target_compile_definitions(lumi_shell PUBLIC LUMI_VERSION="${PROJECT_VERSION}")

if(LUMI_PACKAGE)
  get_target_property(lumi_definitions lumivex98 COMPILE_DEFINITIONS)
  list(FILTER lumi_definitions EXCLUDE REGEX "^LUMI_SOURCE_")
  set_target_properties(lumivex98 PROPERTIES COMPILE_DEFINITIONS "${lumi_definitions}")
  set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
endif()

# The release notes: "VERSION DATE" lines, each followed by its "- note" lines, newest first.
file(STRINGS "${LUMI_PACKAGING_DIR}/release-notes.txt" lumi_note_lines REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LUMI_PACKAGING_DIR}/release-notes.txt")
set(LUMI_APPSTREAM_RELEASES "")
set(lumi_changelog "")
set(lumi_release "")
set(lumi_notes "")
macro(lumi_close_release)
  if(lumi_release)
    execute_process(COMMAND date -u -R -d "${lumi_release_date} 12:00" OUTPUT_VARIABLE lumi_rfc_date
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND LUMI_APPSTREAM_RELEASES
      "    <release version=\"${lumi_release}\" date=\"${lumi_release_date}\">\n"
      "      <description>\n        <ul>\n${lumi_notes}        </ul>\n      </description>\n"
      "    </release>\n")
    string(APPEND lumi_changelog "lumivex98 (${lumi_release}) unstable; urgency=medium\n\n"
      "${lumi_changelog_notes}\n -- ${LUMI_MAINTAINER}  ${lumi_rfc_date}\n\n")
  endif()
  set(lumi_notes "")
  set(lumi_changelog_notes "")
endmacro()
foreach(line IN LISTS lumi_note_lines)
  if(line MATCHES "^([0-9][0-9.]*) ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    lumi_close_release()
    if(NOT lumi_release AND NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
      message(FATAL_ERROR "The newest release in packaging/release-notes.txt is ${CMAKE_MATCH_1}, "
        "not the project's version ${PROJECT_VERSION}")
    endif()
    set(lumi_release "${CMAKE_MATCH_1}")
    set(lumi_release_date "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^- (.+)$" AND lumi_release)
    set(note "${CMAKE_MATCH_1}")
    string(LENGTH "${note}" length)
    if(length GREATER 76)  # the changelog's lines, "  * " and the note, fit in 80 columns
      message(FATAL_ERROR "packaging/release-notes.txt: a note longer than 76 characters: ${note}")
    endif()
    string(APPEND lumi_changelog_notes "  * ${note}\n")
    string(REPLACE "&" "&amp;" note "${note}")
    string(REPLACE "<" "&lt;" note "${note}")
    string(APPEND lumi_notes "          <li>${note}</li>\n")
  else()
    message(FATAL_ERROR "packaging/release-notes.txt: a line cannot be read: ${line}")
  endif()
endforeach()
lumi_close_release()
if(NOT LUMI_APPSTREAM_RELEASES)
  message(FATAL_ERROR "packaging/release-notes.txt names no release")
endif()
string(REGEX REPLACE "\n$" "" LUMI_APPSTREAM_RELEASES "${LUMI_APPSTREAM_RELEASES}")

# The screenshot's size as the metainfo states it: read from the PNG's header.
file(READ "${CMAKE_SOURCE_DIR}/docs/menu-window.png" lumi_png_header OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${lumi_png_header}" 0 8 lumi_width_hex)
string(SUBSTRING "${lumi_png_header}" 8 8 lumi_height_hex)
math(EXPR LUMI_SCREENSHOT_WIDTH "0x${lumi_width_hex}")
math(EXPR LUMI_SCREENSHOT_HEIGHT "0x${lumi_height_hex}")

configure_file("${LUMI_PACKAGING_DIR}/lumivex98.metainfo.xml.in"
  "${LUMI_GENERATED_DIR}/${LUMI_APPSTREAM_ID}.metainfo.xml" @ONLY)
file(WRITE "${LUMI_GENERATED_DIR}/changelog.new" "${lumi_changelog}")
file(COPY_FILE "${LUMI_GENERATED_DIR}/changelog.new" "${LUMI_GENERATED_DIR}/changelog" ONLY_IF_DIFFERENT)

# Compressed as Debian keeps them, without a time stamp so a rebuild gives the same bytes.
set(lumi_generated_files)
foreach(pair "${CMAKE_SOURCE_DIR}/docs/lumivex98.1|lumivex98.1.gz" "${LUMI_GENERATED_DIR}/changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT "${LUMI_GENERATED_DIR}/${output}"
    COMMAND gzip -9 -n -c "${source}" > "${LUMI_GENERATED_DIR}/${output}"
    DEPENDS "${source}" VERBATIM)
  list(APPEND lumi_generated_files "${LUMI_GENERATED_DIR}/${output}")
endforeach()

# The icons, drawn by tools/make_icons.cpp.
set(lumi_icon_arguments)
foreach(size IN LISTS LUMI_ICON_SIZES)
  list(APPEND lumi_icon_arguments ${size} "${LUMI_GENERATED_DIR}/icon-${size}.png")
  list(APPEND lumi_icon_files "${LUMI_GENERATED_DIR}/icon-${size}.png")
endforeach()
add_custom_command(OUTPUT ${lumi_icon_files} COMMAND make_icons ${lumi_icon_arguments} DEPENDS make_icons VERBATIM)
list(APPEND lumi_generated_files ${lumi_icon_files})

# Made with the program, so whatever installs the program finds them.
add_custom_target(lumi_desktop_files DEPENDS ${lumi_generated_files})
add_dependencies(lumivex98 lumi_desktop_files)

install(FILES "${LUMI_GENERATED_DIR}/lumivex98.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${LUMI_PACKAGING_DIR}/lumivex98.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${LUMI_GENERATED_DIR}/${LUMI_APPSTREAM_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS LUMI_ICON_SIZES)
  install(FILES "${LUMI_GENERATED_DIR}/icon-${size}.png" RENAME lumivex98.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES "${LUMI_PACKAGING_DIR}/copyright" "${LUMI_GENERATED_DIR}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(LUMI_PACKAGE)
  install(FILES "${LUMI_PACKAGING_DIR}/lintian-overrides" RENAME lumivex98
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
endif()

# The --help text and the manual page list the same options.
target_compile_definitions(lumitests PRIVATE LUMI_MAN_PAGE="${CMAKE_SOURCE_DIR}/docs/lumivex98.1")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivex98)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${LUMI_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time music visualizer with flames, waves and palettes")
# CPack puts the summary above this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumivex98 listens to the sound card, an audio file, a CD or a built-in demo
signal and turns each block of sound into an animated 8-bit picture: waves
draw the sound, flames smear and fade it, translation tables warp it, display
modes mirror it and palettes colour it, by default on a turning 3D landscape.
.
It also renders music videos from audio files, faster than real time.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMI_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
