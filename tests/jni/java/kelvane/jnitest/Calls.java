package kelvane.jnitest;

import java.util.ArrayList;
import java.util.List;

/** Every call the library makes into the host, in order, as "name(arguments)". */
public final class Calls {
    private static final List<String> calls = new ArrayList<>();
    private static int mark = 0;

    private Calls() {}

    public static void record(String call) {
        calls.add(call);
    }

    /** The calls since the last time this was asked. */
    public static List<String> sinceLastLook() {
        List<String> recent = new ArrayList<>(calls.subList(mark, calls.size()));
        mark = calls.size();
        return recent;
    }
}
