/*
 * An image for tests that turns each notification from the base image into a string appended to
 * events. TakeEvents returns the strings so far and leaves the list empty, so each check sees only
 * what happened since the last one.
 */
#pragma once

#include <BraxImage/Image.h>

#include <string>
#include <vector>

// An image that records its notifications as "changed 1", "deleted 0", "reload".
class RecordingImage : public BraxImage::Image
{
public:
    RecordingImage() = default;
    explicit RecordingImage(const char* fileName) : Image(fileName) {}

    void OnMipmapChanged(uint32_t index) override { this->events.push_back("changed " + std::to_string(index)); }
    void OnMipmapDeleted(uint32_t index) override { this->events.push_back("deleted " + std::to_string(index)); }
    void OnReload() override { this->events.push_back("reload"); }

    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> taken;
        taken.swap(this->events);
        return taken;
    }

    std::vector<std::string> events;
};
