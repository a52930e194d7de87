/*
 * Collects per-frame stage times into histograms. FrameStats::Add sums time into the open totals
 * during a frame. EndFrame takes recording out of update, converts each stage to milliseconds,
 * adds it to run (the whole run) and span (since RestartSpan), and zeroes the open totals.
 * FrameStageTimes keeps fixed-width bins plus count, total and maximum, which give the mean, an
 * approximate percentile and the maximum.
 */
#include <BraxEngine/FrameStats.h>
#include <BraxEngine/Log.h>

#include <algorithm>
#include <cinttypes>

namespace BraxEngine
{
    std::atomic<FrameStats*> FrameStats::active{nullptr};

    namespace
    {
        // Indexed by the FrameStage value, so the order has to follow the enumeration.
        const char* const stageNames[FrameStage_Count] = {"update", "recording", "execution", "GUI",
                                                          "swap",   "wait",      "frame"};

        void ReportStages(const FrameStageTimes* times)
        {
            for (int index = 0; index < FrameStage_Count; ++index)
            {
                const FrameStageTimes& stage = times[index];
                Log("Frame stage %-9s mean %8.3f ms, 95th percentile %8.3f ms, maximum %8.3f ms",
                    FrameStats::GetStageName(static_cast<FrameStage>(index)), stage.GetMean(),
                    stage.GetPercentile(0.95), stage.GetMaximum());
            }
        }
    }

    FrameStageTimes::FrameStageTimes() : bins(binCount, 0)
    {
    }

    void FrameStageTimes::Add(double milliseconds)
    {
        // For example, at 4 bins per millisecond a 2.6 ms time scales to 10.4 and lands in bin 10.
        // Anything at or beyond the last bin's start goes into the last bin.
        const double scaled = milliseconds * binsPerMillisecond;
        const std::uint32_t bin =
            scaled < static_cast<double>(binCount - 1) ? static_cast<std::uint32_t>(scaled) : binCount - 1;
        this->bins[bin] += 1;
        this->count += 1;
        this->total += milliseconds;
        if (milliseconds > this->maximum)
            this->maximum = milliseconds;
    }

    void FrameStageTimes::Clear()
    {
        this->bins.assign(binCount, 0);
        this->count = 0;
        this->total = 0.0;
        this->maximum = 0.0;
    }

    double FrameStageTimes::GetMean() const
    {
        return this->count > 0 ? this->total / static_cast<double>(this->count) : 0.0;
    }

    double FrameStageTimes::GetPercentile(double fraction) const
    {
        if (this->count == 0)
            return 0.0;
        // For example, with 0.95 and 200 times, the answer is the first bin at which the running
        // count reaches 190.
        const double wanted = fraction * static_cast<double>(this->count);
        std::uint64_t seen = 0;
        // The last bin is left out because it has no upper edge.
        for (std::uint32_t bin = 0; bin + 1 < binCount; ++bin)
        {
            seen += this->bins[bin];
            // The bin's upper edge bounds the time from above, and so does the
            // maximum: the tighter of the two.
            if (seen > 0 && static_cast<double>(seen) >= wanted)
                return std::min(static_cast<double>(bin + 1) / binsPerMillisecond, this->maximum);
        }
        // Only the last bin, which has no upper edge, is left.
        return this->maximum;
    }

    void FrameStats::Add(FrameStage stage, Clock::duration time)
    {
        // Adds rather than sets, so several timings of one stage in a frame sum.
        this->open[stage] += time;
    }

    void FrameStats::EndFrame()
    {
        // Update is timed around the whole update job, which records the frame's
        // commands inside it: the recording counts once, as itself.
        Clock::duration& update = this->open[FrameStage_Update];
        const Clock::duration recording = this->open[FrameStage_Recording];
        // For example, an update of 12 ms that contains 5 ms of recording counts as 7 ms. If
        // recording is longer than update, update counts as zero.
        update = update > recording ? update - recording : Clock::duration::zero();
        for (int stage = 0; stage < FrameStage_Count; ++stage)
        {
            const double milliseconds = std::chrono::duration<double, std::milli>(this->open[stage]).count();
            this->open[stage] = Clock::duration::zero();
            this->run[stage].Add(milliseconds);
            // Set by RestartSpan: the frame then still open began before the restart, so only run
            // counts it.
            if (!this->spanSkipsOpenFrame)
                this->span[stage].Add(milliseconds);
        }
        this->spanSkipsOpenFrame = false;
    }

    void FrameStats::RestartSpan()
    {
        for (FrameStageTimes& times : this->span)
            times.Clear();
        this->spanSkipsOpenFrame = true;
    }

    const char* FrameStats::GetStageName(FrameStage stage)
    {
        // A value outside the stages gives "".
        return stage >= 0 && stage < FrameStage_Count ? stageNames[stage] : "";
    }

    void FrameStats::ReportRun() const
    {
        Log("Frames rendered: %" PRIu64, GetFrameCount());
        ReportStages(this->run);
    }

    void FrameStats::ReportSpan(const char* name) const
    {
        // The Frame stage gets one entry per counted EndFrame, so its count is the span's frame
        // count.
        Log("Frame stages of %s (%" PRIu64 " frames):", name, this->span[FrameStage_Frame].GetCount());
        ReportStages(this->span);
    }
}
