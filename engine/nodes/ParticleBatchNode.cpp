/*
 * Gathers the quads of many particle emitters and hands them to the renderer as one array. Adding
 * or removing an emitter leads to reassignSlots, which lays out the shared array again and tells
 * each emitter where its run begins. visit sorts the children and calls draw, which copies the
 * live quads of the visible emitters, in child order, into a second array. Emitters hold a pointer
 * back to the batch, so removal and destruction both clear it.
 */
#include "nodes/ParticleBatchNode.h"

#include <algorithm>

#include "base/Log.h"
#include "nodes/ParticleSystemQuad.h"
#include "render/Renderer.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

namespace engine {

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance().addImage(imageFile);
    if (!texture) return nullptr;  // the cache has logged the file
    return createWithTexture(texture, capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture) {
        log(LogLevel::Warning, "ParticleBatchNode: no texture given");
        return nullptr;
    }
    auto* batch = new ParticleBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    // The pool now holds the only reference, so a caller that wants to keep the batch adds it to a
    // parent or retains it.
    batch->autorelease();
    return batch;
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!Node::init()) return false;
    assignRetained(m_texture, texture);
    // This only sets memory aside: the slot count stays 0 until reassignSlots sizes the array from
    // the emitters' capacities.
    m_slots.reserve(capacity);
    return true;
}

ParticleBatchNode::~ParticleBatchNode() {
    // Runs before the base destructor lets go of the children. An emitter retained elsewhere would
    // otherwise go on pointing at a destroyed batch.
    for (ParticleSystemQuad* emitter : emitters()) emitter->setBatchNode(nullptr, 0);
    releaseAndClear(m_texture);
}

// Follows the order of m_children, which sorting may change. The runs need not move then, because
// draw finds each one by the emitter's own first slot.
std::vector<ParticleSystemQuad*> ParticleBatchNode::emitters() const {
    std::vector<ParticleSystemQuad*> out;
    for (Node* child : m_children)
        if (auto* emitter = dynamic_cast<ParticleSystemQuad*>(child)) out.push_back(emitter);
    return out;
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* emitter = dynamic_cast<ParticleSystemQuad*>(child);
    // A null child ends here too, since a dynamic_cast of null gives null.
    if (!emitter) {
        log(LogLevel::Warning, "ParticleBatchNode: only quad particle systems can be added");
        return;
    }
    // An emitter that has no texture yet passes this test.
    if (emitter->getTexture() && emitter->getTexture() != m_texture) {
        log(LogLevel::Warning, "ParticleBatchNode: the emitter's texture is not the batch's (%s)", m_texture->getPath().c_str());
        return;
    }
    if (emitter->getParent()) {
        log(LogLevel::Warning, "ParticleBatchNode: the emitter already has a parent");
        return;
    }
    Node::addChild(child, zOrder, tag);
    reassignSlots();
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup) {
    auto* emitter = dynamic_cast<ParticleSystemQuad*>(child);
    if (!emitter || child->getParent() != this) {
        Node::removeChild(child, cleanup);
        return;
    }
    // Keep the emitter alive while it takes its quads back.
    emitter->retain();
    Node::removeChild(child, cleanup);
    // Done before reassignSlots, while the emitter's run is still at its old place in the array.
    emitter->setBatchNode(nullptr, 0);
    emitter->release();
    reassignSlots();
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Emitters are detached while the child list still names them; after the base call there is no
    // list left to walk.
    for (ParticleSystemQuad* emitter : emitters()) emitter->setBatchNode(nullptr, 0);
    Node::removeAllChildrenWithCleanup(cleanup);
    m_slots.clear();
}

void ParticleBatchNode::reassignSlots() {
    // Emitters already here keep their quads, pictures included: a shard in the middle of its
    // frame sequence must neither vanish for a frame nor show another picture because some other
    // emitter came, went or grew.
    const std::vector<ParticleSystemQuad*> list = emitters();
    std::size_t total = 0;
    for (ParticleSystemQuad* emitter : list) total += std::size_t(emitter->getTotalParticles());
    // Built beside the old array because runs may shift either way. With capacities 100 and 50,
    // growing the first to 200 moves the second run from slot 100 to slot 200.
    std::vector<V3F_C4B_T2F_Quad> slots(total);
    std::size_t first = 0;
    for (ParticleSystemQuad* emitter : list) {
        const std::size_t count = std::size_t(emitter->getTotalParticles());
        const std::size_t from = emitter->getBatchFirstSlot();
        // A newcomer has no run here to copy, so its slots start value-initialised. The bound on
        // `from` keeps the subtraction below from wrapping round.
        if (emitter->getBatchNode() == this && from < m_slots.size()) {
            // The smallest of the new capacity, the old run's length and what the old array holds
            // from there on, so neither array is overrun.
            const std::size_t kept = std::min({count, std::size_t(emitter->getBatchSlotCount()), m_slots.size() - from});
            std::copy_n(m_slots.begin() + std::ptrdiff_t(from), kept, slots.begin() + std::ptrdiff_t(first));
        }
        first += count;
    }
    m_slots.swap(slots);
    first = 0;
    for (ParticleSystemQuad* emitter : list) {
        // Only now, after the swap, may emitters learn their new first slots: the copy loop above
        // needed the old ones.
        emitter->setBatchNode(this, unsigned(first));
        first += std::size_t(emitter->getTotalParticles());
    }
}

void ParticleBatchNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // The emitters' quads are already in the batch's space: one draw covers them all.
    if (!isVisible()) return;
    sortAllChildren();
    draw(renderer, transformInParent().concat(parentTransform));
}

void ParticleBatchNode::draw(Renderer& renderer, const AffineTransform& transform) {
    // Clearing keeps the memory, so a steady scene does not allocate on each draw.
    m_drawQuads.clear();
    for (Node* child : m_children) {
        auto* emitter = dynamic_cast<ParticleSystemQuad*>(child);
        if (!emitter || !emitter->isVisible() || emitter->getBatchNode() != this) continue;
        const std::size_t begin = emitter->getBatchFirstSlot();
        // Live particles are packed at the front of a run, so the first getParticleCount() quads
        // are the ones to draw.
        const std::size_t count = std::min<std::size_t>(emitter->getParticleCount(), m_slots.size() - begin);
        const std::size_t first = m_drawQuads.size();
        m_drawQuads.insert(m_drawQuads.end(), m_slots.begin() + std::ptrdiff_t(begin),
                           m_slots.begin() + std::ptrdiff_t(begin + count));
        // Makes up for a move since the quads were written: written at x 100 with the emitter now
        // at 110, every corner shifts by 10. The shift goes into the copy only, so it does not add
        // up over draws.
        const Point moved = emitter->getPosition() - emitter->getBatchQuadsOrigin();
        if (moved.x == 0 && moved.y == 0) continue;
        for (std::size_t i = first; i < m_drawQuads.size(); ++i) {
            for (V3F_C4B_T2F* v : {&m_drawQuads[i].bl, &m_drawQuads[i].br, &m_drawQuads[i].tl, &m_drawQuads[i].tr}) {
                v->vertices.x += moved.x;
                v->vertices.y += moved.y;
            }
        }
    }
    if (m_drawQuads.empty() || !m_texture) return;
    renderer.drawQuads(m_texture, m_drawQuads.data(), m_drawQuads.size(), transform, m_blendFunc);
}

}  // namespace engine
