#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"

namespace engine {

class PlistValue;

/// What a particle description file (the de facto particle `.plist` of the usual particle
/// designers) says about an emitter. Plain data: the emitter reads it, nothing here simulates.
/// Angles are degrees, times seconds, sizes, positions, speeds and accelerations design units
/// (per second, per second squared). Every value the file leaves out is 0.
struct ParticleDescription {
    enum class EmitterMode { Gravity = 0, Radius = 1 };

    /// Settings of gravity mode (emitterType 0).
    struct GravityMode {
        Point gravity;                        ///< units/s², y up
        float speed = 0, speedVariance = 0;   ///< units/s
        float radialAcceleration = 0, radialAccelerationVariance = 0;
        float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
        bool rotationIsDirection = false;     ///< particles turn to face the way they move
    };

    /// Settings of radius mode (emitterType 1): particles circle the emitter.
    struct RadiusMode {
        float startRadius = 0, startRadiusVariance = 0;  ///< "maxRadius": where particles are born
        float endRadius = 0, endRadiusVariance = 0;      ///< "minRadius": where they end up
        float rotatePerSecond = 0, rotatePerSecondVariance = 0;  ///< degrees/s
    };

    /// Total particles the emitter holds at once (1 to kMaxParticles).
    int maxParticles = 0;
    float angle = 0, angleVariance = 0;  ///< emission direction, degrees counter-clockwise from +x
    /// How long the emitter emits; kDurationInfinity (−1) emits forever.
    float duration = 0;
    /// GL blend factors (for example 770 = GL_SRC_ALPHA, 771 = GL_ONE_MINUS_SRC_ALPHA, 1 = GL_ONE).
    int blendSource = 0, blendDestination = 0;
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};    ///< channels 0..1
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    float startSize = 0, startSizeVariance = 0;
    /// kStartSizeEqualToEndSize (−1) keeps the start size for the whole life.
    float finishSize = 0, finishSizeVariance = 0;
    Point sourcePosition, sourcePositionVariance;
    float rotationStart = 0, rotationStartVariance = 0;  ///< spin of each particle, degrees
    float rotationEnd = 0, rotationEndVariance = 0;
    float life = 0, lifeVariance = 0;  ///< "particleLifespan", seconds
    /// Particles per second. Files that leave it out get defaultEmissionRate(maxParticles, life, lifeVariance).
    float emissionRate = 0;
    bool emissionRateGiven = false;
    /// 0 free, 1 relative, 2 grouped; absent in most files (the emitter then keeps its default).
    std::optional<int> positionType;
    EmitterMode emitterMode = EmitterMode::Gravity;
    GravityMode gravityMode;
    RadiusMode radiusMode;

    /// "textureFileName" as written; may be empty when the image is embedded.
    std::string textureFileName;
    /// The texture's name for TextureCache::addImage (the written name in the description's folder
    /// when a file is there, else as written), or empty when no such file exists.
    std::string textureImageName;
    /// The embedded image ("textureImageData") inflated back to its file bytes (PNG, JPEG...),
    /// for the renderer to decode. Empty when the file embeds none or it could not be inflated.
    std::vector<unsigned char> textureImageBytes;

    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    /// The emitter indexes its quads with 16-bit indices (four vertices each), so no more fit.
    static constexpr int kMaxParticles = 16384;

    /// Reads the description file `plistName` (resolved through FileUtils) into `out`. False, with
    /// one log line naming the file and the reason, when it is missing or malformed; `out` is then
    /// reset to an empty description. A broken embedded image only logs and leaves the bytes empty.
    static bool loadFromFile(const std::string& plistName, ParticleDescription& out);
    /// The same from an already parsed dictionary; `plistName` names it in log lines and gives the
    /// folder the texture file is looked for in. `badNumberKeys` are the keys whose numbers could
    /// not be read (see Plist::parseFile): one the emitter uses fails the file, one its mode
    /// never reads (gravity keys in a radius-mode file, say) is logged and left out.
    static bool loadFromDictionary(const PlistValue& dictionary, const std::string& plistName, ParticleDescription& out,
                                   const std::vector<std::string>& badNumberKeys = {});

    /// The rate for a file that gives none: all its particles over one life span, so each dying
    /// particle is replaced. A life span of 0 with a variance makes a burst: every particle at
    /// once (infinity), each living what the variance gives it. With no life at all (or a
    /// negative one) no particle would live, and nothing is emitted.
    static float defaultEmissionRate(int maxParticles, float life, float lifeVariance);

    /// The description of `plistName`, read on first use and kept for the whole process (emitters
    /// are made often, the file read once). nullptr when it cannot be read (logged once per call).
    static const ParticleDescription* getOrLoad(const std::string& plistName);
    /// Forgets every kept description.
    static void purgeCache();

    /// Inflates zlib- or gzip-compressed `size` bytes (not owned). False (and `out` empty) on bad
    /// data or when the result would exceed `maxBytes`.
    static bool inflate(const unsigned char* data, std::size_t size, std::size_t maxBytes,
                        std::vector<unsigned char>& out);
};

}  // namespace engine
