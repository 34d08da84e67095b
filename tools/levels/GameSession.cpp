// Plays levels in the game's own level scene: the map opens the level file as it does for a
// player, the director runs fixed 1/60 s frames, taps go through the touch dispatcher.
#include <box2d/box2d.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "General/DesignResolution.h"
#include "General/GameRandom.h"
#include "General/HeadlessGame.h"
#include "General/General.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/TouchDispatcher.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "map/Map.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

#include "Play.h"
#include "Session.h"

namespace levels {

namespace {

constexpr int kFirstTouchId = 2000;
constexpr int kStartFrames = 13;  // the level ignores its first 0.2 s on stage
bool s_sessionMade = false;

class GameSession : public Session {
public:
    explicit GameSession(std::string folder) : m_folder(std::move(folder)), m_owner(getpid()) {}
    ~GameSession() override {
        if (getpid() != m_owner) return;
        // The folder holds the store and the level files the map read.
        const std::string command = "rm -rf '" + m_folder + "'";
        if (std::system(command.c_str()) != 0) engine::log("kelvane-levels: %s was not removed", m_folder.c_str());
    }

    bool start(const std::vector<std::string>& roots, const Screen& screen, std::string* reason) {
        engine::setLogSink([this](const std::string& line) { m_lastLog = line; });
        std::vector<std::string> search = {m_folder};
        search.insert(search.end(), roots.begin(), roots.end());
        HeadlessGame::setUp(m_folder + "/store.sqlite", search);
        engine::Director& director = engine::Director::getInstance();
        // A session is a new run: scenes a session before it built in this process go, and the
        // map is built afresh from this session's store.
        LevelEditor::destroyScene();
        Map::destroyScene();
        LevelEditor::resetRotations();
        // The screen as the game's launch sets it up: the design size from the frame, shown whole.
        auto* view = new engine::GLView();
        view->setFrameSize(float(screen.frameWidth), float(screen.frameHeight));
        const engine::Size design = DesignResolution::forFrame(float(screen.frameWidth), float(screen.frameHeight));
        view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
        director.setOpenGLView(view);
        General::windowSize = director.getWinSize();
        General::centerPoint = engine::Point(General::windowSize.width / 2, General::windowSize.height / 2);
        // Every level open, every lesson that can be skipped done (lessons gate the taps), no
        // red-block warning.
        ObjCCalls::setLevelsCount(Map::kLevelCount);
        for (int lesson = 0; lesson <= 4; ++lesson) ObjCCalls::setTutorialCompleted(lesson, true);
        ObjCCalls::setRedBlock(false);
        // Level 4's coin lesson halts play until its coin is caught; it runs only while no coin of
        // level 4 was ever caught.
        ObjCCalls::setCatchedCoins(4, 1);
        GameData::init();
        director.runWithScene(Map::scene());
        for (int i = 0; i < 5; ++i) director.mainLoop(kFrameSeconds);
        if (!Map::sharedInstance()) {
            *reason = "the map did not start";
            return false;
        }
        return true;
    }

    bool open(const std::string& data, int number, std::string* reason) override {
        if (number < 1 || number > Map::kLevelCount) {
            *reason = "level numbers run from 1 to " + std::to_string(Map::kLevelCount);
            return false;
        }
        char name[512], temporary[520];
        std::snprintf(name, sizeof name, "%s/Level_%03d.xml", m_folder.c_str(), number);
        std::snprintf(temporary, sizeof temporary, "%s.%d", name, int(getpid()));
        FILE* f = std::fopen(temporary, "wb");
        if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size()) {
            if (f) std::fclose(f);
            *reason = "cannot write the level for the map to read";
            return false;
        }
        std::fclose(f);
        // Whole or not at all: the map reads the file by this name.
        if (std::rename(temporary, name) != 0) {
            *reason = "cannot write the level for the map to read";
            return false;
        }
        engine::Director& director = engine::Director::getInstance();
        Map::sharedInstance()->openLevel(number - 1, 0, 0, false);
        // The map waits, reads the file and hands it to the level scene within a few frames.
        for (int i = 0; i < 600; ++i) {
            director.mainLoop(kFrameSeconds);
            engine::AutoreleasePool::shared().drain();
            if (LevelEditor::sharedInstance() && !Map::sharedInstance()->isLevelLoading()) break;
            if (LevelEditor::sharedInstance() && !LevelEditor::sharedInstance()->getAllBlocks().empty()) break;
        }
        m_level = LevelEditor::sharedInstance();
        if (!m_level) {
            *reason = "the map did not open it (" + m_lastLog + ")";
            return false;
        }
        m_frames = 0;
        m_onStage = 0;
        return true;
    }

    void tap(float x, float y) override { m_pending.push_back(engine::Point(x, y)); }

    void frame() override {
        engine::Director& director = engine::Director::getInstance();
        engine::TouchDispatcher& touches = director.getTouchDispatcher();
        // Last frame's touches come up, this frame's go down, as the desktop host does it.
        for (std::size_t i = 0; i < m_down.size(); ++i)
            touches.dispatch(engine::TouchDispatcher::Phase::Ended, {m_downIds[i]}, {m_down[i]});
        m_down.clear();
        m_downIds.clear();
        for (const engine::Point& p : m_pending) {
            const int id = m_nextId++;
            touches.dispatch(engine::TouchDispatcher::Phase::Began, {id}, {p});
            m_down.push_back(p);
            m_downIds.push_back(id);
        }
        m_pending.clear();
        director.mainLoop(kFrameSeconds);
        engine::AutoreleasePool::shared().drain();
        ++m_frames;
        if (director.getRunningScene() == LevelEditor::getScene()) ++m_onStage;
    }

    long frames() const override { return m_frames; }

    std::vector<BlockState> blocks() const override {
        std::vector<BlockState> out;
        if (!m_level) return out;
        for (PhysicSprite* block : m_level->getAllBlocks()) {
            BlockState s;
            s.type = block->getType();
            s.material = block->getMaterial();
            s.inPlay = m_level->getBlocks().contains(block);
            s.body = block->getPhysicBody();
            if (s.body) {
                s.x = s.body->GetPosition().x * LevelEditor::kPointsPerMetre;
                s.y = s.body->GetPosition().y * LevelEditor::kPointsPerMetre;
                s.vx = s.body->GetLinearVelocity().x;
                s.vy = s.body->GetLinearVelocity().y;
                s.spin = s.body->GetAngularVelocity();
            }
            // A block that fell and was hidden but kept for the win test is out of play too.
            if (!block->isVisible()) s.inPlay = false;
            out.push_back(s);
        }
        return out;
    }

    bool tapPoint(int index, float* x, float* y) const override {
        if (!m_level || index < 0 || index >= int(m_level->getAllBlocks().size())) return false;
        const b2Body* body = m_level->getAllBlocks().at(std::size_t(index))->getPhysicBody();
        if (!body) return false;
        float best = -1;
        b2Vec2 centre(0.0f, 0.0f);
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData md;
            f->GetMassData(&md);
            if (md.mass > best) {
                best = md.mass;
                centre = md.center;
            }
        }
        if (best < 0) return false;
        const b2Vec2 world = b2Mul(body->GetTransform(), centre);
        *x = world.x * LevelEditor::kPointsPerMetre;
        *y = world.y * LevelEditor::kPointsPerMetre;
        return true;
    }

    void setMaterial(int index, int material) override {
        if (!m_level || index < 0 || index >= int(m_level->getAllBlocks().size())) return;
        m_level->getAllBlocks().at(std::size_t(index))->setMaterial(material, false);
        m_level->calculateColbaOneBlock();
    }

    void shiftBlock(int index, float dx) override {
        if (!m_level || index < 0 || index >= int(m_level->getAllBlocks().size())) return;
        PhysicSprite* block = m_level->getAllBlocks().at(std::size_t(index));
        const b2Body* body = block->getPhysicBody();
        if (!body) return;
        const b2Vec2 at = body->GetPosition();
        block->setBodyPosition(engine::Point(at.x * LevelEditor::kPointsPerMetre + dx, at.y * LevelEditor::kPointsPerMetre));
        block->saveBodyCoordinats();
    }

    void seedRandom(unsigned long seed) override { GameRandom::seed(seed); }
    bool won() const override { return m_level && m_level->isLevelFinished(); }
    int stars() const override { return m_level ? m_level->getStarsCount() : 0; }
    bool failed() const override { return GameData::getLifes() == 0; }
    bool playable() const override {
        return m_level && m_onStage >= kStartFrames && !m_level->isPlayHalted() && !m_level->isLevelFinished();
    }

private:
    std::string m_folder;
    pid_t m_owner = 0;
    std::string m_lastLog;
    LevelEditor* m_level = nullptr;
    long m_frames = 0;
    long m_onStage = 0;
    int m_nextId = kFirstTouchId;
    std::vector<engine::Point> m_pending;
    std::vector<engine::Point> m_down;
    std::vector<int> m_downIds;
};

}  // namespace

std::unique_ptr<Session> makeSession(const std::vector<std::string>& roots, std::string* reason, const Screen& screen) {
    char folder[] = "/tmp/kelvane-levels-XXXXXX";
    if (!mkdtemp(folder)) {
        *reason = "no temporary folder";
        return nullptr;
    }
    auto session = std::make_unique<GameSession>(folder);
    if (!session->start(roots, screen, reason)) return nullptr;
    s_sessionMade = true;
    return session;
}

bool withSession(const std::vector<std::string>& roots, const Screen& screen, const std::function<std::string(Session&)>& work,
                 std::string* out, std::string* reason) {
    if (s_sessionMade) {
        // The level scene of this process was laid out for the first session's screen.
        *reason = "this process already plays levels; a session on another screen needs a process started without one";
        return false;
    }
    std::string text;
    const bool ran = inChild(
        [&](std::string* result) {
            std::string why;
            std::unique_ptr<Session> session = makeSession(roots, &why, screen);
            if (!session) {
                *result = "E" + why;
                return true;
            }
            *result = "R" + work(*session);
            // The child ends without destructors; its session's folder goes with it here.
            session.reset();
            return true;
        },
        &text);
    if (!ran || text.empty()) {
        *reason = "the session on " + designName(screen) + " crashed";
        return false;
    }
    if (text[0] == 'E') {
        *reason = text.substr(1);
        return false;
    }
    *out = text.substr(1);
    return true;
}

}  // namespace levels
