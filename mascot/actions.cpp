/*
 * Plays the mascot's scripted animations. PlayAction builds a Script bound to one set and
 * dispatches to that set's routine, which chains frame shows, pauses, waits and voices. Every
 * frame show first compares the set with CurrentMascot and throws SetChanged on a mismatch;
 * PlayAction catches it, so a script stops at its next frame once the set changes. Voice calls go
 * through the replaceable VoiceCalls in Voices(), and trace entries go to a sink local to this
 * file. RunIdleBehaviour turns Timer1 off, strings scripts together with counts from
 * RandomBetween, and turns Timer1 back on only if the set stayed the same throughout.
 */
#include "mascot/actions.h"

#include <array>
#include <cmath>

#include "mascot/follow.h"
#include "mascot/form1.h"
#include "mascot/mascot_table.h"
#include "mascot/trace.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"
#include "voice/voice.h"

namespace mirevane {

namespace {

// Thrown by a check that finds the set changed; PlayAction ends there.
struct SetChanged {};

// A function-local static, so the sink exists before first use; it stays empty, making Trace a
// no-op, until SetTrace fills it.
std::function<void(const std::string&)>& TraceSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

// The steps the scripts are made of, for the script of one set.
class Script {
public:
    explicit Script(int s) : s_(s) {}

    // Throws rather than returning a flag, so a check deep inside a set routine ends the whole
    // script in one jump to PlayAction's catch.
    void Check() const {
        if (CurrentMascot != s_) throw SetChanged{};
    }
    void Show(int k) const { ShowMascotFrame(s_, k); }
    // check, show k
    void CS(int k) const {
        Check();
        Show(k);
    }
    // Pause, Voice and the polling steps never check the set, so a change is noticed only at the
    // next CS or inside Wait.
    static void Pause(int ms) {
        Trace("pause " + std::to_string(ms));
        platform::Sleep(ms);
    }
    // Wait returns early on a change but does not throw; the CS that follows is what ends the
    // script.
    static void Wait(int n) { WaitInterruptible(std::int16_t(n)); }
    static void Voice(const std::string& name) {
        Trace("voice " + name);
        Voices().playVoice(mdlClnVoice::VoiceFolder + name);
    }
    static bool Playing() {
        const bool playing = Voices().isVoicePlaying();
        Trace(playing ? "poll playing" : "poll silent");
        return playing;
    }
    // Polls until the voice is silent, 10 ms apart.
    static void UntilSilent() {
        while (Playing()) platform::Sleep(10);
    }
    // Alternates frames a and b at 300 ms per pass. The poll comes after the frames, so there is
    // always at least one pass, even if the voice has already stopped.
    void Lip(int a, int b) const {
        do {
            CS(a);
            Pause(150);
            CS(b);
            Pause(150);
        } while (Playing());
    }
    // check, show k, again while the voice plays; each pass takes at least 10 ms.
    void ShowWhilePlaying(int k) const {
        do {
            // Only the time spent showing the frame counts, so a slow show shortens the sleep: a
            // show taking 4 ms sleeps 6 ms.
            const std::int64_t start = platform::CurrentClock().MonotonicMs();
            CS(k);
            const std::int64_t spent = platform::CurrentClock().MonotonicMs() - start;
            if (spent < 10) platform::Sleep(10 - spent);
        } while (Playing());
    }

private:
    // The set this script was started for; every check compares against it.
    int s_;
};

// Action numbers outside 0 to 4 do nothing, here and in Set1.
void Set0(const Script& x, int action) {
    switch (action) {
        case 0:
            x.CS(0), x.Wait(20);
            x.CS(1), x.Wait(20);
            x.CS(2), x.Wait(20);
            x.CS(1), x.Pause(250);
            break;
        case 1:
            x.CS(3), x.Wait(5);
            x.CS(5), x.Pause(250);
            x.Voice("0227.wav");
            x.Lip(6, 5);
            x.CS(3), x.Wait(10);
            break;
        case 2:
            x.CS(3), x.Pause(500);
            x.Voice("0228.wav");
            x.Lip(4, 3);
            x.CS(5), x.Wait(10);
            break;
        case 3:
            x.CS(3), x.Wait(5);
            x.Voice("0229.wav");
            x.Lip(4, 3);
            x.CS(3), x.Wait(10);
            break;
        case 4:
            x.CS(3), x.Wait(5);
            x.Voice("0230.wav");
            x.Lip(4, 3);
            x.CS(3), x.Wait(10);
            x.CS(5), x.Pause(150);
            x.CS(3), x.Pause(150);
            x.CS(5), x.Pause(150);
            x.CS(3), x.Pause(150);
            break;
        default:
            break;
    }
}

void Set1(const Script& x, int action) {
    switch (action) {
        case 0:
            x.CS(0);
            break;
        case 1:
            x.CS(0), x.Pause(100);
            x.CS(1), x.Pause(250);
            x.CS(2), x.Wait(5);
            x.Voice("0240.wav");
            x.UntilSilent();
            x.CS(0), x.Pause(100);
            break;
        case 2:
            x.CS(0), x.Pause(100);
            x.CS(3), x.Wait(5);
            x.CS(4), x.Wait(2);
            x.Voice("0239.wav");
            x.UntilSilent();
            x.CS(5), x.Wait(5);
            x.CS(0), x.Pause(100);
            break;
        case 3:
            x.CS(0);
            x.Voice("0241.wav");
            x.UntilSilent();
            break;
        case 4:
            x.CS(0);
            x.Voice("0242.wav");
            x.UntilSilent();
            break;
        default:
            break;
    }
}

void Set2(const Script& x, int action) {
    if (action == 0) {
        x.CS(0);
        // RandomBetween(31, 20) gives 20 to 50, so the first frame holds for 2 to 5 seconds.
        const int n = RandomBetween(31, 20);
        x.Wait(n);
        for (int k : {1, 2, 1, 0, 2, 1, 0, 2, 1, 0}) x.CS(k), x.Pause(100);
    } else if (action == 1) {
        for (int i = 0; i < 10; ++i) {
            x.CS(1), x.Pause(50);
            x.CS(2), x.Pause(50);
        }
        // Goes straight to playWave rather than Voice and is not polled, so the frames below run
        // while that sound plays.
        Trace("wave 0238.wav");
        Voices().playWave(mdlClnVoice::VoiceFolder + "0238.wav");
        x.CS(3), x.Pause(100);
        x.CS(4), x.Pause(100);
        x.CS(5), x.Wait(10);
        x.CS(2), x.Pause(150);
        x.CS(1), x.Pause(150);
        x.CS(0), x.Wait(5);
        // Gives 235 to 237, one of three voice numbers turned into a file name.
        const int n = RandomBetween(3, 235);
        x.Voice(mdlClnVoice::VoiceFileName(n));
        x.UntilSilent();
    }
}

// skip -1 drops the random opening passes; the dance part always runs.
void Set3(const Script& x, std::int16_t skip) {
    if (skip != -1) {
        // RandomBetween(6, 2) is 2 to 7, so there are 3 to 8 passes; each holds frame 0 for 5 to
        // 10 one-second waits before each of its voices.
        const int passes = RandomBetween(6, 2) + 1;
        for (int p = 0; p < passes; ++p) {
            int k = RandomBetween(6, 5);
            for (int i = 0; i < k; ++i) x.CS(0), x.Wait(10);
            x.Voice("0231.wav");
            x.ShowWhilePlaying(2);
            k = RandomBetween(6, 5);
            for (int i = 0; i < k; ++i) x.CS(0), x.Wait(10);
            x.Voice("0232.wav");
            x.ShowWhilePlaying(1);
        }
    }
    static constexpr std::array<int, 6> kDance = {3, 4, 5, 6, 5, 4};
    // j is kept across both voices, so the second dance carries on from where the first stopped in
    // kDance instead of restarting at frame 3.
    std::size_t j = 0;
    x.Voice("0233.wav");
    do {
        x.CS(kDance[j]), x.Pause(250);
        j = (j + 1) % kDance.size();
    } while (x.Playing());
    x.Wait(5);
    x.Voice("0234.wav");
    while (true) {
        x.CS(kDance[j]), x.Pause(250);
        j = (j + 1) % kDance.size();
        if (!x.Playing()) break;
        if (!x.Playing()) break;
    }
    x.Wait(15);
}

void Set4(const Script& x, std::int16_t skip) {
    if (skip != -1) {
        // RandomBetween(9, 7) + 1 gives 8 to 16 seconds. Within each second, the ten 100 ms pauses
        // do not check the set; only the CS does.
        const int n = RandomBetween(9, 7) + 1;
        for (int i = 0; i < n; ++i) {
            x.CS(0);
            for (int t = 0; t < 10; ++t) x.Pause(100);
        }
    }
    x.Voice("0243.wav");
    x.Lip(0, 2);
    x.CS(0), x.Wait(5);
    x.Voice("0244.wav");
    x.Lip(0, 1);
    x.CS(0), x.Wait(7);
    x.Pause(50);
    x.Voice("0243a.wav");
    x.Lip(0, 2);
    x.CS(0);
    // Twenty Pause calls give 2 s which, unlike Wait(20), do not end early on a set change.
    for (int t = 0; t < 20; ++t) x.Pause(100);
    x.Voice("0243b.wav");
    x.Lip(0, 2);
    x.CS(0), x.Wait(5);
    x.Voice("0245.wav");
    x.ShowWhilePlaying(3);
}

}  // namespace

// Replaces the sink; passing an empty function turns tracing off.
void SetTrace(std::function<void(const std::string&)> sink) { TraceSink() = std::move(sink); }

void Trace(const std::string& entry) {
    if (auto& sink = TraceSink()) sink(entry);
}

// Starts with all four functions empty; invoking one before UseVoicePlayer or a test assigns them
// throws std::bad_function_call.
VoiceCalls& Voices() {
    static VoiceCalls calls;
    return calls;
}

void UseVoicePlayer() {
    // The handle is fetched on each call, so the voice calls use the mascot window as it is then,
    // not as it was when UseVoicePlayer ran.
    auto hwnd = [] { return mdlClnVoice::WindowHandle(MascotWindow().Hwnd()); };
    Voices() = VoiceCalls{
        [hwnd](const std::string& file) { mdlClnVoice::PlayVoice(file, hwnd()); },
        [hwnd] { return mdlClnVoice::mirevane::IsVoicePlaying(hwnd()); },
        [](const std::string& file) { mdlClnVoice::PlayWave(file, 1); },
        [hwnd] { mdlClnVoice::StopVoice(hwnd()); },
    };
}

int RandomBetween(int m, int k) {
    platform::Randomize();
    float r = float(platform::Rnd());
    if (r >= 1.0f) r = std::nextafter(1.0f, 0.0f);  // a double just below 1 rounds up in single
    // The single-precision draw, scaled exactly: r below 1 keeps the result below m + k.
    const int v = int(std::floor(double(r) * m + k));
    // Example: m 3, k 2 and r 0.9 give floor(4.7) = 4; results run from k to k + m - 1, here 2 to
    // 4.
    Trace("random " + std::to_string(m) + "," + std::to_string(k) + " = " + std::to_string(v));
    return v;
}

// Makes no pauses and writes no trace for n of zero or less.
void WaitInterruptible(std::int16_t n) {
    if (n > 0) Trace("wait " + std::to_string(n));
    // The set at entry is the reference; a change is caught before each 100 ms sleep.
    const std::int16_t remembered = CurrentMascot;
    for (int i = 0; i < n; ++i) {
        if (CurrentMascot != remembered) return;
        platform::Sleep(100);
    }
}

// Sets 3 and 4 ignore action and use skip; the other sets ignore skip. Sets outside 0 to 4 only
// write the trace entry.
void PlayAction(int s, int action, std::int16_t skip) {
    Trace("action " + std::to_string(s) + "," + std::to_string(action));
    const Script x(s);
    try {
        switch (s) {
            case 0: Set0(x, action); break;
            case 1: Set1(x, action); break;
            case 2: Set2(x, action); break;
            case 3: Set3(x, skip); break;
            case 4: Set4(x, skip); break;
            default: break;
        }
    } catch (const SetChanged&) {
        // The script stops midway; the frame last shown and any voice still playing are left as
        // they are.
        Trace("ended");
    }
}

// Sets 3 and 4 pass skip -1, so the greeting leaves out the random opening passes.
void PlayGreeting() {
    switch (CurrentMascot) {
        case 0: PlayAction(0, 1, 0); break;
        case 1: PlayAction(1, 4, 0); break;
        case 2: PlayAction(2, 1, 0); break;
        case 3: PlayAction(3, 0, -1); break;
        case 4: PlayAction(4, 0, -1); break;
        default: break;
    }
}

void RunIdleBehaviour(int s) {
    Form1& form = MascotWindow();
    form.Timer1.SetEnabled(false);
    // Plays action a; false when the set has changed (Timer1 then stays as it is).
    auto play = [s](int a) {
        // Checked before each script, so a change between scripts also ends the series.
        if (s != CurrentMascot) return false;
        PlayAction(s, a, 0);
        return true;
    };
    switch (s) {
        case 0: {
            // RandomBetween(3, 2) is 2 to 4 and the loop runs n + 1 times, so 3 to 5 plays of
            // action 0, then one of actions 1 to 4.
            const int n = RandomBetween(3, 2);
            for (int i = 0; i <= n; ++i)
                if (!play(0)) return;
            if (!play(RandomBetween(4, 1))) return;
            break;
        }
        case 1: {
            // Gives 5 to 20, so 6 to 21 plays of action 0, each followed by up to 1 s of waiting.
            const int n = RandomBetween(16, 5);
            for (int i = 0; i <= n; ++i) {
                if (!play(0)) return;
                WaitInterruptible(10);
            }
            if (!play(RandomBetween(4, 1))) return;
            break;
        }
        case 2: {
            // Gives 2 to 6, so 3 to 7 plays of action 0 before action 1.
            const int n = RandomBetween(5, 2);
            for (int i = 0; i <= n; ++i)
                if (!play(0)) return;
            if (!play(1)) return;
            break;
        }
        default:
            // Any other set plays action 0 once; skip is 0, so sets 3 and 4 include their random
            // opening passes.
            if (!play(0)) return;
            break;
    }
    form.Timer1.SetEnabled(true);
}

}  // namespace mirevane
