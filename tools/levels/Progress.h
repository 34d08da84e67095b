#pragma once

#include <string>

namespace levels {

/// "validate: 120 of 1962, about 4 min left" on stderr, rewritten in place, while stderr is a
/// terminal; silent otherwise (logs and pipes get the results only). Copies made by fork() go on
/// counting from where the parent stood, so a child can report its own share of the work.
class Progress {
public:
    Progress(std::string label, long total);
    ~Progress();

    /// One more item done.
    void step();
    /// Items done so far, when the count is known from elsewhere (a child's share finished).
    void advanceTo(long done);
    /// Clears the line (the results follow).
    void finish();

    /// The line as it would be printed after `seconds` of work.
    static std::string line(const std::string& label, long done, long total, double seconds);

private:
    void print();

    std::string m_label;
    long m_total = 0;
    long m_done = 0;
    double m_started = 0;
    double m_lastPrint = -1;
    bool m_enabled = false;
    bool m_shown = false;
};

}  // namespace levels
