/*
 * Covers the game with a veil, a title and a countdown for a span of game time, and claims touches
 * meanwhile. show() builds the nodes once, starts the time and registers for touches; advance()
 * counts the time down and, at the end, takes the overlay down and calls the callback. m_left
 * above 0 is what counts as showing, for drawing and for touches alike.
 */
#include "HostOverlay.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "General/General.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "render/Renderer.h"

namespace desktop {
namespace {
// Ahead of every handler of the game, the lowest priority value included.
constexpr int kTouchPriority = INT_MIN;
constexpr std::uint8_t kVeilOpacity = 230;
}  // namespace

HostOverlay::HostOverlay() = default;

HostOverlay::~HostOverlay() {
    dismiss();
    if (m_root) m_root->release();
}

void HostOverlay::build() {
    if (m_root) return;
    const engine::Size size = General::windowSize;
    engine::LayerColor* veil = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, size.width, size.height);
    veil->setOpacity(kVeilOpacity);
    m_title = engine::LabelBMFont::create("", "font_48pt.fnt", engine::LabelBMFont::kAutomaticWidth, engine::TextAlignment::Center);
    m_title->setPosition(size.width / 2, size.height / 2 + 30);
    veil->addChild(m_title);
    m_countdown = engine::LabelBMFont::create("", "font_36pt.fnt", engine::LabelBMFont::kAutomaticWidth, engine::TextAlignment::Center);
    m_countdown->setPosition(size.width / 2, size.height / 2 - 40);
    veil->addChild(m_countdown);
    m_root = veil;
    // Only the root is retained here; m_title and m_countdown are plain pointers to its children.
    m_root->retain();
}

bool HostOverlay::show(const std::string& title, double seconds, std::function<void()> done) {
    if (isShowing() || seconds <= 0.0) return false;
    build();
    m_title->setString(title);
    m_left = seconds;
    m_done = std::move(done);
    m_touchesSwallowed = 0;
    m_appeared = true;
    setCountdown();
    if (!m_registered) {
        engine::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, this, kTouchPriority, true);
        m_registered = true;
    }
    return true;
}

void HostOverlay::setCountdown() {
    // The small tolerance absorbs rounding in the summed steps: 2.0000000001 left shows 2 and not
    // 3, while 1.5 shows 2.
    m_shownSeconds = static_cast<int>(std::ceil(m_left - 1e-9));
    char text[32];
    std::snprintf(text, sizeof text, "%d s", m_shownSeconds);
    m_countdown->setString(text);
}

bool HostOverlay::advance(double dt) {
    if (!isShowing()) return false;
    // Shown during the game's step: the next frame must draw it, whatever the game changed.
    const bool appeared = m_appeared;
    m_appeared = false;
    m_left -= dt;
    if (m_left > 1e-9) {
        const int before = m_shownSeconds;
        setCountdown();
        // From 3 s a step of 0.5 leaves 2.5, still shown as 3, so only a first appearance reports
        // a change.
        return appeared || m_shownSeconds != before;
    }
    // Moved out first because dismiss() clears m_done, and called last so that the callback may
    // show() another overlay, which is refused while this one has time left.
    std::function<void()> done = std::move(m_done);
    dismiss();
    if (done) done();
    return true;
}

void HostOverlay::dismiss() {
    m_left = 0.0;
    m_done = nullptr;
    if (m_registered) {
        // Touches it claimed end with it; the game never sees them.
        engine::Director::getInstance().getTouchDispatcher().removeDelegate(this);
        m_registered = false;
    }
}

void HostOverlay::draw(engine::Renderer& renderer) {
    if (isShowing() && m_root) m_root->visit(renderer, engine::AffineTransform::identity());
}

bool HostOverlay::touchBegan(engine::Touch*) {
    if (!isShowing()) return false;
    // Logged for the first touch of a showing only; show() resets the count.
    if (m_touchesSwallowed++ == 0) engine::log("Host: the overlay keeps the touch from the game");
    return true;
}

}  // namespace desktop
