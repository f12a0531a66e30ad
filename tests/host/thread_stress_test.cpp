// The built module driven from two threads at once, as a DAW drives it: an audio thread processing
// blocks of random length with random parameter changes and a transport that starts and stops,
// while the main thread saves and restores states (current and older ones), talks to the
// controller, converts values to text and back, fires the controller's timer, and stops, sets up
// at another rate and restarts processing with the audio thread paused around it.
//
// Checks: finite output; every parameter change ends up applied (the processor's value is the last
// value sent, unless a restore that began after it replaced it); no latency restart without a
// latency change; the component handler is never called from the audio thread.
//
// KORVANTE_STRESS_SECONDS sets the run's length (default 3); KORVANTE_STRESS_SEED its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/host_context.h"
#include "host/plugin.h"
#include "vst3/parameter_changes_object.h"
#include "vst3/run_loop.h"
#include "vst3/stream.h"

namespace korvante::host {
namespace {

constexpr int kSliderCount = 18;
constexpr vst3abi::ParamID kBypass = 1000;
constexpr vst3abi::ParamID kEditState = 1001;
constexpr int kMaxBlock = 512;

double envNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    return end != text && std::isfinite(v) ? v : fallback;
}

// The host's application object plus a run loop whose one timer the main thread fires, as a
// Linux host's UI loop does.
class StressHost final : public vst3abi::Object<StressHost, vst3abi::IHostApplication, vst3abi::IRunLoop> {
public:
    StressHost() : application_(vst3abi::Ptr<HostApplication>::adopt(new HostApplication)) {}

    vst3abi::tresult VST3_API getName(vst3abi::String128 name) override { return application_->getName(name); }
    vst3abi::tresult VST3_API createInstance(vst3abi::TUID cid, vst3abi::TUID iid, void** obj) override {
        return application_->createInstance(cid, iid, obj);
    }
    vst3abi::tresult VST3_API registerEventHandler(vst3abi::IEventHandler*, vst3abi::FileDescriptor) override {
        return vst3abi::kResultOk;
    }
    vst3abi::tresult VST3_API unregisterEventHandler(vst3abi::IEventHandler*) override { return vst3abi::kResultOk; }
    vst3abi::tresult VST3_API registerTimer(vst3abi::ITimerHandler* handler, vst3abi::TimerInterval) override {
        timer_ = handler;
        return vst3abi::kResultOk;
    }
    vst3abi::tresult VST3_API unregisterTimer(vst3abi::ITimerHandler* handler) override {
        if (handler == timer_) timer_ = nullptr;
        return vst3abi::kResultOk;
    }
    bool hasTimer() const { return timer_ != nullptr; }
    void fireTimer() {
        if (timer_) timer_->onTimer();
    }

private:
    vst3abi::Ptr<HostApplication> application_;
    vst3abi::ITimerHandler* timer_ = nullptr;
};

// Counts what the controller tells the host, and calls that come from the audio thread. A latency
// restart is needless when neither the reported latency nor the audio thread's count of latency
// changes moved since the previous one.
class StressHandler final : public vst3abi::Object<StressHandler, vst3abi::IComponentHandler> {
public:
    std::atomic<std::thread::id> audioThread{};
    std::atomic<int> callsFromAudioThread{0};
    int latencyRestarts = 0;
    int needlessLatencyRestarts = 0;
    std::function<std::uint32_t()> currentLatency;
    const std::atomic<std::int64_t>* latencyChangesSeen = nullptr;

    vst3abi::tresult VST3_API beginEdit(vst3abi::ParamID) override { return note(); }
    vst3abi::tresult VST3_API performEdit(vst3abi::ParamID, vst3abi::ParamValue) override { return note(); }
    vst3abi::tresult VST3_API endEdit(vst3abi::ParamID) override { return note(); }
    vst3abi::tresult VST3_API restartComponent(vst3abi::int32 flags) override {
        if (flags & vst3abi::kLatencyChanged) {
            ++latencyRestarts;
            const std::uint32_t latency = currentLatency();
            const std::int64_t seen = latencyChangesSeen->load();
            if (latency == lastLatency_ && seen == lastSeen_) ++needlessLatencyRestarts;
            lastLatency_ = latency;
            lastSeen_ = seen;
        }
        return note();
    }
    // The latency the host knows after a set-up (it asks for it after activating).
    void baseline() {
        lastLatency_ = currentLatency();
        lastSeen_ = latencyChangesSeen->load();
    }

private:
    vst3abi::tresult note() {
        if (std::this_thread::get_id() == audioThread.load()) ++callsFromAudioThread;
        return vst3abi::kResultOk;
    }
    std::uint32_t lastLatency_ = 0;
    std::int64_t lastSeen_ = 0;
};

// The parts of a component state the check needs: slider values and the bypass flag.
struct StateValues {
    std::map<int, double> sliders;
    bool bypassed = false;
};

std::optional<StateValues> readState(const std::string& bytes) {
    std::size_t at = 0;
    auto take = [&](void* out, std::size_t n) {
        if (at + n > bytes.size()) return false;
        std::memcpy(out, bytes.data() + at, n);
        at += n;
        return true;
    };
    char magic[8];
    std::uint32_t version = 0, pairs = 0, payload = 0;
    if (!take(magic, 8) || std::memcmp(magic, "JSFXVST3", 8) != 0 || !take(&version, 4) || !take(&pairs, 4))
        return std::nullopt;
    StateValues values;
    for (std::uint32_t k = 0; k < pairs; ++k) {
        std::int32_t index = 0;
        double value = 0;
        if (!take(&index, 4) || !take(&value, 8)) return std::nullopt;
        values.sliders[index] = value;
    }
    if (!take(&payload, 4) || at + payload > bytes.size()) return std::nullopt;
    at += payload;
    std::int32_t bypass = 0;
    values.bypassed = take(&bypass, 4) && bypass != 0;
    return values;
}

// One point on a clock shared by both threads, so that blocks and restores can be put in order.
std::atomic<std::int64_t> ticks{0};
std::int64_t tick() { return ticks.fetch_add(1) + 1; }

// The last change the audio thread sent for one parameter, and when its block ran.
struct SentChange {
    bool sent = false;
    double value = 0;
    std::int64_t blockStart = 0, blockEnd = 0;
};

struct Restore {
    std::int64_t start = 0, end = 0;
    StateValues values;
};

struct Figures {
    std::int64_t blocks = 0, changes = 0, restores = 0, cycles = 0, checks = 0;
    std::int64_t exactChecks = 0, overlapping = 0, overridden = 0, wrong = 0;
    // Of the overlapping ones, those whose block began after the restore had begun. Such a block
    // either slips in while the state is still being read (and the restore then overrides it) or
    // finds the program busy: then its change is held and applied after the restore, where it used
    // to be lost, which showed here as overridden.
    std::int64_t startedDuring = 0, startedDuringOverridden = 0;
};

// A restore raced against a block: the main thread asks, the audio thread holds its next block
// until the restore has begun, then processes it at once.
enum RaceStep : int { kNoRace, kRaceAsked, kRaceReady, kRaceGo };

class ThreadStress : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("KORVANTE_MODULE");
        if (!path || !*path) GTEST_SKIP() << "KORVANTE_MODULE names no module";
        std::string error;
        module_ = Module::load(std::string(path), error);
        ASSERT_TRUE(module_) << error;
        host_ = vst3abi::Ptr<StressHost>::adopt(new StressHost);
        plugin_ = Plugin::create(*module_, error, static_cast<vst3abi::IHostApplication*>(host_.get()));
        ASSERT_TRUE(plugin_) << error;
        ASSERT_TRUE(host_->hasTimer()) << "the controller registers its timer with the host's run loop";
        handler_ = vst3abi::Ptr<StressHandler>::adopt(new StressHandler);
        handler_->currentLatency = [this] { return plugin_->processor()->getLatencySamples(); };
        handler_->latencyChangesSeen = &latencyChangesSeen_;
        plugin_->controller()->setComponentHandler(handler_.get());
        changes_ = vst3abi::Ptr<vst3abi::ParameterChanges>::adopt(new vst3abi::ParameterChanges);
    }
    void TearDown() override {
        if (plugin_) plugin_->controller()->setComponentHandler(nullptr);
        plugin_.reset();
        module_.reset();
    }

    // Stop, set up, start, as a host does with the audio thread held.
    void startProcessing(double rate, vst3abi::int32 sampleSize) {
        vst3abi::SpeakerArrangement stereo = vst3abi::SpeakerArr::kStereo, out = vst3abi::SpeakerArr::kStereo;
        plugin_->processor()->setBusArrangements(&stereo, 1, &out, 1);
        vst3abi::ProcessSetup setup{vst3abi::kRealtime, sampleSize, kMaxBlock, rate};
        ASSERT_EQ(plugin_->processor()->setupProcessing(setup), vst3abi::kResultOk);
        plugin_->component()->setActive(true);
        plugin_->processor()->setProcessing(true);
        rate_ = rate;
        sampleSize_ = sampleSize;
        handler_->baseline();
    }
    void stopProcessing() {
        plugin_->processor()->setProcessing(false);
        plugin_->component()->setActive(false);
    }

    // --- the audio thread -------------------------------------------------------------------------

    void audioLoop(std::uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> blockLength(1, kMaxBlock);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<float> in32(kMaxBlock), l32(kMaxBlock), r32(kMaxBlock);
        std::vector<double> in64(kMaxBlock), l64(kMaxBlock), r64(kMaxBlock);
        float* in32Ptrs[2] = {in32.data(), in32.data()};
        float* out32Ptrs[2] = {l32.data(), r32.data()};
        double* in64Ptrs[2] = {in64.data(), in64.data()};
        double* out64Ptrs[2] = {l64.data(), r64.data()};
        bool playing = true;
        std::int64_t position = 0;
        double phase = 0;
        std::uint32_t lastLatency = plugin_->processor()->getLatencySamples();
        struct Point {
            vst3abi::int32 offset;
            vst3abi::ParamID id;
            double value;
        };
        std::vector<Point> points;
        points.reserve(16);

        while (!stop_.load()) {
            waitWhilePaused();
            if (stop_.load()) break;
            const int n = blockLength(random);
            for (int i = 0; i < n; ++i) {
                // A guitar-like tone with some noise, so that every engine has something to do.
                phase += 2 * std::numbers::pi * 110.0 / rate_;
                const double s = 0.3 * std::sin(phase) + 0.05 * (unit(random) - 0.5);
                in32[static_cast<std::size_t>(i)] = static_cast<float>(s);
                in64[static_cast<std::size_t>(i)] = s;
            }

            // Random changes at random offsets: mostly sliders, sometimes Bypass. The engine and
            // the footswitch (which change the latency) move rarely, so that a needless latency
            // restart stands out.
            points.clear();
            const int count = static_cast<int>(unit(random) * 4);
            for (int k = 0; k < count; ++k) {
                vst3abi::ParamID id = 1 + static_cast<vst3abi::ParamID>(unit(random) * kSliderCount);
                if (unit(random) < 0.1) id = kBypass;
                if ((id == 5 || id == 6) && unit(random) < 0.97) id = 1;
                points.push_back({static_cast<vst3abi::int32>(unit(random) * n), id, unit(random)});
            }
            {
                std::lock_guard lock(hostEditsMutex_);  // edits made on the controller, as a host forwards them
                for (const auto& e : hostEdits_) points.push_back({0, e.first, e.second});
                hostEdits_.clear();
            }
            const bool racing = race_.load() == kRaceAsked;
            if (racing) {
                points.push_back({static_cast<vst3abi::int32>(unit(random) * n), kBypass, unit(random)});
                points.push_back({0, 1 + static_cast<vst3abi::ParamID>(unit(random) * kSliderCount), unit(random)});
            }
            std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.offset < b.offset; });
            for (const Point& p : points) changes_->add(p.id, p.offset, p.value);

            if (unit(random) < 0.004) playing = !playing;  // the transport starts and stops
            vst3abi::ProcessContext context{};
            context.state = vst3abi::ProcessContext::kTempoValid | vst3abi::ProcessContext::kTimeSigValid |
                            (playing ? vst3abi::ProcessContext::kPlaying : 0u);
            context.sampleRate = rate_;
            context.projectTimeSamples = position;
            context.tempo = 120;
            context.timeSigNumerator = context.timeSigDenominator = 4;

            vst3abi::AudioBusBuffers inBus{}, outBus{};
            inBus.numChannels = outBus.numChannels = 2;
            const bool wide = sampleSize_ == vst3abi::kSample64;
            if (wide) {
                inBus.channelBuffers64 = in64Ptrs;
                outBus.channelBuffers64 = out64Ptrs;
            } else {
                inBus.channelBuffers32 = in32Ptrs;
                outBus.channelBuffers32 = out32Ptrs;
            }
            vst3abi::ProcessData data{};
            data.processMode = vst3abi::kRealtime;
            data.symbolicSampleSize = sampleSize_;
            data.numSamples = n;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inBus;
            data.outputs = &outBus;
            data.inputParameterChanges = changes_.get();
            data.processContext = &context;

            if (racing) {
                race_.store(kRaceReady);
                while (race_.load() != kRaceGo && !stop_.load()) {
                }  // no yield: the block is to start while the restore runs
                race_.store(kNoRace);
            }
            const std::int64_t start = tick();
            plugin_->processor()->process(data);
            const std::int64_t end = tick();
            changes_->clear();
            if (playing) position += n;

            for (int i = 0; i < n; ++i) {
                const auto at = static_cast<std::size_t>(i);
                const double a = wide ? l64[at] : l32[at], b = wide ? r64[at] : r32[at];
                if (!std::isfinite(a) || !std::isfinite(b)) ++nonFinite_;
            }
            for (const Point& p : points) {
                SentChange& s = sent_[p.id == kBypass ? 0 : p.id];
                s = {true, p.value, start, end};
            }
            const std::uint32_t latency = plugin_->processor()->getLatencySamples();
            if (latency != lastLatency) ++latencyChangesSeen_;
            lastLatency = latency;
            figures_.changes += static_cast<std::int64_t>(points.size());
            blocksDone_.fetch_add(1);
        }
    }

    void waitWhilePaused() {
        std::unique_lock lock(pauseMutex_);
        if (!pauseRequested_) return;
        paused_ = true;
        pauseChanged_.notify_all();
        pauseChanged_.wait(lock, [&] { return !pauseRequested_ || stop_.load(); });
        paused_ = false;
    }

    // --- the main thread --------------------------------------------------------------------------

    // Holds the audio thread once it has finished a block that started after this call.
    void pauseAudio() {
        const std::int64_t target = blocksDone_.load() + 2;
        while (blocksDone_.load() < target) std::this_thread::yield();
        std::unique_lock lock(pauseMutex_);
        pauseRequested_ = true;
        pauseChanged_.wait(lock, [&] { return paused_; });
    }
    void resumeAudio() {
        std::lock_guard lock(pauseMutex_);
        pauseRequested_ = false;
        pauseChanged_.notify_all();
    }

    double toPlain(vst3abi::ParamID id, double normalized) {
        return plugin_->controller()->normalizedParamToPlain(id, normalized);
    }

    // With the audio thread held: every parameter holds the last value sent, or the value of the
    // last restore when that began after the change's block had ended. A block that ran during the
    // restore may be overridden by it (it took the program first) or not (it waited): either holds.
    void checkParameters() {
        std::string error;
        const auto saved = plugin_->saveState(error);
        ASSERT_TRUE(saved) << error;
        const auto now = readState(*saved);
        ASSERT_TRUE(now);
        ++figures_.checks;
        for (int slot = 0; slot <= kSliderCount; ++slot) {
            const SentChange& s = sent_[slot];
            if (!s.sent) continue;
            const bool bypass = slot == 0;
            const auto id = bypass ? kBypass : static_cast<vst3abi::ParamID>(slot);
            const double actual = bypass ? (now->bypassed ? 1 : 0) : now->sliders.at(slot);
            const double sentValue = bypass ? (s.value >= 0.5 ? 1 : 0) : toPlain(id, s.value);
            auto same = [&](double a, double b) { return std::fabs(a - b) <= 1e-6 * (1 + std::fabs(b)); };
            if (!lastRestore_ || s.blockStart > lastRestore_->end) {
                ++figures_.exactChecks;
                if (!same(actual, sentValue)) {
                    ++figures_.wrong;
                    ADD_FAILURE() << "parameter " << id << " is " << actual << ", the last value sent " << sentValue;
                }
                continue;
            }
            const auto& r = lastRestore_->values;
            const double restored = bypass ? (r.bypassed ? 1 : 0) : r.sliders.at(slot);
            if (s.blockEnd < lastRestore_->start) {
                ++figures_.exactChecks;
                if (!same(actual, restored)) {
                    ++figures_.wrong;
                    ADD_FAILURE() << "parameter " << id << " is " << actual << ", the restored value " << restored;
                }
                continue;
            }
            ++figures_.overlapping;
            const bool overridden = same(actual, restored) && !same(actual, sentValue);
            if (overridden) ++figures_.overridden;
            if (s.blockStart > lastRestore_->start) {
                ++figures_.startedDuring;
                if (overridden) ++figures_.startedDuringOverridden;
            }
            if (!same(actual, restored) && !same(actual, sentValue)) {
                ++figures_.wrong;
                ADD_FAILURE() << "parameter " << id << " is " << actual << ", neither the value sent during the restore "
                              << sentValue << " nor the restored " << restored;
            }
        }
    }

    void controllerCalls(std::mt19937& random) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        vst3abi::IEditController& c = *plugin_->controller();
        const auto id = 1 + static_cast<vst3abi::ParamID>(unit(random) * kSliderCount);
        const double v = unit(random);
        // Texts both ways.
        vst3abi::String128 text{};
        EXPECT_EQ(c.getParamStringByValue(id, v, text), vst3abi::kResultOk);
        vst3abi::ParamValue back = -1;
        EXPECT_EQ(c.getParamValueByString(id, text, back), vst3abi::kResultOk);
        EXPECT_GE(back, 0.0);
        EXPECT_LE(back, 1.0);
        c.getParamStringByValue(kBypass, v, text);
        // The host's own edit of a parameter: stored on the controller and forwarded to the processor.
        if (unit(random) < 0.3) {
            c.setParamNormalized(id, v);
            std::lock_guard lock(hostEditsMutex_);
            hostEdits_.emplace_back(id, v);
        }
        // A readback of "Edit state" (the current number is always selectable).
        c.setParamNormalized(kEditState, c.getParamNormalized(kEditState));
        vst3abi::ParameterInfo info{};
        c.getParameterInfo(static_cast<vst3abi::int32>(unit(random) * c.getParameterCount()), info);
        c.getParamNormalized(id);
    }

    // With `race`, the audio thread's next block starts the moment this restore has begun.
    void restoreState(const std::string& bytes, bool race) {
        const auto values = readState(bytes);
        ASSERT_TRUE(values);
        if (race) {
            race_.store(kRaceAsked);
            while (race_.load() != kRaceReady && !stop_.load()) std::this_thread::yield();
        }
        Restore r;
        r.values = *values;
        r.start = tick();
        if (race) race_.store(kRaceGo);
        std::string error;
        ASSERT_TRUE(plugin_->restoreState(bytes, error)) << error;
        r.end = tick();
        lastRestore_ = r;
        ++figures_.restores;
    }

    std::unique_ptr<Module> module_;
    vst3abi::Ptr<StressHost> host_;
    std::unique_ptr<Plugin> plugin_;
    vst3abi::Ptr<StressHandler> handler_;
    vst3abi::Ptr<vst3abi::ParameterChanges> changes_;
    double rate_ = 48000;
    vst3abi::int32 sampleSize_ = vst3abi::kSample32;

    std::atomic<bool> stop_{false};
    std::atomic<int> race_{kNoRace};
    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    bool pauseRequested_ = false;
    bool paused_ = false;
    std::atomic<std::int64_t> blocksDone_{0};
    std::atomic<std::int64_t> latencyChangesSeen_{0};
    std::mutex hostEditsMutex_;
    std::vector<std::pair<vst3abi::ParamID, double>> hostEdits_;

    // Written by the audio thread, read by the main thread only while the audio thread is held.
    SentChange sent_[kSliderCount + 1];
    std::int64_t nonFinite_ = 0;
    Figures figures_;
    std::optional<Restore> lastRestore_;
};

TEST_F(ThreadStress, AudioAndMainThreadsTogether) {
    const double seconds = envNumber("KORVANTE_STRESS_SECONDS", 3);
    const auto seed = static_cast<std::uint32_t>(
        envNumber("KORVANTE_STRESS_SEED", static_cast<double>(std::random_device{}() & 0xFFFFFF)));
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 random(seed + 1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    startProcessing(48000, vst3abi::kSample32);
    std::vector<std::string> states;
    std::string error;
    states.push_back(*plugin_->saveState(error));

    std::thread audio([&] {
        handler_->audioThread.store(std::this_thread::get_id());
        audioLoop(seed);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && !HasFatalFailure()) {
        const double action = unit(random);
        if (action < 0.25) {
            const auto saved = plugin_->saveState(error);
            ASSERT_TRUE(saved) << error;
            if (states.size() < 8) states.push_back(*saved);
            else states[static_cast<std::size_t>(unit(random) * states.size())] = *saved;
        } else if (action < 0.5) {
            // The newest state or an older one, then a check once the audio thread has run past it.
            const std::string& bytes = unit(random) < 0.5 ? states.back() : states[static_cast<std::size_t>(unit(random) * states.size())];
            restoreState(bytes, unit(random) < 0.5);
            if (HasFatalFailure()) break;
            pauseAudio();
            checkParameters();
            resumeAudio();
        } else if (action < 0.97) {
            controllerCalls(random);
        } else {
            pauseAudio();
            host_->fireTimer();  // a latency change from before the stop is judged against the old set-up
            checkParameters();
            stopProcessing();
            const double rates[] = {44100, 48000, 88200, 96000};
            startProcessing(rates[static_cast<std::size_t>(unit(random) * 4)],
                            unit(random) < 0.5 ? vst3abi::kSample32 : vst3abi::kSample64);
            ++figures_.cycles;
            resumeAudio();
        }
        host_->fireTimer();  // the host's UI loop runs the controller's timer between its own calls
    }
    stop_.store(true);
    resumeAudio();
    audio.join();
    stopProcessing();
    host_->fireTimer();

    figures_.blocks = blocksDone_.load();
    std::printf("[ stress   ] seed %u, %.1f s: %lld blocks, %lld changes, %lld restores, %lld set-up cycles, %lld checks\n"
                "[ stress   ] parameters checked exactly %lld, sent during a restore %lld (overridden by it %lld), wrong %lld\n"
                "[ stress   ] sent in a block that began after the restore %lld, overridden by it %lld\n"
                "[ stress   ] latency changes seen %lld, latency restarts %d (needless %d), handler calls from the audio thread %d\n",
                seed, seconds, static_cast<long long>(figures_.blocks), static_cast<long long>(figures_.changes),
                static_cast<long long>(figures_.restores), static_cast<long long>(figures_.cycles),
                static_cast<long long>(figures_.checks), static_cast<long long>(figures_.exactChecks),
                static_cast<long long>(figures_.overlapping), static_cast<long long>(figures_.overridden),
                static_cast<long long>(figures_.wrong), static_cast<long long>(figures_.startedDuring),
                static_cast<long long>(figures_.startedDuringOverridden), static_cast<long long>(latencyChangesSeen_.load()),
                handler_->latencyRestarts, handler_->needlessLatencyRestarts, handler_->callsFromAudioThread.load());

    EXPECT_GT(figures_.blocks, 0);
    EXPECT_GT(figures_.restores, 0);
    EXPECT_EQ(nonFinite_, 0) << "output samples that are not finite";
    EXPECT_EQ(figures_.wrong, 0);
    EXPECT_EQ(handler_->needlessLatencyRestarts, 0) << "latency restarts without a latency change";
    EXPECT_EQ(handler_->callsFromAudioThread.load(), 0);
}

}  // namespace
}  // namespace korvante::host
