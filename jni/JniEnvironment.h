#pragma once

#include <jni.h>

#include <string>

/// The renderer thread's JNI environment, stored by nativeInit; every call into the host goes
/// through it. Null before nativeInit.
extern JNIEnv* mEnv;

namespace jni_bridge {

/// The two classes whose static methods the game calls.
enum class HostClass { HostActivity, GameActivity };

/// Remembers the Java VM (JNI_OnLoad).
void setJavaVM(JavaVM* vm);
/// Stores `env` as mEnv and looks up the host classes once (they must be looked up on a thread
/// the host started, where its class loader is known).
void storeEnvironment(JNIEnv* env);

/// Static host methods by name and JNI signature. Each logs one line and does nothing (false,
/// an empty string) when there is no environment yet, the class or method is missing, or the
/// method threw; a Java exception never stays pending in the game's thread.
void callStaticVoid(HostClass host, const char* name, const char* signature, ...);
bool callStaticBoolean(HostClass host, const char* name, const char* signature, ...);
/// `fallback` is the answer when the call cannot be made or the method returns null.
std::string callStaticString(HostClass host, const char* name, const char* signature, const char* fallback, ...);

/// Java strings and UTF-8. Java holds UTF-16; JNI's own "UTF" functions use a modified form that
/// differs for NUL and for characters beyond the BMP, so the conversions are done here. Malformed
/// input becomes U+FFFD in either direction. A null string reads as "".
std::string toUtf8(JNIEnv* env, jstring text);
/// A new local reference; null (with a log line) when the VM is out of memory.
jstring toJavaString(JNIEnv* env, const std::string& utf8);

/// Clears and logs a pending exception; true when there was one.
bool clearException(JNIEnv* env, const char* during);

}  // namespace jni_bridge
