#pragma once

#include <functional>
#include <string>
#include <vector>

namespace levels {

/// Runs work(i) for i in [0, count) in forked copies of this process, at most `jobs` at once, and
/// returns each one's text in index order (empty for a child that crashed). Every child starts
/// from the parent's state as it is now, so results do not depend on the number of jobs.
std::vector<std::string> runPool(int count, int jobs, const std::function<std::string(int)>& work,
                                 const std::function<void(int, const std::string&)>& onDone = nullptr);

}  // namespace levels
