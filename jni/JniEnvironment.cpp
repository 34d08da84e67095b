/*
 * Carries calls from the game to static Java methods and converts strings between UTF-8 and
 * UTF-16. storeEnvironment must run first: it saves the thread's environment and global references
 * to the host classes. Each call then resolves its method through a cache, passes its variable
 * arguments to JNI and clears an exception the method threw. When a call can't be made, the caller
 * gets a default answer instead of an error.
 */
#include "JniEnvironment.h"

#include <cstdarg>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "JavaClasses.h"
#include "base/Log.h"
#include "base/Utf8.h"

// A JNIEnv belongs to one thread, so host calls must be made on the thread that last ran
// storeEnvironment.
JNIEnv* mEnv = nullptr;

namespace jni_bridge {
namespace {

JavaVM* g_vm = nullptr;
jclass g_classes[2] = {nullptr, nullptr};  // global references, by HostClass
// The key includes the signature, so overloads of one name keep separate entries. The IDs stay
// valid because the global references keep their classes loaded.
std::map<std::pair<std::string, std::string>, jmethodID> g_methods[2];

const char* className(HostClass host) {
    return host == HostClass::HostActivity ? kHostActivityClass : kGameActivityClass;
}

jclass findClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        // A failed FindClass leaves an exception pending, and most JNI functions must not be
        // called until it is cleared.
        clearException(env, name);
        engine::log("JNI: class %s not found; its host calls are skipped", name);
        return nullptr;
    }
    // A local reference would end when the native method returns; the global one lasts across
    // frames.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// The class and method for a call, or null (logged) when the call cannot be made.
jmethodID methodFor(HostClass host, const char* name, const char* signature, jclass* cls) {
    if (!mEnv) {
        engine::log("JNI: %s called before nativeInit; skipped", name);
        return nullptr;
    }
    const int index = static_cast<int>(host);
    *cls = g_classes[index];
    // No log line here, since findClass already reported the missing class.
    if (!*cls) return nullptr;
    auto key = std::make_pair(std::string(name), std::string(signature));
    auto known = g_methods[index].find(key);
    if (known != g_methods[index].end()) return known->second;
    jmethodID method = mEnv->GetStaticMethodID(*cls, name, signature);
    // A failed lookup isn't cached, so each later call looks again and logs again.
    if (!method) {
        clearException(mEnv, name);
        engine::log("JNI: %s.%s%s not found; skipped", className(host), name, signature);
        return nullptr;
    }
    g_methods[index].emplace(std::move(key), method);
    return method;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm = vm; }

void storeEnvironment(JNIEnv* env) {
    mEnv = env;
    // The null test avoids a second global reference when nativeInit runs again, and gives a class
    // that was not found another try.
    if (!g_classes[0]) g_classes[0] = findClass(env, kHostActivityClass);
    if (!g_classes[1]) g_classes[1] = findClass(env, kGameActivityClass);
}

bool clearException(JNIEnv* env, const char* during) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();  // prints the Java stack trace to the platform log
    env->ExceptionClear();
    engine::log("JNI: %s threw; ignored", during);
    return true;
}

void callStaticVoid(HostClass host, const char* name, const char* signature, ...) {
    jclass cls = nullptr;
    jmethodID method = methodFor(host, name, signature, &cls);
    if (!method) return;
    va_list args;
    va_start(args, signature);
    // JNI doesn't check the variable arguments against the signature, so the caller must pass
    // exactly the types it names.
    mEnv->CallStaticVoidMethodV(cls, method, args);
    va_end(args);
    clearException(mEnv, name);
}

bool callStaticBoolean(HostClass host, const char* name, const char* signature, ...) {
    jclass cls = nullptr;
    jmethodID method = methodFor(host, name, signature, &cls);
    if (!method) return false;
    va_list args;
    va_start(args, signature);
    const jboolean result = mEnv->CallStaticBooleanMethodV(cls, method, args);
    va_end(args);
    // The result means nothing after an exception, so it is dropped.
    if (clearException(mEnv, name)) return false;
    return result == JNI_TRUE;
}

std::string callStaticString(HostClass host, const char* name, const char* signature, const char* fallback, ...) {
    jclass cls = nullptr;
    jmethodID method = methodFor(host, name, signature, &cls);
    // The fallback becomes a std::string, so it must not be null.
    if (!method) return fallback;
    va_list args;
    va_start(args, fallback);
    auto result = static_cast<jstring>(mEnv->CallStaticObjectMethodV(cls, method, args));
    va_end(args);
    if (clearException(mEnv, name) || !result) return fallback;
    std::string text = toUtf8(mEnv, result);
    // Freed at once, because local references otherwise pile up until the native method returns to
    // Java.
    mEnv->DeleteLocalRef(result);
    return text;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half gives ten bits: D83D DE00 yields 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra increment then skips the second half.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, engine::kReplacementCharacter);  // a lone half of a pair
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

jstring toJavaString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (std::uint32_t code : engine::decodeUtf8(utf8)) {
        if (code >= 0x10000) {
            // The reverse split: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D
            // and lower bits 0x200 give DE00.
            code -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(code));
        }
    }
    // An empty vector's data() may be null, so an empty string passes this address with length 0.
    const jchar none = 0;
    jstring text = env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    if (!text) {
        clearException(env, "NewString");
        engine::log("JNI: no memory for a string of %zu bytes", utf8.size());
    }
    return text;
}

}  // namespace jni_bridge
