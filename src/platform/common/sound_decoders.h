#pragma once
// The decoders behind openSoundDecoder.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/sound_input.h"

namespace lv {

// The decoder this build reads files with first: libsndfile's on the desktop, our WAV reader
// where libsndfile is not there (the browser). Null when it does not know the file's format;
// `error` may then say why (a file of its own format that it cannot read).
std::unique_ptr<SoundDecoder> openBuiltInSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error);

// RIFF WAVE files of 8, 16, 24 or 32-bit integer or 32-bit float samples, read as libsndfile
// reads them, so that a file makes the same frames with either. Null with `error` set when the
// file is not one of those.
std::unique_ptr<SoundDecoder> openWavSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error);

// A floating-point sample (-1 to 1 full scale) as a 16-bit one: scaled by 32767, rounded to the
// nearest (half to even), clipped; NaN gives -32768.
int16_t floatSampleToS16(float value);

}  // namespace lv
