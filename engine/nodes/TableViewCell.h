#pragma once

#include "nodes/Node.h"

namespace engine {

/// One cell of a TableView: a plain node the data source fills, reused once it scrolls away.
class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = 0xFFFFFFFFu;

    /// Autoreleased.
    static TableViewCell* create();

    /// The index the cell shows, or kInvalidIndex while it waits to be reused.
    unsigned getIdx() const { return m_index; }
    void setIdx(unsigned index) { m_index = index; }
    /// Forgets the index (the cell goes back to the reuse queue).
    void reset() { m_index = kInvalidIndex; }

    const char* getDescription() const override { return "TableViewCell"; }

protected:
    TableViewCell() = default;

private:
    unsigned m_index = kInvalidIndex;
};

}  // namespace engine
