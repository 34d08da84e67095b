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
        if (size >= 16) {
            // Two chains side by side, folded together after: the multiplications of one need
            // not wait for the other's.
            std::uint64_t second = m_state ^ 0x94D049BB133111EBull;
            for (; i + 16 <= size; i += 16) {
                std::uint64_t words[2];
                std::memcpy(words, bytes + i, 16);
                m_state = mixed(m_state, words[0]);
                second = mixed(second, words[1]);
            }
            mix(second);
        }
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
    static std::uint64_t mixed(std::uint64_t state, std::uint64_t word) {
        state ^= word + 0x9E3779B97F4A7C15ull + (state << 6) + (state >> 2);
        state *= 0xBF58476D1CE4E5B9ull;
        return state ^ (state >> 31);
    }
    void mix(std::uint64_t word) { m_state = mixed(m_state, word); }
    std::uint64_t m_state = 0x4B656C76616E6521ull;
};

}  // namespace engine
