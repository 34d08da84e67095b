// Data that arrives from the host's social network: the player's id as decimal text, and a
// friend's card with photos (file bytes the bridge decodes before handing them over).
// Input: the id text, a line feed, then the photo's bytes.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"
#include "social/MFacebook.h"

namespace {

// The id the text stands for, read another way: digits only, 64 bits at most; else 0.
std::uint64_t expectedId(const std::string& text) {
    if (text.empty()) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    errno = 0;
    const unsigned long long id = std::strtoull(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string idText = input.substr(0, lineEnd);
    const std::string photoBytes = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);

    MFacebook* facebook = MFacebook::sharedInstance();
    std::uint64_t receivedId = 1;
    facebook->setReceiveMyFBIDCallback([&](std::uint64_t id) { receivedId = id; });
    int cards = 0;
    facebook->setReceiveFriendPhotoCallback([&](const std::string& id, engine::Texture2D* photo, const std::string&,
                                                int, int, engine::Texture2D* bigPhoto) {
        FUZZ_CHECK(id == idText);
        if (photo) FUZZ_CHECK(photo->getPixelsWide() > 0 && photo->getPixelsHigh() > 0);
        FUZZ_CHECK(photo == bigPhoto);
        ++cards;
    });

    MFacebook::receiveMyFBID(idText);
    FUZZ_CHECK(receivedId == expectedId(idText));

    engine::Image image;
    engine::Texture2D* photo = nullptr;
    if (image.initWithData(reinterpret_cast<const unsigned char*>(photoBytes.data()), photoBytes.size(), "friend photo"))
        photo = engine::Texture2D::create("", image.getWidth(), image.getHeight());
    MFacebook::receiveFriendPhoto(idText, photo, idText, int(size), -1, photo);
    FUZZ_CHECK(cards == 1);

    facebook->clearCallbacks();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
