# The WebAssembly build: the visualizer in a browser tab, built with emscripten into a folder of
# static files (index.html, lumivex98.js, lumivex98.wasm, lumivex98.data).
#
# Included near the top of CMakeLists.txt. Under emscripten it sets LUMI_WEB and leaves out the
# layers the browser has no use for (the SDL desktop, the CD drive, the video encoder, the menu
# window); everywhere else it leaves out the browser's own backends. After the layer libraries
# exist, CMakeLists.txt calls lumi_add_web_program() and stops: the desktop's libraries, tests
# and tools are not part of the web build.
if(EMSCRIPTEN)
  set(LUMI_WEB ON)
  set(LUMI_LEFT_OUT_LAYERS platform/sdl platform/cd encode shell)
  # libsndfile is not there: audio files are read by our own WAV reader. The page decodes
  # other formats with the browser's own decoder.
  set(LUMI_WEB_LEFT_OUT_SOURCES src/platform/common/sound_input_sndfile.cpp
    src/platform/common/profile.cpp)
else()
  set(LUMI_WEB OFF)
  set(LUMI_LEFT_OUT_LAYERS platform/web)
endif()

function(lumi_add_web_program)
  get_target_property(common_sources lumi_platform_common SOURCES)
  foreach(left_out IN LISTS LUMI_WEB_LEFT_OUT_SOURCES)
    list(FILTER common_sources EXCLUDE REGEX "${left_out}$")
  endforeach()
  set_property(TARGET lumi_platform_common PROPERTY SOURCES ${common_sources})
  target_compile_definitions(lumi_platform_common PRIVATE LUMI_AUDIO_FILES_WAV_ONLY)

  set(page_dir ${CMAKE_SOURCE_DIR}/web)
  set(glue_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
  file(GLOB web_app_sources CONFIGURE_DEPENDS src/app/web/*.cpp)
  add_executable(lumivex98 ${web_app_sources})
  target_link_libraries(lumivex98 PRIVATE lumi_web lumi_engine lumi_cdaudio lumi_headless lumi_soft3d)
  set(LUMI_WEB_SITE_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the page and the program are put")
  set_target_properties(lumivex98 PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${LUMI_WEB_SITE_DIR})
  # The engine's run is one loop that sleeps between frames; asyncify lets it hand the browser
  # back its event loop at each sleep and each shown picture. Only the awaits of the glue unwind.
  target_link_options(lumivex98 PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0 -sENVIRONMENT=web
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_lumi_web_run,_lumi_web_frame_hashes
    -sEXPORTED_RUNTIME_METHODS=ccall,FS
    --pre-js ${glue_dir}/web_glue.js
    --preload-file ${CMAKE_SOURCE_DIR}/data@/data
    --exclude-file "*.md")
  set_property(TARGET lumivex98 APPEND PROPERTY LINK_DEPENDS ${glue_dir}/web_glue.js)

  # The page beside the program, copied again whenever one of its files changes.
  file(GLOB page_files CONFIGURE_DEPENDS ${page_dir}/*)
  set(page_copies)
  foreach(page_file IN LISTS page_files)
    get_filename_component(name ${page_file} NAME)
    add_custom_command(OUTPUT ${LUMI_WEB_SITE_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_file} ${LUMI_WEB_SITE_DIR}/${name}
      DEPENDS ${page_file})
    list(APPEND page_copies ${LUMI_WEB_SITE_DIR}/${name})
  endforeach()
  add_custom_target(lumi_web_page ALL DEPENDS ${page_copies})
endfunction()
