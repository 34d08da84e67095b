package com.morvek.host;

/** The engine's renderer: the surface, the frames and the touches, in surface pixels. */
public final class HostRenderer {
    public native void nativeInit(int width, int height);
    public native void nativeRender(long frameTimeNanos);
    public native void nativeTouchesBegin(int id, float x, float y);
    public native void nativeTouchesEnd(int id, float x, float y);
    public native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public native void nativeOnPause();
    public native void nativeOnResume();
    public native void nativeBackPressed();
}
