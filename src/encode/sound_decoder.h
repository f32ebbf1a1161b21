#pragma once
// The decoder for the sound files libsndfile does not read: AAC and M4A, the sound track of an
// MP4, MKV or WebM video, WMA, and whatever else FFmpeg's demuxers and decoders know. The app
// installs it as the sound input's fallback (platform/common/sound_input.h) at start-up.
#include <memory>
#include <string>

#include "platform/common/sound_input.h"

namespace lv::encode {

// A decoder of the file's best sound stream, at its start. Null when FFmpeg cannot read it:
// `error` stays empty when the format is unknown, and says why when the format is known but
// holds no sound it can decode. The file is read only through `file`: a container that names
// other files or addresses gets none of them opened.
std::unique_ptr<SoundDecoder> openFfmpegSoundDecoder(const std::shared_ptr<SoundFile>& file, std::string& error);

}  // namespace lv::encode
