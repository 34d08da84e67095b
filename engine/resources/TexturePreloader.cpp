#include "resources/TexturePreloader.h"

#include <algorithm>

#include "resources/FileUtils.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

namespace engine {

TexturePreloader& TexturePreloader::getInstance() {
    static TexturePreloader preloader;
    return preloader;
}

TexturePreloader::~TexturePreloader() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_jobQueued.notify_all();
    if (m_worker.joinable()) m_worker.join();
    setEnabled(false);
}

void TexturePreloader::setEnabled(bool enabled) {
    std::vector<Texture2D*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enabled = enabled;
        if (enabled) return;
        for (auto& job : m_jobs) dropped.push_back(job.first);
        m_jobs.clear();
        m_queue.clear();
    }
    // A decode under way finds its job gone and drops its pixels.
    for (Texture2D* texture : dropped) releaseTexture(texture);
}

void TexturePreloader::preload(Texture2D* texture) {
    if (!texture || texture->getPath().empty() || texture->getGLName() != 0 || texture->isBroken()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || !m_enabled || m_jobs.count(texture)) return;
    }
    // Read here, on the main thread: the file source may be one only the main thread can use.
    std::vector<unsigned char> bytes = FileUtils::getInstance().getDataFromFile(texture->getPath());
    if (bytes.empty()) return;  // logged; the first draw tries again and marks it broken
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || !m_enabled || m_jobs.count(texture)) return;
        texture->retain();
        Job& job = m_jobs[texture];
        job.bytes = std::move(bytes);
        job.order = m_nextOrder++;
        m_queue.push_back(texture);
        // One worker for the process, started on first use; it sleeps while there is nothing to do.
        if (!m_worker.joinable()) m_worker = std::thread([this] { work(); });
    }
    // No wake-up: the worker starts nothing before startQueued releases it.
}

void TexturePreloader::preloadImages(const std::vector<std::string>& names) {
    for (const std::string& name : names) preload(TextureCache::getInstance().addImage(name));
}

void TexturePreloader::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_jobQueued.wait(lock, [this] { return m_stopping || nextJob() != m_queue.end(); });
        if (m_stopping) return;
        const auto next = nextJob();
        Texture2D* texture = *next;
        m_queue.erase(next);
        auto queued = m_jobs.find(texture);
        if (queued == m_jobs.end()) continue;  // dropped while waiting
        queued->second.started = true;
        const std::vector<unsigned char> bytes = std::move(queued->second.bytes);
        lock.unlock();
        // Decoded without logging: the log belongs to the main thread, which decodes a failed
        // file again itself and says why.
        Image image;
        const bool decoded = image.decodeQuietly(bytes.data(), bytes.size());
        lock.lock();
        auto job = m_jobs.find(texture);
        if (job != m_jobs.end()) {
            job->second.done = true;
            job->second.failed = !decoded;
            job->second.image = std::move(image);
        }
        m_jobDone.notify_all();
    }
}

bool TexturePreloader::take(Texture2D* texture, Image* image) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto job = m_jobs.find(texture);
    if (job == m_jobs.end()) return false;
    if (!job->second.started) {
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), texture));
        m_jobs.erase(job);
        lock.unlock();
        releaseTexture(texture);
        return false;
    }
    m_jobDone.wait(lock, [&] { return m_jobs.at(texture).done || m_stopping; });
    job = m_jobs.find(texture);
    const bool ok = job->second.done && !job->second.failed;
    if (ok) *image = std::move(job->second.image);
    m_jobs.erase(job);
    lock.unlock();
    releaseTexture(texture);
    return ok;
}

std::vector<TexturePreloader::Ready> TexturePreloader::collectReady(std::size_t maxBytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<unsigned long long, Texture2D*>> done;
    for (const auto& [texture, job] : m_jobs)
        if (job.done && !job.failed) done.emplace_back(job.order, texture);
    std::sort(done.begin(), done.end());
    std::vector<Ready> ready;
    std::size_t bytes = 0;
    for (const auto& [order, texture] : done) {
        if (!ready.empty() && bytes >= maxBytes) break;
        auto job = m_jobs.find(texture);
        bytes += std::size_t(job->second.image.getWidth()) * std::size_t(job->second.image.getHeight()) * 4;
        ready.push_back(Ready{texture, std::move(job->second.image)});
        m_jobs.erase(job);
    }
    return ready;
}

std::vector<Texture2D*>::iterator TexturePreloader::nextJob() {
    if (m_holds > 0) return m_queue.end();
    return std::find_if(m_queue.begin(), m_queue.end(), [this](Texture2D* texture) { return m_jobs.at(texture).released; });
}

void TexturePreloader::startQueued() {
    // Called twice a frame: with nothing the worker may start, it is left asleep (waking it for
    // nothing costs two thread switches a call on a still screen).
    bool startable = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Texture2D* texture : m_queue) m_jobs.at(texture).released = true;
        startable = nextJob() != m_queue.end();
    }
    if (startable) m_jobQueued.notify_one();
}

void TexturePreloader::waitForAll() {
    startQueued();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_jobDone.wait(lock, [this] {
        if (m_stopping) return true;
        for (const auto& job : m_jobs)
            if (!job.second.done && (job.second.started || m_holds == 0)) return false;
        return true;
    });
}

void TexturePreloader::hold() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_holds;
}

void TexturePreloader::unhold() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_holds > 0) --m_holds;
    }
    m_jobQueued.notify_one();
}

bool TexturePreloader::isHeld() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_holds > 0;
}

std::size_t TexturePreloader::getPendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size();
}

std::size_t TexturePreloader::getUnfinishedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t unfinished = 0;
    for (const auto& job : m_jobs) unfinished += !job.second.failed;
    return unfinished;
}

void TexturePreloader::releaseTexture(Texture2D* texture) { texture->release(); }

}  // namespace engine
