#pragma once

#include <string>

#include "base/Ref.h"

namespace engine {

/// A boxed integer, passed as the sender object of a handler (for example a level index).
class Integer : public Ref {
public:
    /// Autoreleased.
    static Integer* create(int value);
    int getValue() const { return m_value; }

private:
    explicit Integer(int value) : m_value(value) {}
    int m_value;
};

/// A boxed string, passed as the sender object of a handler.
class String : public Ref {
public:
    /// Autoreleased.
    static String* create(std::string value);
    const std::string& getString() const { return m_value; }
    const char* getCString() const { return m_value.c_str(); }

private:
    explicit String(std::string value) : m_value(std::move(value)) {}
    std::string m_value;
};

}  // namespace engine
