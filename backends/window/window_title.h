#pragma once

#include <string>

// The window's title: the program's name, "paused" while the machine is held, and for a few
// seconds what a window key just did. Times are the wall clock's, which runs on while paused.
class WindowTitle {
  public:
    static constexpr double kMessageSeconds = 3.0;

    explicit WindowTitle(std::string name) : name_(std::move(name)) {}

    // Shows `message` after the name until kMessageSeconds after `nowSeconds`.
    void showMessage(std::string message, double nowSeconds);
    void setPaused(bool paused) { paused_ = paused; }
    // The title as it should read at `nowSeconds`.
    std::string text(double nowSeconds) const;
    // When text() next changes on its own (a message runs out); a huge value when never.
    double nextChangeSeconds(double nowSeconds) const;

  private:
    std::string name_;
    std::string message_;
    double messageEndSeconds_ = 0.0;
    bool paused_ = false;
};
