/*
 * Drives a visualizer run. runVisualizer opens the screen and calls startEngine, then repeats
 * runKeyLoopTurn until the quit flag, the stop flag or the frame limit ends it, and always stops
 * the engine and closes the screen afterwards. Each turn plays a frame burst or an interlude, or
 * performs a pending change of everything, and then dispatches one command. A burst's loop ends on
 * a new key, an empty budget, the stop flag or the frame limit. Sound frames can cut a burst short
 * by zeroing its budget, and quiet frames add to the silence count that brings up the silence
 * messages.
 */
#include "engine/run.h"

#include <cstring>
#include <ctime>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/notices.h"
#include "core/random.h"
#include "core/settings.h"
#include "effects/effects_state.h"
#include "engine/commands.h"
#include "engine/engine_internals.h"
#include "engine/images.h"
#include "engine/interlude.h"
#include "engine/keys.h"
#include "engine/palette_select.h"
#include "engine/run_settings.h"
#include "engine/startup.h"
#include "engine/text.h"
#include "output/screen.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "resources/translation.h"

namespace lv {

namespace {

void setCursorVisible(bool visible) {
    if (platform().display != nullptr) platform().display->setPointerVisible(visible);
}

void failRun(const char* message, int32_t exitCode) {
    // Only records the failure; the caller must return false so the key loop is skipped.
    engineInternals.runError = message;
    engineInternals.runExitCode = exitCode;
}

// The silence message, drawn in two passes at scale 2 once the input has stayed quiet.
void drawSilenceMessage() {
    const int32_t* colours = effects.colourMaps[engine.colourScheme];
    const char* text = silenceMessage(engineInternals.messageIndex);
    // The first pass uses colour entry 0; the second, one pixel right and down, takes a colour
    // that moves along the map as the silence lasts.
    drawText(0, engineInternals.messageRow, 2, colours[0] & 0xFF, text);
    // Counts 511 to 513 would read past the end of the row: they keep its last entry.
    int32_t entry = engineInternals.silenceCounter - kSilenceShowAfter;
    if (entry > 255) entry = 255;
    drawText(1, engineInternals.messageRow + 1, 2, colours[entry] & 0xFF, text);
}

// A frame with sound: the wave draws it, and music returning after silence or a long loud
// stretch ends the burst (budget set to 0).
void countSoundFrame(int32_t& budget) {
    if (engineInternals.waveHandler != nullptr) engineInternals.waveHandler();
    // Once the silence counter exceeds musicReturnSilence, a sound frame arms the trigger and
    // zeroes the counter, and the next sound frame fires it and ends the burst; with the default
    // 1, a counter of 2 followed by two sound frames ends the burst on the second.
    if (engineConstants.musicReturnSilence != 0) {
        if (engineInternals.silenceCounter > engineConstants.musicReturnSilence) {
            engineInternals.musicReturned = true;
            engineInternals.silenceCounter = 0;
        } else if (engineInternals.musicReturned) {
            engineInternals.musicReturned = false;
            budget = 0;
        }
    }
    // loudCounter is not cleared by quiet frames or new bursts; with the default 64, the 65th loud
    // frame ends the burst and restarts the count at 0.
    if (engineConstants.loudFramesPerChange > 0 && sound.loud) {
        if (++engineInternals.loudCounter > engineConstants.loudFramesPerChange) {
            engineInternals.loudCounter = 0;
            budget = 0;
        }
    }
}

// A quiet frame: count it, and once the quiet has lasted, write a message into the picture.
void countQuietFrame() {
    ++engineInternals.silenceCounter;
    if (engineInternals.silenceCounter > kSilenceShowAfter) drawSilenceMessage();
    // At 513 the counter restarts at 0 with a new random message and row, so a message is drawn
    // for counts 256 to 513.
    if (engineInternals.silenceCounter > kSilenceRestartAfter) {
        engineInternals.silenceCounter = 0;
        engineInternals.messageIndex = rnd() % kSilenceMessageCount;
        engineInternals.messageRow = rnd() % kSilenceRowRange;
    }
}

}  // namespace

void setFixedSeed(bool enabled, uint32_t seed) {
    runSettings.fixedSeedEnabled = enabled;
    runSettings.fixedSeed = seed;
}

void setFrameLimit(int64_t frames) {
    runSettings.frameLimit = frames;
    // The frames already presented are stored so the limit counts only frames from now on; a limit
    // of 0 makes frameLimitReached true at once.
    runSettings.framesBeforeLimit = presentedFrameCount();
}

bool frameLimitReached() {
    return runSettings.frameLimit >= 0 &&
           presentedFrameCount() - runSettings.framesBeforeLimit >= runSettings.frameLimit;
}

const std::string& lastRunError() { return engineInternals.runError; }
int32_t lastRunExitCode() { return engineInternals.runExitCode; }
const std::string& lastRunSoundError() { return engineInternals.soundError; }

SoundFrameResult stepSound() {
    const SoundFrameResult result = updateSoundFrame();
    // Only the run's first open failure is stored and announced; runVisualizer clears soundError
    // at its start so each run reports afresh.
    if (!sound.openFailure.empty() && engineInternals.soundError.empty()) {
        engineInternals.soundError = sound.openFailure;
        warnLine(sound.openFailure);
        setStatusNote(sound.openFailure);
    }
    return result;
}

void requestStop() { engineInternals.stop = true; }

void runVisualizer(RunEventHandler* events) {
    // The previous run's results are cleared before anything opens, so the error getters describe
    // this run only.
    engineInternals.stop = false;
    engineInternals.runEvents = events;
    engineInternals.runError.clear();
    engineInternals.runExitCode = 0;
    engineInternals.soundError.clear();
    setStatusNote("");
    beginRunSound();
    setCursorVisible(false);
    openScreen();
    // When startEngine fails the loop is skipped, but the stop, sound, screen and cursor steps
    // below still run on both paths.
    if (startEngine()) {
        while (!engineInternals.stop && !frameLimitReached()) {
            if (runKeyLoopTurn()) break;
        }
    }
    stopEngine();
    endRunSound();
    closeScreen();
    setCursorVisible(true);
    engineInternals.runEvents = nullptr;
}

bool startEngine() {
    // The three raw picks are drawn right after seeding and before the resources load, so a fixed
    // seed fixes them.
    seedRnd(runSettings.fixedSeedEnabled ? runSettings.fixedSeed : static_cast<uint32_t>(std::time(nullptr)));
    int32_t rawWave = rnd();
    int32_t rawFlame = rnd();
    int32_t rawDisplay = rnd() % 255;

    switch (loadStartupResources()) {
        case StartupResult::Loaded:
            break;
        case StartupResult::NoPictureMemory:
            failRun("Not enough memory for the picture buffers: the run was ended.", 1);
            return false;
        case StartupResult::NoImagePaletteMemory:
            failRun("not enough memory for the image palettes", kImagePaletteExitCode);
            return false;
    }
    engineInternals.changePending = false;
    engineInternals.quit = false;
    // The palette and translation indices are kept from earlier runs; these lines bring them back
    // into range for what this run loaded.
    if (resources.paletteCount > 0) engineInternals.paletteIndex %= resources.paletteCount;
    if (engine.translationIndex >= translationTableCount()) engine.translationIndex = 0;

    engineInternals.flameIndex = selectFlame(rawFlame);
    selectWave(rawWave);
    engineInternals.displayIndex = selectDisplay(rawDisplay);
    setPalette(engineInternals.paletteIndex);
    // The image countdown starts between 0 and 4.
    engineInternals.imageCountdown = rnd() % 5;
    return true;
}

void stopEngine() {
    freePictureBuffers();
    freeTranslationTables();
    freeImages();
}

bool runKeyLoopTurn() {
    engineInternals.quit = false;
    // flashImage may switch back to this saved palette later in the turn.
    engineInternals.savedPalette = engineInternals.paletteIndex;
    engine.statusFlame = engineInternals.flameIndex;
    engine.statusWave = engineInternals.waveIndex;
    engine.statusDisplay = engineInternals.displayIndex;

    Command command = Command::None;
    if (!engineInternals.changePending) {
        if (engine.interludeKind != 0) {
            // An interlude shows as wave 101 and up in the status; interludeKind 1 runs interlude
            // number 0.
            engine.statusWave = 100 + engine.interludeKind;
            runInterlude(engine.interludeKind - 1);
        } else {
            runFrameBurst();
        }
        imageCountdownStep();
        engineInternals.changedThisTurn = false;
        engineInternals.changePending = false;
        // The command that ended the loop is read from the last poll's record without polling
        // again; it is None when no bound key counted.
        command = lastPolledCommand();
    } else {
        // A pending change runs changeEverything in place of frames, then polls once for the next
        // command.
        engineInternals.changePending = false;
        changeEverything();
        command = pollKeys();
    }
    dispatchCommand(command);
    // quit was cleared at the turn's start, so only this turn's command can end the run.
    return engineInternals.quit;
}

void runFrameBurst() {
    // Same range as an interlude: 200 to 949 frames with the default constants.
    int32_t budget =
        rnd() % engineConstants.extraFramesPerBurst + engineConstants.minFramesPerBurst;

    // Clears the bottom four rows of the work area, and skips this when the area is shorter than
    // that; in a 640x480 area that is rows 476 to 479, 2560 bytes.
    if (geometry.workHeight >= kBurstClearRows && engine.workBuffer != nullptr) {
        std::memset(engine.workBuffer + (geometry.workHeight - kBurstClearRows) * geometry.workWidth,
                    0, static_cast<size_t>(geometry.workWidth) * kBurstClearRows);
    }

    while (pollKeys() == Command::None && budget > 0 && !engineInternals.stop && !frameLimitReached()) {
        --budget;
        refreshPalette();
        if (engine.translationIndex != 0) applyTranslationTable();
        // While a hold counts down (30 to 119 frames after an image is shown), the flame is not
        // drawn, though the translation table still applies.
        if (engineInternals.flameHold > 0) {
            --engineInternals.flameHold;
        } else if (engineInternals.flameHandler != nullptr) {
            engineInternals.flameHandler();
        }

        // Until capture delivers its first block the frame counts as sound, not as silence.
        if (stepSound() != SoundFrameResult::Quiet) {
            countSoundFrame(budget);
        } else {
            countQuietFrame();
        }

        // The display handler runs last in every frame, after the wave or the silence message has
        // drawn.
        if (engineInternals.displayHandler != nullptr) engineInternals.displayHandler();
    }
}

}  // namespace lv
