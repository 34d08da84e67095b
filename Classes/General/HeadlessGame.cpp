/*
 * Sets up a windowless, silent run in one call by replacing the process-wide store, audio engine,
 * search roots, view, screen sizes and random seeds.
 */
#include "General/HeadlessGame.h"

#include <memory>

#include "General/GameRandom.h"
#include "General/General.h"
#include "audio/AudioEngine.h"
#include "audio/SilentAudioEngine.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "resources/FileUtils.h"
#include "resources/UserDefault.h"

void HeadlessGame::setUp(const std::string& storePath, const std::vector<std::string>& roots, std::uint64_t seed) {
    engine::UserDefault::setStorePath(storePath);
    engine::AudioEngine::setInstance(std::make_unique<engine::SilentAudioEngine>());
    engine::FileUtils::getInstance().setSearchRoots(roots);
    engine::Director& director = engine::Director::getInstance();
    // The reset comes before the new view is attached, so a run does not start from the previous
    // run's director state.
    director.reset();
    auto* view = new engine::GLView();
    view->setFrameSize(kFrameWidth, kFrameHeight);
    view->setDesignResolutionSize(kFrameWidth, kFrameHeight, engine::ResolutionPolicy::ShowAll);
    director.setOpenGLView(view);
    // AppDelegate's launch, which otherwise fills these, is not used here.
    General::windowSize = engine::Size(kFrameWidth, kFrameHeight);
    General::centerPoint = engine::Point(kFrameWidth / 2.0f, kFrameHeight / 2.0f);
    GameRandom::seed(seed);
}
