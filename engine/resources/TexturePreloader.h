#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "resources/Image.h"

namespace engine {

class Texture2D;

/// Decodes image files on a worker thread ahead of their first draw, so that a frame the player
/// sees does not stop for PNG or JPEG decoding. Only pixels are made off the main thread: the
/// renderer takes a decoded image when it uploads the texture (GL stays on the main thread), and
/// uploads whatever is ready at the start of each frame.
///
/// A texture waiting here is retained until its pixels are taken. Everything else is the main
/// thread's: the file is read there (through FileUtils and whatever file source the host gave
/// it), and the worker only decodes the bytes.
class TexturePreloader {
public:
    static TexturePreloader& getInstance();
    ~TexturePreloader();

    /// Decoding ahead only pays where a renderer uploads the pixels: the GL renderer switches it on
    /// while it lives. Off (tests and tools without GL), preload does nothing; switching it off
    /// drops what is queued.
    void setEnabled(bool enabled);
    /// Queues `texture`'s file for decoding (nothing for a texture made in memory, one already
    /// uploaded or already queued, or while switched off).
    void preload(Texture2D* texture);
    /// Queues the texture of every image file named (resolved through the texture cache).
    void preloadImages(const std::vector<std::string>& names);

    /// When `texture` is queued: waits for its decoding if it is under way (no file is decoded
    /// twice), moves the pixels into `image` and forgets the texture. False when the texture is
    /// not queued, its decoding failed or has not started (the caller decodes it now, and logs why
    /// it fails, rather than wait behind the files queued before it).
    bool take(Texture2D* texture, Image* image);
    /// The queued textures whose pixels are ready, with them, in the order they were queued; each
    /// is forgotten (and released after `upload` ran). Stops once `maxBytes` of pixels were handed
    /// over (always hands over one): what is left waits for the next call.
    template <typename Upload>
    void takeReady(Upload&& upload, std::size_t maxBytes = SIZE_MAX) {
        for (Ready& ready : collectReady(maxBytes)) {
            upload(ready.texture, ready.image);
            releaseTexture(ready.texture);
        }
    }
    /// Queued files wait for this before the worker starts them: the director calls it once a
    /// frame between the update and the drawing (and GLES2Renderer::uploadPreloaded before it
    /// uploads, waitForAll before it waits). So a scene fade made right after its scene (whose
    /// nodes queued their pictures) holds them before any has started.
    void startQueued();
    /// Starts what is queued and waits until every queued file is decoded (or failed), or while
    /// held until the decoding under way is. For runs that must repeat frame for frame: what is
    /// uploaded when then no longer depends on the worker's timing.
    void waitForAll();
    /// While held (hold() more often than unhold()), files are still queued but the worker starts
    /// none of them (a decode under way finishes): a scene fade holds the incoming scene's
    /// pictures until the outgoing scene's are let go, so that the two sets are never in memory
    /// at once (see TransitionFade).
    void hold();
    void unhold();
    bool isHeld() const;
    /// Queued and not yet taken.
    std::size_t getPendingCount() const;
    /// Queued and not yet taken, except failed decodes (those wait for their draw to decode
    /// them again and log why): what is still to come to the GPU.
    std::size_t getUnfinishedCount() const;

private:
    struct Job {
        std::vector<unsigned char> bytes;  // the encoded file, until decoded
        bool released = false;  // to the worker, at the frame after it was queued
        bool started = false;
        bool done = false;
        bool failed = false;
        unsigned long long order = 0;  // when it was queued
        Image image;
    };
    struct Ready {
        Texture2D* texture;
        Image image;
    };

    TexturePreloader() = default;
    void work();
    /// The first queued job the worker may start (m_mutex held); end() when none.
    std::vector<Texture2D*>::iterator nextJob();
    std::vector<Ready> collectReady(std::size_t maxBytes);
    static void releaseTexture(Texture2D* texture);

    mutable std::mutex m_mutex;
    std::condition_variable m_jobDone;
    std::condition_variable m_jobQueued;
    std::unordered_map<Texture2D*, Job> m_jobs;  // keyed by the retained texture
    std::vector<Texture2D*> m_queue;             // not started yet, in order
    std::thread m_worker;
    bool m_stopping = false;
    bool m_enabled = false;
    unsigned m_holds = 0;
    unsigned long long m_nextOrder = 0;
};

}  // namespace engine
