// The menu window's parts that stand alone: window events as messages, and labels with
// mnemonics.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/imgui_mnemonic.h"
#include "platform/sdl/sdl_toolkit.h"
#include "platform/sdl/sdl_window_events.h"
#include "sdl_test_env.h"

namespace lv {
namespace {

// Window events as messages: the activation's parameter follows the window's state.
TEST(WindowEventTranslationTest, EventsGiveTheirMessages) {
    // Each case gives one window event, the window flags passed in as its state, and the messages
    // it should give in order. An empty list means the event gives no message at all.
    struct Case {
        SDL_WindowEventID event;
        uint32_t flags;
        std::vector<WindowMessage> messages;
    };
    // The two flags are combined in the cases. FOCUS_GAINED with only the focused flag expects
    // WindowActivation 1. With focused | minimised it expects Activate 1 but WindowActivation 0,
    // so that parameter comes from the flags and not from the event alone.
    const uint32_t focused = SDL_WINDOW_INPUT_FOCUS;
    const uint32_t minimised = SDL_WINDOW_MINIMIZED;
    const Case cases[] = {
        {SDL_WINDOWEVENT_MOVED, 0, {{MessageKind::Moved, 0}}},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 0, {{MessageKind::Resized, 0}}},
        {SDL_WINDOWEVENT_CLOSE, 0, {{MessageKind::Quit, 0}}},
        {SDL_WINDOWEVENT_FOCUS_GAINED,
         focused,
         {{MessageKind::Activate, 1}, {MessageKind::WindowActivation, 1}}},
        {SDL_WINDOWEVENT_FOCUS_GAINED,
         focused | minimised,
         {{MessageKind::Activate, 1}, {MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_FOCUS_LOST,
         0,
         {{MessageKind::Deactivate, 0}, {MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_MINIMIZED,
         minimised | focused,
         {{MessageKind::Deactivate, 0}, {MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_RESTORED, focused, {{MessageKind::WindowActivation, 1}}},
        {SDL_WINDOWEVENT_RESTORED, 0, {{MessageKind::WindowActivation, 0}}},
        {SDL_WINDOWEVENT_EXPOSED, focused, {}},
    };
    // Only the type and the event id of each event are set. The outcome can therefore depend only
    // on that id and on the flags argument.
    for (const Case& c : cases) {
        SDL_WindowEvent event{};
        event.type = SDL_WINDOWEVENT;
        event.event = static_cast<Uint8>(c.event);
        // The output starts zeroed. The returned count says how many leading entries were written,
        // and only those are compared.
        TranslatedMessages out{};
        const int32_t count = translateWindowEvent(event, c.flags, out);
        // Checking the count first, as an ASSERT, stops the case before the loop could read past
        // the expected messages. The event id is printed so that a failing case can be found.
        ASSERT_EQ(count, static_cast<int32_t>(c.messages.size())) << "event " << int{c.event};
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(out[static_cast<size_t>(i)].kind, c.messages[static_cast<size_t>(i)].kind)
                << "event " << int{c.event};
            EXPECT_EQ(out[static_cast<size_t>(i)].param, c.messages[static_cast<size_t>(i)].param)
                << "event " << int{c.event};
        }
    }
}

// Each case gives a source label, its text with the marks removed, the byte index of the underline
// (-1 for none), the underlined byte length, and the lowercase key (0 for none). A doubled &&
// becomes one literal & with no mark, and a trailing & stays as it is. In "&One &Two" only the
// first mark gives the key, yet both marks are removed. The case whose marked character spans two
// bytes expects length 2 and key 0.
TEST(MnemonicTest, LabelsLoseTheirMarks) {
    struct Case {
        const char* source;
        const char* text;
        int32_t underline;
        int32_t length;
        char key;
    };
    const Case cases[] = {
        {"&File", "File", 0, 1, 'f'},
        {"E&xit", "Exit", 1, 1, 'x'},
        {"&320x200", "320x200", 0, 1, '3'},
        {"Ti&p of the Day...", "Tip of the Day...", 2, 1, 'p'},
        {"Rock && Roll", "Rock & Roll", -1, 0, 0},
        {"&&&Both", "&Both", 1, 1, 'b'},
        {"Plain", "Plain", -1, 0, 0},
        {"Trailing&", "Trailing&", -1, 0, 0},
        {"&\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber",
         0, 2, 0},
        {"&One &Two", "One Two", 0, 1, 'o'},
    };
    // One label is reused across all cases, so parseMnemonic must reset every field. For example,
    // "Plain" expects -1, 0, 0 right after cases that set a key.
    MnemonicLabel label;
    for (const Case& c : cases) {
        parseMnemonic(c.source, label);
        EXPECT_EQ(label.text, c.text) << c.source;
        EXPECT_EQ(label.underline, c.underline) << c.source;
        EXPECT_EQ(label.length, c.length) << c.source;
        EXPECT_EQ(label.key, c.key) << c.source;
    }
    // A label with a mark answers only through mnemonicMatches, and a label without one only
    // through initialMatches. Digits count as initials too, as SDLK_3 for "320x200" shows.
    parseMnemonic("&Help", label);
    EXPECT_TRUE(mnemonicMatches(label, SDLK_h));
    EXPECT_FALSE(mnemonicMatches(label, SDLK_e));
    EXPECT_FALSE(initialMatches(label, SDLK_h)) << "a marked key is the only key";
    parseMnemonic("Display Modes", label);
    EXPECT_FALSE(mnemonicMatches(label, SDLK_d));
    EXPECT_TRUE(initialMatches(label, SDLK_d)) << "unmarked: its initial";
    parseMnemonic("320x200", label);
    EXPECT_TRUE(initialMatches(label, SDLK_3));
}

}  // namespace
}  // namespace lv
