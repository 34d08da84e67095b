#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace engine {

class Image;

/// An image known to the engine: its file, its size in pixels and, once the renderer has
/// uploaded it, its GL texture name. Sizes come from the image header, so scenes can be built and
/// laid out with no GL context at all (tests, tools).
class Texture2D : public Ref {
public:
    /// Autoreleased. `path` is the full path the pixels come from (empty for textures made in
    /// memory, such as render targets).
    static Texture2D* create(std::string path, int pixelsWide, int pixelsHigh);
    /// Autoreleased; a texture of pixels decoded in memory (pictures that arrive as bytes, such
    /// as a friend's photo from the host). It keeps its pixels, so the renderer can upload them
    /// again after the GL context was lost. Null for an empty image.
    static Texture2D* createWithImage(const Image& image);

    /// The pixels of a createWithImage texture; null for a texture read from its file.
    const Image* getImage() const { return m_image.get(); }

    const std::string& getPath() const { return m_path; }
    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    /// Content size in design units; the game ships one resolution, so one pixel is one unit.
    Size getContentSize() const { return Size(float(m_pixelsWide), float(m_pixelsHigh)); }

    /// The GL name, 0 while not uploaded. Set by the renderer, which also deletes it.
    unsigned getGLName() const { return m_glName; }
    void setGLName(unsigned name) { m_glName = name; }
    /// Colour channels were multiplied by alpha when decoded (true for every image the engine loads).
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }
    void setPremultipliedAlpha(bool value) { m_premultipliedAlpha = value; }
    /// True when the image could not be decoded: it draws nothing.
    bool isBroken() const { return m_broken; }
    void setBroken(bool value) { m_broken = value; }

    /// Clear regions: an atlas keeps a fully transparent picture (a sweep's empty frames) as a
    /// tiny trimmed frame, and a sprite showing one draws nothing. Whether a region's pixels are
    /// all clear can only be told from the pixels, which exist only while the renderer uploads
    /// them, so the question is asked beforehand (when the atlas's frames are read) and answered
    /// by the upload. `rect` is in texture pixels, y down, as a frame covers it; larger than
    /// kClearQuestionSize either way it is not worth asking (a trimmed frame that big holds pixels).
    static constexpr float kClearQuestionSize = 2.0f;
    void askWhetherClear(const Rect& rect);
    /// True only when `rect` was asked about and the last upload found every pixel in it, and one
    /// pixel around it (linear filtering reaches that far), transparent black. Unknown is false.
    bool isKnownClear(const Rect& rect) const;
    /// Answers the questions from the picture being uploaded (RGBA rows from the top). Only for
    /// pixels that are the texture's content: a render target's are drawn into later.
    void answerClearQuestions(const std::uint8_t* rgba, int width, int height);

    /// Hook the renderer installs so that a texture that dies also frees its GL name.
    using DeleteHook = void (*)(unsigned glName);
    static void setDeleteHook(DeleteHook hook);

    ~Texture2D() override;

private:
    Texture2D(std::string path, int pixelsWide, int pixelsHigh);

    std::string m_path;
    std::unique_ptr<const Image> m_image;
    int m_pixelsWide;
    int m_pixelsHigh;
    unsigned m_glName = 0;
    bool m_premultipliedAlpha = true;
    bool m_broken = false;
    struct ClearQuestion {
        Rect rect;
        bool clear;
    };
    std::vector<ClearQuestion> m_clearQuestions;
};

}  // namespace engine
