# The render's sound track (the converter and the encoders) for fuzz_sound_track, built with
# the fuzzer's coverage and sanitizers like the readers; FFmpeg itself is the system's.
add_library(lumifuzzencode STATIC
  ${CMAKE_SOURCE_DIR}/src/encode/sound_track.cpp
  ${CMAKE_SOURCE_DIR}/src/encode/packets.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/sound_input.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/sound_input_sndfile.cpp)
target_include_directories(lumifuzzencode PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(lumifuzzencode PUBLIC PkgConfig::FFMPEG PkgConfig::SNDFILE)
target_compile_options(lumifuzzencode PRIVATE ${LUMI_FUZZ_FLAGS})
set(LUMI_FUZZ_EXTRA_LIBS_fuzz_sound_track lumifuzzencode)
