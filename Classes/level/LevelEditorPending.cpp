// Level-screen operations whose windows arrive with the map's windows (the level's shop, info and
// free-boost windows). Until then they say so in the log and change nothing.

#include "General/TouchableSprite.h"
#include "base/Log.h"
#include "level/LevelEditor.h"

void LevelEditor::infoPowersPressed(engine::Ref*) {
    engine::log("LevelEditor: the power-up information window is not available yet");
}

void LevelEditor::closeOtherWindows(engine::Ref* except) {
    // The level's windows are made by the shop; none exists before it does.
    for (TouchableSprite* window : {m_shopWindow, m_infoWindow, m_boostWindow}) {
        if (window && window != except && window->getOpacity() >= 50)
            engine::log("LevelEditor: the level's windows close with the shop");
    }
}
