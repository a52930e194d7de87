#pragma once

#include <string>

// What the renderer logged when this process started it.
const std::string& RendererStartupLog();
