// What the lessons use of the level screen, and the power units they hand out, each hand-out
// stored as one change.

#include "level/LevelEditor.h"
#include "nodes/SpriteBatchNode.h"
#include "storage/ObjCCalls.h"

engine::LayerColor* LevelEditor::lessonDimLayer() { return m_pauseMenu.getDimLayer(); }

engine::Node* LevelEditor::powerBar() { return m_hudBatch; }

void LevelEditor::grantGift(int kind) {
    // The flag and the unit together, or neither: a unit without its flag would outlive the run.
    ObjCCalls::Transaction gift;
    ObjCCalls::setFictivePower(kind, true);
    m_powerups.addStock(kind, 1);
    gift.commit();
}

void LevelEditor::grantReward(int kind, int flag) {
    ObjCCalls::Transaction reward;
    m_powerups.addStock(kind, 3);
    ObjCCalls::setTutorialCompleted(flag, true);
    reward.commit();
}
