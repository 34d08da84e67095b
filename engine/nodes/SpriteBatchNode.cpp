/*
 * Draws a tree of sprites that share one texture with a single renderer call. A subtree is checked
 * node by node before it is added, then its sprites are pointed at this batch; removal and
 * destruction take that pointer away again. On a visit the batch sorts its children, collects
 * their quads into m_quads in its own space, and passes the buffer on together with its transform.
 */
#include "nodes/SpriteBatchNode.h"

#include <functional>

#include "base/Log.h"
#include "nodes/Sprite.h"
#include "render/Renderer.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"
#include "resources/TexturePreloader.h"

namespace engine {

namespace {
// Walks through nodes that are not sprites too, so sprites below them are also reached. A null
// batch detaches the subtree.
void setBatchRecursively(Node* node, SpriteBatchNode* batch) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setBatchNode(batch);
    for (Node* child : node->getChildren()) setBatchRecursively(child, batch);
}

// A sprite without a picture (its frame or file was missing, which was logged) draws nothing, so
// it may stand in any batch; refusing it would leave whoever made it holding a node that nobody
// keeps alive.
bool sharesTexture(Node* node, Texture2D* texture) {
    // One node that is no sprite, or that has another texture, refuses the whole subtree, so
    // nothing is half added.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || (sprite->getTexture() && sprite->getTexture() != texture)) return false;
    for (Node* child : node->getChildren())
        if (!sharesTexture(child, texture)) return false;
    return true;
}
}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance().addImage(imageFile);
    if (!texture) return nullptr;
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture) {
        log(LogLevel::Warning, "SpriteBatchNode: no texture given");
        return nullptr;
    }
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!Node::init()) return false;
    assignRetained(m_texture, texture);
    m_capacity = capacity;
    return true;
}

SpriteBatchNode::~SpriteBatchNode() {
    // Children held elsewhere may outlive the batch, and would otherwise keep a pointer to a
    // destroyed node.
    for (Node* child : m_children) setBatchRecursively(child, nullptr);
    releaseAndClear(m_texture);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (!sharesTexture(child, m_texture)) {
        log(LogLevel::Warning, "SpriteBatchNode: only sprites of the batch's texture (%s) can be added",
            m_texture ? m_texture->getPath().c_str() : "none");
        return;
    }
    setBatchRecursively(child, this);
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    // The parent check leaves sprites of another batch alone. The pointer is cleared first because
    // the base call may give up the last reference to the child.
    if (child && child->getParent() == this) setBatchRecursively(child, nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : m_children) setBatchRecursively(child, nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // The batch draws its whole subtree itself in draw(); children are not visited one by one.
    if (!isVisible()) return;
    sortAllChildren();
    draw(renderer, transformInParent().concat(parentTransform));
}

void SpriteBatchNode::draw(Renderer& renderer, const AffineTransform& transform) {
    m_quads.clear();
    for (Node* child : m_children) {
        // The identity transform keeps the quads in batch space; the batch's own transform goes to
        // drawQuads once for them all.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->appendBatchQuads(m_quads, AffineTransform());
    }
    if (m_quads.empty() || !m_texture) return;
    renderer.drawQuads(m_texture, m_quads.data(), m_quads.size(), transform, m_blendFunc);
}

void SpriteBatchNode::onEnter() {
    Node::onEnter();
    // Only a texture without a GL name is asked for, and only if it has a path to load it from.
    if (m_texture && m_texture->getGLName() == 0 && !m_texture->getPath().empty()) TexturePreloader::getInstance().preload(m_texture);
}

}  // namespace engine
