/*
 * Queues drawing as sessions and replays them into an owned texture later, when the node is
 * visited or renderPending is called. begin or beginWithClear appends a session, visitNode adds
 * nodes to the last one, and end only lowers m_sessionOpen, leaving the session queued.
 * renderPending draws the sessions in the order they were queued and then drops them; visit runs
 * it before drawing the sprite child that shows the texture. While m_sessionOpen is true
 * m_sessions is not empty, so back() is valid.
 */
#include "nodes/RenderTexture.h"

#include "base/Log.h"
#include "base/VisualHash.h"
#include "nodes/Sprite.h"
#include "render/Renderer.h"
#include "resources/Texture2D.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->initWithSize(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        log(LogLevel::Warning, "RenderTexture: size %d x %d refused", width, height);
        return false;
    }
    assignRetained(m_texture, Texture2D::create(std::string(), width, height));
    m_sprite = Sprite::createWithTexture(m_texture);
    if (!m_sprite) return false;
    // Render targets hold their rows bottom-up while sprites read images top-down.
    m_sprite->setFlipY(true);
    // m_sprite is a borrowed pointer: the child list keeps the sprite alive, which is why the
    // destructor releases the texture but not the sprite.
    addChild(m_sprite);
    return true;
}

RenderTexture::~RenderTexture() {
    releaseSessions();
    releaseAndClear(m_texture);
}

// Gives back the retain that visitNode took for each queued node, whether it was drawn or not.
void RenderTexture::releaseSessions() {
    for (Session& session : m_sessions) {
        for (Node* node : session.nodes) node->release();
    }
    m_sessions.clear();
    m_sessionOpen = false;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    m_sessions.back().clears = true;
    m_sessions.back().clearColor = Color4F{r, g, b, a};
}

void RenderTexture::begin() {
    if (m_sessionOpen) log(LogLevel::Warning, "RenderTexture: begin while a session is open; the open one is closed");
    m_sessions.emplace_back();
    m_sessionOpen = true;
    ++m_sessionsStarted;
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!m_sessionOpen) {
        log(LogLevel::Warning, "RenderTexture: a node was drawn outside begin/end; ignored");
        return;
    }
    node->retain();
    m_sessions.back().nodes.push_back(node);
}

void RenderTexture::end() {
    if (!m_sessionOpen) log(LogLevel::Warning, "RenderTexture: end without begin");
    m_sessionOpen = false;
}

// Example: begin, visitNode(a), clear, visitNode(b), end leaves three sessions, so a is drawn,
// then wiped by the clear, and b lands on the fresh colour.
void RenderTexture::clear(float r, float g, float b, float a) {
    Session cleared;
    cleared.clears = true;
    cleared.clearColor = Color4F{r, g, b, a};
    m_sessions.push_back(std::move(cleared));
    // Nodes of a session still open draw after the clear.
    if (m_sessionOpen) m_sessions.emplace_back();
}

void RenderTexture::renderPending(Renderer& renderer) {
    if (m_sessions.empty()) return;
    renderer.pushRenderTarget(m_texture);
    for (const Session& session : m_sessions) {
        if (session.clears) renderer.clear(session.clearColor);
        for (Node* node : session.nodes) node->visit(renderer, AffineTransform());
    }
    renderer.popRenderTarget();
    // An open session keeps collecting: only what was queued so far is gone.
    const bool open = m_sessionOpen;
    // releaseSessions lowers m_sessionOpen, so the flag is copied first; without the new empty
    // session the next visitNode would be refused in the middle of begin/end.
    releaseSessions();
    if (open) {
        m_sessions.emplace_back();
        m_sessionOpen = true;
    }
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    renderPending(renderer);
    Node::visit(renderer, parentTransform);
}

void RenderTexture::addVisualState(VisualHash& hash) const {
    Node::addVisualState(hash);
    hash.add(m_sessionsStarted);
}

}  // namespace engine
