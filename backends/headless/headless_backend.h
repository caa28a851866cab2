#pragma once

#include <functional>

#include "services/backend.h"

// A console without a window: a virtual clock that moves only when the program waits (a tone
// adds its length, nothing sleeps), no live keys, and every shown picture handed to onPresent.
class HeadlessBackend : public Backend {
  public:
    double nowSeconds() override { return nowSeconds_; }
    bool waitUntil(double deadlineSeconds, KeyQueue& keys) override;
    void present(const Framebuffer& screen, int background) override;
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override;

    // Called with each picture a window would have shown, numbered from 1.
    std::function<void(int frameNumber, const Framebuffer&, int background)> onPresent;
    int framesShown() const { return framesShown_; }

  private:
    double nowSeconds_ = 0.0;
    int framesShown_ = 0;
};
