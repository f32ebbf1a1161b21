#pragma once
#include "platform/wavein.h"

namespace lv {

// The sound input of a run that visualizes the disc: records what the disc player plays,
// which delivers it from its reader thread. Opening needs no hardware.
class DiscCapture : public QueuedWaveInDevice {
  protected:
    int32_t openDevice(const WaveFormat&) override { return kWaveInOk; }
    int32_t startDevice() override { return kWaveInOk; }
    void closeDevice() override {}
};

}  // namespace lv
