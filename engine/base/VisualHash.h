#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace engine {

/// A running 64-bit digest of what a scene looks like (see Node::visualSignature). Not for
/// security: two different pictures are told apart with the odds of a 64-bit collision.
class VisualHash {
public:
    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            mix(word);
        }
        std::uint64_t tail = size;
        for (; i < size; ++i) tail = (tail << 8) | bytes[i];
        mix(tail);
    }
    template <typename T>
    void add(const T& value) {
        addBytes(&value, sizeof value);
    }
    void add(const std::string& text) { addBytes(text.data(), text.size()); }
    std::uint64_t value() const { return m_state; }

private:
    void mix(std::uint64_t word) {
        m_state ^= word + 0x9E3779B97F4A7C15ull + (m_state << 6) + (m_state >> 2);
        m_state *= 0xBF58476D1CE4E5B9ull;
        m_state ^= m_state >> 31;
    }
    std::uint64_t m_state = 0x4B656C76616E6521ull;
};

}  // namespace engine
