package com.morvek.host;

/** The engine's surface view; it asks whether the back key would leave the game. */
public final class HostSurfaceView {
    public native boolean nativeInMainMenu();
}
