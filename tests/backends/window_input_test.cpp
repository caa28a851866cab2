// The one input policy of both windows, on a clock the test moves: each case is what a player
// does, played through the SDL window's translation (a key press, then its text input) and the
// page's (the page's events), and what the program must read, or not, either way.
#include "backends/window/window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/window_keys.h"
#include "backends/web/page_input.h"

namespace {

using namespace std::string_view_literals;

// A key of the keyboard as each window names it: SDL's name and the text input that follows
// its press, the browser's key and code.
struct UserKey {
    std::string_view name;  // as the cases name it
    std::string_view sdlName;
    std::string_view sdlText;  // "" when SDL sends no text input
    std::string_view domKey;
    std::string_view domCode;
    Uint16 sdlModifiers = KMOD_NONE;
};
constexpr UserKey kKeys[] = {
    {"p", "P", "p", "p", "KeyP"},
    {"o", "O", "o", "o", "KeyO"},
    {"x", "X", "x", "x", "KeyX"},
    {"Shift+p", "P", "P", "P", "KeyP", KMOD_LSHIFT},
    {"Shift", "Left Shift", "", "Shift", "ShiftLeft", KMOD_LSHIFT},
    {"CapsLock", "CapsLock", "", "CapsLock", "CapsLock"},
    {"8", "8", "8", "8", "Digit8"},
    {"Keypad 8", "Keypad 8", "8", "8", "Numpad8"},
    {"Space", "Space", " ", " ", "Space"},
    {"Left", "Left", "", "ArrowLeft", "ArrowLeft"},
    {"Right", "Right", "", "ArrowRight", "ArrowRight"},
    {"Enter", "Return", "", "Enter", "Enter"},
    {"F1", "F1", "", "F1", "F1"},
    {"Menu", "Menu", "", "ContextMenu", "ContextMenu"},  // no text, no modifier
    {"Pause", "Pause", "", "Pause", "Pause"},
    {"F8", "F8", "", "F8", "F8"},
    {"F9", "F9", "", "F9", "F9"},
    {"F10", "F10", "", "F10", "F10"},
    {"F3", "F3", "", "F3", "F3"},
    // The page's script keeps these to the page and the browser; only the SDL window hands
    // them in.
    {"F11", "F11", "", "", ""},
    {"F12", "F12", "", "", ""},
    {"Alt+Enter", "Return", "", "", "", KMOD_LALT},
};

const UserKey& userKey(std::string_view name) {
    const auto* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                   [name](const UserKey& each) { return each.name == name; });
    EXPECT_NE(key, std::end(kKeys)) << name;
    return *key;
}
// A key keeps its id from press to release; Shift+p is the p key.
int keyIdOf(std::string_view name) {
    if (name == "Shift+p") name = "p";
    return static_cast<int>(&userKey(name) - kKeys) + 1;
}

// The standard gamepad's button index of a pad button (the page's state has its bits).
int standardIndexOf(PadButton button) {
    for (int index = 0; index < 20; ++index) {
        if (padButtonOfStandardIndex(index) == button) return index;
    }
    ADD_FAILURE() << "no standard index";
    return 0;
}

enum class Window { Sdl, Page };

enum class Act {
    Down,        // `key` pressed
    HostRepeat,  // the host repeats the held `key`
    Up,          // `key` let go
    Pad,         // `button` pressed on pad 0
    PadUp,       // `button` let go
    StickX,      // the left stick moved sideways to `position`
    Context,     // the program reads keys for `context`
    Hide,        // the window hidden (the page's tab in the background)
    Show,
    FocusLost,
    Tick,  // the program's wait takes the keys due
};

struct Step {
    double seconds;
    Act act;
    std::string_view key = {};
    PadButton button = PadButton::Other;
    double position = 0.0;
    KeyContext context = KeyContext::AnyKey;
    // What the window is asked to do then; and whether the machine is held after it.
    std::optional<WindowRequest> request = std::nullopt;
    std::optional<bool> paused = std::nullopt;
};

// The windows a case's keys reach. The page's script (web/page/keys.js) keeps F11, Alt+Enter
// and F12 for the browser, so its program never gets them (tests/browser/layout_test.mjs plays
// F11 and Alt+Enter there): such a case is played through the SDL window alone.
enum class Windows { Both, SdlOnly };

struct Case {
    std::string_view name;
    std::vector<Step> steps;
    std::vector<std::string> typed;  // every key the program reads, in order
    Windows windows = Windows::Both;
    std::string_view keyMap = {};  // keys of the player's own, as the page lists them
    bool ownRepeat = true;
    Language language = Language::German;  // the program's
    bool walkToggle = false;               // walk = toggle: a tap of p or o walks on
};

// One window's translation of the steps into the policy's events, as its backend does it.
struct Player {
    Window window;
    WindowInput input;
    PageEvents pageEvents;
    KeyQueue keys;
    std::vector<std::string> typed;
    unsigned padButtons = 0;
    int stickX = 0;

    Player(Window w, const WindowOptions& options) : window(w), input(options) {}

    WindowRequest page(PageEventKind kind, int id, std::string_view name, bool repeat = false,
                       std::string_view code = {}, double seconds = 0.0) {
        return pageEvents.handle(input, {kind, id, std::string(name), repeat, std::string(code)},
                                 seconds, keys);
    }
    WindowRequest padState(double seconds) {
        return page(PageEventKind::Pad, 0,
                    std::to_string(padButtons) + " " + std::to_string(stickX) + " 0", false, {},
                    seconds);
    }

    WindowRequest play(const Step& step) {
        const double t = step.seconds;
        const UserKey* key = step.key.empty() ? nullptr : &userKey(step.key);
        const bool repeat = step.act == Act::HostRepeat;
        switch (step.act) {
            case Act::Down:
            case Act::HostRepeat: {
                if (window == Window::Page) {
                    return page(PageEventKind::KeyDown, keyIdOf(step.key), key->domKey, repeat,
                                key->domCode, t);
                }
                SDL_KeyboardEvent event{};
                event.type = SDL_KEYDOWN;
                event.repeat = repeat ? 1 : 0;
                event.keysym.sym = SDL_GetKeyFromName(std::string(key->sdlName).c_str());
                EXPECT_NE(event.keysym.sym, SDLK_UNKNOWN) << key->sdlName;
                event.keysym.scancode = static_cast<SDL_Scancode>(keyIdOf(step.key));
                event.keysym.mod = key->sdlModifiers;
                const WindowRequest request = input.keyDown(keyPressOf(event), t, keys);
                if (!key->sdlText.empty()) input.textTyped(key->sdlText, t, keys);
                return request;
            }
            case Act::Up:
                if (window == Window::Page) {
                    return page(PageEventKind::KeyUp, keyIdOf(step.key), key->domKey, false,
                                key->domCode, t);
                }
                return input.keyUp(keyIdOf(step.key), t);
            case Act::Pad:
            case Act::PadUp: {
                const bool down = step.act == Act::Pad;
                if (window == Window::Sdl) return input.padButton(0, step.button, down, t, keys);
                const unsigned bit = 1u << standardIndexOf(step.button);
                padButtons = down ? (padButtons | bit) : (padButtons & ~bit);
                return padState(t);
            }
            case Act::StickX:
                if (window == Window::Sdl) {
                    return input.padAxis(0, PadAxis::X, step.position, t, keys);
                }
                stickX = static_cast<int>(step.position * kStickFullWay);
                return padState(t);
            case Act::Context:
                input.setKeyContext(step.context);
                return WindowRequest::None;
            case Act::Hide:
                if (window == Window::Page)
                    return page(PageEventKind::Action, 0, "hide", false, {}, t);
                return input.hidden(t);
            case Act::Show:
                if (window == Window::Page)
                    return page(PageEventKind::Action, 0, "show", false, {}, t);
                return input.shown(t);
            case Act::FocusLost:
                input.focusLost();
                return WindowRequest::None;
            case Act::Tick:
                input.takeDueKeys(t, keys);
                return WindowRequest::None;
        }
        return WindowRequest::None;
    }
};

WindowOptions optionsOf(std::string_view keyMap, bool ownRepeat,
                        Language language = Language::German, bool walkToggle = false) {
    WindowOptions options;
    options.language = language;
    options.programName = "morvax";
    options.title = "MORVAX NIGHTFALL";
    const KeyMapListParse list = parseKeyMapList(keyMap);
    EXPECT_TRUE(list.errors.empty());
    options.keyboard.keys = list.mappings;
    options.keyboard.repeat.ownRepeat = ownRepeat;
    options.walkKeys = {"p", "o"};
    if (walkToggle) options.keyboard.repeat.toggleKeys = options.walkKeys;
    return options;
}

const std::string kLeft("\0\x4B", 2);
const std::string kRight("\0\x4D", 2);
const std::string kF1("\0\x3B", 2);

// Repeats at the old PC's pace: the first 0.5 s after the press, then 10.9 a second.
std::vector<std::string> times(int count, const std::string& key) {
    return std::vector<std::string>(static_cast<std::size_t>(count), key);
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Case kCases[] = {
    {"keys type their text; Shift, Caps Lock and the window's keys type nothing",
     {{1.0, Act::Down, "p"},
      {1.0, Act::Up, "p"},
      {1.1, Act::Down, "Shift"},
      {1.1, Act::Down, "Shift+p"},
      {1.1, Act::Up, "Shift+p"},
      {1.1, Act::Up, "Shift"},
      {1.2, Act::Down, "CapsLock"},
      {1.3, Act::Down, "Space"},
      {1.4, Act::Down, "Left"},
      {1.5, Act::Down, "Enter"},
      {1.6, Act::Down, "F1"},
      {1.7, Act::Down, "Menu"},
      {1.8, Act::Down, "F8", {}, 0.0, {}, WindowRequest::ApplySound},
      {1.9, Act::Down, "F8", {}, 0.0, {}, WindowRequest::ApplySound}},
     {"p", "P", " ", kLeft, "\r", kF1}},
    {"Pause holds the clock until a key, which is not typed; Shift and repeats do not go on",
     {{1.0, Act::Down, "Pause", {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {2.0, Act::Down, "p", {}, 0.0, {}, WindowRequest::ApplyPause, false},
      {2.5, Act::Up, "p"},
      {3.0, Act::Down, "Pause", {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {3.5, Act::HostRepeat, "Pause", {}, 0.0, {}, WindowRequest::None, true},
      {4.0, Act::Down, "Shift", {}, 0.0, {}, WindowRequest::None, true},
      {4.5, Act::HostRepeat, "p", {}, 0.0, {}, WindowRequest::None, true},
      {5.0, Act::Tick},
      {6.0, Act::Down, "Menu", {}, 0.0, {}, WindowRequest::ApplyPause, false},
      {7.0, Act::Down, "x"}},
     {"x"}},
    {"Pause ended by Pause itself",
     {{1.0, Act::Down, "Pause", {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {1.5, Act::Down, "Pause", {}, 0.0, {}, WindowRequest::ApplyPause, false},
      {2.0, Act::Down, "o"}},
     {"o"}},
    {"a held key repeats at the old PC's pace and the host's repeats are dropped",
     {{10.0, Act::Down, "p"},
      {10.5, Act::HostRepeat, "p"},
      {10.533, Act::HostRepeat, "p"},
      {10.9, Act::HostRepeat, "p"},
      {11.5, Act::Tick},  // 0.5, 0.59, ... 1.42 s after the press: 11 repeats
      {11.5, Act::Up, "p"},
      {13.0, Act::Tick}},
     times(12, "p")},
    {"with the host's repeats, the window makes none",
     {{10.0, Act::Down, "p"},
      {10.6, Act::Tick},
      {10.6, Act::HostRepeat, "p"},
      {10.7, Act::HostRepeat, "p"},
      {10.7, Act::Down, "Left"},
      {10.8, Act::HostRepeat, "Left"},
      {12.0, Act::Tick}},
     joined({times(3, "p"), times(2, kLeft)}),
     Windows::Both,
     {},
     false},
    {"the key pressed last repeats; letting go of the first leaves it repeating",
     {{1.0, Act::Down, "p"},
      {1.2, Act::Down, "o"},
      {1.3, Act::Up, "p"},
      {1.75, Act::Tick},
      {1.75, Act::Up, "o"},
      {3.0, Act::Tick}},
     {"p", "o", "o"}},
    {"a pause stops the repeat, and the key that ends it does not repeat",
     {{1.0, Act::Down, "Right"},
      {1.2, Act::Down, "Pause"},
      {3.0, Act::Tick},
      {3.0, Act::Down, "x"},
      {5.0, Act::Tick},
      {6.0, Act::Down, "o"},
      {6.1, Act::Up, "o"},
      {7.0, Act::Tick}},
     {kRight, "o"}},
    {"Shift neither types nor stops a repeat",
     {{1.0, Act::Down, "Left"},
      {1.4, Act::Down, "Shift"},
      {1.55, Act::Tick},
      {1.55, Act::Up, "Left"}},
     {kLeft, kLeft}},
    {"a key's repeat stops when the window loses the focus",
     {{1.0, Act::Down, "p"}, {1.2, Act::FocusLost}, {3.0, Act::Tick}},
     {"p"}},
    {"the window's keys act once while held and never type",
     {{1.0, Act::Down, "F9", {}, 0.0, {}, WindowRequest::ApplySound},
      {1.5, Act::HostRepeat, "F9", {}, 0.0, {}, WindowRequest::None},
      {2.0, Act::Down, "F10", {}, 0.0, {}, WindowRequest::ApplySound},
      {3.0, Act::Tick}},
     {}},
    {"F11, Alt+Enter and F12 are the window's",
     {{1.0, Act::Down, "F11", {}, 0.0, {}, WindowRequest::ToggleFullscreen},
      {1.1, Act::Down, "Alt+Enter", {}, 0.0, {}, WindowRequest::ToggleFullscreen},
      {1.2, Act::Down, "F12", {}, 0.0, {}, WindowRequest::SaveScreenshot},
      {1.3, Act::Down, "Enter"}},
     {"\r"},
     Windows::SdlOnly},
    {"keys of the player's own type their game key, repeat it, and the game's keys stay",
     {{1.0, Act::Down, "Right"},
      {1.0, Act::Up, "Right"},
      {1.0, Act::Down, "Left"},
      {1.0, Act::Up, "Left"},
      {1.0, Act::Down, "Keypad 8"},
      {1.0, Act::Up, "Keypad 8"},
      {1.0, Act::Down, "8"},
      {1.0, Act::Up, "8"},
      {1.0, Act::Down, "p"},
      {1.0, Act::Up, "p"},
      {2.0, Act::Down, "Right"},
      {2.5, Act::Tick}},
     {"p", "o", "q", "8", "p", "p", "p"},
     Windows::Both,
     "Right:p, Left:o, Keypad 8:q"},
    {"a hidden window holds as Pause does and showing it goes on",
     {{2.0, Act::Hide, {}, {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {30.0, Act::Show, {}, {}, 0.0, {}, WindowRequest::ApplyPause, false}},
     {}},
    {"a machine the player paused stays paused when the window comes back",
     {{1.0, Act::Down, "Pause", {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {2.0, Act::Hide, {}, {}, 0.0, {}, WindowRequest::None, true},
      {3.0, Act::Show, {}, {}, 0.0, {}, WindowRequest::None, true},
      {4.0, Act::Down, "x", {}, 0.0, {}, WindowRequest::ApplyPause, false},
      {5.0, Act::Hide, {}, {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {6.0, Act::Show, {}, {}, 0.0, {}, WindowRequest::ApplyPause, false}},
     {}},
    {"a key while hidden ends the hold and showing leaves it ended",
     {{1.0, Act::Hide, {}, {}, 0.0, {}, WindowRequest::ApplyPause, true},
      {2.0, Act::Down, "x", {}, 0.0, {}, WindowRequest::ApplyPause, false},
      {3.0, Act::Show, {}, {}, 0.0, {}, WindowRequest::None, false}},
     {}},
    {"pad buttons and the stick type by the pad's table and repeat when held",
     {{1.0, Act::Context, {}, {}, 0.0, KeyContext::Title},
      {1.0, Act::Pad, {}, PadButton::Down},
      {1.1, Act::PadUp, {}, PadButton::Down},
      {1.2, Act::Pad, {}, PadButton::South},
      {1.3, Act::PadUp, {}, PadButton::South},
      {2.0, Act::Context, {}, {}, 0.0, KeyContext::Room},
      {2.0, Act::StickX, {}, {}, 0.9},
      {2.2, Act::StickX, {}, {}, 0.4},  // still held: it lets go only within 0.3
      {2.55, Act::Tick},
      {2.6, Act::StickX, {}, {}, 0.1},
      {3.5, Act::Tick},
      {4.0, Act::Pad, {}, PadButton::South},  // jumps the way last walked
      {4.05, Act::PadUp, {}, PadButton::South},
      {4.1, Act::Pad, {}, PadButton::West}},
     {".", "-", "p", "p", "q", " "}},
    {"the stick's repeat goes on when the D-pad is let go",
     {{1.0, Act::Context, {}, {}, 0.0, KeyContext::Room},
      {1.0, Act::Pad, {}, PadButton::Left},
      {1.1, Act::StickX, {}, {}, -1.0},
      {1.2, Act::PadUp, {}, PadButton::Left},
      {1.65, Act::Tick},
      {1.65, Act::StickX, {}, {}, 0.0},
      {3.0, Act::Tick}},
     {"o", "o", "o"}},
    {"the replay answer clears the line through a full buffer; Back is Pause",
     {{1.0, Act::Context, {}, {}, 0.0, KeyContext::Line},
      {1.0, Act::Pad, {}, PadButton::South},
      {1.01, Act::Tick},
      {1.1, Act::PadUp, {}, PadButton::South},
      {2.0, Act::Pad, {}, PadButton::Back, 0.0, {}, WindowRequest::ApplyPause, true},
      {2.1, Act::PadUp, {}, PadButton::Back},
      {3.0, Act::Pad, {}, PadButton::East, 0.0, {}, WindowRequest::ApplyPause, false},
      {4.0, Act::Tick}},
     joined({times(kPadLineClearKeys, "\x08"), {"j", "\r"}})},
    {"in English the replay answer is y",
     {{1.0, Act::Context, {}, {}, 0.0, KeyContext::Line},
      {1.0, Act::Pad, {}, PadButton::South},
      {1.01, Act::Tick},
      {1.1, Act::PadUp, {}, PadButton::South},
      {2.0, Act::Tick}},
     joined({times(kPadLineClearKeys, "\x08"), {"y", "\r"}}),
     Windows::Both,
     {},
     true,
     Language::English},
    // Walking without holding: repeats at 1.5 s and then 10.9 a second, six by 2.0 s.
    {"walk toggle: a tap of p walks on until another key, which types and stops it",
     {{1.0, Act::Down, "p"},
      {1.05, Act::Up, "p"},
      {2.0, Act::Tick},
      {2.0, Act::Down, "x"},
      {2.05, Act::Up, "x"},
      {4.0, Act::Tick}},
     joined({times(7, "p"), {"x"}}),
     Windows::Both,
     {},
     true,
     Language::German,
     true},
    {"walk toggle: a mapped key, the pad's D-pad and a button not walking stop alike",
     {{1.0, Act::Down, "Right"},
      {1.05, Act::Up, "Right"},
      {1.6, Act::Tick},
      {1.6, Act::Down, "Shift"},  // a modifier goes by
      {1.7, Act::Tick},
      {1.7, Act::Down, "F1"},
      {1.75, Act::Up, "F1"},
      {3.0, Act::Tick},
      {3.0, Act::Context, {}, {}, 0.0, KeyContext::Room},
      {3.0, Act::Pad, {}, PadButton::Left},
      {3.05, Act::PadUp, {}, PadButton::Left},
      {3.55, Act::Tick},
      {3.6, Act::Pad, {}, PadButton::West},
      {3.65, Act::PadUp, {}, PadButton::West},
      {5.0, Act::Tick}},
     joined({times(4, "p"), {kF1}, times(2, "o"), {" "}}),
     Windows::Both,
     "Right:p",
     true,
     Language::German,
     true},
    // The saves by the pad: Start held with a shoulder or north, so no one button does them by
    // accident; a shoulder alone still jumps. While the rewind is held nothing is typed, and
    // a held F3 ends when it is let go, in the page as in the window.
    {"Start with a shoulder or north saves, rewinds and loads",
     {{1.0, Act::Context, {}, {}, 0.0, KeyContext::Room},
      {1.0, Act::Pad, {}, PadButton::RightShoulder},
      {1.05, Act::PadUp, {}, PadButton::RightShoulder},
      {1.1, Act::Pad, {}, PadButton::Start},
      {1.2, Act::Pad, {}, PadButton::RightShoulder, 0.0, {}, WindowRequest::SaveGame},
      {1.25, Act::PadUp, {}, PadButton::RightShoulder},
      {1.3, Act::Pad, {}, PadButton::North, 0.0, {}, WindowRequest::LoadGame},
      {1.35, Act::PadUp, {}, PadButton::North},
      {1.4, Act::Pad, {}, PadButton::LeftShoulder, 0.0, {}, WindowRequest::BeginRewind},
      {1.5, Act::PadUp, {}, PadButton::Start},
      {1.6, Act::Pad, {}, PadButton::West},  // typed while rewinding: dropped
      {1.65, Act::PadUp, {}, PadButton::West},
      {1.7, Act::PadUp, {}, PadButton::LeftShoulder, 0.0, {}, WindowRequest::EndRewind},
      {1.8, Act::Pad, {}, PadButton::LeftShoulder},
      {1.85, Act::PadUp, {}, PadButton::LeftShoulder, 0.0, {}, WindowRequest::None},
      {2.0, Act::Down, "F3", {}, 0.0, {}, WindowRequest::BeginRewind},
      {2.1, Act::Down, "x"},
      {2.2, Act::Up, "F3", {}, 0.0, {}, WindowRequest::EndRewind},
      {2.5, Act::Tick}},
     {"q", "a"}},
    {"walk toggle leaves other keys held as ever",
     {{1.0, Act::Down, "x"}, {1.6, Act::Tick}, {1.6, Act::Up, "x"}, {3.0, Act::Tick}},
     times(3, "x"),
     Windows::Both,
     {},
     true,
     Language::German,
     true},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}
void PrintTo(Window window, std::ostream* out) {
    *out << (window == Window::Sdl ? "the SDL window" : "the page");
}

class WindowInputTest : public testing::TestWithParam<std::tuple<Case, Window>> {};

TEST_P(WindowInputTest, ThePlayerGetsWhatTheKeysMean) {
    const auto& [c, window] = GetParam();
    Player player(window, optionsOf(c.keyMap, c.ownRepeat, c.language, c.walkToggle));
    for (const Step& step : c.steps) {
        SCOPED_TRACE(testing::Message() << "at " << step.seconds << " s, " << step.key);
        const WindowRequest request = player.play(step);
        if (step.request) {
            EXPECT_EQ(request, *step.request);
        }
        if (step.paused) {
            EXPECT_EQ(player.input.controls().paused(), *step.paused);
        }
        while (!player.keys.empty()) player.typed.push_back(player.keys.pop());
    }
    EXPECT_EQ(player.typed, c.typed);
}

std::string caseName(const testing::TestParamInfo<std::tuple<Case, Window>>& info) {
    std::string name(std::get<0>(info.param).name);
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name + (std::get<1>(info.param) == Window::Sdl ? "_sdl" : "_page");
}

// Each case with each window its keys reach.
std::vector<std::tuple<Case, Window>> casesInTheirWindows() {
    std::vector<std::tuple<Case, Window>> played;
    for (const Case& c : kCases) {
        played.emplace_back(c, Window::Sdl);
        if (c.windows == Windows::Both) played.emplace_back(c, Window::Page);
    }
    return played;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowInputTest, testing::ValuesIn(casesInTheirWindows()),
                         caseName);

// Pause holds the program's clock; the wall clock runs on.
TEST(WindowInputClock, PauseAndAHiddenWindowHoldTheProgramsClock) {
    WindowInput input(optionsOf({}, true));
    KeyQueue keys;
    input.keyDown({.keyId = 1, .keyName = "Pause", .text = std::nullopt}, 1.0, keys);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(5.0), 1.0);
    input.keyDown({.keyId = 2, .keyName = "P", .text = "p"}, 6.0, keys);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(7.0), 2.0);  // 5 s held
    input.hidden(8.0);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(30.0), 3.0);
    input.shown(30.0);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(31.0), 4.0);
    EXPECT_TRUE(keys.empty());
}

// F2 and F4 ask for a save and a load; F3 is held: nothing is typed until it is let go (or the
// window loses the focus, which sends no release), and its repeats do nothing.
TEST(WindowInputSaves, TheSaveKeysNeverTypeAndF3IsHeld) {
    WindowInput input(optionsOf({}, true));
    KeyQueue keys;
    EXPECT_EQ(input.keyDown({.keyId = 1, .keyName = "F2", .text = std::nullopt}, 1.0, keys),
              WindowRequest::SaveGame);
    EXPECT_EQ(input.keyDown({.keyId = 3, .keyName = "F4", .text = std::nullopt}, 1.0, keys),
              WindowRequest::LoadGame);
    EXPECT_EQ(input.keyDown({.keyId = 2, .keyName = "F3", .text = std::nullopt}, 2.0, keys),
              WindowRequest::BeginRewind);
    EXPECT_TRUE(input.rewindHeld());
    EXPECT_EQ(input.keyDown({.keyId = 2, .keyName = "F3", .text = std::nullopt, .repeat = true},
                            2.5, keys),
              WindowRequest::None);
    input.keyDown({.keyId = 4, .keyName = "P", .text = "p"}, 3.0, keys);
    input.textTyped("q", 3.0, keys);
    EXPECT_EQ(input.keyUp(4, 3.1), WindowRequest::None);
    EXPECT_EQ(input.keyUp(2, 4.0), WindowRequest::EndRewind);
    EXPECT_FALSE(input.rewindHeld());
    EXPECT_TRUE(keys.empty());
    input.keyDown({.keyId = 4, .keyName = "P", .text = "p"}, 5.0, keys);
    EXPECT_EQ(keys.pop(), "p");
    input.keyDown({.keyId = 2, .keyName = "F3", .text = std::nullopt}, 6.0, keys);
    EXPECT_EQ(input.focusLost(), WindowRequest::EndRewind);
    EXPECT_EQ(input.focusLost(), WindowRequest::None);
    // While the rewind holds it, the program's clock stands.
    input.controls().holdClock(true, 7.0);
    const double held = input.controls().programSeconds(7.0);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(9.0), held);
    input.controls().holdClock(false, 9.0);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(10.0), held + 1.0);
}

// The page's buttons: mute, the volume slider on the volume keys' grid, the screenshot.
TEST(PageInput, ThePagesButtonsSetTheSoundAndNeverType) {
    WindowInput input(optionsOf({}, true));
    PageEvents page;
    KeyQueue keys;
    const auto action = [&](std::string name, double seconds) {
        return page.handle(input, {PageEventKind::Action, 0, std::move(name), false, ""}, seconds,
                           keys);
    };
    EXPECT_EQ(action("mute", 1.0), WindowRequest::ApplySound);
    EXPECT_TRUE(input.controls().muted());
    EXPECT_FLOAT_EQ(input.controls().speakerGain(), 0.0f);
    EXPECT_EQ(action("mute", 1.1), WindowRequest::ApplySound);
    EXPECT_FALSE(input.controls().muted());
    EXPECT_EQ(action("volume 40", 1.5), WindowRequest::ApplySound);
    EXPECT_EQ(input.controls().volumePercent(), 40);
    EXPECT_EQ(action("volume 40", 1.6), WindowRequest::None);
    EXPECT_EQ(action("screenshot", 2.0), WindowRequest::SaveScreenshot);
    EXPECT_EQ(action("louder", 2.1), WindowRequest::None);
    EXPECT_TRUE(keys.empty());
}

// The settings panel while the program runs: walking without holding switched on and off, and
// the speed, whose clock goes on from where it stands, slower, with the repeats slower too.
TEST(PageInput, TheSettingsPanelSwitchesWalkingAndSpeedLive) {
    WindowInput input(optionsOf({}, true));
    PageEvents page;
    KeyQueue keys;
    const auto send = [&](PageEventKind kind, std::string name, double seconds) {
        return page.handle(input, {kind, 1, std::move(name), false, "KeyP"}, seconds, keys);
    };
    // Typed keys by `seconds` (wall clock), taken from the queue.
    const auto typedBy = [&](double seconds) {
        input.takeDueKeys(seconds, keys);
        int count = 0;
        while (!keys.empty()) {
            EXPECT_EQ(keys.pop(), "p");
            ++count;
        }
        return count;
    };
    // Held walking, as ever: a tap types one p.
    send(PageEventKind::KeyDown, "p", 1.0);
    send(PageEventKind::KeyUp, "p", 1.05);
    EXPECT_EQ(typedBy(3.0), 1);
    EXPECT_EQ(send(PageEventKind::Action, "walk toggle", 3.0), WindowRequest::None);
    send(PageEventKind::KeyDown, "p", 4.0);
    send(PageEventKind::KeyUp, "p", 4.05);
    // The first, then after 500 ms at 10.9 a second: 1 + 1 + 10 by 5.5 s.
    EXPECT_EQ(typedBy(5.5), 12);
    // Back to holding: the walk under way stops.
    send(PageEventKind::Action, "walk hold", 5.5);
    EXPECT_EQ(typedBy(8.0), 0);

    // Half speed from wall second 10: the program's clock goes on from 10 at half the pace.
    const double before = input.controls().programSeconds(10.0);
    EXPECT_EQ(send(PageEventKind::Action, "speed 50", 10.0), WindowRequest::None);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(10.0), before);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(12.0), before + 1.0);
    // A held key repeats at half the pace: the first repeat after 1 s, then 5.45 a second.
    send(PageEventKind::KeyDown, "p", 12.0);
    EXPECT_EQ(typedBy(12.99), 1);
    EXPECT_EQ(typedBy(14.0), 6);
    send(PageEventKind::KeyUp, "p", 14.0);
    send(PageEventKind::Action, "speed 100", 20.0);
    EXPECT_DOUBLE_EQ(input.controls().programSeconds(22.0), before + 5.0 + 2.0);
    EXPECT_EQ(send(PageEventKind::Action, "speed 30", 22.0), WindowRequest::None);
    EXPECT_EQ(input.controls().speedPercent(), 100);
}

TEST(PageInput, OnlyTheActionsThePageSendsAreTaken) {
    struct Known {
        std::string_view name;
        bool known;
    };
    for (const Known& c :
         {Known{"mute", true},        Known{"screenshot", true},  Known{"hide", true},
          Known{"show", true},        Known{"volume 0", true},    Known{"volume 100", true},
          Known{"volume 101", false}, Known{"volume -10", false}, Known{"volume 5x", false},
          Known{"volume ", false},    Known{"walk toggle", true}, Known{"walk hold", true},
          Known{"walk", false},       Known{"walk on", false},    Known{"speed 50", true},
          Known{"speed 100", true},   Known{"speed 49", false},   Known{"speed 101", false},
          Known{"speed ", false},     Known{"louder", false},     Known{"", false}}) {
        EXPECT_EQ(pageActionOf(c.name).has_value(), c.known) << c.name;
    }
}

TEST(PageInput, OnlyAWellFormedPadStateIsTaken) {
    EXPECT_TRUE(padStateOf("0 0 0"));
    EXPECT_TRUE(padStateOf("65535 -1000 1000"));
    for (const std::string_view bad :
         {"", "1", "1 0", "1 0 0 0", "x 0 0", "1 1001 0", "-1 0 0", "1 0 0.5", "1  0 0"}) {
        EXPECT_FALSE(padStateOf(bad)) << bad;
    }
    EXPECT_EQ(padButtonOfStandardIndex(0), PadButton::South);
    EXPECT_EQ(padButtonOfStandardIndex(8), PadButton::Back);
    EXPECT_EQ(padButtonOfStandardIndex(15), PadButton::Right);
    EXPECT_EQ(padButtonOfStandardIndex(16), PadButton::Other);
    EXPECT_EQ(padButtonOfStandardIndex(99), PadButton::Other);
}

}  // namespace
