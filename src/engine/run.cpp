#include "engine/run.h"

#include <cstring>
#include <ctime>

#include "audio/sound_frame.h"
#include "core/engine_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "effects/effects_state.h"
#include "engine/commands.h"
#include "engine/images.h"
#include "engine/interlude.h"
#include "engine/keys.h"
#include "engine/palette_select.h"
#include "engine/run_state.h"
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
    runState.runError = message;
    runState.runExitCode = exitCode;
}

// The silence message, drawn in two passes at scale 2 once the input has stayed quiet.
void drawSilenceMessage() {
    const int32_t* colours = effects.colourMaps[engine.colourScheme];
    const char* text = silenceMessage(engine.messageIndex);
    drawText(0, engine.messageRow, 2, colours[0] & 0xFF, text);
    // Counts 511 to 513 would read past the end of the row: they keep its last entry.
    int32_t entry = engine.silenceCounter - kSilenceShowAfter;
    if (entry > 255) entry = 255;
    drawText(1, engine.messageRow + 1, 2, colours[entry] & 0xFF, text);
}

// A frame with sound: the wave draws it, and music returning after silence or a long loud
// stretch ends the burst (budget set to 0).
void countSoundFrame(int32_t& budget) {
    if (engine.waveHandler != nullptr) engine.waveHandler();
    if (engineConstants.musicReturnSilence != 0) {
        if (engine.silenceCounter > engineConstants.musicReturnSilence) {
            engine.musicReturned = 1;
            engine.silenceCounter = 0;
        } else if (engine.musicReturned != 0) {
            engine.musicReturned = 0;
            budget = 0;
        }
    }
    if (engineConstants.loudFramesPerChange > 0 && sound.loudFlag != 0) {
        if (++engine.loudCounter > engineConstants.loudFramesPerChange) {
            engine.loudCounter = 0;
            budget = 0;
        }
    }
}

// A quiet frame: count it, and once the quiet has lasted, write a message into the picture.
void countQuietFrame() {
    ++engine.silenceCounter;
    if (engine.silenceCounter > kSilenceShowAfter) drawSilenceMessage();
    if (engine.silenceCounter > kSilenceRestartAfter) {
        engine.silenceCounter = 0;
        engine.messageIndex = rnd() % kSilenceMessageCount;
        engine.messageRow = rnd() % kSilenceRowRange;
    }
}

}  // namespace

void setFixedSeed(bool enabled, uint32_t seed) {
    runState.fixedSeedEnabled = enabled;
    runState.fixedSeed = seed;
}

void setFrameLimit(int64_t frames) {
    runState.frameLimit = frames;
    runState.framesBeforeLimit = presentedFrameCount();
}

bool frameLimitReached() {
    return runState.frameLimit >= 0 &&
           presentedFrameCount() - runState.framesBeforeLimit >= runState.frameLimit;
}

const std::string& lastRunError() { return runState.runError; }
int32_t lastRunExitCode() { return runState.runExitCode; }

void requestStop() { engine.stop = 1; }

void runVisualizer() {
    engine.stop = 0;
    runState.runError.clear();
    runState.runExitCode = 0;
    setCursorVisible(false);
    openScreen();
    if (startEngine()) {
        while (engine.stop == 0 && !frameLimitReached()) {
            if (runKeyLoopTurn()) break;
        }
    }
    stopEngine();
    closeScreen();
    setCursorVisible(true);
}

bool startEngine() {
    seedRnd(runState.fixedSeedEnabled ? runState.fixedSeed : static_cast<uint32_t>(std::time(nullptr)));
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
    engine.changePending = 0;
    engine.quit = 0;
    if (resources.paletteCount > 0) engine.paletteIndex %= resources.paletteCount;
    if (engine.translationIndex >= translationTableCount()) engine.translationIndex = 0;

    engine.flameIndex = selectFlame(rawFlame);
    selectWave(rawWave);
    engine.displayIndex = selectDisplay(rawDisplay);
    setPalette(engine.paletteIndex);
    engine.imageCountdown = rnd() % 5;
    return true;
}

void stopEngine() {
    freePictureBuffers();
    freeTranslationTables();
    freeImages();
}

bool runKeyLoopTurn() {
    engine.quit = 0;
    engine.savedPalette = engine.paletteIndex;
    engine.statusFlame = engine.flameIndex;
    engine.statusWave = engine.waveIndex;
    engine.statusDisplay = engine.displayIndex;

    Command command = Command::None;
    if (engine.changePending == 0) {
        if (engine.interludeKind != 0) {
            engine.statusWave = 100 + engine.interludeKind;
            runInterlude(engine.interludeKind - 1);
        } else {
            runFrameBurst();
        }
        imageCountdownStep();
        engine.changedThisTurn = 0;
        engine.changePending = 0;
        command = pollKeys(false);
    } else {
        engine.changePending = 0;
        changeEverything();
        command = pollKeys(true);
    }
    dispatchCommand(command);
    return engine.quit != 0;
}

void runFrameBurst() {
    int32_t budget =
        rnd() % engineConstants.extraFramesPerBurst + engineConstants.minFramesPerBurst;

    if (geometry.workHeight >= kBurstClearRows && engine.workBuffer != nullptr) {
        std::memset(engine.workBuffer + (geometry.workHeight - kBurstClearRows) * geometry.workWidth,
                    0, static_cast<size_t>(geometry.workWidth) * kBurstClearRows);
    }

    while (pollKeys(true) == Command::None && budget > 0 && engine.stop == 0 && !frameLimitReached()) {
        --budget;
        refreshPalette();
        if (engine.translationIndex != 0) applyTranslationTable();
        if (engine.flameHold > 0) {
            --engine.flameHold;
        } else if (engine.flameHandler != nullptr) {
            engine.flameHandler();
        }

        if (updateSoundFrame() != 0) {
            countSoundFrame(budget);
        } else {
            countQuietFrame();
        }

        if (engine.displayHandler != nullptr) engine.displayHandler();
    }
}

}  // namespace lv
