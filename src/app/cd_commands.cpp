/*
 * Manages a CD player session and hooks it into the shared platform record's drive, message queue
 * and sound source. listCdTracks builds a short-lived player with silent output, fills in the
 * drive just long enough to build the track list, then prints it. startCd keeps a file-wide
 * session with SDL output, puts a PostedMessages wrapper in front of the platform's queue and may
 * start playing into the capture. finishCd undoes that. prepareMenuCd and releaseMenuCd form a
 * second pair that sets only the drive. finishCd returns early for a session without a window, so
 * the menu pair must be ended with releaseMenuCd.
 */
#include "app/cd_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/options.h"
#include "cdaudio/cd_audio.h"
#include "cdaudio/cd_control.h"
#include "cdaudio/cd_state.h"
#include "platform/cd/disc_capture.h"
#include "platform/cd/disc_player.h"
#include "platform/platform.h"
#include "platform/posted_messages.h"
#include "platform/sdl/sdl_audio_output.h"

namespace lv {

namespace {

// For listing only: nothing is played.
class SilentOutput : public AudioOutput {
  public:
    bool open(std::string&) override { return true; }
    void write(const int16_t*, uint32_t) override {}
    void flush() override {}
    void close() override {}
};

struct CdSession {
    // Saved so that finishCd can put it back into the platform record.
    WindowMessages* backendMessages = nullptr;  // the queue the window wraps
    std::unique_ptr<AudioOutput> output;
    DiscCapture capture;
    std::unique_ptr<DiscPlayer> player;
    std::unique_ptr<PostedMessages> window;
};

// At most one session at a time. Each start or prepare replaces the previous one.
std::unique_ptr<CdSession> session;

bool wantsCd(const AppOptions& o) {
    return !o.cdImage.empty() || !o.cdDevice.empty() || o.playCd;
}

std::unique_ptr<DiscPlayer> makePlayer(const AppOptions& o, AudioOutput& output,
                                       DiscCapture* capture) {
    // An image path takes precedence over a device name. When both are empty, the source is made
    // from an empty device name.
    const DiscSourceSpec spec{!o.cdImage.empty(), o.cdImage.empty() ? o.cdDevice : o.cdImage};
    // The spec is captured by value, so the player can create a new source each time it opens the
    // disc.
    return std::make_unique<DiscPlayer>([spec] { return createCdioSource(spec); }, output, capture);
}

// A CD image that is not there is a usage error, found before any drive is opened.
std::optional<int> refuseMissingImage(const AppOptions& o) {
    struct stat info {};
    // A missing image is refused only when stat fails. A path that exists but cannot be read
    // passes this check.
    if (o.cdImage.empty() || stat(o.cdImage.c_str(), &info) == 0) return std::nullopt;
    std::fprintf(stderr, "lumivex98: cannot read the CD image '%s': %s\n", o.cdImage.c_str(),
                 std::strerror(errno));
    return kUsageErrorExit;
}

}  // namespace

int listCdTracks(const AppOptions& options) {
    if (auto code = refuseMissingImage(options)) return *code;
    SilentOutput output;
    std::unique_ptr<DiscPlayer> player = makePlayer(options, output, nullptr);
    platform().cdDrive = player.get();
    std::string text;
    const CdResult result = cdBuildTrackList(text);
    // The error text is read while the drive is still installed, before the pointer is cleared.
    const std::string why = cdDevice().errorText(result);
    platform().cdDrive = nullptr;
    if (result != CdResult::Ok) {
        std::fprintf(stderr, "lumivex98: cannot list the CD's tracks: %s\n", why.c_str());
        return 1;
    }
    // The list uses CRLF line ends. For example, "1\r\n\r\n2" prints "1" and "2", because empty
    // pieces are skipped. A start past the end simply ends the loop.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) std::printf("%s\n", text.substr(start, end - start).c_str());
        start = end + 2;
    }
    return 0;
}

std::optional<int> startCd(const AppOptions& options) {
    if (!wantsCd(options)) return std::nullopt;
    if (options.headless) {
        std::fprintf(
            stderr,
            "lumivex98: the CD plays through the sound output, which --headless does not have\n");
        return 2;
    }
    if (auto code = refuseMissingImage(options)) return code;
    Platform& p = platform();
    session = std::make_unique<CdSession>();
    session->output = createSdlAudioOutput();
    session->player =
        makePlayer(options, *session->output, options.playCd ? &session->capture : nullptr);
    session->backendMessages = p.messages;
    // The wrapper is built from the old queue before the platform's pointer is replaced, so that
    // messages still reach the backend.
    session->window = std::make_unique<PostedMessages>(*p.messages);
    p.messages = session->window.get();
    p.cdDrive = session->player.get();

    // Must run after cdDrive is set, because it works through the installed drive.
    cdOnMainWindowCreated();  // a failure is shown and leaves the controls off
    if (options.playCd && cdState.controlsEnabled) {
        // The capture becomes the sound source only when the controls came up, so a failed drive
        // leaves the platform's sound as it was.
        p.sound = &session->capture;
        cdRunCommand(kCdCommandPlay, session->window.get());
    }
    return std::nullopt;
}

void onCdNotice(const WindowMessage& message) {
    if (session != nullptr) cdOnMediaNotice(message.param, session->window.get());
}

void finishCd() {
    // Returns early with no session, or with one from prepareMenuCd, which has no window.
    if (session == nullptr || session->window == nullptr) return;
    cdOnMainWindowDestroyed();
    session->capture.stop();
    Platform& p = platform();
    if (p.sound == &session->capture) p.sound = nullptr;
    p.messages = session->backendMessages;
    p.cdDrive = nullptr;
    // All platform pointers into the session are cleared or restored before it is destroyed.
    session.reset();
}

void prepareMenuCd(const AppOptions& options) {
    // Always attaches the capture. It does not touch the message queue, so only releaseMenuCd ends
    // this session.
    session = std::make_unique<CdSession>();
    session->output = createSdlAudioOutput();
    session->player = makePlayer(options, *session->output, &session->capture);
    platform().cdDrive = session->player.get();
}

SoundSource* playingCdCapture() {
    // Returns the capture only while the drive is actually playing.
    if (session == nullptr || !cdState.controlsEnabled || cdGetMode() != CdMode::Playing)
        return nullptr;
    return &session->capture;
}

void releaseMenuCd() {
    if (session == nullptr) return;
    session->capture.stop();
    Platform& p = platform();
    if (p.sound == &session->capture) p.sound = nullptr;
    p.cdDrive = nullptr;
    session.reset();
}

}  // namespace lv
