/*
 * Turns a particle plist into a ParticleDescription and keeps loaded ones in a process-wide cache.
 * getOrLoad() resolves the name and looks in the cache; on a miss loadFromFile() parses the plist,
 * collecting the keys whose numbers are malformed, and loadFromDictionary() decides whether those
 * matter before it reads the fields. Texture trouble, whether a missing file or bad embedded data,
 * does not fail a load. Pointers from getOrLoad() belong to the cache and last until purgeCache().
 */
#include "resources/ParticleDescription.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_map>

#include "base/Log.h"
#include "resources/FileUtils.h"
#include "resources/Plist.h"

namespace engine {
namespace {

// An embedded particle image is a small picture; anything inflating past this is not one.
constexpr std::size_t kMaxEmbeddedImageBytes = 16u * 1024 * 1024;

// Keyed by resolved full path. The map is allocated once and never deleted, so no destructor runs
// for it at exit, and holding each description by unique_ptr keeps its address fixed while the map
// grows.
std::unordered_map<std::string, std::unique_ptr<ParticleDescription>>& cache() {
    static auto* descriptions = new std::unordered_map<std::string, std::unique_ptr<ParticleDescription>>();
    return *descriptions;
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", and a name with no slash gives an empty string.
std::string folderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Tests only the leading bytes. They cannot be mistaken for compressed data: gzip starts with 1f
// 8b, and the low four bits of a zlib header's first byte are 8, unlike those of 0x89 or 0xff.
bool looksLikeImage(const std::vector<unsigned char>& bytes) {
    static const unsigned char png[4] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::equal(png, png + 4, bytes.begin())) return true;
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

// Joins the prefix with each channel name, so "startColor" reads "startColorRed" and so on.
// isUsedNumberKey() builds the same names and has to stay in step.
Color4F readColor(const PlistValue& d, const char* prefix) {
    std::string p = prefix;
    return Color4F{d[p + "Red"].asFloat(), d[p + "Green"].asFloat(), d[p + "Blue"].asFloat(), d[p + "Alpha"].asFloat()};
}

// The image travels as base64 text (sometimes as a <data> value) of gzip or zlib bytes.
void readEmbeddedImage(const PlistValue& value, const std::string& plistName, std::vector<unsigned char>& out) {
    std::vector<unsigned char> packed;
    if (value.getType() == PlistValue::Type::Data) {
        packed = value.getData();
    } else if (!Plist::decodeBase64(value.asString(), packed)) {
        log(LogLevel::Warning, "Particle description %s: textureImageData is not base64; no embedded image", plistName.c_str());
        return;
    }
    // An empty value counts as no embedded image and is not worth a warning.
    if (packed.empty()) return;
    if (looksLikeImage(packed)) {  // stored without compression
        out = std::move(packed);
        return;
    }
    if (!ParticleDescription::inflate(packed.data(), packed.size(), kMaxEmbeddedImageBytes, out))
        log(LogLevel::Warning, "Particle description %s: textureImageData cannot be inflated; no embedded image", plistName.c_str());
}

// Keys only one emitter mode reads; the other mode never looks at them.
const char* const kGravityOnlyKeys[] = {"gravityx",           "gravityy",
                                        "speed",              "speedVariance",
                                        "radialAcceleration", "radialAccelVariance",
                                        "tangentialAcceleration", "tangentialAccelVariance",
                                        "rotationIsDir"};
// These tables must follow loadFromDictionary(): a number key read there but listed nowhere here
// would have its malformed value passed over as unused.
const char* const kRadiusOnlyKeys[] = {"maxRadius",         "maxRadiusVariance", "minRadius",
                                       "minRadiusVariance", "rotatePerSecond",   "rotatePerSecondVariance"};
// Every other key the reader takes a number from.
const char* const kCommonNumberKeys[] = {
    "maxParticles", "emitterType", "angle", "angleVariance", "duration", "blendFuncSource", "blendFuncDestination",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "FinishParticleSizeVariance", "sourcePositionx", "sourcePositiony", "sourcePositionVariancex",
    "sourcePositionVariancey", "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "particleLifespan", "particleLifespanVariance", "emissionRate", "positionType"};

// Comparing each entry with a std::string compares the text, not the pointers.
bool isOneOf(const std::string& key, const char* const* keys, std::size_t count) {
    return std::find(keys, keys + count, key) != keys + count;
}

bool isUsedNumberKey(const std::string& key, bool radiusMode) {
    for (const char* colour : {"startColor", "startColorVariance", "finishColor", "finishColorVariance"}) {
        for (const char* channel : {"Red", "Green", "Blue", "Alpha"}) {
            if (key == std::string(colour) + channel) return true;
        }
    }
    if (isOneOf(key, kCommonNumberKeys, std::size(kCommonNumberKeys))) return true;
    return radiusMode ? isOneOf(key, kRadiusOnlyKeys, std::size(kRadiusOnlyKeys))
                      : isOneOf(key, kGravityOnlyKeys, std::size(kGravityOnlyKeys));
}

// Tools leave placeholders in the keys of the mode a file does not use; only a bad number the
// emitter would read fails the file.
bool acceptBadNumbers(const PlistValue& d, const std::string& plistName, const std::vector<std::string>& badNumberKeys) {
    // With emitterType 0, a malformed "maxRadius" is merely noted, while a malformed "speed"
    // rejects the file. A malformed "emitterType" rejects it in either mode, being a common key.
    if (badNumberKeys.empty()) return true;
    const bool radiusMode = d["emitterType"].asInt() == 1;
    std::string ignored;
    for (const std::string& key : badNumberKeys) {
        if (isUsedNumberKey(key, radiusMode)) {
            log(LogLevel::Warning, "Particle description %s: %s is not a number (\"%.40s\")", plistName.c_str(), key.c_str(),
                d[key].asString().c_str());
            return false;
        }
        // Collects the harmless keys so that they share one log line, written only if no bad key
        // turns out to be used.
        ignored += (ignored.empty() ? "" : ", ") + key;
    }
    log(LogLevel::Warning, "Particle description %s: ignored %s, not numbers and not read by a %s-mode emitter", plistName.c_str(),
        ignored.c_str(), radiusMode ? "radius" : "gravity");
    return true;
}

}  // namespace

// Unpacks one complete gzip or zlib stream into out, which is left empty on failure. Output of
// exactly maxBytes is accepted, one byte more is not. Bytes following the end of the stream are
// ignored.
bool ParticleDescription::inflate(const unsigned char* data, std::size_t size, std::size_t maxBytes,
                                  std::vector<unsigned char>& out) {
    out.clear();
    // zlib's input count is a 32-bit uInt here, so a larger size would be cut down by the cast
    // below.
    if (!data || size == 0 || size > UINT32_MAX) return false;
    // Zeroed fields make zlib use its default allocator and tell it that no input is set yet;
    // inflateInit2 reads them.
    z_stream stream{};
    // 15 window bits plus 32: let zlib tell a gzip header from a zlib one.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    // zlib declares its input pointer non-const by default but does not write through it.
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    unsigned char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        // The global qualifier is required: inside this member function a plain inflate would name
        // the member itself.
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        std::size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so a tiny input that expands enormously is stopped with at
        // most one extra chunk decoded. The status set here only serves to take the failure path
        // below.
        if (out.size() + produced > maxBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR;  // input ended before the stream did
        }
    }
    // Every way out of the loop comes through here, so zlib's internal state is released on
    // failure as well.
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

// The rate that keeps about maxParticles alive: 100 particles living 2 seconds need 50 a second. A
// life of zero with some variance gives infinity, which users of the rate must be able to handle;
// a negative life, or zero with no variance, gives 0.
float ParticleDescription::defaultEmissionRate(int maxParticles, float life, float lifeVariance) {
    if (life > 0) return float(maxParticles) / life;
    return life == 0 && lifeVariance > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
}

// Fills out only on success. It is reset first and the fields are gathered in a local that is
// moved over at the end, so a rejected dictionary leaves a default description, never a
// half-filled one.
bool ParticleDescription::loadFromDictionary(const PlistValue& d, const std::string& plistName, ParticleDescription& out,
                                             const std::vector<std::string>& badNumberKeys) {
    out = ParticleDescription();
    if (!d.isDictionary()) {
        log(LogLevel::Warning, "Particle description %s is not a dictionary", plistName.c_str());
        return false;
    }
    // Must come before the fields are read, as the reads below do not check for malformed numbers
    // themselves.
    if (!acceptBadNumbers(d, plistName, badNumberKeys)) return false;
    int maxParticles = d["maxParticles"].asInt();
    if (maxParticles <= 0) {
        log(LogLevel::Warning, "Particle description %s has no particles (maxParticles %d)", plistName.c_str(), maxParticles);
        return false;
    }
    int emitterType = d["emitterType"].asInt();
    if (emitterType != 0 && emitterType != 1) {
        log(LogLevel::Warning, "Particle description %s has unknown emitterType %d", plistName.c_str(), emitterType);
        return false;
    }
    ParticleDescription r;
    // Too many particles is corrected, not refused. The clamp has to precede the default emission
    // rate below, which is worked out from the reduced count.
    if (maxParticles > kMaxParticles) {
        log(LogLevel::Warning, "Particle description %s asks for %d particles; using %d", plistName.c_str(), maxParticles, kMaxParticles);
        maxParticles = kMaxParticles;
    }
    r.maxParticles = maxParticles;
    r.angle = d["angle"].asFloat();
    r.angleVariance = d["angleVariance"].asFloat();
    r.duration = d["duration"].asFloat();
    r.blendSource = d["blendFuncSource"].asInt();
    r.blendDestination = d["blendFuncDestination"].asInt();
    r.startColor = readColor(d, "startColor");
    r.startColorVariance = readColor(d, "startColorVariance");
    r.finishColor = readColor(d, "finishColor");
    r.finishColorVariance = readColor(d, "finishColorVariance");
    r.startSize = d["startParticleSize"].asFloat();
    r.startSizeVariance = d["startParticleSizeVariance"].asFloat();
    r.finishSize = d["finishParticleSize"].asFloat();
    // The designers write this one key with a capital F; accept either spelling.
    const PlistValue* finishVariance = d.find("FinishParticleSizeVariance");
    // When both spellings are present, the capitalised one wins.
    r.finishSizeVariance = (finishVariance ? *finishVariance : d["finishParticleSizeVariance"]).asFloat();
    r.sourcePosition = Point(d["sourcePositionx"].asFloat(), d["sourcePositiony"].asFloat());
    r.sourcePositionVariance = Point(d["sourcePositionVariancex"].asFloat(), d["sourcePositionVariancey"].asFloat());
    r.rotationStart = d["rotationStart"].asFloat();
    r.rotationStartVariance = d["rotationStartVariance"].asFloat();
    r.rotationEnd = d["rotationEnd"].asFloat();
    r.rotationEndVariance = d["rotationEndVariance"].asFloat();
    r.life = d["particleLifespan"].asFloat();
    r.lifeVariance = d["particleLifespanVariance"].asFloat();
    // Looked up with find() to tell an absent key from a stated zero: a given rate is kept
    // whatever it is, and only an absent one is derived from life and count.
    if (const PlistValue* rate = d.find("emissionRate")) {
        r.emissionRate = rate->asFloat();
        r.emissionRateGiven = true;
    } else {
        r.emissionRate = defaultEmissionRate(r.maxParticles, r.life, r.lifeVariance);
    }
    // An absent key leaves the default that the description was constructed with.
    if (const PlistValue* positionType = d.find("positionType")) r.positionType = positionType->asInt();

    // Both parameter groups are filled whichever mode is chosen, so emitterMode must be consulted
    // before either is used; the other group may hold values read from placeholders.
    r.emitterMode = emitterType == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    r.gravityMode.gravity = Point(d["gravityx"].asFloat(), d["gravityy"].asFloat());
    r.gravityMode.speed = d["speed"].asFloat();
    r.gravityMode.speedVariance = d["speedVariance"].asFloat();
    r.gravityMode.radialAcceleration = d["radialAcceleration"].asFloat();
    r.gravityMode.radialAccelerationVariance = d["radialAccelVariance"].asFloat();
    r.gravityMode.tangentialAcceleration = d["tangentialAcceleration"].asFloat();
    r.gravityMode.tangentialAccelerationVariance = d["tangentialAccelVariance"].asFloat();
    r.gravityMode.rotationIsDirection = d["rotationIsDir"].asBool();
    // The plist's maximum radius is where a particle starts and its minimum is where it ends.
    r.radiusMode.startRadius = d["maxRadius"].asFloat();
    r.radiusMode.startRadiusVariance = d["maxRadiusVariance"].asFloat();
    r.radiusMode.endRadius = d["minRadius"].asFloat();
    r.radiusMode.endRadiusVariance = d["minRadiusVariance"].asFloat();
    r.radiusMode.rotatePerSecond = d["rotatePerSecond"].asFloat();
    r.radiusMode.rotatePerSecondVariance = d["rotatePerSecondVariance"].asFloat();

    r.textureFileName = d["textureFileName"].asString();
    if (!r.textureFileName.empty()) {
        // The folder of the description takes precedence: for "fx/fire.plist" and "spark.png",
        // "fx/spark.png" is tried before "spark.png". If neither exists, textureImageName keeps
        // its default while textureFileName still holds the name asked for.
        std::string besideDescription = folderOf(plistName) + r.textureFileName;
        FileUtils& files = FileUtils::getInstance();
        if (files.isFileExist(besideDescription)) {
            r.textureImageName = besideDescription;
        } else if (files.isFileExist(r.textureFileName)) {
            r.textureImageName = r.textureFileName;
        }
    }
    // Read even when a texture file was found, so a description may carry both.
    if (const PlistValue* embedded = d.find("textureImageData"))
        readEmbeddedImage(*embedded, plistName, r.textureImageBytes);

    out = std::move(r);
    return true;
}

// Reads the file afresh on each call and does not touch the cache. The name as given, not the full
// path, is passed on, because texture names are resolved against its folder.
bool ParticleDescription::loadFromFile(const std::string& plistName, ParticleDescription& out) {
    out = ParticleDescription();
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistName);  // logs when missing
    if (fullPath.empty()) return false;
    // Malformed numbers are gathered here instead of failing the parse, since only the dictionary
    // reader knows which keys the emitter mode uses.
    std::vector<std::string> badNumberKeys;
    PlistValue root = Plist::parseFile(fullPath, &badNumberKeys);  // logs when malformed
    if (root.isNone()) return false;
    return loadFromDictionary(root, plistName, out, badNumberKeys);
}

// Null when the file is missing or rejected. Failures are not remembered, so each later call tries
// the file again and logs again.
const ParticleDescription* ParticleDescription::getOrLoad(const std::string& plistName) {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(plistName);
    if (fullPath.empty()) return nullptr;
    // Different names that resolve to one path share a single description, whose texture lookup
    // used the name that loaded it first.
    auto found = cache().find(fullPath);
    if (found != cache().end()) return found->second.get();
    auto description = std::make_unique<ParticleDescription>();
    if (!loadFromFile(plistName, *description)) return nullptr;
    return cache().emplace(fullPath, std::move(description)).first->second.get();
}

// Destroys every cached description, so pointers obtained from getOrLoad() must no longer be used
// after this. The next request for a name reads its file again.
void ParticleDescription::purgeCache() { cache().clear(); }

}  // namespace engine
