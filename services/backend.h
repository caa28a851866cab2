#pragma once

#include <string>

#include "services/framebuffer.h"
#include "services/key_context.h"
#include "services/key_queue.h"

struct Cue;

// What the console needs of a platform: a clock, one blocking wait, a picture and a speaker.
// Every blocking operation of the console ends in waitUntil, and nowhere else, so a backend
// that must hand control back to its host (a browser, say) can do so there.
class Backend {
  public:
    virtual ~Backend() = default;

    // Seconds since the backend started, on its own clock (virtual in the headless backend;
    // in the window it stands while the Pause key holds the machine, and no wait returns).
    virtual double nowSeconds() = 0;

    // Blocks until `deadlineSeconds` on the backend's clock, pumping the user's keys into
    // `keys` meanwhile. Returns early, with false, once the user has closed the window.
    virtual bool waitUntil(double deadlineSeconds, KeyQueue& keys) = 0;

    // The same, but returns as soon as `keys` holds a key, so an idle poll loop that sleeps in
    // long batches still takes a key at once. The console calls it for the waits between polls;
    // a backend without live keys needs nothing but waitUntil.
    virtual bool waitUntilKey(double deadlineSeconds, KeyQueue& keys) {
        return waitUntil(deadlineSeconds, keys);
    }

    // Shows `screen`, with index 0 displayed as `background` (0 black, 1 blue). The console
    // calls this only when the picture changed, each time it is about to block or poll.
    virtual void present(const Framebuffer& screen, int background) = 0;

    // True for a backend that keeps a picture handed to presentWhenDue until it is due, on its
    // own: the console then never waits for the picture of a pass that ran ahead of the clock,
    // so the passes after it (a key's, a tone's) come at their time. Others are handed a
    // picture only once its pass is (about) due.
    virtual bool keepsPicturesUntilDue() const { return false; }
    // Shows `screen` at the first display frame at or after `dueSeconds` (the backend's clock),
    // unless a picture handed in later is due first: that one was drawn over it. A picture due
    // at once takes the place of every one still kept.
    virtual void presentWhenDue(const Framebuffer& screen, int background, double /*dueSeconds*/) {
        present(screen, background);
    }

    // What the program reads keys for from now on, so a game pad can type what means something
    // there (see services/pad_map.h). A backend without a pad needs nothing of it.
    virtual void setKeyContext(KeyContext /*context*/) {}

    // Sounds `frequencyHz` from `startSeconds` for `durationSeconds` (0 Hz: silence).
    // Calls come in time order; a tone that starts where the previous one ended joins it.
    virtual void queueTone(double frequencyHz, double startSeconds, double durationSeconds) = 0;

    // A cue of the run's narration (services/narration.h) as it begins, given only to a window
    // that shows captions beside its picture; a backend without needs nothing of it.
    virtual void narrate(const Cue& /*cue*/) {}
    // A sound's cue given before, again as its run of sounds lasts longer (its end moved on).
    virtual void narrateLonger(const Cue& /*cue*/) {}

    // Drops the tones queued and not yet sounded: the run starts again (a save is loaded).
    virtual void cancelTones() {}

    // Called now and then while the console replays a run on its own virtual clock (no wait
    // reaches the backend meanwhile), so a window handles its events; false once the user has
    // closed it.
    virtual bool respondDuringReplay() {
        KeyQueue dropped;
        return waitUntil(nowSeconds(), dropped);
    }

    // Why the window ended other than by the user closing it (the connection to the display
    // was lost, say), as one line for the user; "" when it did not.
    virtual std::string failure() const { return {}; }

    // True when a device of the backend takes nothing any more and would hold the program's
    // normal end for ever (a sound sink that stopped reading): the program then ends at once,
    // once its outputs are written.
    virtual bool deviceStuck() const { return false; }
};
