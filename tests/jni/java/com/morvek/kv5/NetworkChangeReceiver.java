package com.morvek.kv5;

/** Told by the system when the network comes or goes. */
public final class NetworkChangeReceiver {
    private NetworkChangeReceiver() {}

    public static native void nativeCheckInternetConnection();
}
