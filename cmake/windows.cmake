# The Windows build, cross-built from Debian with cmake/mingw-w64-x86_64.cmake and the libraries
# of scripts/build-windows-deps: Windows' own backends (src/platform/win/) instead of the POSIX
# ones, the DLLs beside the programs, and the tests that cannot run there, by name with the
# reason. Included by CMakeLists.txt before the libraries are made; the settings on targets are
# applied once they all exist.
if(NOT LUMI_WINDOWS_DEPS)
  message(FATAL_ERROR "The Windows build needs the cross-built libraries: run scripts/build-windows-deps "
    "and pass -DLUMI_WINDOWS_DEPS=<the prefix it prints> (or use `make windows`).")
endif()

set(LUMI_SKIPPED_FOLDERS platform/posix)
# libcdio without its error-correcting reader (not in the archive's sources in full).
set(LUMI_CDIO_MODULES libcdio)
# Files with one implementation per system: Windows' replace the POSIX ones in the common library.
set(LUMI_WINDOWS_COMMON_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/win/profile_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win/system_folder.cpp)
set(LUMI_SKIPPED_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/common/profile_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/system_folder.cpp
  ${LUMI_WINDOWS_COMMON_SOURCES})

set(LUMI_IMGUI_SDLRENDERER_SOURCE "${LUMI_WINDOWS_DEPS}/imgui/backends/imgui_impl_sdlrenderer.cpp"
  CACHE FILEPATH "Dear ImGui's SDL_Renderer backend source (from the imgui source package)")

# The tests that cannot run on Windows or under Wine, each with its reason: whole files (left
# out of the Windows test program) and single cases (filtered out when scripts/test-windows runs
# it). Everything else runs under Wine in `make test-windows`.
set(LUMI_WINDOWS_SKIPPED_TESTS
  "tests/platform/single_instance_test.cpp: the Unix-socket claim is the POSIX backend's, Windows uses a named mutex"
  "tests/platform/open_address_test.cpp: starts xdg-open through posix_spawnp, the POSIX backend"
  "tests/platform/machine_info_test.cpp: sysinfo and statvfs, the POSIX backend"
  "tests/encode/render_output_test.cpp: device nodes, symbolic links, file size limits and signals to a forked render are POSIX"
)

# Static C and C++ runtimes: the programs need no compiler DLLs beside them.
add_link_options(-static-libgcc -static-libstdc++)

function(lumi_windows_targets)
  target_sources(lumi_platform_common PRIVATE ${LUMI_WINDOWS_COMMON_SOURCES})
  target_link_libraries(lumi_platform_common PUBLIC shell32 ole32 uuid)
  target_link_libraries(lumi_win PUBLIC shell32 ole32)
  target_link_libraries(lumicore INTERFACE lumi_win)
  target_compile_definitions(lumicd PRIVATE LUMI_CD_NO_PARANOIA)

  # A window program: no console window opens with it (it writes to the prompt that started it).
  target_link_options(lumivex98 PRIVATE -mwindows)
  target_sources(lumivex98 PRIVATE ${CMAKE_SOURCE_DIR}/packaging/windows/lumivex98.rc)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/packaging/windows/lumivex98.rc APPEND PROPERTY COMPILE_DEFINITIONS
    LUMI_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} LUMI_VERSION_MINOR=${PROJECT_VERSION_MINOR})

  get_target_property(tests lumitests SOURCES)
  foreach(entry IN LISTS LUMI_WINDOWS_SKIPPED_TESTS)
    string(REGEX REPLACE ":.*" "" file "${entry}")
    list(REMOVE_ITEM tests "${CMAKE_SOURCE_DIR}/${file}")
  endforeach()
  set_property(TARGET lumitests PROPERTY SOURCES ${tests})
  set(cases)
  foreach(entry IN LISTS LUMI_WINDOWS_SKIPPED_TESTS)
    if(NOT entry MATCHES "^tests/")
      string(REGEX REPLACE ":.*" "" name "${entry}")
      list(APPEND cases "${name}")
    endif()
  endforeach()
  list(JOIN cases ":" filter)
  file(WRITE ${CMAKE_BINARY_DIR}/wine_skipped_tests.txt "${filter}")
  # The tests start the program through the command interpreter, which takes a Windows path,
  # from temporary folders on another drive: the build tree as Wine shows the root, Z:.
  get_target_property(definitions lumitests COMPILE_DEFINITIONS)
  list(FILTER definitions EXCLUDE REGEX "^LUMI_(BINARY|DATA_DIR)=")
  string(REPLACE "/" "\\\\" program "Z:${CMAKE_BINARY_DIR}/lumivex98.exe")
  list(APPEND definitions "LUMI_BINARY=\"${program}\"" "LUMI_DATA_DIR=\"Z:${CMAKE_SOURCE_DIR}/data\"")
  set_property(TARGET lumitests PROPERTY COMPILE_DEFINITIONS ${definitions})
  get_target_property(definitions lumivex98 COMPILE_DEFINITIONS)
  if(definitions MATCHES "LUMI_SOURCE_DATA_DIR=")
    list(FILTER definitions EXCLUDE REGEX "^LUMI_SOURCE_DATA_DIR=")
    list(APPEND definitions "LUMI_SOURCE_DATA_DIR=\"Z:${CMAKE_SOURCE_DIR}/data\"")
    set_property(TARGET lumivex98 PROPERTY COMPILE_DEFINITIONS ${definitions})
  endif()

  # The tools are built for Linux only.
  file(GLOB tool_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
  foreach(tool_source IN LISTS tool_sources)
    get_filename_component(tool ${tool_source} NAME_WE)
    set_target_properties(${tool} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endforeach()

  # The DLLs of the cross-built libraries beside the programs, so they run from the build folder.
  file(GLOB dlls "${LUMI_WINDOWS_DEPS}/bin/*.dll")
  file(COPY ${dlls} DESTINATION ${CMAKE_BINARY_DIR})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lumi_windows_targets)
