// The toolkit on the desktop: the frame window's message loop, posted commands, the nested
// loops of message boxes and dialogs, the splash window, and the raise requests of later
// copies.
#include "platform/sdl/sdl_toolkit.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/instance_claim.h"
#include "platform/platform.h"
#include "platform/sdl/imgui_dialog.h"
#include "platform/sdl/imgui_frame.h"
#include "platform/sdl/imgui_message_box.h"
#include "platform/sdl/imgui_session.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/sdl/sdl_messages.h"
#include "platform/sdl/sdl_splash.h"
#include "platform/sdl/sdl_window_events.h"

namespace lv {

namespace {

// ImGui needs a few frames after an input to settle (a click is a press in one frame and a
// release in the next; a popup sizes itself in the frame after it appears).
constexpr int32_t kFramesPerEvent = 3;
// While what the pointer is over keeps changing (prompt, tool tip), draw again this often.
constexpr uint32_t kSettleMs = 100;
// How often an idle loop wakes to look for messages posted by other threads (the CD's
// end-of-play notice) and for a raise request from a later copy.
constexpr int32_t kIdleWaitMs = 250;

// The window an event is about; 0 for events of the whole application.
uint32_t windowOfEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event.key.windowID;
        case SDL_TEXTINPUT:
            return event.text.windowID;
        case SDL_MOUSEMOTION:
            return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event.button.windowID;
        case SDL_MOUSEWHEEL:
            return event.wheel.windowID;
        default:
            return 0;
    }
}

// Gives SDL's events to the menu window's loop, or to a run's pump, while it lives; the
// owner before it has them back afterwards.
class EventOwner {
  public:
    EventOwner(SdlMessages& queue, bool menu) : queue_(queue), before_(queue.eventsHeld()) {
        queue_.holdEvents(menu);
    }
    ~EventOwner() { queue_.holdEvents(before_); }
    EventOwner(const EventOwner&) = delete;
    EventOwner& operator=(const EventOwner&) = delete;

  private:
    SdlMessages& queue_;
    bool before_;
};

class ImGuiToolkit final : public SdlToolkit {
  public:
    ImGuiToolkit(SdlBackends& backends, InstanceClaim& instance,
                 std::unique_ptr<ImGuiSession> session)
        : backends_(backends), instance_(instance), session_(std::move(session)) {}

    ~ImGuiToolkit() override { frame_.reset(); }

    bool showSplash(const Picture& picture) override { return splash_.show(picture); }
    void hideSplash() override { splash_.hide(); }

    bool createFrame(const FrameDescription& frame, CommandTarget& target) override;
    MenuBar& menuBar() override { return frame_ ? frame_->menuBar() : emptyMenu_; }
    void setViewText(const std::string& text) override {
        viewText_ = text;
        if (frame_) frame_->setViewText(text);
        framesDue_ = std::max(framesDue_, kFramesPerEvent);
    }
    void setStatusNote(const std::string& text) override {
        statusNote_ = text;
        if (frame_) frame_->setStatusNote(text);
        framesDue_ = std::max(framesDue_, kFramesPerEvent);
    }
    void postCommand(CommandId id) override { posted_.push_back({false, id}); }
    void postClose() override { posted_.push_back({true, kNoCommand}); }
    void runMessageLoop() override;
    void holdOffScreenSaver(bool hold) override {
        if (hold) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }

    MessageBoxAnswer messageBox(const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons) override;
    int32_t runDialog(DialogTemplate& dialog, DialogHandler& handler) override;

  private:
    struct Posted {
        bool close;
        CommandId id;
    };

    void turn(ModalLayer* top);
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void takeQueuedMessages();
    void endProgram();
    void drawFrame();
    void runPosted();
    void runModal(ModalLayer& layer);
    void closeFrame();
    void showForModal(int32_t width, int32_t height);
    void afterCommand();
    int32_t waitLimit(const ModalLayer* top, uint32_t now) const;

    SdlBackends& backends_;
    InstanceClaim& instance_;  // asked for raise requests by every turn of a loop
    std::unique_ptr<ImGuiSession> session_;
    std::unique_ptr<FrameView> frame_;  // the frame window; written by createFrame and the loop
    MenuBar emptyMenu_;                 // what menuBar() gives before there is a frame
    std::string viewText_;              // written by setViewText(), shown by every frame
    std::string statusNote_;            // written by setStatusNote(), shown by every frame
    std::deque<Posted> posted_;         // commands and the close request, in order
    std::vector<ModalLayer*> layers_;   // message boxes and dialogs, the top one last
    bool closing_ = false;              // the frame closes: the message loop ends
    bool quitPending_ = false;          // asked to end: the frame closes when no box is up
    bool ending_ = false;  // the program was asked to end (SIGTERM, the session): no box stays
    int32_t framesDue_ = 0;             // frames to draw before waiting again
    uint32_t settleAt_ = 0;             // when to draw again while things settle; 0: never
    SplashWindow splash_;
};

bool ImGuiToolkit::createFrame(const FrameDescription& frame, CommandTarget& target) {
    if (frame_) return false;  // one frame window per program
    auto view = std::make_unique<FrameView>(*session_, frame, target);
    std::string error;
    if (!view->build(error)) {
        SDL_SetError("%s", error.c_str());
        return false;
    }
    frame_ = std::move(view);
    frame_->setViewText(viewText_);
    frame_->setStatusNote(statusNote_);
    SDL_Window* window = backends_.window();
    SDL_SetWindowTitle(window, frame.title.c_str());
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowMinimumSize(window, 320, 200);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    closing_ = false;
    framesDue_ = kFramesPerEvent;
    return true;
}

void ImGuiToolkit::runMessageLoop() {
    if (!frame_) return;
    while (!closing_) {
        if (quitPending_) {
            quitPending_ = false;
            frame_->target().onMessage({MessageKind::Quit, 0});
            closing_ = true;
            break;
        }
        turn(nullptr);
    }
    closeFrame();
}

void ImGuiToolkit::closeFrame() {
    frame_.reset();
    posted_.clear();
    closing_ = false;
    framesDue_ = 0;
    settleAt_ = 0;
    SDL_HideWindow(backends_.window());
}

// One turn of a loop: handles the waiting events, then draws a frame that is due, or runs a
// posted command (in the frame's own loop only), or waits for the next event. `top` is the
// box whose loop this is (null: the frame's).
void ImGuiToolkit::turn(ModalLayer* top) {
    const EventOwner owner(backends_.sdlMessages(), true);
    SDL_Event event;
    // Once a box is answered, the events after it are for what lies under it.
    while ((top == nullptr || !top->done()) && SDL_PollEvent(&event) != 0) handleEvent(event);
    if (top != nullptr && top->done()) return;
    takeQueuedMessages();
    if (instance_.takeRaiseRequest()) {
        SDL_RestoreWindow(backends_.window());
        SDL_RaiseWindow(backends_.window());
        framesDue_ = std::max(framesDue_, kFramesPerEvent);
    }
    const uint32_t now = SDL_GetTicks();
    if (top != nullptr && top->tick(now)) framesDue_ = std::max(framesDue_, 1);
    const bool settleDue = settleAt_ != 0 && SDL_TICKS_PASSED(now, settleAt_);
    if (framesDue_ > 0 || settleDue) {
        if (framesDue_ > 0) --framesDue_;
        if (settleDue) settleAt_ = 0;
        drawFrame();
        return;
    }
    if (top == nullptr && !posted_.empty()) {
        runPosted();
        return;
    }
    if (SDL_WaitEventTimeout(&event, waitLimit(top, now)) != 0) handleEvent(event);
}

// Messages other threads posted to the program's queue, and a quit request made there (the
// display could not be opened for a run), go to the frame as the run's pump hands them on.
void ImGuiToolkit::takeQueuedMessages() {
    WindowMessages* queue = platform().messages;
    if (queue == nullptr) return;
    WindowMessage message;
    while (queue->peek(message)) {
        framesDue_ = std::max(framesDue_, kFramesPerEvent);
        if (message.kind == MessageKind::Quit) {
            endProgram();
        } else if (frame_) {
            frame_->target().onMessage(message);
        }
    }
}

int32_t ImGuiToolkit::waitLimit(const ModalLayer* top, uint32_t now) const {
    int32_t limit = kIdleWaitMs;
    if (settleAt_ != 0) limit = std::min(limit, static_cast<int32_t>(settleAt_ - now));
    if (top != nullptr) {
        const int32_t tick = top->msToTick(now);
        if (tick >= 0) limit = std::min(limit, tick);
    }
    return std::max(limit, 1);
}

void ImGuiToolkit::handleEvent(const SDL_Event& event) {
    const uint32_t window = windowOfEvent(event);
    if (window != 0 && window != SDL_GetWindowID(backends_.window())) {
        if (window == splash_.windowId() && event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            splash_.repaint();
        }
        return;
    }
    session_->processEvent(event);
    framesDue_ = std::max(framesDue_, kFramesPerEvent);
    switch (event.type) {
        case SDL_QUIT:
            endProgram();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
            handleKey(event);
            break;
        default:
            break;
    }
}

// Asked to end the program: every box that shows is cancelled, a box opened after this is
// cancelled at once, and the frame closes when the code that opened the boxes returns.
void ImGuiToolkit::endProgram() {
    ending_ = true;
    quitPending_ = true;
    for (ModalLayer* layer : layers_) layer->onCloseRequest();
}

void ImGuiToolkit::handleWindowEvent(const SDL_Event& event) {
    TranslatedMessages messages{};
    const int32_t count =
        translateWindowEvent(event.window, SDL_GetWindowFlags(backends_.window()), messages);
    for (int32_t i = 0; i < count; ++i) {
        const WindowMessage& message = messages[static_cast<size_t>(i)];
        if (message.kind == MessageKind::Quit) {
            // The close box closes the box that shows, or else the frame.
            if (!layers_.empty()) {
                layers_.back()->onCloseRequest();
            } else {
                quitPending_ = frame_ != nullptr;
            }
            continue;
        }
        if (frame_) frame_->target().onMessage(message);
    }
}

void ImGuiToolkit::handleKey(const SDL_Event& event) {
    if (!layers_.empty()) {
        layers_.back()->onKey(event.key);
        return;
    }
    if (!frame_) return;
    const CommandId chosen = frame_->onKey(event.key);
    if (chosen != kNoCommand) posted_.push_front({false, chosen});
}

void ImGuiToolkit::drawFrame() {
    if (!frame_ && layers_.empty()) return;
    if (!session_->beginFrame()) return;
    FrameOutcome outcome;
    if (frame_) outcome = frame_->draw(layers_.empty());
    // Each box is drawn inside the one under it, so that only the top one takes input.
    size_t begun = 0;
    while (begun < layers_.size() && layers_[begun]->begin(static_cast<int32_t>(begun))) ++begun;
    while (begun > 0) layers_[--begun]->end();
    if (outcome.menuOpened) {
        // The popup shows from the next frame on, after the target has had its say.
        session_->discard();
        frame_->target().onInitMenu();
        frame_->refreshMenuStates();
        framesDue_ = std::max(framesDue_, kFramesPerEvent);
        return;
    }
    session_->present();
    if (outcome.changed) settleAt_ = SDL_GetTicks() + kSettleMs;
    if (outcome.chosen != kNoCommand) posted_.push_front({false, outcome.chosen});
    if (!layers_.empty()) layers_.back()->afterFrame();
}

void ImGuiToolkit::runPosted() {
    const Posted next = posted_.front();
    posted_.pop_front();
    if (next.close) {
        frame_->target().onMessage({MessageKind::Quit, 0});
        closing_ = true;
        return;
    }
    {
        // A run pumps SDL's events itself.
        const EventOwner run(backends_.sdlMessages(), false);
        frame_->target().onCommand(next.id);
    }
    afterCommand();
}

// A command may have run the visualizer, which took the window full screen and pumped the
// events itself: ImGui missed the releases of the keys and buttons it saw pressed.
void ImGuiToolkit::afterCommand() {
    if (!frame_) return;
    SDL_RenderSetLogicalSize(backends_.renderer(), 0, 0);
    session_->forgetInput();
    framesDue_ = std::max(framesDue_, kFramesPerEvent);
}

void ImGuiToolkit::runModal(ModalLayer& layer) {
    if (ending_) layer.onCloseRequest();
    layers_.push_back(&layer);
    framesDue_ = std::max(framesDue_, kFramesPerEvent);
    while (!layer.done()) turn(&layer);
    layers_.pop_back();
    layer.close();
    framesDue_ = std::max(framesDue_, kFramesPerEvent);
}

// A box needs the window shown, and large enough to hold it.
void ImGuiToolkit::showForModal(int32_t width, int32_t height) {
    SDL_Window* window = backends_.window();
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
    SDL_GetWindowSize(window, &shownWidth, &shownHeight);
    if (shownWidth < width || shownHeight < height) {
        SDL_SetWindowSize(window, std::max(shownWidth, width), std::max(shownHeight, height));
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }
}

MessageBoxAnswer ImGuiToolkit::messageBox(const std::string& text, const std::string& caption,
                                        MessageBoxButtons buttons) {
    const bool hidden = (SDL_GetWindowFlags(backends_.window()) & SDL_WINDOW_SHOWN) == 0;
    showForModal(0, 0);
    MessageBoxLayer layer(text, caption, buttons);
    runModal(layer);
    // Before the frame exists the box showed in the window alone, which goes again with it.
    if (hidden && !frame_) SDL_HideWindow(backends_.window());
    return layer.answer();
}

int32_t ImGuiToolkit::runDialog(DialogTemplate& dialog, DialogHandler& handler) {
    const bool hidden = (SDL_GetWindowFlags(backends_.window()) & SDL_WINDOW_SHOWN) == 0;
    handler.onInit(dialog);
    constexpr int32_t kRoomAround = 40;  // the title bar and a margin
    showForModal(dialog.width + kRoomAround, dialog.height + kRoomAround);
    DialogLayer layer(*session_, dialog, handler);
    runModal(layer);
    if (hidden && !frame_) SDL_HideWindow(backends_.window());
    return layer.result();
}

}  // namespace

std::unique_ptr<SdlToolkit> createSdlToolkit(SdlBackends& backends, InstanceClaim& instance,
                                             std::string& error) {
    std::unique_ptr<ImGuiSession> session =
        ImGuiSession::create(backends.window(), backends.renderer(), error);
    if (!session) return nullptr;
    return std::make_unique<ImGuiToolkit>(backends, instance, std::move(session));
}

}  // namespace lv
