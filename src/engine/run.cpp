#include "engine/run.h"

#include <cstring>
#include <ctime>

#include "audio/sound_frame.h"
#include "engine/commands.h"
#include "engine/engine_state.h"
#include "engine/images.h"
#include "engine/keys.h"
#include "engine/settings.h"
#include "engine/startup.h"
#include "engine/random.h"
#include "engine/text.h"
#include "output/screen.h"
#include "particles3d/interlude.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "resources/palette.h"
#include "resources/translation.h"

namespace lv {

namespace {

bool fixedSeedEnabled = false;
uint32_t fixedSeed = 0;
int64_t frameLimit = -1;
int64_t framesPresented = 0;
std::string runError;

void setCursorVisible(bool visible) {
    if (platform().video != nullptr) platform().video->setCursorVisible(visible);
}

// The silence message, drawn in two passes at scale 2 once the input has stayed quiet.
void drawSilenceMessage() {
    const int32_t* colours = waveColourMaps[engine.colourScheme];
    const char* text = silenceMessage(engine.messageIndex);
    drawText(0, engine.messageRow, 2, colours[0] & 0xFF, text);
    // Counts 511 to 513 would read past the end of the row: they keep its last entry.
    int32_t entry = engine.silenceCounter - kSilenceShowAfter;
    if (entry > 255) entry = 255;
    drawText(1, engine.messageRow + 1, 2, colours[entry] & 0xFF, text);
}

}  // namespace

void setFixedSeed(bool enabled, uint32_t seed) {
    fixedSeedEnabled = enabled;
    fixedSeed = seed;
}

void setFrameLimit(int64_t frames) {
    frameLimit = frames;
    framesPresented = 0;
}

void notePresentedFrame() {
    ++framesPresented;
    if (frameLimit >= 0 && framesPresented >= frameLimit && platform().messages != nullptr) {
        platform().messages->injectKeyDown(kKeyEscape);
    }
}

int64_t presentedFrameCount() { return framesPresented; }

const std::string& lastRunError() { return runError; }
void setRunError(const std::string& message) { runError = message; }

void requestStop() { engine.stop = 1; }

void runVisualizer() {
    engine.stop = 0;
    runError.clear();
    setCursorVisible(false);
    openScreen();
    if (startEngine()) {
        while (engine.stop == 0) {
            if (runKeyLoopTurn()) break;
        }
    }
    stopEngine();
    closeScreen();
    setCursorVisible(true);
}

bool startEngine() {
    seedRnd(fixedSeedEnabled ? fixedSeed : static_cast<uint32_t>(std::time(nullptr)));
    int32_t rawWave = rnd();
    int32_t rawFlame = rnd();
    int32_t rawDisplay = rnd() % 255;

    if (!loadStartupResources()) {
        setRunError("Not enough memory for the picture buffers: the run was ended.");
        return false;
    }
    engine.changePending = 0;
    engine.quit = 0;
    if (paletteCount > 0) engine.paletteIndex %= paletteCount;
    if (engine.translationIndex >= translationTableCount()) engine.translationIndex = 0;

    engine.flameIndex = selectFlame(rawFlame);
    selectWave(rawWave);
    engine.displayIndex = selectDisplay(rawDisplay);
    setPalette(engine.paletteIndex);
    engine.imageCountdown = rnd() % 5;
    return true;
}

void stopEngine() {
    freeWorkBuffers();
    freeTranslationTables();
    freeImages();
}

bool runKeyLoopTurn() {
    engine.quit = 0;
    engine.savedPalette = engine.paletteIndex;
    engine.statusFlame = engine.flameIndex;
    engine.statusWave = engine.waveIndex;
    engine.statusDisplay = engine.displayIndex;

    int32_t command = 0;
    if (engine.changePending == 0) {
        if (engine.interludeKind != 0) {
            engine.statusWave = 100 + engine.interludeKind;
            runParticleInterlude(engine.interludeKind - 1);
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

    while (pollKeys(true) == 0 && budget > 0 && engine.stop == 0) {
        --budget;
        refreshPalette();
        if (engine.translationIndex != 0) applyTranslationTable();
        if (engine.flameHold > 0) {
            --engine.flameHold;
        } else if (engine.flameHandler != nullptr) {
            engine.flameHandler();
        }

        if (updateSoundFrame() != 0) {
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
            if (engineConstants.loudFramesPerChange > 0 && loudFlag != 0) {
                if (++engine.loudCounter > engineConstants.loudFramesPerChange) {
                    engine.loudCounter = 0;
                    budget = 0;
                }
            }
        } else {
            ++engine.silenceCounter;
            if (engine.silenceCounter > kSilenceShowAfter) drawSilenceMessage();
            if (engine.silenceCounter > kSilenceRestartAfter) {
                engine.silenceCounter = 0;
                engine.messageIndex = rnd() % kSilenceMessageCount;
                engine.messageRow = rnd() % kSilenceRowRange;
            }
        }

        if (engine.displayHandler != nullptr) engine.displayHandler();
    }
}

}  // namespace lv
