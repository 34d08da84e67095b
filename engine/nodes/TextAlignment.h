#pragma once

namespace engine {

/// Where the lines of a text block sit across its width.
enum class TextAlignment { Left, Center, Right };

/// Where a text block sits inside a taller box.
enum class VerticalTextAlignment { Top, Center, Bottom };

}  // namespace engine
