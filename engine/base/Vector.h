#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/Ref.h"

namespace engine {

/// An ordered container that retains every element it holds and releases it when removed.
/// `T` is a pointer to a `Ref` subclass. Null elements are refused.
template <typename T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    Vector(const Vector& other) : m_items(other.m_items) { retainAll(); }
    Vector(Vector&& other) noexcept : m_items(std::move(other.m_items)) { other.m_items.clear(); }
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            m_items.swap(other.m_items);
        }
        return *this;
    }
    ~Vector() { clear(); }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        m_items.push_back(object);
    }
    void insert(std::size_t index, T object) {
        if (!object) return;
        object->retain();
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_items.size())), object);
    }
    /// Removes the first occurrence; returns whether it was there.
    bool eraseObject(T object) {
        auto it = std::find(m_items.begin(), m_items.end(), object);
        if (it == m_items.end()) return false;
        m_items.erase(it);
        object->release();
        return true;
    }
    void erase(std::size_t index) {
        if (index >= m_items.size()) return;
        T object = m_items[index];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    /// Room for `count` elements without growing (clear() gives its storage back).
    void reserve(std::size_t count) { m_items.reserve(count); }
    void clear() {
        std::vector<T> old;
        old.swap(m_items);
        for (T object : old) object->release();
    }
    void swap(Vector& other) noexcept { m_items.swap(other.m_items); }
    /// Exchanges the elements at two indices (no retain or release); out of range does nothing.
    void exchange(std::size_t a, std::size_t b) {
        if (a < m_items.size() && b < m_items.size()) std::swap(m_items[a], m_items[b]);
    }

    bool contains(T object) const { return std::find(m_items.begin(), m_items.end(), object) != m_items.end(); }
    std::ptrdiff_t getIndex(T object) const {
        auto it = std::find(m_items.begin(), m_items.end(), object);
        return it == m_items.end() ? -1 : it - m_items.begin();
    }
    /// The index of the last occurrence, searched from the back; -1 when absent.
    std::ptrdiff_t getLastIndex(T object) const {
        for (std::size_t i = m_items.size(); i-- > 0;)
            if (m_items[i] == object) return std::ptrdiff_t(i);
        return -1;
    }
    T at(std::size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    T front() const { return m_items.empty() ? nullptr : m_items.front(); }
    T back() const { return m_items.empty() ? nullptr : m_items.back(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    /// Direct access for stable sorting by the owner; the retains stay with the elements.
    std::vector<T>& raw() { return m_items; }
    const std::vector<T>& raw() const { return m_items; }

private:
    void retainAll() {
        for (T object : m_items) object->retain();
    }
    std::vector<T> m_items;
};

}  // namespace engine
