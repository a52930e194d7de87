#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace BraxEngine
{
    // The parts of one frame of the game loop. Update and recording run on
    // the update thread while execution, GUI and swap run on the main thread;
    // wait is the main thread waiting for the update thread, frame the whole
    // pass of the loop.
    enum FrameStage
    {
        FrameStage_Update,
        FrameStage_Recording,
        FrameStage_Execution,
        FrameStage_GUI,
        FrameStage_Swap,
        FrameStage_Wait,
        FrameStage_Frame,
        FrameStage_Count
    };

    // The times of one stage over many frames, in a histogram of fixed size so
    // that a long run costs no more memory than a short one and percentiles
    // stay available.
    class FrameStageTimes
    {
    public:
        // Bins of 0.05 ms up to 500 ms; longer frames share the last bin.
        static const std::uint32_t binsPerMillisecond = 20;
        static const std::uint32_t binCount = 500 * binsPerMillisecond + 1;

        FrameStageTimes();
        void Add(double milliseconds);
        void Clear();

        std::uint64_t GetCount() const { return this->count; }
        // Milliseconds; 0 without frames.
        double GetMean() const;
        double GetMaximum() const { return this->maximum; }
        // The upper edge of the bin that completes the given fraction of frames, in milliseconds.
        double GetPercentile(double fraction) const;

    private:
        std::vector<std::uint32_t> bins;
        std::uint64_t count = 0;
        double total = 0.0;
        double maximum = 0.0;
    };

    // Time per frame spent in each stage, over the whole run and over a span
    // that the game restarts (such as one game from its start to the menu).
    class FrameStats
    {
    public:
        using Clock = std::chrono::steady_clock;

        // Adds to the open frame's time of the stage.
        void Add(FrameStage stage, Clock::duration time);
        // Closes the open frame. Main thread, while the update thread is idle.
        void EndFrame();
        // Forgets the span's frames; the run keeps them. The span starts with
        // the next frame, so the work that restarts it (such as generating a
        // level) stays out of it. Main thread, while the update thread is idle.
        void RestartSpan();

        const FrameStageTimes& GetRun(FrameStage stage) const { return this->run[stage]; }
        const FrameStageTimes& GetSpan(FrameStage stage) const { return this->span[stage]; }
        std::uint64_t GetFrameCount() const { return this->run[FrameStage_Frame].GetCount(); }

        // The frames rendered and a line per stage of the run to the engine log.
        void ReportRun() const;
        // A line per stage of the span to the engine log, headed by the span's name.
        void ReportSpan(const char* name) const;

        static const char* GetStageName(FrameStage stage);

        // The statistics of the running game loop, or null; the recording
        // stage is timed deep inside the scene, which knows no game.
        static std::atomic<FrameStats*> active;

    private:
        Clock::duration open[FrameStage_Count] = {};
        FrameStageTimes run[FrameStage_Count];
        FrameStageTimes span[FrameStage_Count];
        bool spanSkipsOpenFrame = false;
    };

    // Adds the time of its own life to a stage of the active statistics, if any.
    class FrameStageTimer
    {
    public:
        explicit FrameStageTimer(FrameStage stage)
            : stats(FrameStats::active.load(std::memory_order_relaxed)), stage(stage)
        {
            if (this->stats != nullptr)
                this->start = FrameStats::Clock::now();
        }
        ~FrameStageTimer()
        {
            if (this->stats != nullptr)
                this->stats->Add(this->stage, FrameStats::Clock::now() - this->start);
        }
        FrameStageTimer(const FrameStageTimer&) = delete;
        FrameStageTimer& operator=(const FrameStageTimer&) = delete;

    private:
        FrameStats* stats;
        FrameStage stage;
        FrameStats::Clock::time_point start;
    };
}
