#include "platform/web/web_messages.h"

#include <emscripten.h>

namespace {

// clang-format off
// The next message as kind * 256 + key, or -1 when there is none.
EM_JS(int, lumiNextMessage, (), { return Module.lumi.input.next(); });
EM_JS(int, lumiKeyHeld, (int key), { return Module.lumi.input.held(key) ? 1 : 0; });
EM_JS(void, lumiQueueQuit, (), { Module.lumi.input.quit(); });
// clang-format on

}  // namespace

namespace lv {

bool WebMessages::peek(WindowMessage& out) {
    const int next = lumiNextMessage();
    if (next < 0) return false;
    out = WindowMessage{};
    out.kind = static_cast<MessageKind>(next / 256);
    if (out.kind == MessageKind::KeyPressed) {
        const int key = next % 256;
        if (key >= kKeyCount) return peek(out);
        out.key = static_cast<Key>(key);
    }
    return true;
}

void WebMessages::destroyMainWindow() { lumiQueueQuit(); }

bool WebMessages::isKeyHeld(Key key) { return lumiKeyHeld(static_cast<int>(key)) != 0; }

}  // namespace lv
