#pragma once

#include <string>

#include "core/Selectors.h"
#include "core/Touch.h"
#include "nodes/Sprite.h"
#include "resources/FrameByName.h"

/// The game's one button class: every button, window background and tappable picture is one.
///
/// A sprite that registers with the touch dispatcher while it is on stage, as a targeted handler
/// with its own priority and swallow flag, and follows one touch at a time. While pressed it can
/// show a "lit" picture, which dissolves over half a second on release. Its handlers never run
/// inside the touch callback: each is queued as an instant call action on the sprite and runs at
/// the next action update.
class TouchableSprite : public engine::Sprite, public engine::TargetedTouchDelegate {
public:
    /// Tag of the lit overlay child.
    static constexpr int kLitOverlayTag = 375;

    /// Autoreleased. Shows the atlas frame `frameName` (recorded as the normal texture name).
    /// `extraWidth`/`extraHeight` grow (or, negative, shrink) the touch area; `priority` and
    /// `swallow` go to the dispatcher when the sprite enters the stage. A missing frame is logged
    /// and gives a sprite with no picture, so the screen still builds.
    static TouchableSprite* createWithFrame(const char* frameName, int tag, float extraWidth, float extraHeight,
                                            bool allowOpacityControl, bool swallow, int priority,
                                            bool checkTouchArea);
    /// The same with an image file. A frame of the whole image is registered under the file name
    /// when the frame cache has none, so later texture switches by name work.
    static TouchableSprite* createWithFile(const char* fileName, int tag, float extraWidth, float extraHeight,
                                           bool allowOpacityControl, bool swallow, int priority,
                                           bool checkTouchArea);

    // --- Configuration -------------------------------------------------------------------------
    /// Design units added to the content size for hit testing; negative values shrink the area.
    void setAdditionalTouchArea(float width, float height);
    /// How the added area is split between the two sides (default (0.5, 0.5)).
    void setTouchAnchorPoint(const engine::Point& anchor);
    /// While set, an opacity below 50 makes the sprite ignore touches and report itself invisible.
    void setAllowOpacityControl(bool allow);
    /// A button abandons its press when the finger is dragged out of the touch area.
    void setIsButton(bool isButton);
    /// Read when the sprite enters the stage: set them before adding it to a running scene.
    void setPriority(int priority);
    void setSwallow(bool swallow);

    // --- Textures ------------------------------------------------------------------------------
    /// Shows the frame `name` (made from the image file of that name when no atlas has it),
    /// keeping the current blend function.
    void setNormalTexture(const char* name);
    const std::string& getNormalTextureName() const { return m_normalTextureName; }
    /// The frame shown while pressed; a lit frame equal to the normal one shows no change.
    void setLitTexture(const char* frameName);
    /// Like setLitTexture, with an image file.
    void setLitFileTexture(const char* fileName);
    const std::string& getLitTextureName() const { return m_litTextureName; }

    // --- Handlers ------------------------------------------------------------------------------
    /// `handler` of `target` (not retained: the target is usually the layer holding the sprite)
    /// is called with `sender` (retained; may be null) when a press begins.
    /// @warning A sender that holds the sprite, such as its parent, keeps both alive: pass it as
    /// the target instead.
    void setBeganAction(engine::Ref* target, engine::CallObjectSelector handler, engine::Ref* sender);
    /// The same, when a press completes.
    void setEndedAction(engine::Ref* target, engine::CallObjectSelector handler, engine::Ref* sender);

    // --- Hit testing ---------------------------------------------------------------------------
    /// The touch area relative to the anchor point: the content size plus the additional area,
    /// split by the touch anchor point.
    engine::Rect rect() const;
    bool containsTouchLocation(engine::Touch* touch) const;
    /// True while no touch holds the sprite (or its press was abandoned).
    bool isReleased() const { return m_released; }

    // --- Node and touch overrides --------------------------------------------------------------
    /// Visible, and with opacity control also at least 50 opaque.
    bool isVisible() const override;
    void setVisible(bool visible) override;
    void setTag(int tag) override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    /// Drawn by its plain visibility flag: a window fading out stays drawn below the opacity at
    /// which it stops taking touches.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;
    const char* getDescription() const override { return "TouchableSprite"; }

    ~TouchableSprite() override;

protected:
    TouchableSprite() = default;

private:
    struct Handler {
        engine::Ref* target = nullptr;  // not retained
        engine::CallObjectSelector selector = nullptr;
        engine::Ref* sender = nullptr;  // retained unless it is the sprite itself
    };

    static TouchableSprite* make(engine::SpriteFrame* frame, const char* name, int tag, float extraWidth,
                                 float extraHeight, bool allowOpacityControl, bool swallow, int priority,
                                 bool checkTouchArea);
    bool passesGate(bool checkOwnVisibility) const;
    void queue(const Handler& handler);
    void setHandler(Handler& slot, engine::Ref* target, engine::CallObjectSelector selector, engine::Ref* sender);
    void clearHandler(Handler& slot);
    void showFrame(const std::string& name);
    void returnToNormal();
    void releasePendingPress();
    void hideLitOverlay();
    void removeLitOverlay();
    bool litOverlayAtRest() const;

    bool m_released = true;
    std::string m_normalTextureName;
    std::string m_litTextureName;
    // The two pictures' frames as last looked up: a switch is set to the same pictures at every
    // level's start.
    engine::FrameByName m_normalFrame;
    engine::FrameByName m_litFrame;
    int m_touchTag = kInvalidTag;
    bool m_allowChangeTexture = false;
    bool m_allowOpacityControl = false;
    bool m_checkTouchArea = true;
    Handler m_beganHandler;
    Handler m_endedHandler;
    bool m_isButton = false;
    bool m_swallow = true;
    int m_priority = 10;
    engine::Size m_additionalTouchArea;
    engine::Point m_touchAnchorPoint{0.5f, 0.5f};
    engine::Sprite* m_litOverlay = nullptr;  // a child; the children list holds it
};
