package kelvane.jnitest;

import com.morvek.host.HostActivity;
import com.morvek.host.HostRenderer;
import com.morvek.host.HostSurfaceView;
import com.morvek.kv5.Kelvane;
import com.morvek.kv5.NetworkChangeReceiver;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

/**
 * Loads libkelvane.so into this JVM and plays the host activity: paths, surface, frames, touches,
 * every native with good and bad data. It records each call the library makes into the host and
 * checks them, and reads the library's log (its stderr, which the caller sends to a file) for
 * what leaves no call behind.
 *
 * <p>Arguments: the library, the log file this process's stderr goes to, a scratch folder, then
 * the resource folders. Exit code 0 when every check passed.
 */
public final class JniBridgeTest {
    private static final int WIDTH = 640;
    private static final int HEIGHT = 1136;
    private static final long FRAME_NANOS = 16_666_667L;

    private final HostRenderer renderer = new HostRenderer();
    private final HostSurfaceView surface = new HostSurfaceView();
    private final Path logFile;
    private long logOffset = 0;
    private long frameTime = 0;
    private double seconds = 0;
    private final List<String> failures = new ArrayList<>();

    private JniBridgeTest(Path logFile) {
        this.logFile = logFile;
    }

    public static void main(String[] args) throws Exception {
        if (args.length < 4) {
            System.out.println("usage: JniBridgeTest LIBRARY LOG_FILE SCRATCH_FOLDER RESOURCE_FOLDER...");
            System.exit(2);
        }
        System.load(Path.of(args[0]).toAbsolutePath().toString());
        JniBridgeTest test = new JniBridgeTest(Path.of(args[1]));
        String[] resources = Arrays.copyOfRange(args, 3, args.length);
        test.run(Path.of(args[2]), resources);
        if (test.failures.isEmpty()) {
            System.out.println("JNI bridge: all checks passed");
            System.exit(0);
        }
        System.out.println("JNI bridge: " + test.failures.size() + " checks failed:");
        for (String failure : test.failures) System.out.println("  FAIL " + failure);
        System.exit(1);
    }

    private void run(Path scratch, String[] resources) throws Exception {
        loadTexts(resources);
        answersBeforeTheGame();
        start(scratch, resources);
        playLevelOne();
        surfaceRecreated();
        friendIds();
        friendPhotos();
        loginWithThreeFriends();
        servicesAndNetwork();
        touchesFromTheHost();
        backgroundAndForeground();
        close();
    }

    // --- Scenarios -------------------------------------------------------------------------------

    /** Answers that arrive before nativeInit reach no game and call nothing. */
    private void answersBeforeTheGame() {
        HostActivity.nativeLoginSuccessful();
        HostActivity.nativeRewardSuccessfully();
        Kelvane.nativeGoogleLoginSuccsesful();
        NetworkChangeReceiver.nativeCheckInternetConnection();
        check(!surface.nativeInMainMenu(), "no main menu before nativeInit");
        expectCalls("answers before nativeInit", List.of());
        check(!readLog().contains("rewarded video"), "a rewarded video before the game rewards nothing");
    }

    private void start(Path scratch, String[] resources) {
        HostActivity.nativeSetPaths(resources, scratch.resolve("store.sqlite").toString());
        renderer.nativeInit(WIDTH, HEIGHT);
        List<String> launch = Calls.sinceLastLook();
        printCalls("nativeInit", launch);
        check(launch.equals(List.of("cancelTryPlayAgainNotification")), "nativeInit cancels the reminder, and only that");
        String log = readLog();
        expectLine(log, "1 Design width = 640.000000 Design height = 1136.000000");
        expectLine(log, "Design width = 640.000000, design height = 1136.000000");

        runFor(2.0);
        check(!surface.nativeInMainMenu(), "the splash is no main menu");
        runFor(2.2);  // the first run goes from the splash straight into level 1
        List<String> start = Calls.sinceLastLook();
        printCalls("start (first 4.2 s of frames)", start);
        check(start.contains("hideProgressDialog"), "the map hides the host's progress dialog");
        log = readLog();
        expectLine(log, "CUR LEVEL FILE NAME: Level_001.xml");
        check(!surface.nativeInMainMenu(), "a level is no main menu");
    }

    /** Level 1 of a fresh store: two blue cubes on a red bar, tapped through the renderer's touches. */
    private void playLevelOne() {
        HostActivity.loggedIn = true;
        // Level 1's lesson takes taps once its texts are up, about 2.75 s after the level opens.
        runUntil(5.5);
        tap(260, 203);
        runUntil(6.0);
        tap(320, 203);
        runUntil(12.0);  // won at about 7.2 s; the banner, 2 s, then the fade back to the map
        List<String> played = Calls.sinceLastLook();
        printCalls("level 1 played (4.2 s to 12 s)", played);
        check(played.contains("setMyScore(20,2)"), "a won level reports score 20 and 2 unlocked levels");
        check(indexOf(played, "isLoggedIn") >= 0 && indexOf(played, "isLoggedIn") < indexOf(played, "setMyScore(20,2)"),
                "the report is sent only after asking whether the player is logged in");
        check(played.contains("getScores"), "a won level asks for the friends' scores");
        HostActivity.loggedIn = false;
    }

    /** The host made its surface again: nothing is launched twice. */
    private void surfaceRecreated() {
        // The fade back to the map holds its full colour until the map's pictures are decoded, which
        // the worker does in real time while these frames run faster; on a busy machine it is still
        // fading at 12 s. It gives up waiting after 1 s of frames, so 3 s more always reach the map.
        double most = seconds + 3.0;
        while (!surface.nativeInMainMenu() && seconds < most) runFor(1.0 / 60.0);
        check(surface.nativeInMainMenu(), "the fade after level 1 ends on the map");
        renderer.nativeInit(WIDTH, HEIGHT);
        runFor(0.1);
        List<String> again = Calls.sinceLastLook();
        check(!again.contains("cancelTryPlayAgainNotification"), "a second nativeInit does not launch again");
        check(surface.nativeInMainMenu(), "a second nativeInit leaves the running scene");
        readLog();
    }

    /** Ids arrive as decimal text of an unsigned 64-bit number; anything else is 0. */
    private void friendIds() {
        String[][] cases = {
            {"", "bad"}, {"-1", "bad"}, {"18446744073709551616", "bad"}, {"12ab", "bad"}, {" 7", "bad"},
            {"18446744073709551615", "good"}, {"0", "good"}, {"1001", "good"},
        };
        for (String[] c : cases) {
            HostActivity.nativeReceiveMyFBID(c[0]);
            String log = readLog();
            boolean refused = log.contains("Social id from the host is not a number");
            check(refused == c[1].equals("bad"), "id \"" + c[0] + "\" is " + (c[1].equals("bad") ? "refused" : "taken"));
            check(Calls.sinceLastLook().contains("getScores"), "the map asks for scores once the id came: " + c[0]);
        }
        HostActivity.nativeReceiveMyFBID(null);
        check(readLog().contains("Social id from the host is not a number"), "a null id is refused");
        HostActivity.nativeReceiveUserScore(null, 5, 5);
        HostActivity.nativeReceiveUserScore("12ab", 5, 5);
        expectLine(readLog(), "Map: score for no usable id; ignored");
        HostActivity.nativeReceiveFriendPhoto("-1", null, "Nobody", 5, 5, null);
        expectLine(readLog(), "Map: friend photo for no usable id; ignored");
        Calls.sinceLastLook();
    }

    /** The host logs the player in and sends the player's id, three friends with photos, scores. */
    private void loginWithThreeFriends() throws IOException {
        HostActivity.loggedIn = true;
        byte[] photo = png(68, 68);
        HostActivity.nativeLoginSuccessful();
        HostActivity.nativeReceiveMyFBID("1001");
        HostActivity.nativeReceiveFriendPhoto("2002", photo, "Ann", 850, 12, photo);
        HostActivity.nativeReceiveFriendPhoto("2003", photo, "Boris", 400, 12, photo);
        HostActivity.nativeReceiveFriendPhoto("2004", photo, "Chloe", 1200, 3, null);
        HostActivity.nativeReceiveFriendPhoto("1001", photo, "Me on the network", 0, 0, photo);
        HostActivity.nativeReceiveUserScore("2002", 900, 13);
        HostActivity.nativeReceiveUserScore("1001", 99999, 300);  // the player's own: ignored
        HostActivity.nativeSortFBUsers();
        runFor(1.0);
        List<String> login = Calls.sinceLastLook();
        printCalls("login with three friends", login);
        check(indexOf(login, "getScores") >= 0, "the player's id makes the map ask for the scores");
        check(login.contains("setMyScore(20,2)"), "the host's card for the player is answered with local progress");
        check(!login.contains("getMyFBID"), "with the id known the sort asks for no id");
        String log = readLog();
        check(!log.contains("refused"), "three good photos are taken");
        expectLine(log, "Map: Login successful.");
        expectLine(log, "Map: sortFBUsers.");
        expectLine(log, "FacebookController::sortFBUsers()");
        HostActivity.loggedIn = false;
    }

    /** Photos: 68 x 68 PNG files of at most 9248 bytes; anything else refused with a log line. */
    private void friendPhotos() throws IOException {
        byte[] good = png(68, 68);
        check(good.length <= 9248, "the test's own photo fits (" + good.length + " bytes)");
        byte[] oversized = Arrays.copyOf(good, 9249);
        byte[] truncated = Arrays.copyOf(good, good.length / 2);
        byte[] notPng = "GIF89a this is no PNG".getBytes(StandardCharsets.US_ASCII);
        byte[] jpeg = jpeg(68, 68);
        byte[] wrongSize = png(67, 68);
        byte[] huge = new byte[50_000_000];
        System.arraycopy(good, 0, huge, 0, good.length);

        Object[][] cases = {
            {"good", good, null},
            {"oversized", oversized, "Friend photo photo refused: 9249 bytes, at most 9248"},
            {"truncated", truncated, "Friend photo photo refused: the PNG does not decode"},
            {"not a PNG", notPng, "Friend photo photo refused: not a PNG file"},
            {"a JPEG", jpeg, "Friend photo photo refused: not a PNG file"},
            {"67 x 68", wrongSize, "Friend photo photo refused: 67 x 68 pixels, not 68 x 68"},
            {"empty", new byte[0], "Friend photo photo refused: no bytes"},
            {"50 MB", huge, "Friend photo photo refused: 50000000 bytes, at most 9248"},
        };
        for (Object[] c : cases) {
            HostActivity.nativeReceiveFriendPhoto("2002", (byte[]) c[1], "Ann", 10, 3, null);
            String log = readLog();
            String expected = (String) c[2];
            if (expected == null) {
                check(!log.contains("refused"), "photo " + c[0] + " is taken");
            } else {
                expectLine(log, expected);
            }
        }
        HostActivity.nativeReceiveFriendPhoto("2002", null, null, 10, 3, truncated);
        expectLine(readLog(), "Friend photo big photo refused: the PNG does not decode");
        runFor(0.1);  // the frame drains what the answers made
    }

    private void servicesAndNetwork() {
        HostActivity.nativeGoogleLoginSuccsesful();
        Kelvane.nativeGoogleLoginSuccsesful();
        NetworkChangeReceiver.nativeCheckInternetConnection();
        List<String> calls = Calls.sinceLastLook();
        check(calls.equals(List.of("K.updateTopScoreLeaderboard(2)", "K.updateTopScoreLeaderboard(2)",
                "checkInternetConnection")), "games-service sign-in and network change: " + calls);
        HostActivity.nativeInternetStateChanged(true);
        HostActivity.nativeInternetStateChanged(true);  // no news: logged once
        HostActivity.nativeInternetStateChanged(false);
        String states = readLog();
        check(Arrays.stream(states.split("\n")).filter("connected"::equals).count() == 1, "\"connected\" logged once");
        expectLine(states, "disconnected");
        HostActivity.nativeRewardSuccessfully();
        HostActivity.nativeRewardFailed();
        runFor(0.1);
        String log = readLog();
        // No window is open: the reward is given all the same, without display.
        check(log.contains("Map: the rewarded video gives 7 coins\n") || log.contains("Map: the rewarded video gives 15 coins\n"),
                "a watched video gives coins");
        expectLine(log, "Map: the rewarded video failed; no boost");
    }

    /** Touch arrays that do not match, or are missing, are cut or refused; nothing crashes. */
    private void touchesFromTheHost() {
        renderer.nativeTouchesMove(new int[] {1, 2, 3}, new float[] {10}, new float[] {10, 20});
        renderer.nativeTouchesCancel(new int[] {1}, new float[] {10}, new float[] {10});
        renderer.nativeTouchesMove(null, new float[] {1}, new float[] {1});
        expectLine(readLog(), "JNI: touches without ids or places; ignored");
        renderer.nativeTouchesCancel(new int[0], new float[0], new float[0]);
        runFor(0.1);
        readLog();
    }

    private void backgroundAndForeground() {
        renderer.nativeOnPause();
        List<String> away = Calls.sinceLastLook();
        check(away.equals(List.of("tryPlayAgainNotification")), "to the background: the reminder is asked for: " + away);
        long before = frameTime;
        runFor(1.0);  // the host keeps calling; nothing advances
        renderer.nativeOnResume();
        List<String> back = Calls.sinceLastLook();
        printCalls("back to the foreground", back);
        check(back.size() > 0 && back.get(0).equals("cancelTryPlayAgainNotification"), "back: the reminder is cancelled");
        check(frameTime > before, "frames went on");
        runFor(0.5);
        Calls.sinceLastLook();
        readLog();
    }

    private void close() {
        HostActivity.nativeCloseApp();
        runFor(0.1);
        check(!surface.nativeInMainMenu(), "after nativeCloseApp nothing is shown");
        HostActivity.nativeLoginSuccessful();  // late answers after the close do no harm
        runFor(0.1);
    }

    // --- Helpers ---------------------------------------------------------------------------------

    /** The English texts the game ships, as a phone's host would give them. */
    private static void loadTexts(String[] resources) throws Exception {
        for (String folder : resources) {
            Path file = Path.of(folder, "strings", "en.xml");
            if (!Files.exists(file)) continue;
            NodeList entries = DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(file.toFile())
                    .getElementsByTagName("string");
            for (int i = 0; i < entries.getLength(); ++i) {
                Element entry = (Element) entries.item(i);
                HostActivity.texts.put(entry.getAttribute("key"), entry.getTextContent());
            }
            return;
        }
        throw new IOException("no strings/en.xml in the resource folders");
    }

    private void runFor(double duration) {
        runUntil(seconds + duration);
    }

    private void runUntil(double until) {
        while (seconds < until - 1e-9) {
            renderer.nativeRender(frameTime);
            frameTime += FRAME_NANOS;
            seconds += 1.0 / 60.0;
        }
    }

    /** A tap at design point (x, y), y up; on this screen one design unit is one pixel. */
    private void tap(float x, float y) {
        renderer.nativeTouchesBegin(1, x, HEIGHT - y);
        runFor(1.0 / 60.0);
        renderer.nativeTouchesEnd(1, x, HEIGHT - y);
    }

    private static byte[] png(int width, int height) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setRGB(x, y, 0xff000000 | (x * 3) << 16 | (y * 3) << 8 | 0x80);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, "png", out);
        return out.toByteArray();
    }

    private static byte[] jpeg(int width, int height) throws IOException {
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ImageIO.write(image, "jpg", out);
        return out.toByteArray();
    }

    /** What the library logged since the last look. */
    private String readLog() {
        System.err.flush();
        try (RandomAccessFile file = new RandomAccessFile(logFile.toFile(), "r")) {
            long length = file.length();
            byte[] bytes = new byte[(int) Math.max(0, length - logOffset)];
            file.seek(logOffset);
            file.readFully(bytes);
            logOffset = length;
            return new String(bytes, StandardCharsets.UTF_8);
        } catch (IOException e) {
            failures.add("cannot read the log " + logFile + ": " + e.getMessage());
            return "";
        }
    }

    private void expectLine(String log, String line) {
        check(Arrays.asList(log.split("\n")).contains(line), "log line \"" + line + "\"");
    }

    private void expectCalls(String what, List<String> expected) {
        List<String> calls = Calls.sinceLastLook();
        check(calls.equals(expected), what + ": expected " + expected + ", got " + calls);
    }

    private static int indexOf(List<String> calls, String call) {
        return calls.indexOf(call);
    }

    private static void printCalls(String what, List<String> calls) {
        System.out.println("== outbound calls, " + what + " (" + calls.size() + "):");
        for (String call : calls) System.out.println("   " + call);
    }

    private void check(boolean ok, String what) {
        if (!ok) failures.add(what);
    }
}
