#pragma once

// The Java classes of the host that the library calls and that declare its natives. The game
// activity's path is fixed by the published app; the engine's host classes live in one package
// of our choosing.
namespace jni_bridge {

constexpr const char* kHostActivityClass = "com/morvek/host/HostActivity";
constexpr const char* kHostRendererClass = "com/morvek/host/HostRenderer";
constexpr const char* kHostSurfaceViewClass = "com/morvek/host/HostSurfaceView";
constexpr const char* kGameActivityClass = "com/morvek/kv5/Kelvane";
constexpr const char* kNetworkChangeReceiverClass = "com/morvek/kv5/NetworkChangeReceiver";

}  // namespace jni_bridge
