// The library's entry points: what Android and the host's Java classes call. Each native turns
// its Java arguments into the game's own types, defensively, and forwards to the game on the
// renderer thread.
#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AndroidApp.h"
#include "JniEnvironment.h"
#include "base/Log.h"
#include "map/Map.h"
#include "social/FriendPhoto.h"
#include "social/MFacebook.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

using jni_bridge::AndroidApp;

namespace {

// No gesture of ours uses more fingers; a longer array from the host is cut here.
constexpr jsize kMostTouches = 10;

// Parallel arrays of ids and places in pixels; the shortest decides, up to kMostTouches.
bool readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, std::vector<int>* outIds,
                 std::vector<engine::Point>* outPixels) {
    // Java may pass null for an array, and JNI array functions must not be given one.
    if (!ids || !xs || !ys) {
        engine::log("JNI: touches without ids or places; ignored");
        return false;
    }
    jsize count = env->GetArrayLength(ids);
    // With 3 ids, 2 x values and 5 y values the count is 2, so no array is read past its end.
    // Twelve full entries would be cut to 10 by the next step.
    count = std::min(count, std::min(env->GetArrayLength(xs), env->GetArrayLength(ys)));
    count = std::min(count, kMostTouches);
    // An empty event is reported as unusable, so the callers forward nothing.
    if (count <= 0) return false;
    std::vector<jint> idValues(static_cast<std::size_t>(count));
    std::vector<jfloat> x(static_cast<std::size_t>(count)), y(static_cast<std::size_t>(count));
    // The region calls copy into our own vectors, so there are no array elements to release
    // afterwards.
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, x.data());
    env->GetFloatArrayRegion(ys, 0, count, y.data());
    for (jsize i = 0; i < count; ++i) {
        // Both outputs grow together, which keeps each id at the same index as its place.
        outIds->push_back(idValues[std::size_t(i)]);
        outPixels->emplace_back(x[std::size_t(i)], y[std::size_t(i)]);
    }
    return true;
}

// A photo from the host, or null: no array means no photo; anything but a 68 x 68 PNG of at most
// FriendPhoto::kMaxBytes bytes is refused with a log line, before a large array is copied.
engine::Texture2D* decodePhoto(JNIEnv* env, jbyteArray photo, const char* what) {
    if (!photo) return nullptr;
    const jsize length = env->GetArrayLength(photo);
    // Only the length is known at this point, so an oversized array is turned away before memory
    // is set aside for it. A negative length is passed as 0, since the cast to size_t would make
    // it huge.
    if (!FriendPhoto::isAcceptableSize(length < 0 ? 0 : std::size_t(length), what)) return nullptr;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    env->GetByteArrayRegion(photo, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
    return FriendPhoto::decode(bytes.data(), bytes.size(), what);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
#ifdef __ANDROID__
    // The sink is installed before anything else, so log lines from the rest of the library's
    // start already reach the platform log.
    engine::setLogSink([](const std::string& line) { __android_log_write(ANDROID_LOG_INFO, "kelvane", line.c_str()); });
#endif
    jni_bridge::setJavaVM(vm);
    // Tells the VM which JNI version the library needs; the VM refuses to load a library that
    // returns a version it doesn't support.
    return JNI_VERSION_1_4;
}

// --- The engine's renderer, surface and activity ------------------------------------------------

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeInit(JNIEnv* env, jobject, jint width, jint height) {
    // The environment is stored before init because the launch installs the JNI host, and the game
    // may call it while starting. Each new surface stores it again, so it follows the thread that
    // runs the renderer.
    jni_bridge::storeEnvironment(env);
    AndroidApp::get().init(width, height);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeRender(JNIEnv*, jobject, jlong frameTimeNanos) {
    AndroidApp::get().render(frameTimeNanos);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeTouchesBegin(JNIEnv*, jobject, jint id, jfloat x,
                                                                            jfloat y) {
    // A begin or an end reports one finger, so the braces build lists of one id and one point for
    // the shared list interface.
    AndroidApp::get().touchesBegin({id}, {engine::Point(x, y)});
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id, jfloat x,
                                                                          jfloat y) {
    AndroidApp::get().touchesEnd({id}, {engine::Point(x, y)});
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeTouchesMove(JNIEnv* env, jobject, jintArray ids,
                                                                           jfloatArray xs, jfloatArray ys) {
    std::vector<int> touchIds;
    std::vector<engine::Point> pixels;
    // When the arrays are refused the whole event is dropped, and the game sees no move.
    if (readTouches(env, ids, xs, ys, &touchIds, &pixels)) AndroidApp::get().touchesMove(touchIds, pixels);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeTouchesCancel(JNIEnv* env, jobject, jintArray ids,
                                                                             jfloatArray xs, jfloatArray ys) {
    std::vector<int> touchIds;
    std::vector<engine::Point> pixels;
    if (readTouches(env, ids, xs, ys, &touchIds, &pixels)) AndroidApp::get().touchesCancel(touchIds, pixels);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeOnPause(JNIEnv*, jobject) {
    AndroidApp::get().enterBackground();
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeOnResume(JNIEnv*, jobject) {
    AndroidApp::get().enterForeground();
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostRenderer_nativeBackPressed(JNIEnv*, jobject) {
    AndroidApp::get().backPressed();
}

JNIEXPORT jboolean JNICALL Java_com_morvek_host_HostSurfaceView_nativeInMainMenu(JNIEnv*, jobject) {
    return Map::mapIsVisible() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeSetPaths(JNIEnv* env, jclass,
                                                                        jobjectArray resourceFolders,
                                                                        jstring storeFile) {
    std::vector<std::string> folders;
    // A null array counts as no folders, and the launch then leaves the search roots alone.
    const jsize count = resourceFolders ? env->GetArrayLength(resourceFolders) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto folder = static_cast<jstring>(env->GetObjectArrayElement(resourceFolders, i));
        // No further element may be fetched while an exception is pending, so the loop stops and
        // keeps the folders read so far.
        if (jni_bridge::clearException(env, "nativeSetPaths")) break;
        std::string path = jni_bridge::toUtf8(env, folder);
        // Released in each round, so a long list doesn't fill the table of local references. A
        // null element reads as an empty path and is left out below.
        if (folder) env->DeleteLocalRef(folder);
        if (!path.empty()) folders.push_back(std::move(path));
    }
    // A null store file arrives as an empty string, for which the launch doesn't set a store path.
    AndroidApp::get().setPaths(std::move(folders), jni_bridge::toUtf8(env, storeFile));
}

// Ends the director, after which render returns without drawing.
JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeCloseApp(JNIEnv*, jclass) { AndroidApp::get().close(); }

// --- Answers from the host's services -----------------------------------------------------------

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeLoginSuccessful(JNIEnv*, jclass) {
    MFacebook::loginSuccessful();
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeSortFBUsers(JNIEnv*, jclass) { MFacebook::sortFBUsers(); }

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeReceiveUserScore(JNIEnv* env, jclass, jstring id,
                                                                                jint score, jint level) {
    // A null id is passed on as an empty string.
    MFacebook::receiveUserScore(jni_bridge::toUtf8(env, id), score, level);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeInternetStateChanged(JNIEnv*, jclass,
                                                                                    jboolean connected) {
    // The comparison turns the JNI byte into a real bool.
    MFacebook::internetStateChanged(connected == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeReceiveMyFBID(JNIEnv* env, jclass, jstring id) {
    MFacebook::receiveMyFBID(jni_bridge::toUtf8(env, id));
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeReceiveFriendPhoto(JNIEnv* env, jclass, jstring id,
                                                                                  jbyteArray photo, jstring name,
                                                                                  jint score, jint level,
                                                                                  jbyteArray bigPhoto) {
    const std::string friendId = jni_bridge::toUtf8(env, id);
    // The two photos are decoded independently: if one is absent or refused, its pointer is null
    // while the other, the name and the scores are still delivered.
    engine::Texture2D* small = decodePhoto(env, photo, "photo");
    engine::Texture2D* big = decodePhoto(env, bigPhoto, "big photo");
    MFacebook::receiveFriendPhoto(friendId, small, jni_bridge::toUtf8(env, name), score, level, big);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeRewardSuccessfully(JNIEnv*, jclass) {
    // Success and failure end in the same function and differ only in this flag, so the game hears
    // of both outcomes.
    Map::completeRewardedVideoBoost(true);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeRewardFailed(JNIEnv*, jclass) {
    Map::completeRewardedVideoBoost(false);
}

JNIEXPORT void JNICALL Java_com_morvek_host_HostActivity_nativeGoogleLoginSuccsesful(JNIEnv*, jclass) {
    Map::googleLoginSuccsesful();
}

JNIEXPORT void JNICALL Java_com_morvek_kv5_Kelvane_nativeGoogleLoginSuccsesful(JNIEnv*, jclass) {
    // The same answer as the host activity's native above. JNI ties a name to one class, so each
    // class that declares the method needs its own function.
    Map::googleLoginSuccsesful();
}

JNIEXPORT void JNICALL Java_com_morvek_kv5_NetworkChangeReceiver_nativeCheckInternetConnection(JNIEnv*, jclass) {
    // The receiver can fire while no map exists, and the check is then skipped.
    if (Map::sharedInstance()) Map::checkInternetConnection();
}

}  // extern "C"
