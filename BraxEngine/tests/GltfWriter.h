/*
 * Builds a glTF 2.0 JSON text from the public nodes, roots and channels. Text() first turns each
 * channel into two accessors, its times and then its values, appending their floats to one byte
 * buffer, so channel i uses accessors 2i and 2i+1 and sampler i. It then writes the nodes, leaving
 * out empty properties, and embeds the buffer as a base64 data URI. Buffers, views, accessors and
 * the animation appear only when there is at least one channel. Indices in children, roots and
 * Channel::node are written as given, unchecked.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// A small glTF 2.0 text file of nodes and one animation, its data inline, for
// tests that need a scene the importer reads as a user's file.
class GltfWriter
{
public:
    // One glTF node; children hold indices into the writer's nodes vector.
    struct Node
    {
        std::string name;
        std::vector<int> children;
        // Left out of the file when empty.
        std::vector<float> translation, rotation, scale;
    };

    // One animated property of one node: path is "translation", "rotation"
    // (x, y, z, w) or "scale"; values hold 3 or 4 floats per time.
    struct Channel
    {
        // Index into nodes, written unchecked.
        int node;
        std::string path;
        std::vector<float> times;
        std::vector<float> values;
    };

    std::vector<Node> nodes;
    // Indices of the nodes placed at the top of scene 0.
    std::vector<int> roots;
    std::vector<Channel> channels;

    std::string Text() const
    {
        std::vector<uint8_t> data;
        std::string views, accessors, samplers, targets;
        int accessor = 0;
        for (size_t index = 0; index < this->channels.size(); ++index)
        {
            const Channel& channel = this->channels[index];
            // A rotation is a quaternion of four floats; any other path is taken as three.
            const size_t width = channel.path == "rotation" ? 4 : 3;
            // The times accessor carries its bounds; a channel with no times gets 0 for both.
            float low = channel.times.empty() ? 0.0f : channel.times.front();
            float high = low;
            for (float time : channel.times)
            {
                low = std::min(low, time);
                high = std::max(high, time);
            }
            AddAccessor(data, views, accessors, channel.times, channel.times.size(), "SCALAR",
                        ",\"min\":[" + Number(low) + "],\"max\":[" + Number(high) + "]");
            // Count is whole elements: 6 floats of a VEC3 give 2; leftover floats are still stored
            // but not counted.
            AddAccessor(data, views, accessors, channel.values, channel.values.size() / width,
                        width == 4 ? "VEC4" : "VEC3", "");
            // Each sampler's input and output are the pair of accessors just added for this
            // channel.
            Append(samplers, "{\"input\":" + std::to_string(accessor) + ",\"output\":" + std::to_string(accessor + 1) +
                                 ",\"interpolation\":\"LINEAR\"}");
            Append(targets, "{\"sampler\":" + std::to_string(index) + ",\"target\":{\"node\":" +
                                std::to_string(channel.node) + ",\"path\":\"" + channel.path + "\"}}");
            accessor += 2;
        }
        std::string nodeList;
        for (const Node& node : this->nodes)
        {
            std::string entry = "{\"name\":\"" + node.name + "\"";
            if (!node.children.empty())
                entry += ",\"children\":" + Numbers(node.children);
            if (!node.translation.empty())
                entry += ",\"translation\":" + Numbers(node.translation);
            if (!node.rotation.empty())
                entry += ",\"rotation\":" + Numbers(node.rotation);
            if (!node.scale.empty())
                entry += ",\"scale\":" + Numbers(node.scale);
            Append(nodeList, entry + "}");
        }
        std::string text = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":" +
                           Numbers(this->roots) + "}],\"nodes\":[" + nodeList + "]";
        // Without channels data stays empty and no buffer, view or accessor is written.
        if (!this->channels.empty())
        {
            text += ",\"buffers\":[{\"byteLength\":" + std::to_string(data.size()) +
                    ",\"uri\":\"data:application/octet-stream;base64," + Base64(data) + "\"}],\"bufferViews\":[" +
                    views + "],\"accessors\":[" + accessors + "],\"animations\":[{\"samplers\":[" + samplers +
                    "],\"channels\":[" + targets + "]}]";
        }
        return text + "}\n";
    }

private:
    static void Append(std::string& list, const std::string& entry)
    {
        // Joins entries with commas, putting none before the first.
        if (!list.empty())
            list += ",";
        list += entry;
    }

    static std::string Number(double value)
    {
        char text[40];
        // Nine significant digits let any float read back exactly, and whole numbers such as
        // indices print plainly, 3 as 3.
        std::snprintf(text, sizeof(text), "%.9g", value);
        return text;
    }

    template <typename Value>
    static std::string Numbers(const std::vector<Value>& values)
    {
        std::string text;
        for (Value value : values)
            Append(text, Number(value));
        return "[" + text + "]";
    }

    static void AddAccessor(std::vector<uint8_t>& data, std::string& views, std::string& accessors,
                            const std::vector<float>& values, size_t count, const char* type,
                            const std::string& bounds)
    {
        // Each accessor's floats go at the buffer's end: a channel of 3 times starts at offset 0,
        // so its values start at 12.
        const size_t offset = data.size();
        data.resize(offset + values.size() * sizeof(float));
        if (!values.empty())
            std::memcpy(data.data() + offset, values.data(), values.size() * sizeof(float));
        // The new view's index is the number of views already written, counted by their opening
        // braces, which works because a view holds no nested object.
        const size_t view = views.empty() ? 0 : std::count(views.begin(), views.end(), '{');
        Append(views, "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                          ",\"byteLength\":" + std::to_string(values.size() * sizeof(float)) + "}");
        // 5126 is glTF's component type for 32-bit floats.
        Append(accessors, "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":5126,\"count\":" +
                              std::to_string(count) + ",\"type\":\"" + type + "\"" + bounds + "}");
    }

    static std::string Base64(const std::vector<uint8_t>& data)
    {
        static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text;
        // Three bytes make four digits; a final group of one byte ends in two '=', one of two
        // bytes in one '='.
        for (size_t index = 0; index < data.size(); index += 3)
        {
            // Missing bytes of the last group stay zero, so the digits that are written are still
            // correct.
            uint32_t chunk = static_cast<uint32_t>(data[index]) << 16;
            if (index + 1 < data.size())
                chunk |= static_cast<uint32_t>(data[index + 1]) << 8;
            if (index + 2 < data.size())
                chunk |= data[index + 2];
            text += digits[(chunk >> 18) & 63];
            text += digits[(chunk >> 12) & 63];
            text += index + 1 < data.size() ? digits[(chunk >> 6) & 63] : '=';
            text += index + 2 < data.size() ? digits[chunk & 63] : '=';
        }
        return text;
    }
};
